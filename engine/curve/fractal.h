// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The curve engine: a snapshot of the parameter fields, the turtle's running
// state, and the operations the windows ask of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/camera/pixel_view.h"
#include "engine/curve/skeleton.h"
#include "engine/curve/walk_start.h"
#include "engine/fractal_host.h"
#include "engine/jumps/jump_settings.h"

// The deepest walk allowed; one slot of memory a level.
constexpr size_t kMaxWalkLevels = size_t{1} << 20;

class Fractal {
public:
    explicit Fractal(FractalHost& host);
    Fractal(const Fractal&) = delete;
    Fractal& operator=(const Fractal&) = delete;

    void Clear();
    void Project(float x, float y, float z);
    void ReadParameters();
    // The same intake from other texts than the host's fields: its messages
    // still go to the host.
    void ReadParameters(const FieldSource& fields);
    void Draw();
    void Walk(float* x, float* y, float* z, int32_t* heading, int32_t* pitch, float depth);
    void LoadPreset(uint32_t index);
    // The fields filled with preset `index`, as LoadPreset fills them, with
    // nothing read or drawn; false for no such preset.
    bool ShowPreset(uint32_t index);
    void ShowParameters(int32_t iterations, int32_t step, int32_t alpha, int32_t beta, int32_t x, int32_t y, int32_t z);

    // When not 0, a walk stops after this many lines, as if its host had
    // stopped it there: a path written again ends where its drawing, which
    // may have jumped past any number of lines, was stopped.
    uint64_t walkLimit = 0;

    // Whether and when a walk that only draws on the raster jumps over the
    // subtrees that draw nothing, and what the last one did.
    JumpSettings jumping;
    JumpStats jumpStats;

    // How the drawing area shows the projected curve: 1:1 unless zoomed or
    // moved. Every pixel formed goes through it, the pen's start too; it
    // changes nothing else. One out of its bounds (which the windows and the
    // command line never give) is taken as 1:1.
    PixelView view;
    // The curve turned before the projection, about the centre of its box
    // (the start point where that box cannot be found within
    // kTurnCentreWork). Taken at each intake; no turn skips it entirely.
    Turn turn;
    static constexpr uint64_t kTurnCentreWork = uint64_t{1} << 22;
    // What the walks see through: the turn as last taken, and the view.
    Camera TheCamera() const;

    // Whether the last intake left something to draw: a word read, taken
    // and its numbers converted.
    bool HasDrawing() const { return !invalid && !rejected && word; }
    // What the next Draw starts from; no word when it would draw nothing.
    WalkStart Start() const;

    // Told every move of the walks that follow; null for none.
    void SetMoveSink(MoveSink* sink) { moveSink_ = sink; }
    // Takes the shape of the walks that follow; null for none.
    void SetSkeleton(Skeleton* skeleton) { skeleton_ = skeleton; }

    // The number of lines that Draw would draw from the current state:
    // (number of F)^n with n the iterations, or 1 below one iteration.
    double LinesTotal() const;
    // The levels Draw walks through (more than kMaxWalkLevels when it would
    // overflow), for a word with at least one F.
    size_t Levels() const;
    // Whether Draw would fail with "Stack overflow" before its first line.
    bool DrawOverflows() const;

    bool invalid = false;          // the word has a character outside F + - * /
    std::unique_ptr<char[]> word;  // null until the first intake
    float iterations = 0;
    float x = 0, y = 0, z = 0;
    float step = 0;
    int32_t heading = 0;
    int32_t alpha = 0;
    int32_t pitch = 0;
    int32_t beta = 0;
    float screenX = 0, screenY = 0;
    // The last intake ended in "Some incorrect data !!!": its state is half
    // updated, so nothing is drawn until an intake succeeds.
    bool rejected = false;

private:
    void TakeTurn();
    template <class Moves>
    void WalkWith(Moves report, float* x, float* y, float* z, int32_t* heading, int32_t* pitch, float depth);

    FractalHost& host_;
    MoveSink* moveSink_ = nullptr;
    Skeleton* skeleton_ = nullptr;
    projection::Lens lens_;
    // The drawing the turn's centre was found for, and that centre.
    std::string centreOf_;
    float centre_[3] = {0, 0, 0};
};
