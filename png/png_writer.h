// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "raster/canvas.h"

// Writes the raster as an 8-bit RGB PNG, compressing row by row so that a
// large raster needs no second copy. Returns false when it cannot be written.
bool WritePng(const Canvas& canvas, FILE* file);
bool WritePng(const Canvas& canvas, const std::string& path);

// The deflated rows of the raster, each with its filter byte, handed over in
// pieces of at most 64 KiB; false when packing or `piece` fails.
bool PackRows(const Canvas& canvas, const std::function<bool(const std::vector<unsigned char>&)>& piece);

// An animated PNG (acTL, fcTL and fdAT over the same rows): frames packed as
// they come, written whole at the end. The first frame is the file's own
// picture, which viewers without animation show. Each frame shows for
// delayNumerator / delayDenominator seconds, and the whole plays for ever.
class AnimatedPng {
public:
    AnimatedPng(int width, int height, uint16_t delayNumerator, uint16_t delayDenominator);
    bool AddFrame(const Canvas& canvas);
    size_t Frames() const { return frames_.size(); }
    bool Write(FILE* file) const;

private:
    int width_, height_;
    uint16_t delayNumerator_, delayDenominator_;
    std::vector<std::vector<std::vector<unsigned char>>> frames_;  // each frame's packed pieces
};
