// The walk, which goes a block of moves at a time, against a plain recursive
// walk written straight from the rule, move by move, with every stored value
// checked: the same lines, the same final turtle, the same fault at the same
// move with the same state, the same stops.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/projection.h"
#include "engine_fixture.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/float_ops.h"

namespace {

struct Outcome {
    std::vector<Point> ends;
    float x, y, z, screenX, screenY;
    int32_t heading, pitch;
    std::string fault;  // the message, or empty
};

bool operator==(const Outcome& a, const Outcome& b)
{
    return a.ends == b.ends && a.x == b.x && a.y == b.y && a.z == b.z && a.screenX == b.screenX &&
           a.screenY == b.screenY && a.heading == b.heading && a.pitch == b.pitch && a.fault == b.fault;
}

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    os << o.ends.size() << " lines";
    if (!o.ends.empty()) os << " to " << o.ends.back().x << "," << o.ends.back().y;
    return os << ", turtle " << o.x << " " << o.y << " " << o.z << " (" << o.heading << ", " << o.pitch
              << "), screen " << o.screenX << " " << o.screenY << (o.fault.empty() ? "" : ", " + o.fault);
}

// The rule, recursively; it stops after `stopAfter` lines when that is not 0.
struct ReferenceWalk {
    std::string word;
    int32_t alpha, beta;
    float step;
    uint64_t stopAfter;
    Outcome out{};
    bool stopped = false;

    void Walk(float depth)
    {
        for (size_t i = 0; i < word.size() && !stopped; ++i) {
            switch (word[i]) {
            case '+': out.heading = fp::WrapAdd(out.heading, alpha) % 360; break;
            case '-': out.heading = fp::WrapSub(out.heading, alpha) % 360; break;
            case '/': out.pitch = fp::WrapAdd(out.pitch, beta) % 360; break;
            case '*': out.pitch = fp::WrapSub(out.pitch, beta) % 360; break;
            case 'F':
                if (depth > 1.0f) {
                    Walk(depth - 1.0f);
                } else {
                    Move();
                }
                break;
            }
        }
    }

    void Move()
    {
        const double k = 0.017453292519943295;
        out.x = fp::StoreSingle(std::cos(out.heading * k) * double{step} + double{out.x});
        out.y = fp::StoreSingle(std::sin(out.heading * k) * double{step} + double{out.y});
        out.z = fp::StoreSingle(std::cos(out.pitch * k) * double{step} + double{out.z});
        projection::Project(projection::View(), out.x, out.y, out.z, out.screenX, out.screenY);
        out.ends.push_back({fp::TruncToPixel(out.screenX), fp::TruncToPixel(out.screenY)});
        if (stopAfter != 0 && out.ends.size() == stopAfter) stopped = true;
    }
};

// Field texts, as the draw button takes them, and a turtle to start from
// instead of theirs, for starts no intake takes.
struct Drawing {
    std::string word, iterations, step, alpha, beta, x, y, z;
    bool placed = false;
    float startX = 0, startY = 0, startZ = 0;
};

Outcome Reference(const Drawing& d, uint64_t stopAfter)
{
    ReferenceWalk walk{d.word, StrToInt(d.alpha), StrToInt(d.beta),
                       fp::StoreSingle(StrToFloat(d.step)), stopAfter};
    walk.out.x = fp::StoreSingle(StrToFloat(d.x));
    walk.out.y = fp::StoreSingle(StrToFloat(d.y));
    walk.out.z = fp::StoreSingle(StrToFloat(d.z));
    projection::Project(projection::View(), walk.out.x, walk.out.y, walk.out.z, walk.out.screenX, walk.out.screenY);
    if (d.placed) walk.out.x = d.startX, walk.out.y = d.startY, walk.out.z = d.startZ;
    try {
        walk.Walk(static_cast<float>(StrToInt(d.iterations)));
    } catch (const Exception& e) {
        walk.out.fault = e.Message();
    }
    return walk.out;
}

// The engine, stopped by its host at its check after `stopAfter` lines.
Outcome Engine(const Drawing& d, uint64_t stopAfter)
{
    EngineFixture f;
    f.SetFields(d.word, d.iterations, d.step, d.alpha, d.beta, d.x, d.y, d.z);
    f.host.stopAfter = stopAfter;
    f.fractal.Clear();
    f.fractal.ReadParameters();
    EXPECT_TRUE(f.host.messages.empty()) << d.word;
    if (d.placed) f.fractal.x = d.startX, f.fractal.y = d.startY, f.fractal.z = d.startZ;
    Outcome out{};
    try {
        f.fractal.Draw();
    } catch (const Exception& e) {
        out.fault = e.Message();
    }
    out.ends = f.host.ends;
    out.x = f.fractal.x, out.y = f.fractal.y, out.z = f.fractal.z;
    out.screenX = f.fractal.screenX, out.screenY = f.fractal.screenY;
    out.heading = f.fractal.heading, out.pitch = f.fractal.pitch;
    return out;
}

