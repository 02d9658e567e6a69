#include "engine/fractal.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/move_block.h"
#include "engine/presets.h"
#include "engine/projection.h"
#include "engine/walk_cursor.h"
#include "engine/walk_program.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/float_ops.h"

namespace {

bool IsCommand(char c) { return c == 'F' || c == '+' || c == '-' || c == '*' || c == '/'; }

Point PixelOf(float screenX, float screenY) { return {fp::TruncToPixel(screenX), fp::TruncToPixel(screenY)}; }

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

void Fractal::Project(float px, float py, float pz)
{
    projection::Project(projection::View(), px, py, pz, screenX, screenY);
}

void Fractal::ReadParameters()
{
    word.reset();
    const std::string text = host_.FieldText(Field::Edit1);
    word = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(word.get(), text.c_str(), text.size() + 1);

    invalid = false;
    for (const char* c = word.get(); !invalid && *c != '\0'; ++c) invalid = !IsCommand(*c);
    if (invalid) {
        host_.ShowMessage("Wrong L_system !!!");
        return;
    }

    try {
        alpha = StrToInt(host_.FieldText(Field::Edit4));
        heading = 0;
        beta = StrToInt(host_.FieldText(Field::Edit8));
        pitch = 0;
        step = fp::StoreSingle(StrToFloat(host_.FieldText(Field::Edit3)));
        iterations = static_cast<float>(StrToInt(host_.FieldText(Field::Edit2)));
        x = fp::StoreSingle(StrToFloat(host_.FieldText(Field::Edit5)));
        y = fp::StoreSingle(StrToFloat(host_.FieldText(Field::Edit6)));
        z = fp::StoreSingle(StrToFloat(host_.FieldText(Field::Edit7)));
        Clear();
        Project(x, y, z);
        host_.DrawingArea().MoveTo(PixelOf(screenX, screenY));
        rejected = false;
    } catch (...) {
        rejected = true;
        host_.ShowMessage("Some incorrect data !!!");
    }
}

void Fractal::Draw() { Walk(&x, &y, &z, &heading, &pitch, iterations); }

double Fractal::LinesTotal() const
{
    if (invalid || rejected || !word) return 0;
    size_t moves = 0;
    for (const char* c = word.get(); *c != '\0'; ++c) moves += *c == 'F';
    if (moves == 0) return 0;
    return std::pow(static_cast<double>(moves), static_cast<double>(LevelCount(iterations)));
}

namespace {

struct Turtle {
    float x, y, z;
    int heading, pitch;  // angle indices
    float screenX, screenY;
};

// One move done with every stored value checked, in the order of the steps,
// for when a value comes near what single precision or a pixel can hold. On
// a fault the turtle holds what was stored before it.
struct CheckedMove {
    Turtle turtle;
    Point pixel;
    bool moved;  // all three coordinates were stored
    std::exception_ptr fault;
};

[[gnu::noinline]] CheckedMove MoveChecked(Turtle t, const WalkProgram& program,
                                          const projection::Coefficients& view)
{
    bool moved = false;
    try {
        t.x = fp::StoreSingle(program.dx[t.heading] + double{t.x});
        t.y = fp::StoreSingle(program.dy[t.heading] + double{t.y});
        t.z = fp::StoreSingle(program.dx[t.pitch] + double{t.z});
        moved = true;
        projection::Project(view, t.x, t.y, t.z, t.screenX, t.screenY);
        return {t, PixelOf(t.screenX, t.screenY), moved, nullptr};
    } catch (...) {
        return {t, {0, 0}, moved, std::current_exception()};
    }
}

// What the walk does with each move besides drawing it: nothing, or tell a
// sink. Separate instantiations, so that a walk without a sink pays nothing.
struct IgnoreMoves {
    void operator()(float, float, float) const {}
};

struct ReportMoves {
    MoveSink* sink;
    void operator()(float x, float y, float z) const { sink->MovedTo(x, y, z); }
};

}  // namespace

// Walks the word to the given depth without expanding it, drawing a line a
// move. Each move's position depends on the one before, through the
// single-precision stores, while its projection and its line depend on
// nothing but that position; done move by move, the drawing's branches keep
// the processor waiting on that chain. So the walk goes a block at a time:
// the cursor makes the block's moves (the serial part), ProjectBlock projects
// them all at once, and then the lines are drawn. A block ends at every
// question to the host, and before any move that comes near what single
// precision or a pixel can hold; that move is made on its own with every
// value checked, so that a fault stops the walk at the same move, with the
// same state, as a walk move by move would.
void Fractal::Walk(float* px, float* py, float* pz, int32_t* pheading, int32_t* ppitch, float depth)
{
    if (moveSink_ != nullptr) {
        WalkWith(ReportMoves{moveSink_}, px, py, pz, pheading, ppitch, depth);
    } else {
        WalkWith(IgnoreMoves{}, px, py, pz, pheading, ppitch, depth);
    }
}

template <class Moves>
void Fractal::WalkWith(Moves report, float* px, float* py, float* pz, int32_t* pheading, int32_t* ppitch,
                       float depth)
{
    if (invalid || rejected || !word) return;
    const WalkProgram program(word.get(), alpha, beta, step);
    const size_t moves = program.Moves();
    // A word without F never descends: its turns run once at the first level,
    // however deep the walk was asked to go.
    const size_t levels = moves == 0 ? 1 : LevelCount(depth);
    if (levels > kMaxWalkLevels) throw EStackOverflow();

    WalkCursor cursor(program, levels, *px, *py, *pz, AngleIndex(*pheading), AngleIndex(*ppitch));
    float sx = screenX, sy = screenY;
    auto writeBack = [&] {
        *px = cursor.x, *py = cursor.y, *pz = cursor.z;
        *pheading = AngleOf(cursor.heading), *ppitch = AngleOf(cursor.pitch);
        screenX = sx, screenY = sy;
    };

    const projection::Coefficients view = projection::View();
    Canvas& area = host_.DrawingArea();
    const double total = std::pow(static_cast<double>(moves), static_cast<double>(levels));
    uint64_t drawn = 0;
    uint64_t nextCheck = kWalkCheckInterval;
    MoveBlock block;
    while (!cursor.Done()) {
        cursor.Fill(block, static_cast<size_t>(nextCheck - drawn));
        if (block.count > 0) {
            ProjectBlock(view, block);
            if constexpr (std::is_same_v<Moves, IgnoreMoves>) {
                area.PolylineTo(block.pixelX, block.pixelY, block.count);
            } else {
                for (size_t i = 0; i < block.count; ++i) {
                    report(block.x[i], block.y[i], block.z[i]);
                    area.LineTo({block.pixelX[i], block.pixelY[i]});
                }
            }
            sx = block.screenX[block.count - 1], sy = block.screenY[block.count - 1];
            drawn += block.count;
        }
        if (cursor.Unchecked()) {
            cursor.TakeUnchecked();
            const CheckedMove checked =
                MoveChecked({cursor.x, cursor.y, cursor.z, cursor.heading, cursor.pitch, sx, sy}, program, view);
            cursor.x = checked.turtle.x, cursor.y = checked.turtle.y, cursor.z = checked.turtle.z;
            sx = checked.turtle.screenX, sy = checked.turtle.screenY;
            if (checked.moved) report(cursor.x, cursor.y, cursor.z);
            if (checked.fault) {
                writeBack();
                std::rethrow_exception(checked.fault);
            }
            area.LineTo(checked.pixel);
            ++drawn;
        }
        if (drawn == nextCheck) {
            writeBack();
            if (!host_.ContinueWalk(drawn, total)) return;
            nextCheck += kWalkCheckInterval;
        }
    }
    writeBack();
}

void Fractal::LoadPreset(uint32_t index)
{
    if (index >= kPresets.size()) return;
    const Preset& p = kPresets[index];
    host_.SetFieldText(Field::Edit1, p.word);
    ShowParameters(p.iterations, p.step, p.alpha, p.beta, p.x, p.y, p.z);
    ReadParameters();
    Draw();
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
