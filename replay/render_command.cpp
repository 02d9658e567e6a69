// SPDX-License-Identifier: GPL-3.0-or-later
#include "replay/render_command.h"

#include "text/shortest_text.h"

namespace {

// Turns a drawing request into the text of a shell command. Field texts and the output name are
// quoted, while the numbers of the view and turn go through Exact and need no quotes. The locale
// prefix is made separately, so a caller that needs it puts it before the command line.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so they are closed, an escaped quote
            // added and new ones opened: it's becomes 'it'\''s'.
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

std::string RenderCommandLine(const DrawingRequest& request, const std::string& output)
{
    std::string line = "fractal-render";
    for (const FieldName& f : kFieldsShown) line += std::string(" --") + f.name + "=" + Quoted(request.Text(f.field));
    if (request.width != kAreaWidth || request.height != kAreaHeight)
        line += " --size=" + std::to_string(request.width) + "x" + std::to_string(request.height);
    if (!request.turn.IsNone()) line += " --turn=" + TurnArgument(request.turn);
    if (!request.view.IsIdentity()) line += " --view=" + ViewArgument(request.view);
    return line + " -o " + Quoted(output);
}

std::string NumericLocale(const DrawingRequest& request)
{
    // The first field holding the separator decides, Edit1 left out; numbers without one read
    // alike in either locale.
    for (const FieldName& f : kFieldsShown)
        if (f.field != Field::Edit1 && request.Text(f.field).find(request.decimal) != std::string::npos)
            return request.decimal == ',' ? "LC_NUMERIC=sk_SK.UTF-8 " : "LC_NUMERIC=C ";
    return "";
}