TEST(WalkBlocks, DrawsWhatTheRuleDrawsMoveByMove)
{
    std::vector<Drawing> drawings = {
        {"F++**F", "9", "120", "151", "45", "-100", "530", "450"},
        {"F++**F--**F", "9", "3", "120", "47", "180", "450", "780"},
        {"F++F--F**F", "5", "19", "91", "45", "-200", "550", "750"},
        {"++F//F-", "9", "8", "90", "45", "-90", "500", "500"},
        {"F+F-F*F/F+F-F*F/F+F", "5", "3", "90", "45", "0", "450", "450"},
        {"F", "7", "30", "0", "0", "0", "450", "450"},
        {"+F-F", "12", "1", "999", "-77", "0", "0", "0"},
        {"FF+", "10", "2", "91", "45", "5000", "-3000", "100"},   // far off the area
        {"+-*/", "5", "30", "90", "45", "0", "450", "450"},       // turns only
        {"F", "1", "30", "0", "0", "3e9", "0", "0"},               // pixels beyond 32 bits
        {"F*F", "12", "1e15", "0", "40", "9e18", "0", "0"},        // projections past 2^63: a fault
        {"FF", "9", "1e37", "0", "0", "0", "0", "0", true, 3.4e38f, 0, 0},          // x past single precision
        {"F/F", "9", "-1e37", "0", "90", "0", "0", "0", true, 0, 0, -3.4e38f},      // z, after x and y moved
        {"F+F", "3", "1e17", "90", "0", "1.152e18", "0", "0"},     // crosses 2^60 and back
        {"FF", "9", "1e15", "0", "0", "5.5e18", "-5.5e18", "0"},   // a projection past 2^63 from nearer ends
    };
    std::mt19937 random(7);
    const std::string commands = "FFF+-*/";
    for (int k = 0; k < 40; ++k) {
        std::string word;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) word += commands[random() % commands.size()];
        drawings.push_back({word, std::to_string(1 + random() % 6), std::to_string(1 + random() % 40),
                            std::to_string(static_cast<int>(random() % 720) - 360),
                            std::to_string(static_cast<int>(random() % 720) - 360),
                            std::to_string(static_cast<int>(random() % 800) - 400),
                            std::to_string(random() % 900), std::to_string(random() % 900)});
    }
    for (const Drawing& d : drawings) {
        const Outcome expected = Reference(d, 0);
        EXPECT_EQ(Engine(d, 0), expected) << d.word << " " << d.iterations << " " << d.x;
    }
    // The cases meant to fault do, one in the middle of a later block.
    const Outcome pixelFault = Reference(drawings[10], 0);
    EXPECT_EQ(pixelFault.fault, "Invalid floating point operation");
    EXPECT_GT(pixelFault.ends.size(), 256u);
    EXPECT_NE(pixelFault.ends.size() % 256, 0u);
    EXPECT_EQ(Reference(drawings[11], 0).fault, "Floating point overflow");
    EXPECT_EQ(Reference(drawings[12], 0).fault, "Floating point overflow");
    EXPECT_EQ(Reference(drawings[13], 0).fault, "");
    EXPECT_EQ(Reference(drawings[14], 0).fault, "Invalid floating point operation");
    EXPECT_GT(Reference(drawings[14], 0).ends.size(), 100u);
}

TEST(WalkBlocks, StopsAtTheCheckAfterTheLineAskedFor)
{
    const Drawing drawings[] = {
        {"F++**F--**F", "10", "3", "120", "47", "180", "450", "780"},
        {"F+F-F*F/F+F-F*F/F+F", "5", "3", "90", "45", "0", "450", "450"},
        {"FF", "15", "1", "91", "45", "0", "450", "450"},  // a stop after the last move of a pass
    };
    for (const Drawing& d : drawings) {
        for (uint64_t stop : {kWalkCheckInterval, 2 * kWalkCheckInterval, 5 * kWalkCheckInterval}) {
            const Outcome engine = Engine(d, stop);
            EXPECT_EQ(engine.ends.size(), stop);
            EXPECT_EQ(engine, Reference(d, stop)) << d.word << " stopped after " << stop;
        }
    }
}

}  // namespace
