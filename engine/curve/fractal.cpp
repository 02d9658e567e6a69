// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/curve/fractal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/camera/projection.h"
#include "engine/curve/drawing_bounds.h"
#include "engine/curve/presets.h"
#include "engine/jumps/jump_walk.h"
#include "engine/walk/block_walk.h"
#include "engine/walk/walk_cursor.h"
#include "engine/walk/walk_program.h"
#include "platform/errors.h"
#include "platform/float_ops.h"
#include "text/convert.h"

namespace {

bool IsCommand(char c) { return c == 'F' || c == '+' || c == '-' || c == '*' || c == '/'; }

// The number of levels a walk of the given depth passes through: each level
// below the first has depth one less, in single precision, and the last is
// the first whose depth is 1 or less. Past kMaxWalkLevels the count stops
// there plus one; past 2^24 the subtraction can round back to the same
// depth, and the walk would descend for ever.
size_t LevelCount(float depth)
{
    size_t levels = 1;
    for (; depth > 1.0f && levels <= kMaxWalkLevels; ++levels) {
        const float next = depth - 1.0f;
        if (next == depth) return kMaxWalkLevels + 1;
        depth = next;
    }
    return levels;
}

}  // namespace

Fractal::Fractal(FractalHost& host) : host_(host) {}

void Fractal::Clear()
{
    Canvas& area = host_.DrawingArea();
    area.SetBrushColor(clInfoBk);
    area.Rectangle(-10, -10, area.Width(), area.Height());
}

void Fractal::Project(float px, float py, float pz) { projection::Project(lens_, px, py, pz, screenX, screenY); }

Camera Fractal::TheCamera() const { return {lens_, view.IsValid() ? view : PixelView{}}; }

// The lens for the turn asked for, its centre found again only for another
// drawing: a drag turns the same drawing many times.
void Fractal::TakeTurn()
{
    // A whole turn is no turn: it draws the fixed view's pixels.
    const Turn within{turn.IsValid() ? WithinHalfTurn(turn.across) : 0, turn.IsValid() ? WithinHalfTurn(turn.tilt) : 0};
    if (within.IsNone()) {
        lens_ = {};
        return;
    }
    std::string key(word.get());
    auto add = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    add(&alpha, sizeof alpha), add(&beta, sizeof beta), add(&step, sizeof step);
    add(&iterations, sizeof iterations), add(&x, sizeof x), add(&y, sizeof y), add(&z, sizeof z);
    if (key != centreOf_) {
        float lo[3], hi[3];
        if (SpaceBounds(Start(), kTurnCentreWork, lo, hi)) {
            for (int i = 0; i < 3; ++i) centre_[i] = static_cast<float>((double{lo[i]} + double{hi[i]}) / 2);
        } else {
            centre_[0] = x, centre_[1] = y, centre_[2] = z;
        }
        centreOf_ = std::move(key);
    }
    lens_ = projection::TurnedLens(within, centre_[0], centre_[1], centre_[2]);
}

void Fractal::ReadParameters() { ReadParameters(host_); }

void Fractal::ReadParameters(const FieldSource& fields)
{
    word.reset();
    const std::string text = fields.FieldText(Field::Edit1);
    word = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(word.get(), text.c_str(), text.size() + 1);

    invalid = false;
    for (const char* c = word.get(); !invalid && *c != '\0'; ++c) invalid = !IsCommand(*c);
    if (invalid) {
        host_.ShowMessage("Wrong L_system !!!");
        return;
    }

    try {
        const char decimal = fields.DecimalPoint();
        alpha = StrToInt(fields.FieldText(Field::Edit4));
        heading = 0;
        beta = StrToInt(fields.FieldText(Field::Edit8));
        pitch = 0;
        step = fp::StoreSingle(StrToFloat(fields.FieldText(Field::Edit3), decimal));
        iterations = static_cast<float>(StrToInt(fields.FieldText(Field::Edit2)));
        x = fp::StoreSingle(StrToFloat(fields.FieldText(Field::Edit5), decimal));
        y = fp::StoreSingle(StrToFloat(fields.FieldText(Field::Edit6), decimal));
        z = fp::StoreSingle(StrToFloat(fields.FieldText(Field::Edit7), decimal));
        Clear();
        TakeTurn();
        Project(x, y, z);
        PlacePen(host_.DrawingArea(), TheCamera().view, screenX, screenY);
        rejected = false;
    } catch (...) {
        rejected = true;
        host_.ShowMessage("Some incorrect data !!!");
    }
}

void Fractal::Draw() { Walk(&x, &y, &z, &heading, &pitch, iterations); }

double Fractal::LinesTotal() const
{
    if (!HasDrawing()) return 0;
    size_t moves = 0;
    for (const char* c = word.get(); *c != '\0'; ++c) moves += *c == 'F';
    if (moves == 0) return 0;
    return std::pow(static_cast<double>(moves), static_cast<double>(LevelCount(iterations)));
}

size_t Fractal::Levels() const { return LevelCount(iterations); }

WalkStart Fractal::Start() const
{
    WalkStart start;
    if (HasDrawing()) start.word = word.get();
    start.alpha = alpha, start.beta = beta, start.step = step, start.levels = LevelCount(iterations);
    start.x = x, start.y = y, start.z = z, start.heading = heading, start.pitch = pitch;
    start.screenX = screenX, start.screenY = screenY;
    return start;
}

bool Fractal::DrawOverflows() const
{
    if (!HasDrawing()) return false;
    bool moves = false;
    for (const char* c = word.get(); *c != '\0'; ++c) moves = moves || *c == 'F';
    return moves && LevelCount(iterations) > kMaxWalkLevels;
}

