// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text conversions of the parameter fields. They accept exactly the forms a
// user of the program can rely on and raise EConvertError for anything else.
#include <cstdint>
#include <string>

// The decimal separator of the floating-point conversion. It starts as "."
// and is set from the user's locale at start-up.
extern char DecimalSeparator;

// The locale's one-character decimal separator, or '.' when it has none of
// exactly one character.
char LocaleDecimalSeparator();

// Optional leading blanks, then a signed decimal number in the 32-bit range,
// or a hexadecimal one after "$", "x", "X", "0x" or "0X" of up to 32 bits.
int32_t StrToInt(const std::string& text);

// Optional blanks, sign, digits with at most one decimal separator, optional
// exponent, optional blanks. Computed in extended precision.
long double StrToFloat(const std::string& text, char decimalSeparator = DecimalSeparator);

std::string IntToStr(int32_t value);
