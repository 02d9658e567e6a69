// SPDX-License-Identifier: GPL-3.0-or-later
#include "saving/output_types.h"

#include <cctype>
#include <cstring>

namespace {

// Looks up an output type in kOutputTypes by file ending or format word. The input is lowercased
// and the table is not, so its entries must be lower case. Without a match `type` stays unchanged.
std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool TypeOfName(const std::string& name, OutputType& type)
{
    const std::string lower = Lower(name);
    bool found = false;
    // The longest ending that fits: ".plot.svg" before ".svg".
    size_t longest = 0;
    for (const OutputTypeName& t : kOutputTypes) {
        const size_t n = std::strlen(t.ending) + 1;
        // `n` counts the dot, so 1 means no ending. For "a.plot.svg", "svg" fits with 4 and
        // "plot.svg" then replaces it with 9.
        if (n == 1 || n > lower.size() || n <= longest) continue;
        if (lower.compare(lower.size() - n, n, std::string(".") + t.ending) == 0) {
            type = t.type;
            longest = n;
            found = true;
        }
    }
    return found;
}

bool TypeOfFormat(const std::string& format, OutputType& type)
{
    const std::string lower = Lower(format);
    for (const OutputTypeName& t : kOutputTypes) {
        if (lower == t.format) {
            type = t.type;
            return true;
        }
    }
    return false;
}
