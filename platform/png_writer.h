// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdio>
#include <string>

#include "canvas.h"

// Writes the raster as an 8-bit RGB PNG, compressing row by row so that a
// large raster needs no second copy. Returns false when it cannot be written.
bool WritePng(const Canvas& canvas, FILE* file);
bool WritePng(const Canvas& canvas, const std::string& path);
