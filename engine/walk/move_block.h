// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A block of consecutive moves of a walk: the turtle's positions, filled by
// the serial walk, then their projections and pixels, filled for the whole
// block at once.
#include <cstddef>
#include <cstdint>

#include "engine/camera/camera.h"

struct MoveBlock {
    // Divides the walk's check interval, so that a block never straddles a
    // question to the host.
    static constexpr size_t kCapacity = 256;

    size_t count = 0;
    alignas(32) float x[kCapacity];
    alignas(32) float y[kCapacity];
    alignas(32) float z[kCapacity];
    alignas(32) float screenX[kCapacity];
    alignas(32) float screenY[kCapacity];
    // The projections through a view other than 1:1, and when some lies
    // beyond 32 bits (farPixels), the far pixels, whole, instead of pixelX,
    // pixelY.
    alignas(32) float viewX[kCapacity];
    alignas(32) float viewY[kCapacity];
    alignas(32) int32_t pixelX[kCapacity];
    alignas(32) int32_t pixelY[kCapacity];
    bool farPixels = false;
};

// Below this magnitude every coordinate stores in single precision and every
// projection (at most about twice the largest coordinate) truncates to a
// 64-bit integer, so a block needs no check per value.
constexpr double kBlockCoordinateLimit = 0x1p60;

// Projects every position of the block and truncates it to its pixel, as
// the camera's projection and the pixel rule of its view do one at a time. Uses
// the widest vector unit the processor has.
void ProjectBlock(const Camera& camera, MoveBlock& block);
