#include "engine/fractal.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "engine/presets.h"
#include "engine/projection.h"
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

// Below these magnitudes a value surely stores in single precision, and a
// projected value surely truncates to a 64-bit integer.
constexpr double kSafeCoordinate = 3.4028234663852886e38;
constexpr double kSafeProjection = 0x1p62;

// The same move without a branch per stored value: false, with the turtle
// untouched, when some value comes near the edges above.
inline bool MoveFast(float& tx, float& ty, float& tz, int heading, int pitch, float& screenX, float& screenY,
                     const WalkProgram& program, const projection::Coefficients& view, Point& pixel)
{
    const double nx = program.dx[heading] + double{tx};
    const double ny = program.dy[heading] + double{ty};
    const double nz = program.dx[pitch] + double{tz};
    if (!((std::fabs(nx) < kSafeCoordinate) & (std::fabs(ny) < kSafeCoordinate) &
          (std::fabs(nz) < kSafeCoordinate)))
        return false;
    const float x = static_cast<float>(nx), y = static_cast<float>(ny), z = static_cast<float>(nz);
    const double sx = double{y} * view.cosA - double{x} * view.cosB;
    const double sy = (double{z} - double{x} * view.sinB) - double{y} * view.sinA;
    if (!((std::fabs(sx) < kSafeProjection) & (std::fabs(sy) < kSafeProjection))) return false;
    tx = x, ty = y, tz = z;
    screenX = static_cast<float>(sx), screenY = static_cast<float>(sy);
    pixel = {fp::LowBits(static_cast<int64_t>(screenX)), fp::LowBits(static_cast<int64_t>(screenY))};
    return true;
}

}  // namespace

// Walks the word to the given depth without expanding it: every F above the
// last level stands for the whole word one level deeper, every F at the last
// level moves the turtle and draws one line. Each level keeps only the move
// it resumes after. The turtle runs in locals, written back before anything
// that may look at it: a question to the host, the end, a fault.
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
    const size_t leaf = levels - 1;
    std::vector<size_t> resume(leaf);

    // Plain scalars rather than one struct, so that they stay in registers.
    float tx = *px, ty = *py, tz = *pz, sx = screenX, sy = screenY;
    int heading = AngleIndex(*pheading), pitch = AngleIndex(*ppitch);
    auto writeBack = [&] {
        *px = tx, *py = ty, *pz = tz;
        *pheading = AngleOf(heading), *ppitch = AngleOf(pitch);
        screenX = sx, screenY = sy;
    };

    const projection::Coefficients view = projection::View();
    Canvas& area = host_.DrawingArea();
    const double total = std::pow(static_cast<double>(moves), static_cast<double>(levels));
    uint64_t drawn = 0;
    uint64_t nextCheck = kWalkCheckInterval;
    size_t level = 0;
    size_t j = 0;  // the next run of turns at this level
    for (;;) {
        if (level == leaf) {
            for (size_t m = 0; m < moves; ++m) {
                program.Turn(m, heading, pitch);
                Point pixel;
                if (!MoveFast(tx, ty, tz, heading, pitch, sx, sy, program, view, pixel)) {
                    const CheckedMove checked = MoveChecked({tx, ty, tz, heading, pitch, sx, sy}, program, view);
                    tx = checked.turtle.x, ty = checked.turtle.y, tz = checked.turtle.z;
                    sx = checked.turtle.screenX, sy = checked.turtle.screenY;
                    if (checked.moved) report(tx, ty, tz);
                    if (checked.fault) {
                        writeBack();
                        std::rethrow_exception(checked.fault);
                    }
                    pixel = checked.pixel;
                } else {
                    report(tx, ty, tz);
                }
                area.LineTo(pixel);
                if (++drawn == nextCheck) {
                    writeBack();
                    if (!host_.ContinueWalk(drawn, total)) return;
                    nextCheck += kWalkCheckInterval;
                }
            }
            program.Turn(moves, heading, pitch);
        } else if (j < moves) {
            program.Turn(j, heading, pitch);
            resume[level++] = j + 1;
            j = 0;
            continue;
        } else {
            program.Turn(moves, heading, pitch);
        }
        if (level == 0) break;
        j = resume[--level];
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
