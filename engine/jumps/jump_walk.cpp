// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jumps/jump_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/jumps/start_key.h"
#include "platform/float_ops.h"

// The walk recurses over the word as the rule does. Before each subtree it
// asks the summaries for the subtree's box, from the turtle's exact start.
// The projection, turned or not, is monotone in x, y and z through every
// rounding (each by the sign of its coefficient), so the box's corners bound every position's
// projection; a corner whose projection would fault means the subtree is
// walked, so a fault still comes at the same move. The subtree is jumped
// when its pixels all lie beyond one edge of the area, or all on one pixel:
// of its lines only the first, from the pen, can then be seen, and it is
// drawn. A subtree that starts from the very state (position and angles)
// some subtree of its height started from before draws the same lines
// again, and is passed too. Where no summary applies (a coordinate crosses
// binades), a box from the subtree's real-arithmetic path and a bound on
// the rounding can still show that it draws nothing new; its exact end is
// then found by making its moves for the position alone, without drawing
// (real_paths.h). Whatever cannot be passed is descended into, and walked
// move by move in blocks at the bottom, as the plain walk does.

namespace {

enum Edge { kLeft = 1, kAbove = 2, kRight = 4, kBelow = 8 };

bool Stored(double v, float& out)
{
    if (!(std::fabs(v) < fp::kSingleOverflowEdge)) return false;
    out = static_cast<float>(v);
    return true;
}

// A projected coordinate (before it is stored) as the walk stores it; false
// where storing it, or truncating it at 1:1, would fault: at every view.
bool Projected(double v, float& out) { return Stored(v, out) && out >= -fp::kInt64Edge && out < fp::kInt64Edge; }

// Its pixel at 1:1, before the low 32 bits are kept.
bool Truncated(double v, int64_t& out)
{
    float f;
    if (!Projected(v, f)) return false;
    out = static_cast<int64_t>(f);
    return true;
}

// Its pixel through another view: whole, never wrapped.
bool Viewed(double v, double scale, double offset, double& out)
{
    float f;
    if (!Projected(v, f)) return false;
    out = PixelView::Whole(scale * double{f} + offset);
    return true;
}

// The pixels of all truncated values in [lo, hi], as one interval, when
// keeping their low 32 bits does not wrap inside it.
bool PixelRange(int64_t lo, int64_t hi, int32_t& first, int32_t& last)
{
    if (static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) >= (uint64_t{1} << 32)) return false;
    first = fp::LowBits(lo), last = fp::LowBits(hi);
    return first <= last;
}

}  // namespace

JumpWalk::JumpWalk(const WalkProgram& program, size_t levels, const JumpSettings& settings, FractalHost& host,
                   const Camera& camera, const Turtle& start, std::function<void(const Turtle&)> writeBack,
                   JumpStats& stats)
    : program_(program), summaries_(program, levels, settings.memoryLimit),
      real_(program, summaries_, settings.roundingAllowance), chainPasses_(settings.chainPasses), levels_(levels),
      host_(host), area_(host.DrawingArea()), camera_(camera), pixels_(camera.view), writeBack_(std::move(writeBack)),
      stats_(stats), t_(start), drawer_(program, area_, camera), cursor_(program, levels, 0, 0, 0, 0, 0),
      nextCheck_(kWalkCheckInterval), share_(settings.tryingShare)
{
    const size_t moves = program.Moves();
    lines_.push_back(1);
    linesCount_.push_back(1);
    for (size_t h = 1; h <= levels; ++h) {
        lines_.push_back(lines_.back() * static_cast<double>(moves));
        linesCount_.push_back(linesCount_.back() * moves);
    }
    while (serialHeight_ < levels && lines_[serialHeight_ + 1] <= static_cast<double>(settings.serialMoves))
        ++serialHeight_;
    total_ = lines_[levels];
    recentWork_.assign(levels + 1, 0);
    workKnown_.assign(levels + 1, false);
    inParts_.assign(levels + 1, false);
    part_.assign(levels + 1, 0);
    coveredWait_.assign(levels + 1, 0);
    coveredMisses_.assign(levels + 1, 0);
    credit_ = std::min(share_ * total_, kFirstCreditMost);
    // A move shifts its projection by at most 1.65 |step| across and 2.05
    // |step| down (turned, at most 2.2 |step| either way); moves this short
    // may fold onto one pixel.
    const double reach = pixels_.scale * (3 * std::fabs(static_cast<float>(program.dx[AngleIndex(0)])));
    margin_ = reach < 1 ? std::numeric_limits<double>::infinity() : reach + 2;
    // A sink is told of every line, even one over pixels drawn already, and
    // follows its own pen from line to line.
    coverable_ = !area_.HasPathSink();
}

