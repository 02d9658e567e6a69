// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys of the jumps' tables: a subtree by its exact start, and a mix that
// spreads a key's bits over all 64, so that its low bits pick a slot.
#include <cstddef>
#include <cstdint>

#include "platform/float_ops.h"

inline uint64_t Spread(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    return k;
}

// A subtree of `height` started at (x, y, z) with those angles, spread.
inline uint64_t StartKey(float x, float y, float z, int heading, int pitch, size_t height)
{
    return Spread((uint64_t{fp::BitsOf(x)} << 32 | fp::BitsOf(y)) ^ (uint64_t{fp::BitsOf(z)} << 21) ^
                  (static_cast<uint64_t>(heading) << 42 | static_cast<uint64_t>(pitch) << 52 | height));
}
