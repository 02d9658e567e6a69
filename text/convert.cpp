// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/convert.h"

#include <langinfo.h>
#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "platform/errors.h"

// Parses the text of number fields into integers and floating-point values, and writes integers
// back as text. Each parser moves an index through the text and throws EConvertError, quoting the
// whole input, where something does not fit, so a caller gets a complete value or an exception.
// Integers are built digit by digit in 64 bits, while floating-point text is only checked here and
// left to strtold_l for the value. DecimalSeparator is StrToFloat's default argument, read at each
// call, so a change affects later calls that pass no separator.
char DecimalSeparator = '.';

char LocaleDecimalSeparator()
{
    // A locale object of its own leaves the process locale unchanged; it has to be freed before
    // returning.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    // The character is copied out before freelocale, because radix points into the locale's data.
    char separator = (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(loc);
    return separator;
}

namespace {

[[noreturn]] void InvalidInteger(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void InvalidFloat(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c)
{
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

size_t SkipBlanks(const std::string& text, size_t i)
{
    while (i < text.size() && text[i] == ' ') ++i;
    return i;
}

}  // namespace

int32_t StrToInt(const std::string& text)
{
    size_t i = SkipBlanks(text, 0);
    const size_t n = text.size();

    // Zero can stand for "no prefix", since the digits after a prefix begin at index 1 or later.
    size_t hexStart = 0;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hexStart = i + 1;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hexStart = i + 2;
    }
    if (hexStart != 0) {
        if (hexStart >= n) InvalidInteger(text);
        uint64_t value = 0;
        for (size_t k = hexStart; k < n; ++k) {
            const int d = HexDigit(text[k]);
            if (d < 0) InvalidInteger(text);
            value = value * 16 + static_cast<uint64_t>(d);
            // Checked after every digit, so the next multiplication by 16 cannot overflow 64 bits,
            // however long the text is.
            if (value > 0xFFFFFFFFu) InvalidInteger(text);
        }
        // Hexadecimal gives the bit pattern: "$FFFFFFFF" reads as -1, while decimal 4294967295 is
        // refused.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n) InvalidInteger(text);
    // The negative side reaches one further, so "-2147483648" is accepted; it is negated in 64
    // bits because 2147483648 does not fit an int32_t.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (; i < n; ++i) {
        // Trailing blanks are refused here, unlike in StrToFloat.
        if (!IsDigit(text[i])) InvalidInteger(text);
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > limit) InvalidInteger(text);
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

long double StrToFloat(const std::string& text, char decimalSeparator)
{
    // The text is checked here and rewritten in the C locale's own form, so
    // that the standard parser rounds it and is never swayed by the process
    // locale.
    const size_t n = text.size();
    size_t i = SkipBlanks(text, 0);
    std::string canonical;
    if (i < n && (text[i] == '+' || text[i] == '-')) canonical += text[i++];

    bool anyMantissa = false;
    bool separatorSeen = false;
    canonical += '0';  // so that a lone separator reads as zero
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            canonical += c;
            anyMantissa = true;
        } else if (c == decimalSeparator && !separatorSeen) {
            canonical += '.';
            separatorSeen = true;
            anyMantissa = true;
        } else {
            // A second or foreign separator also stops here and fails the end-of-text check: with
            // ',' as separator, "1.5" is refused.
            break;
        }
    }
    if (!anyMantissa) InvalidFloat(text);

    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        std::string exponent = "e";
        if (i < n && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        bool anyDigit = false;
        for (; i < n && IsDigit(text[i]); ++i) {
            exponent += text[i];
            anyDigit = true;
        }
        // An exponent without digits is dropped together with its sign, so "5e+" reads as 5.
        if (anyDigit) canonical += exponent;
    }
    i = SkipBlanks(text, i);
    if (i != n) InvalidFloat(text);

    // Created on the first call and kept for all later ones.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    const long double value = strtold_l(canonical.c_str(), nullptr, cLocale);
    // Too large for extended precision; an underflow simply reads as zero.
    if (std::isinf(value)) InvalidFloat(text);
    return value;
}

std::string IntToStr(int32_t value) { return std::to_string(value); }
