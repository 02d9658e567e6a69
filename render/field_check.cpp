// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/field_check.h"

#include "engine/curve/fractal.h"
#include "platform/float_ops.h"
#include "replay/headless_host.h"
#include "text/convert.h"

namespace {

struct Checked {
    Field field;
    const char* option;
    bool integer;
};

// In the order the intake converts them.
constexpr Checked kIntakeOrder[] = {
    {Field::Edit4, "--alpha", true},      {Field::Edit8, "--beta", true}, {Field::Edit3, "--step", false},
    {Field::Edit2, "--iterations", true}, {Field::Edit5, "--x", false},   {Field::Edit6, "--y", false},
    {Field::Edit7, "--z", false},
};

std::string Quoted(const std::string& option, const std::string& text) { return option + " \"" + text + "\""; }

}  // namespace

// Runs the intake on a throwaway host and takes any message as a refusal. To name the option, the
// conversions are then repeated here one by one until one throws.
std::string CheckFieldTexts(const DrawingRequest& request)
{
    HeadlessHost probe(1, 1);
    Fractal fractal(probe);
    fractal.ReadParameters(request);
    if (probe.messages.empty()) return "";
    const std::string& message = probe.messages.front();
    auto text = [&](Field f) { return request.Text(f); };
    // Settled before any number is tried, so --word is named even if a number would not convert
    // either.
    if (fractal.invalid) return message + " (" + Quoted("--word", text(Field::Edit1)) + ")";
    // The first failure is the one named, so the table's order matters: with --beta and --step
    // both bad, Edit8 precedes Edit3 and --beta is reported.
    for (const Checked& c : kIntakeOrder) {
        try {
            if (c.integer) {
                StrToInt(text(c.field));
            } else {
                // Only a throw matters here, and one from StoreSingle counts against the option as
                // one from StrToFloat does.
                fp::StoreSingle(StrToFloat(text(c.field), request.decimal));
            }
        } catch (...) {
            return message + " (" + Quoted(c.option, text(c.field)) + ")";
        }
    }
    // Each converts: the start point's projection is what failed.
    return message + " (" + Quoted("--x", text(Field::Edit5)) + ", " + Quoted("--y", text(Field::Edit6)) + ", " +
           Quoted("--z", text(Field::Edit7)) + ")";
}
