// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/printable.h"

#include <cstdio>
#include <cstring>

namespace {

// The length of the UTF-8 character at `i`, or 0 where the byte there
// starts none (a stray continuation byte, such as a raw 0x9B, or a cut or
// overlong sequence).
size_t CharacterLength(const std::string& text, size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned least = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, least = 0x10000;
    else
        return 0;
    if (i + length > text.size()) return 0;
    unsigned code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        code = code << 6 | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A control character or a byte of no character: what is escaped. `length`
// is how many bytes it takes.
bool Unprintable(const std::string& text, size_t i, size_t& length)
{
    length = CharacterLength(text, i);
    if (length == 0) {
        length = 1;
        return true;
    }
    if (length == 1) return IsControl(static_cast<unsigned char>(text[i]));
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return static_cast<unsigned char>(text[i]) == 0xC2 && next >= 0x80 && next <= 0x9F;  // C1
}

const char* Named(unsigned char c)
{
    switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
    }
}

// The bytes as escapes: a named one, or each in octal, as ls -b shows them.
std::string Escaped(const std::string& text, size_t i, size_t length)
{
    if (const char* named = length == 1 ? Named(static_cast<unsigned char>(text[i])) : nullptr) return named;
    std::string shown;
    for (size_t k = i; k < i + length; ++k) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(text[k]));
        shown += octal;
    }
    return shown;
}

}  // namespace

std::string Printable(const std::string& text)
{
    bool plain = true;
    size_t length = 0;
    for (size_t i = 0; i < text.size() && plain; i += length) plain = !Unprintable(text, i, length);
    if (plain) return text;

    std::string shown;
    for (size_t i = 0; i < text.size(); i += length) {
        if (Unprintable(text, i, length))
            shown += Escaped(text, i, length);
        else if (text[i] == '\\')
            shown += "\\\\";
        else
            shown.append(text, i, length);
    }
    return shown;
}

std::string QuotedName(const std::string& name)
{
    static const char kSpecial[] = " \t!\"#$&'()*;<=>?[\\]^`{|}~:";
    bool plain = !name.empty();
    size_t length = 0;
    for (size_t i = 0; i < name.size() && plain; i += length)
        plain = !Unprintable(name, i, length) && std::strchr(kSpecial, name[i]) == nullptr;
    if (plain) return name;
    // A quote alone goes inside double quotes: "it's".
    bool unprintable = false;
    for (size_t i = 0; i < name.size(); i += length) unprintable = unprintable || Unprintable(name, i, length);
    if (!unprintable && name.find('\'') != std::string::npos && name.find_first_of("\"$`\\") == std::string::npos)
        return '"' + name + '"';

    // Inside single quotes everything is as it is but a quote; what cannot
    // be shown leaves them for $'…'.
    std::string quoted = "'";
    bool open = true;
    for (size_t i = 0; i < name.size(); i += length) {
        const bool unprintable = Unprintable(name, i, length);
        if (unprintable || name[i] == '\'') {
            if (open) quoted += "'";
            quoted += unprintable ? "$'" + Escaped(name, i, length) + "'" : "\\'";
            open = false;
        } else {
            if (!open) quoted += "'";
            open = true;
            quoted.append(name, i, length);
        }
    }
    if (open) quoted += "'";
    return quoted;
}