void JumpWalk::Run()
{
    stats_.used = true;
    Visit(levels_);
    stats_.summariesMade = summaries_.SummariesMade();
    stats_.pathsMade = summaries_.PathsMade();
    stats_.bytes = summaries_.Bytes() + real_.Bytes();
    if (stopped_) return;  // the check that stopped it wrote the turtle back
    Settle();
    writeBack_(t_);
}

void JumpWalk::Visit(size_t height)
{
    const uint64_t before = work_;
    VisitOnce(height);
    if (stopped_) return;
    // The latest subtrees weigh most: the parts of a drawing near each
    // other cost alike, and later ones less as the summaries fill.
    const double work = static_cast<double>(work_ - before);
    recentWork_[height] = workKnown_[height] ? (work + recentWork_[height]) / 2 : work;
    workKnown_[height] = true;
}

double JumpWalk::SubtreeWork(size_t height) const
{
    size_t h = height;
    while (h > 0 && !workKnown_[h]) --h;
    if (h == height) return workKnown_[h] ? recentWork_[h] : lines_[h];
    // Above the heights done, each height costs what the one below costs
    // times the growth seen between the two highest done, never more than
    // the parts' count.
    const double moves = static_cast<double>(program_.Moves());
    double growth = moves;
    if (h > 0 && workKnown_[h - 1] && recentWork_[h - 1] > 0)
        growth = std::min(moves, std::max(1.0, recentWork_[h] / recentWork_[h - 1]));
    double each = workKnown_[h] ? recentWork_[h] : lines_[h];
    for (size_t k = h; k < height; ++k) each *= growth;
    return each;
}

double JumpWalk::WorkLeft(size_t height) const
{
    const size_t moves = program_.Moves();
    double left = 0;
    for (size_t h = height; h >= 1 && inParts_[h]; --h)
        left += static_cast<double>(moves - 1 - part_[h]) * SubtreeWork(h - 1);
    return left;
}

double JumpWalk::ForeseenLeft() const
{
    if (foreseenAfter_.empty() || !inParts_[levels_]) return -1;
    const size_t part = part_[levels_];
    const double walking = foreseenAfter_[part];
    const double cheap = static_cast<double>(cheapAfter_[part]);
    // Until a part is done, a move foreseen costs what walking it does:
    // costed as the walk's own estimate costs them, the parts left would
    // make the two agree for nothing.
    // Then from the latest half of the parts done, two at least: the first
    // parts cost most while the summaries fill, and one part the foresight
    // misjudged must not swing it alone.
    const auto latestHalf = [](const std::vector<std::pair<double, double>>& done) {
        const size_t n = done.size();
        double foreseen = 0, work = 0;
        for (size_t i = n >= 2 ? std::min(n / 2, n - 2) : 0; i < n; ++i)
            foreseen += done[i].first, work += done[i].second;
        return std::pair{foreseen, work};
    };
    const auto [foreseenDone, dearWork] = latestHalf(dearDone_);
    const auto [cheapParts, cheapWork] = latestHalf(cheapDone_);
    const double dear = foreseenDone > 0 ? walking * (dearWork / foreseenDone) : walking;
    // The rest of the part being walked, as the walk's own estimate costs it.
    return dear + cheap * (cheapParts > 0 ? cheapWork / cheapParts : 0) + WorkLeft(levels_ - 1);
}

void JumpWalk::Foresee()
{
    const size_t moves = program_.Moves();
    if (moves == 0) return;
    // The part being walked started where the walk stood then, as the
    // foresight cannot tell from the top's start alone.
    const bool inPart = levels_ >= 2 && inParts_[levels_ - 1];
    foreseen_ = foresight_->PartsWalked(levels_, entered_, kForesightSteps, kForesightBudget,
                                        inPart ? part_[levels_] : SIZE_MAX, partEntered_);
    foreseenAfter_.assign(moves, 0);
    cheapAfter_.assign(moves, 0);
    for (size_t j = moves - 1; j > 0; --j) {
        foreseenAfter_[j - 1] = foreseenAfter_[j] + foreseen_[j];
        cheapAfter_[j - 1] = cheapAfter_[j] + (foreseen_[j] == 0 ? 1 : 0);
    }
}

