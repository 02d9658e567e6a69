// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The shortest text that reads back to the same float or double, in the
// form std::to_chars gives it (fixed or scientific, whichever is shorter,
// fixed on a tie), and a whole double in full: std::to_chars itself where
// the library has it for floating point, and the same text made through
// printf where it does not (the WebAssembly build's library).
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace shortest {

// Through printf: the fewest significant digits that read back, then the
// shorter of the two forms, a whole number in full.
template <class Real>
std::string ByPrintf(Real value)
{
    char text[400];  // a whole double in full
    const int most = sizeof(Real) == sizeof(float) ? 9 : 17;
    int precision = 0;
    for (; precision < most; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        const Real back = sizeof(Real) == sizeof(float) ? static_cast<Real>(std::strtof(text, nullptr))
                                                        : static_cast<Real>(std::strtod(text, nullptr));
        if (back == value) break;
    }
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    std::string all(text);
    std::string sign;
    if (all[0] == '-') sign = "-", all.erase(0, 1);
    const size_t e = all.find('e');
    const int exponent = std::atoi(all.c_str() + e + 1);
    std::string digits = all.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (digits == "0") return sign + "0";

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    scientific += power;
    std::string fixed;
    const int length = static_cast<int>(digits.size());
    if (exponent >= 0 && length <= exponent + 1) {
        // A whole number is given in full, not padded with zeros.
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        fixed = text + sign.size();
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

template <class Real>
std::string Text(Real value)
{
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
#else
    return ByPrintf(value);
#endif
}

// A whole double, every digit of it.
inline std::string Whole(double value)
{
    char text[352];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0);
    return std::string(text, r.ptr);
#else
    const int n = std::snprintf(text, sizeof text, "%.0f", value);
    return std::string(text, static_cast<size_t>(n));
#endif
}

}  // namespace shortest
