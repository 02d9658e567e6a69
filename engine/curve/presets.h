// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <cstdint>

// Whole-number parameter sets that fill the fields, indexed 0 to 7.
struct Preset {
    const char* word;
    int32_t iterations, step, alpha, beta, x, y, z;
};

extern const std::array<Preset, 8> kPresets;