void JumpWalk::Learn(double foreseen, double work)
{
    if (foreseen == 0)
        cheapDone_.push_back({1, work});
    else
        dearDone_.push_back({foreseen, work});
}

void JumpWalk::VisitOnce(size_t height)
{
    const Turtle start = t_;
    // A subtree stands for another started from the same state only when
    // both drew their first line from the turtle's pixel: before the walk's
    // first line the pen may stand anywhere.
    const bool fromTurtlesPixel = penOnTurtle_;
    if (const WalkedSubtree* walked = fromTurtlesPixel ? FindWalked(height, start) : nullptr) {
        // From this very state the subtree was walked before: it draws the
        // same lines again, and ends where it ended then.
        PassTo(height, walked->endX, walked->endY, walked->endZ);
        stats_.linesJumped += lines_[height];
        penStale_ = true, penBeyond_ = 0;
        ++stats_.replays;
        if (work_ >= nextCheck_) Check();
        return;
    }
    if (fromTurtlesPixel && TryCoveredPass(height)) {
        RememberWalked(height, start);
        if (work_ >= nextCheck_) Check();
        return;
    }
    const bool inside = WellInside();
    const Tried tried = inside ? Tried::OnTheArea : TryJump(height);
    if (tried == Tried::Jumped) {
        if (work_ >= nextCheck_) Check();
        return;
    }
    if (tried == Tried::Unresolved && TryChainPass(height)) {
        // Its end is exact: the same start later can be replayed.
        if (fromTurtlesPixel) RememberWalked(height, start);
        if (work_ >= nextCheck_) Check();
        return;
    }
    justJumped_ = false;
    // From well inside, a subtree of moderate size is walked whole: its
    // parts would mostly be tried in vain, and walking them one at a time
    // would break the blocks at every part.
    if (height <= serialHeight_ || (inside && lines_[height] <= kInsideSerialMoves)) {
        Serial(height);
    } else {
        const size_t moves = program_.Moves();
        if (height == levels_) entered_ = {t_.x, t_.y, t_.z, t_.heading, t_.pitch};
        if (height + 1 == levels_) partEntered_ = {t_.x, t_.y, t_.z, t_.heading, t_.pitch};
        inParts_[height] = true;
        for (size_t j = 0; j < moves; ++j) {
            part_[height] = j;
            program_.Turn(j, t_.heading, t_.pitch);
            const uint64_t before = work_;
            Visit(height - 1);
            if (stopped_) return;
            if (height == levels_ && !foreseenAfter_.empty())
                Learn(foreseen_[j], static_cast<double>(work_ - before));
        }
        inParts_[height] = false;
        program_.Turn(moves, t_.heading, t_.pitch);
    }
    if (!stopped_ && fromTurtlesPixel) RememberWalked(height, start);
}

size_t JumpWalk::WalkedSlot(size_t height, const Turtle& t) const
{
    return static_cast<size_t>(StartKey(t.x, t.y, t.z, t.heading, t.pitch, height)) & (kWalkedSlots - 1);
}

const JumpWalk::WalkedSubtree* JumpWalk::FindWalked(size_t height, const Turtle& t) const
{
    if (walked_.empty()) return nullptr;
    const WalkedSubtree& w = walked_[WalkedSlot(height, t)];
    const bool same = w.height == height && w.heading == t.heading && w.pitch == t.pitch && w.x == fp::BitsOf(t.x) &&
                      w.y == fp::BitsOf(t.y) && w.z == fp::BitsOf(t.z);
    return same ? &w : nullptr;
}

void JumpWalk::RememberWalked(size_t height, const Turtle& start)
{
    if (walked_.empty()) walked_.resize(kWalkedSlots);
    walked_[WalkedSlot(height, start)] = {fp::BitsOf(start.x),
                                          fp::BitsOf(start.y),
                                          fp::BitsOf(start.z),
                                          start.heading,
                                          start.pitch,
                                          height,
                                          t_.x,
                                          t_.y,
                                          t_.z};
}