// Walks the word to the given depth without expanding it, drawing a line a
// move. Each move's position depends on the one before, through the
// single-precision stores, while its projection and its line depend on
// nothing but that position; done move by move, the drawing's branches keep
// the processor waiting on that chain. So the walk goes a block at a time:
// the cursor makes the block's moves (the serial part), ProjectBlock projects
// them all at once, and then the lines are drawn (BlockDrawer). A block ends
// at every question to the host, and before any move that comes near what
// single precision or a pixel can hold; that move is made on its own with
// every value checked, so that a fault stops the walk at the same move, with
// the same state, as a walk move by move would.
//
// Most of a very large drawing lies far off the area, or folds onto a single
// pixel, and draws nothing: a walk for the raster alone jumps over such
// subtrees exactly (JumpWalk), and walks the rest in blocks the same way.
void Fractal::Walk(float* px, float* py, float* pz, int32_t* pheading, int32_t* ppitch, float depth)
{
    if (moveSink_ != nullptr) {
        WalkWith(ReportMoves{moveSink_}, px, py, pz, pheading, ppitch, depth);
    } else {
        WalkWith(IgnoreMoves{}, px, py, pz, pheading, ppitch, depth);
    }
}

template <class Moves>
void Fractal::WalkWith(Moves report, float* px, float* py, float* pz, int32_t* pheading, int32_t* ppitch, float depth)
{
    jumpStats = JumpStats{};
    if (!HasDrawing()) return;
    const WalkProgram program(word.get(), alpha, beta, step);
    const size_t moves = program.Moves();
    const Camera camera = TheCamera();
    // A word without F never descends: its turns run once at the first level,
    // however deep the walk was asked to go.
    const size_t levels = moves == 0 ? 1 : LevelCount(depth);
    if (levels > kMaxWalkLevels) throw EStackOverflow();
    const double total = std::pow(static_cast<double>(moves), static_cast<double>(levels));
    Canvas& area = host_.DrawingArea();

    auto writeTurtle = [&](const Turtle& t) {
        if (skeleton_ != nullptr) skeleton_->Add(t.x, t.y, t.z);
        *px = t.x, *py = t.y, *pz = t.z;
        *pheading = AngleOf(t.heading), *ppitch = AngleOf(t.pitch);
        screenX = t.screenX, screenY = t.screenY;
    };
    const Turtle start{*px, *py, *pz, AngleIndex(*pheading), AngleIndex(*ppitch), screenX, screenY};
    if (skeleton_ != nullptr) skeleton_->Start(start.x, start.y, start.z);
    if constexpr (std::is_same_v<Moves, IgnoreMoves>) {
        const bool jump =
            jumping.mode == JumpMode::Always || (jumping.mode == JumpMode::Auto && total >= jumping.fromLines);
        if (jump && moves > 0 && levels <= kMaxJumpLevels && walkLimit == 0 && !area.WantsEveryLine()) {
            JumpWalk(program, levels, jumping, host_, camera, start, writeTurtle, jumpStats).Run();
            return;
        }
    }

    WalkCursor cursor(program, levels, start.x, start.y, start.z, start.heading, start.pitch);
    float sx = screenX, sy = screenY;
    auto writeBack = [&] { writeTurtle({cursor.x, cursor.y, cursor.z, cursor.heading, cursor.pitch, sx, sy}); };
    BlockDrawer drawer(program, area, camera);
    uint64_t drawn = 0;
    uint64_t nextCheck = kWalkCheckInterval;
    const uint64_t limit = walkLimit != 0 ? walkLimit : UINT64_MAX;
    while (!cursor.Done() && drawn < limit) {
        std::exception_ptr fault;
        drawn += drawer.Draw(cursor, static_cast<size_t>(std::min(nextCheck, limit) - drawn), sx, sy, report, fault);
        if (fault) {
            writeBack();
            std::rethrow_exception(fault);
        }
        if (drawn == nextCheck) {
            writeBack();
            host_.WalkWork(static_cast<double>(drawn), std::fmax(total - static_cast<double>(drawn), 0.0), -1);
            if (!host_.ContinueWalk(drawn, total)) return;
            nextCheck += kWalkCheckInterval;
        }
    }
    writeBack();
}

void Fractal::LoadPreset(uint32_t index)
{
    if (!ShowPreset(index)) return;
    ReadParameters();
    Draw();
}

bool Fractal::ShowPreset(uint32_t index)
{
    if (index >= kPresets.size()) return false;
    const Preset& p = kPresets[index];
    host_.SetFieldText(Field::Edit1, p.word);
    ShowParameters(p.iterations, p.step, p.alpha, p.beta, p.x, p.y, p.z);
    return true;
}

void Fractal::ShowParameters(int32_t iterationsValue, int32_t stepValue, int32_t alphaValue, int32_t betaValue,
                             int32_t xValue, int32_t yValue, int32_t zValue)
{
    host_.SetFieldText(Field::Edit2, IntToStr(iterationsValue));
    host_.SetFieldText(Field::Edit3, IntToStr(stepValue));
    host_.SetFieldText(Field::Edit4, IntToStr(alphaValue));
    host_.SetFieldText(Field::Edit8, IntToStr(betaValue));
    host_.SetFieldText(Field::Edit5, IntToStr(xValue));
    host_.SetFieldText(Field::Edit6, IntToStr(yValue));
    host_.SetFieldText(Field::Edit7, IntToStr(zValue));
}
