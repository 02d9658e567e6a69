// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectors/stroke_order.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <cstdint>

namespace {

const Point kOrigin{0, 0};

// The ends of strokes in a grid of cells about two ends each, for the
// ends nearest a point; an end once taken out is gone from its cell.
class EndGrid {
public:
    explicit EndGrid(const std::vector<Point>& ends) : ends_(ends)
    {
        if (ends.empty()) return;
        int32_t minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
        for (Point p : ends)
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        const double area = (double(maxX) - minX + 1) * (double(maxY) - minY + 1);
        cell_ = std::max(1.0, std::ceil(std::sqrt(2 * area / double(ends.size()))));
        x0_ = minX, y0_ = minY;
        columns_ = static_cast<int64_t>((double(maxX) - minX) / cell_) + 1;
        rows_ = static_cast<int64_t>((double(maxY) - minY) / cell_) + 1;
        start_.assign(static_cast<size_t>(columns_ * rows_) + 1, 0);
        for (Point p : ends) ++start_[CellOf(p) + 1];
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        live_.assign(start_.size() - 1, 0);
        items_.resize(ends.size());
        points_.resize(ends.size());
        for (size_t i = 0; i < ends.size(); ++i) {
            const size_t c = CellOf(ends[i]);
            points_[start_[c] + live_[c]] = ends[i];
            items_[start_[c] + live_[c]++] = static_cast<uint32_t>(i);
        }
    }

    // Calls take(index, squared distance) for the live ends ring by ring
    // out from `p` until enough(d) says that ends d or more away cannot
    // matter; take returns false for an end to take out.
    template <class Take, class Enough>
    void Around(Point p, Take take, Enough enough)
    {
        if (ends_.empty()) return;
        const int64_t cx = std::clamp<int64_t>(static_cast<int64_t>(std::floor((double(p.x) - x0_) / cell_)), 0, columns_ - 1);
        const int64_t cy = std::clamp<int64_t>(static_cast<int64_t>(std::floor((double(p.y) - y0_) / cell_)), 0, rows_ - 1);
        // How far p lies outside the grid, which every ring's ends are too.
        const double outside = std::max({0.0, x0_ - double(p.x), double(p.x) - (x0_ + columns_ * cell_),
                                         y0_ - double(p.y), double(p.y) - (y0_ + rows_ * cell_)});
        const int64_t reach = std::max({cx, columns_ - 1 - cx, cy, rows_ - 1 - cy});
        for (int64_t ring = 0; ring <= reach; ++ring) {
            if (enough(std::max(outside, double(ring - 1) * cell_))) return;
            auto visit = [&](int64_t gx, int64_t gy) {
                if (gx < 0 || gy < 0 || gx >= columns_ || gy >= rows_) return;
                const size_t c = static_cast<size_t>(gy * columns_ + gx);
                const uint32_t first = start_[c];
                for (uint32_t k = 0; k < live_[c];) {
                    const double dx = double(points_[first + k].x) - p.x, dy = double(points_[first + k].y) - p.y;
                    if (!take(items_[first + k], dx * dx + dy * dy)) {
                        const uint32_t last = first + --live_[c];
                        items_[first + k] = items_[last];
                        points_[first + k] = points_[last];
                    } else {
                        ++k;
                    }
                }
            };
            if (ring == 0) {
                visit(cx, cy);
                continue;
            }
            for (int64_t gx = cx - ring; gx <= cx + ring; ++gx) visit(gx, cy - ring), visit(gx, cy + ring);
            for (int64_t gy = cy - ring + 1; gy <= cy + ring - 1; ++gy) visit(cx - ring, gy), visit(cx + ring, gy);
        }
    }

private:
    size_t CellOf(Point p) const
    {
        return static_cast<size_t>(static_cast<int64_t>((double(p.y) - y0_) / cell_) * columns_ +
                                   static_cast<int64_t>((double(p.x) - x0_) / cell_));
    }

    const std::vector<Point>& ends_;
    double cell_ = 1, x0_ = 0, y0_ = 0;
    int64_t columns_ = 0, rows_ = 0;
    std::vector<uint32_t> start_, live_, items_;
    std::vector<Point> points_;  // each item's end, kept beside it
};

std::vector<Point> EndsOf(const std::vector<Stroke>& strokes)
{
    // End 2i is stroke i's first point, 2i + 1 its last.
    std::vector<Point> ends;
    ends.reserve(strokes.size() * 2);
    for (const Stroke& s : strokes) ends.push_back(s.front()), ends.push_back(s.back());
    return ends;
}

}  // namespace

