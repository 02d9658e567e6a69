// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/printable.h"

#include <cstdio>

namespace {

// In UTF-8, U+0080 to U+009F are the byte C2 followed by 80 to 9F. So C2 A0, a no-break space, is
// not matched, and a C2 that ends the text is turned down before the next byte is read.
bool IsC1(const std::string& text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead != 0xC2 || i + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

}  // namespace

std::string Printable(const std::string& text)
{
    bool plain = true;
    for (size_t i = 0; i < text.size() && plain; ++i)
        plain = !IsControl(static_cast<unsigned char>(text[i])) && !IsC1(text, i);
    // A text whose only oddity is a backslash leaves here unchanged. Past this point backslashes
    // are doubled, which keeps a typed \n apart from an escaped line feed.
    if (plain) return text;

    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* named = nullptr;
        switch (c) {
        case '\a': named = "\\a"; break;
        case '\b': named = "\\b"; break;
        case '\t': named = "\\t"; break;
        case '\n': named = "\\n"; break;
        case '\v': named = "\\v"; break;
        case '\f': named = "\\f"; break;
        case '\r': named = "\\r"; break;
        case '\\': named = "\\\\"; break;
        default: break;
        }
        if (named != nullptr) {
            shown += named;
        } else if (IsControl(c) || IsC1(text, i)) {
            const bool c1 = !IsControl(c);
            // The extra step takes the pair's second byte, which IsC1 has shown to exist, so that
            // the loop does not meet it again. C2 9B comes out as \302\233, and a lone escape byte
            // as \033.
            const auto code = c1 ? static_cast<unsigned char>(text[++i]) : c;
            char escaped[12];
            // The C1 character as its two bytes, each in octal, as ls -b shows them.
            if (c1) std::snprintf(escaped, sizeof escaped, "\\%03o\\%03o", c, code);
            else std::snprintf(escaped, sizeof escaped, "\\%03o", code);
            shown += escaped;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}
