// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain recursive walk written straight from the rule, move by move, with
// every stored value checked: what the engine's walks are compared against.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/camera/pixel_view.h"
#include "engine/camera/projection.h"
#include "platform/errors.h"
#include "platform/float_ops.h"
#include "raster/canvas.h"
#include "text/convert.h"

struct WalkOutcome {
    std::vector<Point> ends;        // at 1:1
    std::vector<FarPoint> farEnds;  // through any other view
    float x, y, z, screenX, screenY;
    int32_t heading, pitch;
    std::string fault;                 // the message, or empty
    float startScreenX, startScreenY;  // the start point's projection
};

inline bool operator==(const WalkOutcome& a, const WalkOutcome& b)
{
    return a.ends == b.ends && a.farEnds == b.farEnds && a.x == b.x && a.y == b.y && a.z == b.z &&
           a.screenX == b.screenX && a.screenY == b.screenY && a.heading == b.heading && a.pitch == b.pitch &&
           a.fault == b.fault;
}

inline std::ostream& operator<<(std::ostream& os, const WalkOutcome& o)
{
    os << o.ends.size() + o.farEnds.size() << " lines";
    if (!o.ends.empty()) os << " to " << o.ends.back().x << "," << o.ends.back().y;
    if (!o.farEnds.empty()) os << " to " << o.farEnds.back().x << "," << o.farEnds.back().y;
    return os << ", turtle " << o.x << " " << o.y << " " << o.z << " (" << o.heading << ", " << o.pitch << "), screen "
              << o.screenX << " " << o.screenY << (o.fault.empty() ? "" : ", " + o.fault);
}

// The rule, recursively; it stops after `stopAfter` lines when that is not 0.
struct ReferenceWalk {
    std::string word;
    int32_t alpha, beta;
    float step;
    uint64_t stopAfter;
    PixelView view;
    projection::Lens lens;  // the fixed view unless turned
    WalkOutcome out{};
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
        projection::Project(lens, out.x, out.y, out.z, out.screenX, out.screenY);
        // The 1:1 pixel is formed at every view: where it faults, the walk
        // faults, whatever the view.
        const Point pixel{fp::TruncToPixel(out.screenX), fp::TruncToPixel(out.screenY)};
        if (view.IsIdentity()) {
            out.ends.push_back(pixel);
        } else {
            // Through a view: the viewed value, stored, truncated, whole.
            out.farEnds.push_back({std::trunc(double{static_cast<float>(view.scale * out.screenX + view.offsetX)}),
                                   std::trunc(double{static_cast<float>(view.scale * out.screenY + view.offsetY)})});
        }
        if (stopAfter != 0 && out.ends.size() + out.farEnds.size() == stopAfter) stopped = true;
    }
};

// Field texts, as the draw button takes them, and a turtle to start from
// instead of theirs, for starts no intake takes.
struct Drawing {
    std::string word, iterations, step, alpha, beta, x, y, z;
    bool placed = false;
    float startX = 0, startY = 0, startZ = 0;
    int32_t startHeading = 0, startPitch = 0;  // degrees, when placed
};

inline WalkOutcome Reference(const Drawing& d, uint64_t stopAfter, const PixelView& view = {},
                             const projection::Lens& lens = {})
{
    ReferenceWalk walk{
        d.word, StrToInt(d.alpha), StrToInt(d.beta), fp::StoreSingle(StrToFloat(d.step)), stopAfter, view, lens};
    walk.out.x = fp::StoreSingle(StrToFloat(d.x));
    walk.out.y = fp::StoreSingle(StrToFloat(d.y));
    walk.out.z = fp::StoreSingle(StrToFloat(d.z));
    projection::Project(lens, walk.out.x, walk.out.y, walk.out.z, walk.out.screenX, walk.out.screenY);
    walk.out.startScreenX = walk.out.screenX, walk.out.startScreenY = walk.out.screenY;
    if (d.placed) {
        walk.out.x = d.startX, walk.out.y = d.startY, walk.out.z = d.startZ;
        walk.out.heading = d.startHeading, walk.out.pitch = d.startPitch;
    }
    try {
        walk.Walk(static_cast<float>(StrToInt(d.iterations)));
    } catch (const Exception& e) {
        walk.out.fault = e.Message();
    }
    return walk.out;
}