double Distance(Point a, Point b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

PlotFigures FiguresOf(const std::vector<Stroke>& ordered)
{
    PlotFigures f;
    f.strokes = ordered.size();
    Point pen = kOrigin;
    for (const Stroke& s : ordered) {
        f.penUp += Distance(pen, s.front());
        for (size_t i = 1; i < s.size(); ++i) f.penDown += Distance(s[i - 1], s[i]);
        pen = s.back();
    }
    return f;
}

std::vector<Stroke> NearestFirst(std::vector<Stroke> strokes)
{
    const std::vector<Point> ends = EndsOf(strokes);
    EndGrid grid(ends);
    std::vector<bool> taken(strokes.size(), false);
    std::vector<Stroke> ordered;
    ordered.reserve(strokes.size());
    Point pen = kOrigin;
    for (size_t n = 0; n < strokes.size(); ++n) {
        int64_t best = -1;
        double bestDistance = 0;
        grid.Around(
            pen,
            [&](uint32_t end, double d2) {
                if (taken[end / 2]) return false;
                if (best < 0 || d2 < bestDistance || (d2 == bestDistance && end < best)) best = end, bestDistance = d2;
                return true;
            },
            [&](double nearest) { return best >= 0 && bestDistance < nearest * nearest; });
        Stroke next = std::move(strokes[static_cast<size_t>(best) / 2]);
        taken[static_cast<size_t>(best) / 2] = true;
        if (best % 2 == 1) std::reverse(next.begin(), next.end());
        pen = next.back();
        ordered.push_back(std::move(next));
    }
    return ordered;
}

namespace {

// An order being improved: each stroke's place and which way it is taken,
// its ends by number (2i its first point as given, 2i + 1 its last).
class Improver {
public:
    Improver(const std::vector<Stroke>& ordered, size_t tries)
        : n_(ordered.size()), k_(tries), ends_(EndsOf(ordered)), order_(n_), place_(n_), turned_(n_, 0),
          grid_(ends_), queued_(n_, 1)
    {
        for (size_t i = 0; i < n_; ++i) order_[i] = place_[i] = static_cast<uint32_t>(i);
        for (size_t i = 0; i < n_; ++i) queue_.push_back(static_cast<uint32_t>(i));
    }

    // Until no move helps, or after `budget` strokes looked at a stroke
    // for each.
    void Run(size_t budget)
    {
        for (size_t look = 0; look < budget * n_ && head_ < queue_.size(); ++look) {
            const uint32_t t = queue_[head_++];
            queued_[t] = 0;
            if (head_ > n_ && head_ * 2 > queue_.size()) {
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
                head_ = 0;
            }
            const size_t i = place_[t];
            if (TurnAt(i) || (i + 1 < n_ && TurnAt(i + 1)) || Shift(i, 1) || Shift(i, 2) || Shift(i, 3)) Queue(t);
        }
    }

    // The travel with the pen up, from the top left corner.
    double Travel() const
    {
        double sum = 0;
        for (size_t k = 0; k < n_; ++k) sum += Hop(k);
        return sum;
    }

    // Kicks out of where the moves stopped: three pieces of the order
    // swapped about (a double bridge, which no 2-opt move undoes), the
    // strokes at the new hops looked at again; kept only where the travel
    // then is shorter. `kicks` times, by a fixed sequence of draws.
    void Shake(int kicks, size_t budget)
    {
        if (n_ < 8) return;
        std::mt19937_64 draws(n_);
        double travel = Travel();
        for (int kick = 0; kick < kicks; ++kick) {
            const std::vector<uint32_t> order = order_;
            const std::vector<uint8_t> turned = turned_;
            // Short pieces, near one another, as most of a good order's
            // faults are.
            const size_t span = std::min<size_t>(n_ - 1, 50);
            // Drawn in 64 bits, so that every build makes the same order.
            const uint64_t a = 1 + draws() % (n_ - span);
            size_t cuts[3];
            for (size_t& cut : cuts) cut = static_cast<size_t>(a + draws() % span);
            std::sort(cuts, cuts + 3);
            if (cuts[0] == cuts[1] || cuts[1] == cuts[2]) continue;
            std::rotate(order_.begin() + static_cast<std::ptrdiff_t>(cuts[0]),
                        order_.begin() + static_cast<std::ptrdiff_t>(cuts[1]),
                        order_.begin() + static_cast<std::ptrdiff_t>(cuts[2]));
            for (size_t k = cuts[0]; k < cuts[2]; ++k) place_[order_[k]] = static_cast<uint32_t>(k);
            const size_t moved = cuts[2] - cuts[1];  // where the middle now starts
            for (size_t k : {cuts[0] - 1, cuts[0], cuts[0] + moved - 1, cuts[0] + moved, cuts[2] - 1, cuts[2]})
                QueuePlace(k);
            Run(budget);
            const double now = Travel();
            if (now < travel - kGain) {
                travel = now;
                continue;
            }
            order_ = order, turned_ = turned;
            for (size_t k = 0; k < n_; ++k) place_[order_[k]] = static_cast<uint32_t>(k);
        }
    }

    std::vector<Stroke> Result(std::vector<Stroke>& ordered) const
    {
        std::vector<Stroke> result;
        result.reserve(n_);
        for (size_t k = 0; k < n_; ++k) {
            Stroke s = std::move(ordered[order_[k]]);
            if (turned_[order_[k]]) std::reverse(s.begin(), s.end());
            result.push_back(std::move(s));
        }
        return result;
    }

private:
    static constexpr double kGain = 1e-7;

    uint32_t StartId(size_t k) const { return 2 * order_[k] + turned_[order_[k]]; }
    uint32_t EndId(size_t k) const { return 2 * order_[k] + 1 - turned_[order_[k]]; }
    Point StartOf(size_t k) const { return ends_[StartId(k)]; }
    Point EndOf(size_t k) const { return ends_[EndId(k)]; }
    Point PenBefore(size_t k) const { return k == 0 ? kOrigin : EndOf(k - 1); }
    // The hop into place k; nothing past the last.
    double Hop(size_t k) const { return k >= n_ ? 0.0 : Distance(PenBefore(k), StartOf(k)); }

    void Queue(uint32_t t)
    {
        if (queued_[t]) return;
        queued_[t] = 1;
        queue_.push_back(t);
    }
    void QueuePlace(size_t k)
    {
        if (k < n_) Queue(order_[k]);
    }

    void Reverse(size_t from, size_t to)  // places [from, to]
    {
        for (size_t x = from, y = to; x < y; ++x, --y) std::swap(order_[x], order_[y]);
        for (size_t k = from; k <= to; ++k) {
            place_[order_[k]] = static_cast<uint32_t>(k);
            turned_[order_[k]] ^= 1;
        }
    }

    // Turning places [i, j] round, where that shortens the travel: the hops
    // into i and into j + 1 become (pen before i, end of j) and (start of
    // i, start of j + 1).
    bool TryTurn(size_t i, size_t j)
    {
        if (j < i || j >= n_) return false;
        const double now = Distance(PenBefore(i), EndOf(j)) + (j + 1 < n_ ? Distance(StartOf(i), StartOf(j + 1)) : 0);
        if (now >= Hop(i) + Hop(j + 1) - kGain) return false;
        Reverse(i, j);
        for (size_t k : {i - 1, i, j, j + 1}) QueuePlace(k);
        return true;
    }

    // A 2-opt move at the hop into place i: a new hop that is short joins
    // an end to one of its nearest. From the end of i - 1 (to the end of
    // j >= i, or, turning [j + 1, i - 1], from the end of j < i - 1), and
    // from the start of i (to the start of j + 1 > i, or, turning [j, i - 1],
    // from the start of j < i).
    bool TurnAt(size_t i)
    {
        // A move shortens the travel only where a new hop is shorter than
        // the one it replaces: the ends within this hop of its two ends.
        const double hop = Hop(i), hop2 = hop * hop;
        bool moved = false;
        if (i > 0)
            grid_.Around(
                EndOf(i - 1),
                [&](uint32_t c, double d2) {
                    if (moved || d2 >= hop2) return true;
                    const size_t j = place_[c / 2];
                    if (c != EndId(j)) return true;
                    moved = j >= i ? TryTurn(i, j) : j + 1 < i && TryTurn(j + 1, i - 1);
                    return true;
                },
                [&](double nearest) { return moved || nearest >= hop; });
        if (moved) return true;
        grid_.Around(
            StartOf(i),
            [&](uint32_t c, double d2) {
                if (moved || d2 >= hop2) return true;
                const size_t j = place_[c / 2];
                if (c != StartId(j) || j == i) return true;
                moved = j > i ? TryTurn(i, j - 1) : TryTurn(j, i - 1);
                return true;
            },
            [&](double nearest) { return moved || nearest >= hop; });
        return moved;
    }

    // The piece of `length` strokes from place p taken out and put between
    // two others, either way round, beside an end near one of its own (an
    // Or-opt move).
    bool Shift(size_t p, size_t length)
    {
        const size_t last = p + length - 1;
        if (last >= n_) return false;
        const Point first = StartOf(p), end = EndOf(last);
        const double out = Hop(p) + Hop(last + 1) - (last + 1 < n_ ? Distance(PenBefore(p), StartOf(last + 1)) : 0);
        if (out <= kGain) return false;
        for (int side = 0; side < 2; ++side) {
            const Point e = side == 0 ? first : end;
            size_t tried = 0;
            bool moved = false;
            // The nearest ends that could pay for the move, a few of them.
            grid_.Around(
                e,
                [&](uint32_t c, double d2) {
                    const size_t at = place_[c / 2];
                    if (moved || d2 >= out * out || tried >= k_ || (at >= p && at <= last)) return true;
                    ++tried;
                    // After `at`, entered at e; or before it, left at e.
                    const bool after = c == EndId(at);
                    const size_t q = after ? at + 1 : at;  // the piece goes in before place q
                    if (q >= p && q <= last + 1) return true;
                    const bool turned = (side == 0) != after;
                    const Point in = turned ? end : first, away = turned ? first : end;
                    const Point before = PenBefore(q);
                    const double was = q < n_ ? Distance(before, StartOf(q)) : 0;
                    const double now = Distance(before, in) + (q < n_ ? Distance(away, StartOf(q)) : 0);
                    if (now - was >= out - kGain) return true;
                    Move(p, last, q, turned);
                    moved = true;
                    return true;
                },
                [&](double nearest) { return moved || tried >= k_ || nearest >= out; });
            if (moved) return true;
        }
        return false;
    }

    // Places [p, last] moved to stand before place q, turned round or not.
    void Move(size_t p, size_t last, size_t q, bool turned)
    {
        QueuePlace(p - 1), QueuePlace(last + 1), QueuePlace(q - 1), QueuePlace(q);
        const auto at = [&](size_t k) { return order_.begin() + static_cast<std::ptrdiff_t>(k); };
        size_t from, to;  // where the piece is now
        if (q > last) {
            std::rotate(at(p), at(last + 1), at(q));
            from = q - (last - p + 1), to = q - 1;
            for (size_t k = p; k < q; ++k) place_[order_[k]] = static_cast<uint32_t>(k);
        } else {
            std::rotate(at(q), at(p), at(last + 1));
            from = q, to = q + (last - p);
            for (size_t k = q; k <= last; ++k) place_[order_[k]] = static_cast<uint32_t>(k);
        }
        if (turned) Reverse(from, to);
        QueuePlace(from - 1), QueuePlace(from), QueuePlace(to), QueuePlace(to + 1);
    }

    size_t n_, k_;
    std::vector<Point> ends_;
    std::vector<uint32_t> order_, place_;  // the stroke at each place; the place of each stroke
    std::vector<uint8_t> turned_;
    EndGrid grid_;  // every end, for those within a distance
    std::vector<uint32_t> queue_;
    std::vector<uint8_t> queued_;
    size_t head_ = 0;
};

}  // namespace

void ShortenTravel(std::vector<Stroke>& ordered, size_t tries, int rounds, int kicks)
{
    if (ordered.size() < 2) return;
    Improver improver(ordered, tries);
    improver.Run(static_cast<size_t>(rounds));
    improver.Shake(kicks, static_cast<size_t>(rounds));
    ordered = improver.Result(ordered);
}

void FromNearerEnds(std::vector<Stroke>& ordered)
{
    // Where the farther end is first only because the next hop is shorter
    // from the other, it stays: the travel never grows.
    Point pen = kOrigin;
    for (size_t i = 0; i < ordered.size(); ++i) {
        Stroke& s = ordered[i];
        const double now = Distance(pen, s.front()), turned = Distance(pen, s.back());
        if (turned < now) {
            const double after = i + 1 < ordered.size() ? Distance(s.back(), ordered[i + 1].front()) : 0;
            const double turnedAfter = i + 1 < ordered.size() ? Distance(s.front(), ordered[i + 1].front()) : 0;
            if (turned + turnedAfter <= now + after) std::reverse(s.begin(), s.end());
        }
        pen = s.back();
    }
}

std::vector<Stroke> Ordered(std::vector<Stroke> strokes)
{
    std::vector<Stroke> ordered = NearestFirst(std::move(strokes));
    // Turning strokes to their nearer ends moves the order off where the
    // moves stopped, and another pass finds more.
    for (int pass = 0; pass < 2; ++pass) {
        ShortenTravel(ordered, 10, 50, pass == 0 ? 0 : 100);
        FromNearerEnds(ordered);
    }
    return ordered;
}
