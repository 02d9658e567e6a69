// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/render_command.h"


#include "export/headless_host.h"
#include "platform/shortest_text.h"

namespace {

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. Empty text
// gives ''.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// The shortest text that reads back to the same double.
std::string Exact(double v) { return shortest::Text(v); }

}  // namespace

std::string ViewArgument(const PixelView& view)
{
    return Exact(view.scale) + "," + Exact(view.offsetX) + "," + Exact(view.offsetY);
}

std::string TurnArgument(const Turn& turn) { return Exact(turn.across) + "," + Exact(turn.tilt); }

std::string RenderCommandLine(const std::array<std::string, kFieldCount>& fields, int width, int height,
                              const PixelView& view, const Turn& turn, const std::string& output)
{
    static const char* const kOptions[kFieldCount] = {"--word", "--iterations", "--step", "--alpha",
                                                      "--x",    "--y",          "--z",    "--beta"};
    // kOptions is indexed by field value, where beta comes last, after x, y and z; a reordered
    // Field would pair options with the wrong texts.
    static_assert(static_cast<int>(Field::Edit8) == 7 && static_cast<int>(Field::Edit5) == 4);
    std::string line = "fractal-render";
    // Index 7 is taken early so that beta follows alpha on the line.
    for (int i : {0, 1, 2, 3, 7, 4, 5, 6}) line += std::string(" ") + kOptions[i] + "=" + Quoted(fields[i]);
    // Size, turn and view are written only where they differ from the default, which keeps the
    // usual command short.
    if (width != kAreaWidth || height != kAreaHeight)
        line += " --size=" + std::to_string(width) + "x" + std::to_string(height);
    if (!turn.IsNone()) line += " --turn=" + TurnArgument(turn);
    if (!view.IsIdentity()) line += " --view=" + ViewArgument(view);
    return line + " -o " + Quoted(output);
}
