// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rules of what the drawing area shows the curve through, for every
// front end alike: the view's bounds and the snap back to 1:1, a whole turn
// as no turn, zooming at a point, panning, turning by a drag or a key, the
// fit to a box, and the history of the sights visited. The front ends turn
// their events into these calls and draw again when one says the sight
// changed.
#include "engine/camera/pixel_view.h"
#include "engine/camera/turn.h"
#include "engine/camera/view_history.h"

// The narrowest and widest scale a user's view may have.
constexpr double kMinViewScale = 0x1p-40, kMaxViewScale = 0x1p24;

// Where a drawing lies on the screen at 1:1: projected values, before the view.
struct ScreenBox {
    double left, top, right, bottom;
};

// The view that shows `box` whole in an area of width x height, with 8
// pixels of room around it; a box of no extent keeps `scale`.
PixelView FitView(const ScreenBox& box, int width, int height, double scale);

class SightControl {
public:
    static constexpr double kNotch = 1.4142135623730951;  // a wheel's notch, and a zoom key
    static constexpr double kDragDegrees = 0.5;           // of turn, a pixel of a drag
    static constexpr double kKeyDegrees = 15;             // of turn, a key

    const Sight& Now() const { return now_; }
    const PixelView& View() const { return now_.view; }
    const Turn& CurrentTurn() const { return now_.turn; }
    const ViewHistory& History() const { return history_; }

    // Each of these says whether the sight changed, so that the area is to
    // be drawn again; `visit` puts the sight in the history even when it
    // did not change.
    //
    // The view kept within its bounds, a rounding away from 1:1 taken as
    // 1:1, and each angle within half a turn.
    bool Change(Sight sight, bool visit);
    // The screen point (x, y) stays where it is.
    bool ZoomAt(double x, double y, double factor);
    bool Pan(double dx, double dy);
    bool OneToOne();
    bool TurnBy(double across, double tilt);
    bool Axonometric();  // no turn, the view as it stands
    // A drag moves from where the sight stood when it began, the picture
    // following the pointer; only where it ends is visited.
    bool Drag(double dx, double dy, bool done);
    bool TurnDrag(double dx, double dy, bool done);
    bool Back();
    bool Forward();
    // The view that shows `box` whole in an area of width x height.
    bool Fit(const ScreenBox& box, int width, int height);
    // 1:1 and unturned, visited: how a preset is shown.
    void Reset();
    // A sight given whole (a link's), taken as it is when it is valid and
    // its scale within the bounds a user's zoom keeps to.
    bool Open(Sight sight);

private:
    Sight now_;
    ViewHistory history_;
    bool dragging_ = false, turning_ = false;
    PixelView dragFrom_;
    Turn turnFrom_;
};