// From well inside the area the first move is seen, and unless moves are
// shorter than a pixel a subtree cannot fold onto one: trying would only
// cost.
bool JumpWalk::WellInside() const
{
    if (screenStale_ || !(margin_ < area_.Width() / 2)) return false;
    const double x = pixels_.X(t_.screenX), y = pixels_.Y(t_.screenY);
    return x >= margin_ && x <= area_.Width() - margin_ && y >= margin_ && y <= area_.Height() - margin_;
}

JumpWalk::Tried JumpWalk::TryJump(size_t height)
{
    if (credit_ <= 0) return Tried::Unresolved;
    ++stats_.tries;
    const uint64_t workBefore = summaries_.Work();
    // A move looked at costs more the more is kept: the larger the tables,
    // the more their lookups miss the cache.
    const double perMove =
        kMoveCost + std::min(static_cast<double>(summaries_.Bytes()) / kMoveCostBytes, kMoveCostMost);
    const double perPart = perMove * static_cast<double>(program_.Moves());
    int64_t budget = static_cast<int64_t>(std::min({credit_ / perPart + 1, lines_[height] / 8, 1048576.0}));
    CoordPath x, y, z;
    const bool resolved = summaries_.Resolve(Coord::X, height, t_.heading, t_.x, x, budget) &&
                          summaries_.Resolve(Coord::Y, height, t_.heading, t_.y, y, budget) &&
                          summaries_.Resolve(Coord::Z, height, t_.pitch, t_.z, z, budget);
    // Charged by the work done, never by the clock: a try the system
    // pre-empts must not change what the walk does next.
    const uint64_t parts = summaries_.Work() - workBefore;
    const double cost = kTryCost + perMove * static_cast<double>(parts);
    credit_ -= cost;
    work_ += static_cast<uint64_t>(cost);
    stats_.tryingWork += parts;
    if (!resolved) return Tried::Unresolved;

    const float lo[3] = {x.lo, y.lo, z.lo}, hi[3] = {x.hi, y.hi, z.hi};
    int beyond;
    Point onePixel;
    if (!Placement(lo, hi, beyond, onePixel)) return Tried::OnTheArea;
    Jump(height, x, y, z, beyond, onePixel);
    ++stats_.jumps;
    stats_.linesJumped += lines_[height];
    credit_ += cost + kJumpedShare * lines_[height];
    return Tried::Jumped;
}

// Where a subtree whose positions all lie in the box [lo, hi] draws: beyond
// which edges, or on which one pixel (beyond 0). False when it may draw
// more, or a projection in the box could fault.
bool JumpWalk::Placement(const float lo[3], const float hi[3], int& beyond, Point& onePixel) const
{
    double left, right, upper, lower;
    if (!PixelBounds(lo, hi, left, right, upper, lower)) return false;
    const double w = area_.Width(), h = area_.Height();
    beyond = (right < 0 ? kLeft : 0) | (lower < 0 ? kAbove : 0) | (left >= w ? kRight : 0) | (upper >= h ? kBelow : 0);
    if (beyond != 0) return true;
    if (left != right || upper != lower) return false;
    onePixel = {static_cast<int32_t>(left), static_cast<int32_t>(upper)};  // on the area
    return true;
}

// The pixels of the box [lo, hi]: its first and last column and row, whole
// numbers. False when a projection in it could fault, or at 1:1 when its
// pixels wrap past 32 bits; through any other view nothing wraps, and the
// range of each axis is its ends'.
bool JumpWalk::PixelBounds(const float lo[3], const float hi[3], double& left, double& right, double& upper,
                           double& lower) const
{
    double values[4];
    projection::CornerValues(camera_.lens, lo, hi, values);
    if (!pixels_.IsIdentity()) {
        const double s = pixels_.scale, ox = pixels_.offsetX, oy = pixels_.offsetY;
        return Viewed(values[0], s, ox, left) && Viewed(values[1], s, ox, right) && Viewed(values[2], s, oy, upper) &&
               Viewed(values[3], s, oy, lower);
    }
    int64_t leftmost, rightmost, top, bottom;
    if (!Truncated(values[0], leftmost) || !Truncated(values[1], rightmost) || !Truncated(values[2], top) ||
        !Truncated(values[3], bottom))
        return false;
    int32_t first, last, firstRow, lastRow;
    if (!PixelRange(leftmost, rightmost, first, last) || !PixelRange(top, bottom, firstRow, lastRow)) return false;
    left = first, right = last, upper = firstRow, lower = lastRow;
    return true;
}

