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

// An animated PNG (acTL, fcTL and fdAT over the same rows). The first frame
// is the file's own picture, which viewers without animation show. Each
// frame shows for delayNumerator / delayDenominator seconds, and the whole
// plays for ever. A file it streams to takes each frame as it is packed,
// so that no frame stays in memory, and has its count of frames set at the
// end; a file it does not (a pipe, which cannot go back to the count) gets
// the whole at the end, from frames held in memory.
class AnimatedPng {
public:
    // `planned` is the count of frames the first chunks announce.
    AnimatedPng(int width, int height, uint16_t delayNumerator, uint16_t delayDenominator, uint32_t planned);
    // A file opened for writing from its start, which pwrite can reach.
    void StreamTo(FILE* file);
    // Frames are held for Write to files not streamed to.
    void Hold() { held_ = true; }
    // Packs a frame, writes it to the files streamed to and holds it where
    // needed; false where packing failed (memory).
    bool AddFrame(const Canvas& canvas);
    size_t Frames() const { return count_; }
    // The bytes the frames so far take in the file.
    uint64_t Bytes() const { return bytes_; }
    // The system's reason where a file streamed to failed, or 0.
    int StreamError() const;
    // A streamed file ended and given its count; any other written whole.
    // False, with errno, where it fails.
    bool Write(FILE* file) const;

private:
    std::vector<unsigned char> Start(uint32_t frames) const;
    std::vector<unsigned char> FrameControl(uint32_t sequence) const;
    // The chunks of one frame, `sequence` the number of its first.
    bool WriteFrame(FILE* file, size_t frame, uint32_t& sequence,
                    const std::vector<std::vector<unsigned char>>& pieces) const;
    int width_, height_;
    uint16_t delayNumerator_, delayDenominator_;
    uint32_t planned_;
    std::vector<FILE*> streamed_;
    std::vector<int> streamErrors_;  // of each, 0 while it holds
    bool held_ = false;
    size_t count_ = 0;
    uint32_t sequence_ = 0;  // of the next chunk streamed
    uint64_t bytes_ = 0;
    std::vector<std::vector<std::vector<unsigned char>>> frames_;  // each held frame's packed pieces
};
