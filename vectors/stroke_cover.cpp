// SPDX-License-Identifier: GPL-3.0-or-later
#include "vectors/stroke_cover.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kDy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr double kDiagonal = 1.4142135623730951;

enum : uint8_t { kUnlit = 0, kFree = 1, kInked = 2 };

class Cover {
public:
    // What is inked is a bit a pixel beside the picture's own, so that the
    // cover costs what the picture does.
    explicit Cover(const VectorPicture& picture)
        : picture_(picture), w_(picture.Width()), h_(picture.Height()),
          inked_((static_cast<size_t>(w_) * static_cast<size_t>(h_) + 63) / 64, 0)
    {}

    std::vector<Stroke> Run()
    {
        std::vector<Stroke> strokes;
        // Lines from their ends first, so that each is one stroke; then what
        // is left, a loop or a filled part, from anywhere.
        const std::vector<uint64_t>& lit = picture_.Bits();
        for (int pass = 0; pass < 2; ++pass)
            for (size_t word = 0; word < lit.size(); ++word)
                // Each free pixel in turn, as the strokes before ink some.
                for (uint64_t passed = 0;;) {
                    const uint64_t free = lit[word] & ~inked_[word] & ~passed;
                    if (free == 0) break;
                    const int bit = __builtin_ctzll(free);
                    passed |= (uint64_t{2} << bit) - 1;
                    const size_t at = word * 64 + static_cast<size_t>(bit);
                    const Point p{static_cast<int32_t>(at % static_cast<size_t>(w_)),
                                  static_cast<int32_t>(at / static_cast<size_t>(w_))};
                    if (pass == 0 && Ways(p) != 1) continue;
                    Stroke stroke = From(p);
                    if (!stroke.empty()) strokes.push_back(std::move(stroke));
                }
        return strokes;
    }

private:
    bool Lit(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && picture_.Lit(x, y); }
    size_t Bit(Point p) const { return static_cast<size_t>(p.y) * static_cast<size_t>(w_) + static_cast<size_t>(p.x); }
    uint8_t At(Point p) const
    {
        if (!Lit(p.x, p.y)) return kUnlit;
        const size_t at = Bit(p);
        return (inked_[at >> 6] >> (at & 63)) & 1 ? kInked : kFree;
    }
    void Ink(Point p)
    {
        const size_t at = Bit(p);
        inked_[at >> 6] |= uint64_t{1} << (at & 63);
    }
    // The 3 x 3 pixels about p in `bits` (the picture's when null), bit
    // (dy + 1) * 3 + dx + 1.
    unsigned Around(Point p, const std::vector<uint64_t>* bits) const
    {
        const uint64_t* words = bits == nullptr ? picture_.Bits().data() : bits->data();
        auto bit = [words](std::ptrdiff_t at) { return static_cast<unsigned>((words[at >> 6] >> (at & 63)) & 1); };
        unsigned around = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            const int y = p.y + dy;
            if (y < 0 || y >= h_) continue;
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * w_ + p.x;
            const int shift = (dy + 1) * 3;
            if (p.x > 0) around |= bit(at - 1) << shift;
            around |= bit(at) << (shift + 1);
            if (p.x + 1 < w_) around |= bit(at + 1) << (shift + 2);
        }
        return around;
    }
    // The directions the pen may go in from a pixel with these lit pixels
    // about it: to a lit pixel, and along a diagonal only where no lit
    // pixel beside both joins them.
    static uint8_t WaysOf(unsigned lit)
    {
        static const auto table = [] {
            std::array<uint8_t, 512> t{};
            for (unsigned around = 0; around < 512; ++around) {
                auto on = [&](int dx, int dy) { return (around >> ((dy + 1) * 3 + dx + 1)) & 1; };
                for (int d = 0; d < 8; ++d)
                    if (on(kDx[d], kDy[d]) && (d % 2 == 0 || (!on(kDx[d], 0) && !on(0, kDy[d]))))
                        t[around] |= static_cast<uint8_t>(1 << d);
            }
            return t;
        }();
        return table[lit];
    }
    // The directions to free pixels.
    uint8_t FreeWays(Point p) const
    {
        uint8_t ways = WaysOf(Around(p, nullptr));
        const unsigned inked = Around(p, &inked_);
        for (int d = 0; d < 8; ++d)
            if ((inked >> ((kDy[d] + 1) * 3 + kDx[d] + 1)) & 1) ways &= static_cast<uint8_t>(~(1 << d));
        return ways;
    }
    // Whether a pixel next to p is inked by a stroke other than `own`.
    bool BesideInk(Point p, const Stroke& own) const
    {
        unsigned inked = Around(p, &inked_) & ~(1u << 4);
        for (Point q : own)
            if (std::abs(q.x - p.x) <= 1 && std::abs(q.y - p.y) <= 1)
                inked &= ~(1u << ((q.y - p.y + 1) * 3 + q.x - p.x + 1));
        return inked != 0;
    }
    uint8_t InkedWays(Point p) const { return WaysOf(Around(p, nullptr)) & ~FreeWays(p); }
    int Ways(Point p) const { return __builtin_popcount(WaysOf(Around(p, nullptr))); }
    static Point Beside(Point p, int d) { return {p.x + kDx[d], p.y + kDy[d]}; }
    int FreeAround(Point p) const { return __builtin_popcount(FreeWays(p)); }

    // How straight direction d goes on from `heading` (the last steps
    // summed), as a cosine; 1 with no heading yet.
    static double Straightness(int d, double hx, double hy)
    {
        const double len = std::sqrt(hx * hx + hy * hy);
        if (len == 0) return 1;
        return (kDx[d] * hx + kDy[d] * hy) / (len * (d % 2 == 0 ? 1.0 : kDiagonal));
    }
    // A turn of 135 degrees or more from the last step goes back over
    // where the pen just was.
    static bool TurnsBack(int d, int last)
    {
        const int turn = (d - last + 8) % 8;
        return last >= 0 && turn >= 3 && turn <= 5;
    }

    // The pen as it walks: where it is, its last step, and where it was
    // the last kTrail steps, whose line it keeps to.
    static constexpr int kTrail = 8;
    struct Walker {
        Point at;
        int last = -1;  // the last step's direction
        Point trail[kTrail] = {};
        int steps = 0;  // how many of trail hold a point
        void Step(int d)
        {
            // A right angle is no line of the rule: a new line starts.
            if (last >= 0 && (d - last + 8) % 4 == 2) steps = 0;
            trail[steps % kTrail] = at;
            ++steps;
            at = {at.x + kDx[d], at.y + kDy[d]};
            last = d;
        }
        // Where the pen was kTrail steps ago, or as far back as it goes.
        Point Anchor() const { return steps == 0 ? at : trail[steps < kTrail ? 0 : steps % kTrail]; }
        void Heading(double& hx, double& hy) const
        {
            const Point a = Anchor();
            hx = at.x - a.x, hy = at.y - a.y;
            if (hx == 0 && hy == 0 && last >= 0) hx = kDx[last], hy = kDy[last];
        }
    };

    // The free pixel to go to next: the straightest on, then the one with
    // the fewest free pixels around, so that none is left stranded.
    int NextFree(const Walker& w) const
    {
        int candidates = FreeWays(w.at);
        for (int d = 0; d < 8; ++d)
            if (TurnsBack(d, w.last)) candidates &= ~(1 << d);
        if (candidates == 0) return -1;
        // Along a line there is one way on.
        if ((candidates & (candidates - 1)) == 0) return __builtin_ctz(static_cast<unsigned>(candidates));
        // Nearest the line the pen has come along, as a line of the rule
        // stays within half a pixel of its own; then the straightest; then
        // the one with the fewest free pixels around.
        double hx, hy;
        w.Heading(hx, hy);
        const double length = std::sqrt(hx * hx + hy * hy);
        const Point anchor = w.Anchor();
        int best = -1;
        double bestOff = 0, bestStraight = 0;
        int bestAround = -1;  // worked out only for a tie
        for (int d = 0; d < 8; ++d) {
            if (!((candidates >> d) & 1)) continue;
            const Point q = Beside(w.at, d);
            const double off =
                length == 0 ? 0 : std::fabs(hx * (q.y - anchor.y) - hy * (q.x - anchor.x)) / length;
            const double straight = Straightness(d, hx, hy);
            if (best >= 0) {
                if (off > bestOff + 1e-9) continue;
                if (off > bestOff - 1e-9) {
                    if (straight < bestStraight - 1e-9) continue;
                    if (straight < bestStraight + 1e-9) {
                        if (bestAround < 0) bestAround = FreeAround(Beside(w.at, best));
                        const int around = FreeAround(q);
                        if (around >= bestAround) continue;
                        best = d, bestOff = off, bestStraight = straight, bestAround = around;
                        continue;
                    }
                }
            }
            best = d, bestOff = off, bestStraight = straight, bestAround = -1;
        }
        return best;
    }

    // Across inked pixels (up to kMostAcross of them) to a free one
    // beyond, as a line crosses another, even at a slant: every step within
    // 45 degrees of the heading; across as few as will do, then as straight
    // as can be. The steps, or none.
    static constexpr int kMostAcross = 3;
    struct Steps {
        int step[kMostAcross + 1];
        int count = 0;
    };
    std::vector<int> Bridge(const Walker& w) const
    {
        double hx, hy;
        w.Heading(hx, hy);
        Steps path, best;
        double bestScore = 0;
        for (int across = 1; across <= kMostAcross && best.count == 0; ++across)
            Explore(w.at, w.last, across, 0, hx, hy, path, best, bestScore);
        return std::vector<int>(best.step, best.step + best.count);
    }
    // Depth first to `across` inked pixels, then one free; each step also
    // within 90 degrees of the one before.
    void Explore(Point p, int last, int across, double score, double hx, double hy, Steps& path, Steps& best,
                 double& bestScore) const
    {
        if (across == 0) {
            const uint8_t free = FreeWays(p);
            for (int d = 0; d < 8; ++d) {
                if (!((free >> d) & 1) || TurnsBack(d, last)) continue;
                const double s = Straightness(d, hx, hy);
                if (s < 0.7 || (best.count != 0 && score + s <= bestScore + 1e-9)) continue;
                best = path;
                best.step[best.count++] = d;
                bestScore = score + s;
            }
            return;
        }
        const uint8_t inked = InkedWays(p);
        for (int d = 0; d < 8; ++d) {
            if (!((inked >> d) & 1) || TurnsBack(d, last)) continue;
            const double s = Straightness(d, hx, hy);
            if (s < 0.7) continue;
            path.step[path.count++] = d;
            Explore(Beside(p, d), d, across - 1, score + s, hx, hy, path, best, bestScore);
            --path.count;
        }
    }

    // Along inked pixels, by the fewest steps up to kMostRetraced, to a
    // free pixel: at a junction, a pixel or three of ink drawn twice for a
    // lift of the pen saved, which costs a plotter what twenty pixels drawn
    // do. No step turns back from the one before.
    static constexpr int kMostRetraced = 3;
    std::vector<int> Retrace(const Walker& w) const
    {
        struct Node {
            Point at;
            int last, parent, step;
        };
        std::vector<Node> nodes{{w.at, w.last, -1, -1}};
        nodes.reserve(64);
        static_assert((2 * kMostRetraced + 1) * (2 * kMostRetraced + 1) <= 64, "the seen pixels fit a word");
        uint64_t seen = uint64_t{1} << (kMostRetraced * (2 * kMostRetraced + 1) + kMostRetraced);
        for (size_t head = 0, depth = 0, levelEnd = 1; head < nodes.size(); ++head) {
            if (head == levelEnd) ++depth, levelEnd = nodes.size();
            const Node n = nodes[head];
            if (head > 0) {
                const uint8_t free = FreeWays(n.at);
                for (int d = 0; d < 8; ++d) {
                    if (!((free >> d) & 1) || TurnsBack(d, n.last)) continue;
                    std::vector<int> steps{d};
                    for (int k = static_cast<int>(head); k > 0; k = nodes[static_cast<size_t>(k)].parent)
                        steps.push_back(nodes[static_cast<size_t>(k)].step);
                    std::reverse(steps.begin(), steps.end());
                    return steps;
                }
            }
            if (static_cast<int>(depth) >= kMostRetraced) continue;
            const uint8_t inked = InkedWays(n.at);
            for (int d = 0; d < 8; ++d) {
                if (!((inked >> d) & 1) || TurnsBack(d, n.last)) continue;
                const Point q = Beside(n.at, d);
                // Within kMostRetraced of the start: a bit each in a 7 x 7.
                const int bit = (q.y - w.at.y + kMostRetraced) * (2 * kMostRetraced + 1) + q.x - w.at.x + kMostRetraced;
                if ((seen >> bit) & 1) continue;
                seen |= uint64_t{1} << bit;
                nodes.push_back({q, d, static_cast<int>(head), d});
            }
        }
        return {};
    }

    // An inked pixel the stroke may end on, joining what is drawn there:
    // within 90 degrees of the last step, and not the stroke's own last
    // pixels.
    int Join(const Walker& w, const Stroke& line) const
    {
        double hx, hy;
        w.Heading(hx, hy);
        int best = -1;
        double bestStraight = 0;
        const uint8_t inked = InkedWays(w.at);
        for (int d = 0; d < 8; ++d) {
            if (!((inked >> d) & 1) || TurnsBack(d, w.last)) continue;
            const Point q{w.at.x + kDx[d], w.at.y + kDy[d]};
            bool own = false;
            for (size_t k = line.size() >= 4 ? line.size() - 4 : 0; k < line.size(); ++k) own = own || line[k] == q;
            if (own) continue;
            const double straight = Straightness(d, hx, hy);
            if (best < 0 || straight > bestStraight + 1e-9) best = d, bestStraight = straight;
        }
        return best;
    }

    // From `w` on along free pixels, inking them; returns the points passed.
    Stroke Walk(Walker& w)
    {
        Stroke line;
        for (;;) {
            const int d = NextFree(w);
            if (d >= 0) {
                w.Step(d);
                Ink(w.at);
                line.push_back(w.at);
                continue;
            }
            std::vector<int> across = Bridge(w);
            if (across.empty()) across = Retrace(w);
            if (across.empty()) break;
            for (int step : across) {
                w.Step(step);
                line.push_back(w.at);
            }
            Ink(w.at);
        }
        return line;
    }

    Stroke From(Point start)
    {
        Ink(start);
        Walker ahead{start};
        Stroke forth = Walk(ahead);
        // Then the other way from the start, as the line goes on behind it.
        Walker behind{start};
        if (!forth.empty()) {
            const int first = [&] {
                for (int d = 0; d < 8; ++d)
                    if (Point{start.x + kDx[d], start.y + kDy[d]} == forth[0]) return d;
                return 0;
            }();
            behind.last = (first + 4) % 8;
        }
        Stroke back = Walk(behind);
        Stroke line(back.rbegin(), back.rend());
        line.push_back(start);
        line.insert(line.end(), forth.begin(), forth.end());
        // A pixel or two beside ink already drawn lie on it: left out, they
        // cost a lift and no more than a pixel of what the area shows.
        if (line.size() <= 2 && std::all_of(line.begin(), line.end(), [&](Point p) { return BesideInk(p, line); }))
            return {};
        // Joined at its ends to what is drawn there, so that a loop closes
        // and a line meets the one it met; a lone pixel joins one end only.
        const size_t fresh = line.size();
        const int end = Join(ahead, line);
        if (end >= 0) line.push_back({ahead.at.x + kDx[end], ahead.at.y + kDy[end]});
        // A loop closed at its start needs nothing more there.
        const bool closed = end >= 0 && line.back() == line.front();
        if (!closed && (fresh >= 2 || end < 0)) {
            Stroke reversed(line.rbegin(), line.rend());
            const int begin = Join(behind, reversed);
            if (begin >= 0) line.insert(line.begin(), Point{behind.at.x + kDx[begin], behind.at.y + kDy[begin]});
        }
        return line;
    }

    const VectorPicture& picture_;
    int w_, h_;
    std::vector<uint64_t> inked_;
};

}  // namespace