// Whether every pixel of the area that a subtree whose positions all lie in
// [lo, hi] could light is drawn already, so that its lines would change
// nothing; looked at only where that costs a small share of walking it.
JumpWalk::Cover JumpWalk::Covered(const float lo[3], const float hi[3], double lines) const
{
    double left, right, upper, lower;
    if (!PixelBounds(lo, hi, left, right, upper, lower)) return Cover::NotLooked;
    // Only what lies on the area can be lit; beyond an edge is a jump's.
    left = std::max(left, 0.0), upper = std::max(upper, 0.0);
    right = std::min(right, area_.Width() - 1.0), lower = std::min(lower, area_.Height() - 1.0);
    if (!(left <= right && upper <= lower)) return Cover::NotLooked;
    if ((right - left + 1) * (lower - upper + 1) * kCoveredLook > lines) return Cover::NotLooked;
    const Color* bits = area_.Bits();
    const size_t width = static_cast<size_t>(area_.Width());
    const auto x0 = static_cast<size_t>(left), x1 = static_cast<size_t>(right);
    for (auto y = static_cast<size_t>(upper); y <= static_cast<size_t>(lower); ++y) {
        const Color* row = bits + y * width;
        for (size_t x = x0; x <= x1; ++x)
            if (row[x] != clBlack) return Cover::NotDrawn;
    }
    return Cover::Drawn;
}

// The box of every position of the subtree of `height` from the turtle, by
// its real-arithmetic paths and the bound on their rounding.
bool JumpWalk::RealBox(size_t height, float lo[3], float hi[3])
{
    const double n = lines_[height];
    return real_.Box(Coord::X, height, t_.heading, n, t_.x, lo[0], hi[0]) &&
           real_.Box(Coord::Y, height, t_.heading, n, t_.y, lo[1], hi[1]) &&
           real_.Box(Coord::Z, height, t_.pitch, n, t_.z, lo[2], hi[2]);
}

// Whether the turtle stands on a pixel of the area drawn already.
bool JumpWalk::StartDrawn() const
{
    float screenX = t_.screenX, screenY = t_.screenY;
    if (screenStale_) camera_.Project(t_.x, t_.y, t_.z, screenX, screenY);
    double x = screenX, y = screenY;
    if (!pixels_.IsIdentity()) {
        if (!(std::fabs(screenX) < 0x1p40f && std::fabs(screenY) < 0x1p40f)) return false;
        x = PixelView::Whole(pixels_.X(screenX)), y = PixelView::Whole(pixels_.Y(screenY));
    }
    // At 1:1 a pixel is the value truncated toward zero.
    if (!(x > -1 && x < area_.Width() && y > -1 && y < area_.Height())) return false;
    return area_.Pixel(static_cast<int>(x), static_cast<int>(y)) == clBlack;
}

