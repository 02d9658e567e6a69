// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of fractal-render, parsed the way GNU tools parse theirs.
#include <map>
#include <string>
#include <vector>

#include "engine/camera/pixel_view.h"
#include "engine/camera/turn.h"
#include "engine/curve/drawing_request.h"
#include "engine/fractal_host.h"
#include "output/output_file.h"
#include "vectors/plot_page.h"

// A raster larger than this is refused rather than half allocated.
constexpr unsigned long long kMaxRasterBytes = 1ull << 30;
// Longer field texts are refused: no field holds more than 60 characters,
// and a word this long could not be drawn in any useful time anyway.
constexpr size_t kMaxFieldText = 65536;
// The most frames a turntable may have: a frame a degree.
constexpr int kMostTurntableFrames = 360;

struct RenderOptions {
    int preset = 7;
    std::map<Field, std::string> fields;  // texts replacing the preset's
    // Outputs by type; "-" is standard output.
    std::vector<std::string> png, svg, obj, text, plot;
    bool path = false;  // the text path on standard output
    bool quiet = false;
    bool help = false;
    bool version = false;
    // A path file estimated larger than this is refused; negative for none.
    double maxSize = 1e9;
    int width = kAreaWidth;
    int height = kAreaHeight;
    PixelView view;     // 1:1 unless --view
    Turn turn;          // none unless --turn
    int turntable = 0;  // frames of a full turn, for an animated PNG; 0 for none
    // How long to wait for another writer of a file written in place.
    int lockWait = OutputFile::kLockWait;
    // The page of a picture in vectors; in pixels unless --paper.
    Paper paper;
};

// The drawing the options ask for: the preset's texts with those given
// instead, at the area's size, through the view and the turn.
DrawingRequest RequestOf(const RenderOptions& options);

// Fills `options` from the arguments; returns "" or, for a usage error, the
// one line that says what is wrong.
std::string ParseOptions(int argc, char** argv, RenderOptions& options);

extern const char* const kRenderHelp;