std::vector<Stroke> CoverStrokes(const VectorPicture& picture)
{
    std::vector<Stroke> strokes = Cover(picture).Run();
    for (Stroke& s : strokes) s = Straightened(s, 0.5);
    return strokes;
}

Stroke Straightened(const Stroke& stroke, double tolerance)
{
    // From each kept point, as far on as one straight piece serves: the
    // directions from the anchor that pass within `tolerance` of every
    // pixel so far narrow to a cone (between `right` and `left`), and a
    // pixel is a possible end while it lies in the cone.
    if (stroke.size() <= 2) return stroke;
    const double tol = tolerance + 1e-9;
    struct Vec {
        double x, y;
    };
    auto cross = [](Vec a, Vec b) { return a.x * b.y - a.y * b.x; };
    Stroke out{stroke[0]};
    size_t anchor = 0;
    while (anchor + 1 < stroke.size()) {
        const Point a = stroke[anchor];
        const Vec base{double(stroke[anchor + 1].x - a.x), double(stroke[anchor + 1].y - a.y)};
        // At first every direction ahead of the base one.
        Vec right{base.y, -base.x}, left{-base.y, base.x};
        double farthest = 0;
        size_t end = anchor + 1;
        for (size_t j = anchor + 1; j < stroke.size(); ++j) {
            const Vec v{double(stroke[j].x - a.x), double(stroke[j].y - a.y)};
            const double r2 = v.x * v.x + v.y * v.y;
            const double r = std::sqrt(r2);
            // Going back toward the anchor, or behind it, ends the piece.
            if (r + tol < farthest || r == 0 || v.x * base.x + v.y * base.y <= 0) break;
            farthest = std::max(farthest, r);
            if (cross(right, v) >= 0 && cross(v, left) >= 0) end = j;
            if (r > tol) {
                // The directions within tol of v: v turned either way by
                // the angle whose sine is tol / r.
                const double sine = tol / r, cosine = std::sqrt(1 - sine * sine);
                const Vec toRight{v.x * cosine + v.y * sine, v.y * cosine - v.x * sine};
                const Vec toLeft{v.x * cosine - v.y * sine, v.y * cosine + v.x * sine};
                if (cross(right, toRight) > 0) right = toRight;
                if (cross(toLeft, left) > 0) left = toLeft;
                if (cross(right, left) < 0) break;
            }
        }
        out.push_back(stroke[end]);
        anchor = end;
    }
    return out;
}
