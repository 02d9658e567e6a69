// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a drawing again as a path: the engine walks once more on a fresh
// area, from the field texts the drawing was made from, and tells an SVG or
// OBJ writer every line or move. Used by the window, whose raster holds only
// pixels.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/curve/drawing_request.h"
#include "replay/drawing_paths.h"

enum class ExportOutcome { Written, Stopped, Failed };

// `program` names the writer in the OBJ comment. `carryOn` is asked between
// lines, as a host is; answering false stops the export and nothing is
// written. On failure `reason` is the system's reason (an errno value).
ExportOutcome ExportDrawing(const std::string& program, const DrawingRequest& drawing, PathFormat format,
                            const std::string& path, const std::function<bool(uint64_t, double)>& carryOn, int& reason);

// The picture in vectors of what the area shows (see CoverStrokes) on
// `paper`, made as ExportDrawing makes a path.
ExportOutcome ExportPlot(const std::string& program, const DrawingRequest& drawing, const Paper& paper,
                         const std::string& path, const std::function<bool(uint64_t, double)>& carryOn, int& reason);
