// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The views visited, for going back and forth through them as a browser
// goes through pages: a new view drops those ahead of the current one.
#include <cstddef>
#include <deque>

#include "engine/pixel_view.h"

class ViewHistory {
public:
    static constexpr size_t kMost = 100;

    ViewHistory() : views_{PixelView{}} {}

    const PixelView& Current() const { return views_[at_]; }

    void Visit(const PixelView& view)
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
    std::deque<PixelView> views_;
    size_t at_ = 0;
};
