// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sights visited, for going back and forth through them as a browser
// goes through pages: a new one drops those ahead of the current one.
#include <cstddef>
#include <deque>

#include "engine/camera/pixel_view.h"
#include "engine/camera/turn.h"

// What the area shows the curve through: the turn, then the view.
struct Sight {
    PixelView view;
    Turn turn;
    bool operator==(const Sight& o) const { return view == o.view && turn == o.turn; }
    bool operator!=(const Sight& o) const { return !(*this == o); }
};

class ViewHistory {
public:
    static constexpr size_t kMost = 100;

    ViewHistory() : views_{Sight{}} {}

    const Sight& Current() const { return views_[at_]; }

    void Visit(const Sight& view)
    {
        if (view == Current()) return;
        views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, views_.end());
        views_.push_back(view);
        if (views_.size() > kMost) views_.pop_front();
        at_ = views_.size() - 1;
    }

    bool CanGoBack() const { return at_ > 0; }
    bool CanGoForward() const { return at_ + 1 < views_.size(); }
    void Back()
    {
        if (CanGoBack()) --at_;
    }
    void Forward()
    {
        if (CanGoForward()) ++at_;
    }

private:
    std::deque<Sight> views_;
    size_t at_ = 0;
};
