// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/move_block.h"

#include <cmath>

namespace {

// Both loops are plain element-wise arithmetic, which the compiler turns into
// vector code; one clone for AVX2 and one for the x86-64 baseline, chosen
// when the program loads.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define FRACTAL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define FRACTAL_VECTOR_CLONES
#endif

// Returns whether some projected value of the block is 2^31 or more in
// magnitude.
FRACTAL_VECTOR_CLONES bool ProjectPositions(const projection::Coefficients& view, MoveBlock& b)
{
    const double cosA = view.cosA, sinA = view.sinA, cosB = view.cosB, sinB = view.sinB;
    int far = 0;
    for (size_t i = 0; i < b.count; ++i) {
        const double x = b.x[i], y = b.y[i], z = b.z[i];
        const float sx = static_cast<float>(y * cosA - x * cosB);
        const float sy = static_cast<float>((z - x * sinB) - y * sinA);
        b.screenX[i] = sx;
        b.screenY[i] = sy;
        far |= static_cast<int>(std::fabs(sx) >= 0x1p31f) | static_cast<int>(std::fabs(sy) >= 0x1p31f);
    }
    return far != 0;
}

// The same through a turned lens.
FRACTAL_VECTOR_CLONES bool ProjectTurned(const projection::Lens& lens, MoveBlock& b)
{
    const double* across = lens.across;
    const double* down = lens.down;
    int far = 0;
    for (size_t i = 0; i < b.count; ++i) {
        const float sx = static_cast<float>(projection::Turned(across, b.x[i], b.y[i], b.z[i]));
        const float sy = static_cast<float>(projection::Turned(down, b.x[i], b.y[i], b.z[i]));
        b.screenX[i] = sx;
        b.screenY[i] = sy;
        far |= static_cast<int>(std::fabs(sx) >= 0x1p31f) | static_cast<int>(std::fabs(sy) >= 0x1p31f);
    }
    return far != 0;
}

// The projections through the view, stored; returns whether some value is
// 2^31 or more in magnitude. None can fault: the block's coordinates keep
// the projections below 2^62 (turned or not), and the view's bounds the viewed values below
// 2^96.
FRACTAL_VECTOR_CLONES bool ViewPositions(const PixelView& pixels, MoveBlock& b)
{
    const double s = pixels.scale, ox = pixels.offsetX, oy = pixels.offsetY;
    int far = 0;
    for (size_t i = 0; i < b.count; ++i) {
        const float vx = static_cast<float>(s * double{b.screenX[i]} + ox);
        const float vy = static_cast<float>(s * double{b.screenY[i]} + oy);
        b.viewX[i] = vx;
        b.viewY[i] = vy;
        far |= static_cast<int>(std::fabs(vx) >= 0x1p31f) | static_cast<int>(std::fabs(vy) >= 0x1p31f);
    }
    return far != 0;
}

// Every value is below 2^31 in magnitude: a 32-bit truncation gives the low
// 32 bits of the 64-bit one.
FRACTAL_VECTOR_CLONES void TruncateNear(const float* xs, const float* ys, MoveBlock& b)
{
    for (size_t i = 0; i < b.count; ++i) {
        b.pixelX[i] = static_cast<int32_t>(xs[i]);
        b.pixelY[i] = static_cast<int32_t>(ys[i]);
    }
}

void TruncateFar(const float* xs, const float* ys, MoveBlock& b)
{
    for (size_t i = 0; i < b.count; ++i) {
        b.pixelX[i] = fp::LowBits(static_cast<int64_t>(xs[i]));
        b.pixelY[i] = fp::LowBits(static_cast<int64_t>(ys[i]));
    }
}

// Through a view nothing wraps: far values are kept whole, as floats.
void KeepWhole(MoveBlock& b)
{
    for (size_t i = 0; i < b.count; ++i) {
        b.viewX[i] = std::trunc(b.viewX[i]);
        b.viewY[i] = std::trunc(b.viewY[i]);
    }
}

}  // namespace

void ProjectBlock(const Camera& camera, MoveBlock& block)
{
    const PixelView& pixels = camera.view;
    const bool far =
        camera.lens.turned ? ProjectTurned(camera.lens, block) : ProjectPositions(projection::View(), block);
    block.farPixels = false;
    if (pixels.IsIdentity()) {
        if (far) {
            TruncateFar(block.screenX, block.screenY, block);
        } else {
            TruncateNear(block.screenX, block.screenY, block);
        }
    } else if (ViewPositions(pixels, block)) {
        KeepWhole(block);
        block.farPixels = true;
    } else {
        TruncateNear(block.viewX, block.viewY, block);
    }
}