// A subtree whose every pixel is drawn already, passed to its exact end.
// After one found not to be, the next few of its height are let go by,
// more the more often in a row that was so.
bool JumpWalk::TryCoveredPass(size_t height)
{
    if (!coverable_ || height < kCoveredLowest || height > RealPaths::kHighest) return false;
    if (coveredWait_[height] > 0) {
        --coveredWait_[height];
        return false;
    }
    const auto missed = [&] {
        coveredMisses_[height] = std::min<uint32_t>(coveredMisses_[height] + 1, kCoveredWaitMost);
        coveredWait_[height] = (uint32_t{1} << coveredMisses_[height]) - 1;
        return false;
    };
    // Its first line lights the turtle's own pixel: where that is not drawn
    // yet, neither is the subtree, and nothing more is looked at.
    if (!StartDrawn()) return false;
    const double n = lines_[height];
    float lo[3], hi[3];
    if (!RealBox(height, lo, hi)) return false;
    const float start[3] = {t_.x, t_.y, t_.z};
    for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], start[c]), hi[c] = std::max(hi[c], start[c]);
    const Cover cover = Covered(lo, hi, n);
    if (cover == Cover::NotLooked) return false;
    // A pixel looked at costs about an eighth of a line walked.
    work_ += static_cast<uint64_t>(n / kCoveredLook / 8) + 1;
    if (cover == Cover::NotDrawn) return missed();

    // The exact end: from the summaries where they have it cheaply, else
    // by making the moves for the position alone.
    const uint64_t workBefore = summaries_.Work();
    int64_t budget = static_cast<int64_t>(std::min(n / kCoveredLook / static_cast<double>(program_.Moves()), 65536.0));
    CoordPath x, y, z;
    ChainState end{t_.x, t_.y, t_.z, t_.heading, t_.pitch};
    const bool resolved = summaries_.Resolve(Coord::X, height, t_.heading, t_.x, x, budget) &&
                          summaries_.Resolve(Coord::Y, height, t_.heading, t_.y, y, budget) &&
                          summaries_.Resolve(Coord::Z, height, t_.pitch, t_.z, z, budget);
    work_ += summaries_.Work() - workBefore;
    if (resolved) {
        end.x = x.end, end.y = y.end, end.z = z.end;
    } else {
        if (n > kChainMost) return missed();
        end = ChainEnd(height);
        work_ += static_cast<uint64_t>(n);
    }
    coveredMisses_[height] = 0;
    PassTo(height, end.x, end.y, end.z);
    penStale_ = true, penBeyond_ = 0;
    ++stats_.coveredPasses;
    stats_.linesJumped += n;
    return true;
}

// The exact end of the subtree of `height` from the turtle, its moves made
// for the position alone.
ChainState JumpWalk::ChainEnd(size_t height)
{
    ChainState end{t_.x, t_.y, t_.z, t_.heading, t_.pitch};
    if (!chainTables_ && program_.Moves() > 0) chainTables_ = std::make_unique<PassTables>(program_, kChainTableMoves);
    ChainThrough(program_, height, end, chainTables_.get());
    if (chainTables_) chainTables_->EndFill(static_cast<size_t>(lines_[height]));
    return end;
}

// A subtree no summary passes, shown by its bounded box to draw nothing
// new, passed with its moves made for the position alone.
bool JumpWalk::TryChainPass(size_t height)
{
    if (!chainPasses_ || height > RealPaths::kHighest || lines_[height] > kChainMost) return false;
    // Above the serial height only once the credit for trying is spent, that
    // is once the walk has found summary jumps to seldom succeed: until then
    // the parts of a large subtree may still be jumped or replayed at no
    // cost, where this pass costs its whole chain.
    if (height > serialHeight_ && credit_ > 0) return false;
    const double n = lines_[height];
    float lo[3], hi[3];
    if (!RealBox(height, lo, hi)) return false;
    int beyond;
    Point onePixel;
    if (!Placement(lo, hi, beyond, onePixel)) return false;
    // On one pixel only where the subtree would be walked whole anyway:
    // above, its parts are left to be replayed, which costs nothing.
    if (beyond == 0 && height > serialHeight_) return false;

    // Its first move exactly, for the line from the pen, then the exact end.
    int heading = t_.heading, pitch = t_.pitch;
    for (size_t h = height; h > 0; --h) program_.Turn(0, heading, pitch);
    const float firstX = static_cast<float>(program_.dx[heading] + double{t_.x});
    const float firstY = static_cast<float>(program_.dy[heading] + double{t_.y});
    const float firstZ = static_cast<float>(program_.dx[pitch] + double{t_.z});
    const ChainState end = ChainEnd(height);
    const CoordPath x{end.x, lo[0], hi[0], firstX}, y{end.y, lo[1], hi[1], firstY}, z{end.z, lo[2], hi[2], firstZ};
    Jump(height, x, y, z, beyond, onePixel);
    ++stats_.chainPasses;
    stats_.linesChained += n;
    stats_.linesWalked += n;
    work_ += static_cast<uint64_t>(n);
    // Its moves were made, as walked lines are: they earn credit as those
    // do, or a walk that passes most of its lines this way would stop
    // trying the jumps that pass whole subtrees at once.
    credit_ += share_ / 2 * n;
    return true;
}

