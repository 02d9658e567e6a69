// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A single-precision coordinate as a place on the grid of its binade, and
// one move of the walk, x <- fl32(fl64(x + d)), as a whole number of steps
// of that grid. Inside one binade the number of steps depends on d alone
// (and, at an exact tie, on the parity of x's index), never on where x
// lies: the ground on which whole subtrees of a walk are summarised once
// and jumped over (see float_grid.cpp for why).
#include <cstdint>
#include <cstring>

namespace grid {

// Binades: sign * 256 + biased exponent for normal floats; zero (both signs)
// is a binade of its own; subnormals, infinities and NaN have none.
constexpr int kZeroBinade = 512;
constexpr int kNoBinade = -1;
constexpr int kBinadeCount = 513;
constexpr int32_t kIndexCount = int32_t{1} << 23;  // floats in a binade

// A float as (binade, index): the index is the 23 bits of the mantissa, or
// for the zero binade 0 for +0 and 1 for -0.
struct Place {
    int binade;
    int32_t index;
};

inline Place Locate(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int sign = static_cast<int>(bits >> 31);
    const int exponent = static_cast<int>((bits >> 23) & 0xFF);
    const int32_t mantissa = static_cast<int32_t>(bits & 0x7FFFFF);
    if (exponent == 0) return mantissa == 0 ? Place{kZeroBinade, sign} : Place{kNoBinade, 0};
    if (exponent == 0xFF) return {kNoBinade, 0};
    return {sign * 256 + exponent, mantissa};
}

// The float at an index of a binade: [0, 2^23) for a normal binade, [0, 1]
// for the zero binade.
inline float ValueAt(int binade, int64_t index)
{
    if (binade == kZeroBinade) return index != 0 ? -0.0f : 0.0f;
    const uint32_t bits =
        (binade >= 256 ? 0x80000000u : 0u) | (static_cast<uint32_t>(binade & 255) << 23) | static_cast<uint32_t>(index);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// One move by d from an index of the given parity, in steps of the binade's
// grid. It holds for a start index i when the index it leads to, i + steps,
// lies in [1, 2^23 - 1]; also when it is 0, unless comesFromAbove (the move
// goes down by more than a quarter step, and could end below the binade).
// Not valid when d leaves the zero binade or is too large to count.
struct GridMove {
    bool valid;
    int32_t steps;
    bool comesFromAbove;
};
GridMove MoveInSteps(double d, int binade, int parity);

}  // namespace grid
