#pragma once
#include <string>

#include "canvas.h"

// Writes the raster as an 8-bit RGB PNG. Returns false when the file cannot
// be written.
bool WritePng(const Canvas& canvas, const std::string& path);
