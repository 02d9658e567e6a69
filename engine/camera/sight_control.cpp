// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/camera/sight_control.h"

#include <algorithm>
#include <cmath>

namespace {

// Offsets stay well inside what a view's values hold.
constexpr double kMostOffset = 0x1p60;

// Zooming in and out again, each step rounded, leaves a scale a rounding
// away from 1 and offsets a rounding away from 0: within those, a view that
// comes back to where it started is that view again, 1:1 included.
constexpr double kScaleRounding = 1e-9;
constexpr double kOffsetRounding = 1e-6;  // of a pixel

PixelView Bounded(PixelView v)
{
    v.scale = std::clamp(v.scale, kMinViewScale, kMaxViewScale);
    v.offsetX = std::clamp(v.offsetX, -kMostOffset, kMostOffset);
    v.offsetY = std::clamp(v.offsetY, -kMostOffset, kMostOffset);
    if (std::fabs(v.scale - 1) < kScaleRounding) v.scale = 1;
    if (std::fabs(v.offsetX) < kOffsetRounding) v.offsetX = 0;
    if (std::fabs(v.offsetY) < kOffsetRounding) v.offsetY = 0;
    return v;
}

}  // namespace

PixelView FitView(const ScreenBox& box, int width, int height, double scale)
{
    constexpr double kMargin = 8;
    const double w = box.right - box.left, h = box.bottom - box.top;
    const double roomX = width - 2 * kMargin, roomY = height - 2 * kMargin;
    if (w > 0 || h > 0) scale = std::min(w > 0 ? roomX / w : kMaxViewScale, h > 0 ? roomY / h : kMaxViewScale);
    scale = std::clamp(scale, kMinViewScale, kMaxViewScale);
    const double centreX = (box.left + box.right) / 2, centreY = (box.top + box.bottom) / 2;
    return {scale, width / 2.0 - scale * centreX, height / 2.0 - scale * centreY};
}

bool SightControl::Change(Sight sight, bool visit)
{
    const Sight bounded{Bounded(sight.view), {WithinHalfTurn(sight.turn.across), WithinHalfTurn(sight.turn.tilt)}};
    if (visit) history_.Visit(bounded);
    if (bounded == now_) return false;
    now_ = bounded;
    return true;
}

namespace {

// A scale within rounding of a whole power of the notch, as notches make
// it, is that power exactly: sixteen notches in are 256, not
// 256.00000000000006, in the caption and the command line alike.
double NotchPower(double scale)
{
    const int n = static_cast<int>(std::lround(2 * std::log2(scale)));  // the scale is within bounds
    const double power = n % 2 == 0 ? std::ldexp(1.0, n / 2) : std::ldexp(SightControl::kNotch, (n - 1) / 2);
    return std::abs(scale / power - 1) < 1e-9 ? power : scale;
}

}  // namespace

bool SightControl::ZoomAt(double x, double y, double factor)
{
    const PixelView& v = now_.view;
    const double scale = NotchPower(std::clamp(v.scale * factor, kMinViewScale, kMaxViewScale));
    const double k = scale / v.scale;
    return Change({{scale, x - k * (x - v.offsetX), y - k * (y - v.offsetY)}, now_.turn}, true);
}

bool SightControl::Pan(double dx, double dy)
{
    const PixelView& v = now_.view;
    return Change({{v.scale, v.offsetX + dx, v.offsetY + dy}, now_.turn}, true);
}

bool SightControl::OneToOne() { return Change({PixelView{}, now_.turn}, true); }

bool SightControl::TurnBy(double across, double tilt)
{
    return Change({now_.view, {now_.turn.across + across, now_.turn.tilt + tilt}}, true);
}

bool SightControl::Axonometric() { return Change({now_.view, Turn{}}, true); }

bool SightControl::Drag(double dx, double dy, bool done)
{
    if (!dragging_) dragFrom_ = now_.view;
    dragging_ = !done;
    return Change({{dragFrom_.scale, dragFrom_.offsetX + dx, dragFrom_.offsetY + dy}, now_.turn}, done);
}

bool SightControl::TurnDrag(double dx, double dy, bool done)
{
    if (!turning_) turnFrom_ = now_.turn;
    turning_ = !done;
    return Change({now_.view, {turnFrom_.across + kDragDegrees * dx, turnFrom_.tilt + kDragDegrees * dy}}, done);
}

bool SightControl::Back()
{
    history_.Back();
    return Change(history_.Current(), false);
}

bool SightControl::Forward()
{
    history_.Forward();
    return Change(history_.Current(), false);
}

bool SightControl::Fit(const ScreenBox& box, int width, int height)
{
    return Change({FitView(box, width, height, now_.view.scale), now_.turn}, true);
}

void SightControl::Reset()
{
    now_ = Sight{};
    history_.Visit(now_);
}

bool SightControl::Open(Sight sight)
{
    // Within the bounds a user's zoom keeps to, so that its next notch goes
    // the way it says and its caption stays short.
    if (!sight.view.IsValid() || !sight.turn.IsValid() || sight.view.scale < kMinViewScale ||
        sight.view.scale > kMaxViewScale)
        return false;
    now_ = {sight.view, {WithinHalfTurn(sight.turn.across), WithinHalfTurn(sight.turn.tilt)}};
    history_.Visit(now_);
    return true;
}
