// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point stores and conversions that report faults as errors instead
// of relying on signals or undefined conversions.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/errors.h"

namespace fp {

// The smallest magnitude that rounds to infinity in single precision:
// halfway between FLT_MAX and 2^128.
constexpr double kSingleOverflowEdge = 0x1.ffffffp127;
constexpr float kInt64Edge = 0x1p63f;

// Rounds to single precision; a finite value too large for it is an overflow.
inline float StoreSingle(double v)
{
    if (!(std::fabs(v) < kSingleOverflowEdge)) {
        if (std::isnan(v)) throw EInvalidOp();
        throw EOverflow();
    }
    return static_cast<float>(v);
}

inline float StoreSingle(long double v)
{
    if (!(std::fabs(v) < static_cast<long double>(kSingleOverflowEdge))) {
        if (std::isnan(v)) throw EInvalidOp();
        throw EOverflow();
    }
    return static_cast<float>(v);
}

// The bits of a single-precision value, to compare or hash it exactly.
inline uint32_t BitsOf(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline int32_t LowBits(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Truncates toward zero into a 64-bit integer and keeps its low 32 bits, the
// way a pixel coordinate is formed. NaN, or a value outside [-2^63, 2^63),
// cannot be converted; -2^63 itself is the integer's smallest value.
inline int32_t TruncToPixel(float v)
{
    if (!(v >= -kInt64Edge && v < kInt64Edge)) throw EInvalidOp();
    return LowBits(static_cast<int64_t>(v));
}

// Two's complement sum of two 32-bit integers (wraps instead of overflowing).
inline int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace fp