void JumpWalk::Jump(size_t height, const CoordPath& x, const CoordPath& y, const CoordPath& z, int beyond,
                    Point onePixel)
{
    // The first line, from the pen to the first move's pixel: every other
    // line lies beyond the same edge, or has no length.
    if (beyond == 0) {
        Settle();
        area_.LineTo(onePixel);
    } else {
        if (!(penStale_ && (penBeyond_ & beyond) != 0)) {
            Settle();
            float screenX, screenY;
            camera_.Project(x.first, y.first, z.first, screenX, screenY);
            LineToProjected(area_, pixels_, screenX, screenY);
        }
        penStale_ = true;
        penBeyond_ = beyond;
    }
    PassTo(height, x.end, y.end, z.end);
}

// The turtle to the end of the subtree of `height`, without walking it.
void JumpWalk::PassTo(size_t height, float x, float y, float z)
{
    t_.x = x, t_.y = y, t_.z = z;
    justJumped_ = true, jumpHeight_ = height, jumpHeading_ = t_.heading, jumpPitch_ = t_.pitch;
    t_.heading = summaries_.After(Coord::X, height, t_.heading);
    t_.pitch = summaries_.After(Coord::Z, height, t_.pitch);
    screenStale_ = true;
    penOnTurtle_ = true;
    drawn_ += linesCount_[height];
}

// A subtree move by move, in blocks, as the plain walk goes.
void JumpWalk::Serial(size_t height)
{
    Settle();
    WalkCursor& cursor = cursor_;
    cursor.Restart(height, t_.x, t_.y, t_.z, t_.heading, t_.pitch);
    auto take = [&] {
        t_.x = cursor.x, t_.y = cursor.y, t_.z = cursor.z;
        t_.heading = cursor.heading, t_.pitch = cursor.pitch;
    };
    while (!cursor.Done()) {
        const uint64_t room = nextCheck_ > work_ ? nextCheck_ - work_ : 1;
        std::exception_ptr fault;
        const size_t n = drawer_.Draw(cursor, static_cast<size_t>(std::min<uint64_t>(room, MoveBlock::kCapacity)),
                                      t_.screenX, t_.screenY, IgnoreMoves{}, fault);
        take();
        drawn_ += n;
        work_ += n;
        stats_.linesWalked += static_cast<double>(n);
        if (n > 0) penOnTurtle_ = true;
        credit_ += share_ / 2 * static_cast<double>(n);
        if (fault) {
            writeBack_(t_);
            std::rethrow_exception(fault);
        }
        if (work_ >= nextCheck_) {
            Check();
            if (stopped_) return;
        }
    }
    take();
}

// The pen on the turtle's pixel, and the last projection the turtle's,
// where jumps left them to be worked out.
void JumpWalk::Settle()
{
    if (screenStale_) {
        camera_.Project(t_.x, t_.y, t_.z, t_.screenX, t_.screenY);
        screenStale_ = false;
    }
    if (penStale_) {
        PlacePen(area_, pixels_, t_.screenX, t_.screenY);
        penStale_ = false;
    }
}

void JumpWalk::Check()
{
    Settle();
    Turtle now = t_;
    if (justJumped_) {
        // Stopped here, the walk would stand right after the jump's last
        // move, before the turns that end its passes.
        now.heading = summaries_.AtLastMove(Coord::X, jumpHeight_, jumpHeading_);
        now.pitch = summaries_.AtLastMove(Coord::Z, jumpHeight_, jumpPitch_);
    }
    writeBack_(now);
    if (!foresight_ && work_ >= kForesightAfter && inParts_[levels_]) {
        // Only a long walk needs its time left, and is worth the tables.
        foresight_ =
            std::make_unique<WorkForesight>(program_, levels_, camera_, area_.Width(), area_.Height(), summaries_);
        if (foresight_->Known()) Foresee();
    }
    const uint64_t reported = drawn_ > Count(UINT64_MAX) ? UINT64_MAX : static_cast<uint64_t>(drawn_);
    host_.WalkWork(static_cast<double>(work_), WorkLeft(levels_), ForeseenLeft());
    if (!host_.ContinueWalk(reported, total_)) stopped_ = true;
    nextCheck_ = work_ + kWalkCheckInterval;
}
