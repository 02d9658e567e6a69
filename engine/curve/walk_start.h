// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a walk starts from once the fields are read: the word and its
// numbers, the turtle and the pen. A value, so that what looks ahead at a
// drawing (its extent, its centre) needs nothing of the engine that reads it.
#include <cstddef>
#include <cstdint>

struct WalkStart {
    const char* word = nullptr;  // null when there is nothing to walk: refused, or never read
    int32_t alpha = 0, beta = 0;
    float step = 0;
    size_t levels = 1;  // more than kMaxWalkLevels when the walk would overflow
    float x = 0, y = 0, z = 0;
    int32_t heading = 0, pitch = 0;
    float screenX = 0, screenY = 0;  // the pen's start, projected
};
