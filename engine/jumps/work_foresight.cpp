// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jumps/work_foresight.h"

#include <algorithm>
#include <cmath>

#include "engine/jumps/start_key.h"

namespace {

// Tables cost levels * angles * moves steps; past these the estimate goes
// without them rather than hold up the drawing.
constexpr size_t kMostLevels = 64;
// Compared in double with levels * angles * moves * 2, one for each of the two Turn calls a part
// takes, so that a huge product cannot wrap round.
constexpr double kMostSteps = 1e7;
// A box this near the area may still draw on it (a line's last pixel).
constexpr double kMarginPixels = 2;

// Whether a start's coordinates can be held in single precision, as the
// walk holds them (beyond, the walk has stopped, and a cast is not defined).
bool InSinglePrecision(const WorkForesight::Start& s)
{
    // Just under the largest finite float, so a value that passes stays finite when cast. A value
    // that is not a number fails the comparisons and is refused too.
    constexpr double kMost = 3.4e38;
    return std::fabs(s.x) < kMost && std::fabs(s.y) < kMost && std::fabs(s.z) < kMost;
}

// Whether [lo, hi] lies within one binade of one sign (zero counting as a
// binade of its own); a range that is not a number does not.
bool OneBinade(double lo, double hi)
{
    if (!(std::isfinite(lo) && std::isfinite(hi))) return false;
    if (lo == 0 && hi == 0) return true;
    // A range that touches or crosses zero spans many binades. Past this line both ends are
    // nonzero and of one sign, so comparing exponents is enough.
    if (lo <= 0 && hi >= 0) return false;
    int a, b;
    // The exponent names the binade whatever the sign: 1.0 and 1.9 both give 1, while 2.0 gives 2,
    // so [1.0, 1.9] passes and [1.9, 2.0] does not.
    std::frexp(lo, &a);
    std::frexp(hi, &b);
    return a == b;
}

}  // namespace

// Fills the tables from height 0 up, each height put together from the one below. When they would
// be too large it returns with the tables empty and known_ not set here, and nothing that reads
// them may then be called.
WorkForesight::WorkForesight(const WalkProgram& program, size_t levels, const Camera& camera, int width, int height,
                             SubtreeSummaries& summaries)
    : program_(program), summaries_(summaries), scale_(camera.view.scale), offsetX_(camera.view.offsetX),
      offsetY_(camera.view.offsetY), width_(width), height_(height)
{
    // Each row holds the factors of x, y and z and then a constant, giving one screen coordinate
    // before scale and offset.
    if (camera.lens.turned) {
        std::copy(camera.lens.across, camera.lens.across + 4, across_);
        std::copy(camera.lens.down, camera.lens.down + 4, down_);
    } else {
        const projection::Coefficients& c = projection::View();
        const double across[4] = {-c.cosB, c.cosA, 0, 0}, down[4] = {-c.sinB, -c.sinA, 1, 0};
        std::copy(across, across + 4, across_);
        std::copy(down, down + 4, down_);
    }
    const size_t moves = program.Moves();
    if (levels == 0 || moves == 0 || levels > kMostLevels ||
        static_cast<double>(levels) * kAngleCount * static_cast<double>(moves) * 2 > kMostSteps)
        return;
    known_ = true;
    // moves_[h] is the number of moves to the power h: with 4 moves 1, 4, 16 and so on. Kept as
    // doubles, since the count outgrows integers at great heights.
    moves_.assign(levels, 1);
    for (size_t h = 1; h < levels; ++h) moves_[h] = moves_[h - 1] * static_cast<double>(moves);
    heading_.resize(levels * kAngleCount);
    pitch_.resize(levels * kAngleCount);
    headingAfter_.resize(levels * kAngleCount);
    pitchAfter_.resize(levels * kAngleCount);
    const int level = AngleIndex(0);
    for (int a = 0; a < kAngleCount; ++a) {
        const double dx = program.dx[a], dy = program.dy[a];
        // The ranges include the start itself as well as the move's end: a dx of -0.5 gives delta
        // -0.5, lo -0.5 and hi 0. So lo <= 0 <= hi holds at every height.
        heading_[a] = {{dx, std::fmin(dx, 0.0), std::fmax(dx, 0.0)}, {dy, std::fmin(dy, 0.0), std::fmax(dy, 0.0)}};
        pitch_[a] = {dx, std::fmin(dx, 0.0), std::fmax(dx, 0.0)};
        headingAfter_[a] = a;
        pitchAfter_[a] = a;
    }
    for (size_t h = 1; h < levels; ++h) {
        for (int a = 0; a < kAngleCount; ++a) {
            // x and y follow the heading, z the pitch; neither turn depends
            // on the other angle.
            int heading = a, pitch = a, idle = level;
            double x = 0, y = 0, z = 0;
            Plane plane{{0, 0, 0}, {0, 0, 0}};
            Reach reach{0, 0, 0};
            for (size_t j = 0; j < moves; ++j) {
                // Turn changes both angles, so it is called once for each with idle in the other's
                // place. Resetting idle keeps what one call left there out of the next.
                program.Turn(j, heading, idle);
                idle = level;
                program.Turn(j, idle, pitch);
                idle = level;
                const Plane& part = Heading(h - 1, heading);
                const Reach& up = Pitch(h - 1, pitch);
                // The part's range is shifted to where the part starts, so this must come before
                // x, y and z move on. With x at 2, a part reaching from -1 to 0.5 covers 1 to 2.5.
                plane.x.lo = std::fmin(plane.x.lo, x + part.x.lo), plane.x.hi = std::fmax(plane.x.hi, x + part.x.hi);
                plane.y.lo = std::fmin(plane.y.lo, y + part.y.lo), plane.y.hi = std::fmax(plane.y.hi, y + part.y.hi);
                reach.lo = std::fmin(reach.lo, z + up.lo), reach.hi = std::fmax(reach.hi, z + up.hi);
                x += part.x.delta, y += part.y.delta, z += up.delta;
                heading = headingAfter_[(h - 1) * kAngleCount + heading];
                pitch = pitchAfter_[(h - 1) * kAngleCount + pitch];
            }
            // The turns after the last part move nothing but belong to the angle the subtree
            // leaves behind, which the next height up continues from.
            program.Turn(moves, heading, idle);
            idle = level;
            program.Turn(moves, idle, pitch);
            plane.x.delta = x, plane.y.delta = y, reach.delta = z;
            heading_[h * kAngleCount + a] = plane;
            pitch_[h * kAngleCount + a] = reach;
            headingAfter_[h * kAngleCount + a] = heading;
            pitchAfter_[h * kAngleCount + a] = pitch;
        }
    }
}

bool WorkForesight::MeetsArea(const double lo[3], const double hi[3]) const
{
    // The least and the most of a row over the box, by its coefficients'
    // signs.
    auto least = [&](const double c[4]) {
        // A negative factor is least at the high end: -2 over [1, 3] gives -6 from 3. The axes are
        // taken independently, so the box may seem to meet the area where the path itself does
        // not.
        return c[0] * (c[0] >= 0 ? lo[0] : hi[0]) + c[1] * (c[1] >= 0 ? lo[1] : hi[1]) +
               c[2] * (c[2] >= 0 ? lo[2] : hi[2]) + c[3];
    };
    auto most = [&](const double c[4]) {
        return c[0] * (c[0] >= 0 ? hi[0] : lo[0]) + c[1] * (c[1] >= 0 ? hi[1] : lo[1]) +
               c[2] * (c[2] >= 0 ? hi[2] : lo[2]) + c[3];
    };
    // left and top are the smaller ends only while scale_ is not negative.
    const double left = scale_ * least(across_) + offsetX_, right = scale_ * most(across_) + offsetX_;
    const double top = scale_ * least(down_) + offsetY_, bottom = scale_ * most(down_) + offsetY_;
    // Written so that a value that is not a number counts as meeting it.
    return !(right < -kMarginPixels || left > width_ + kMarginPixels || bottom < -kMarginPixels ||
             top > height_ + kMarginPixels);
}

// A subtree costs when it may draw or when a coordinate may leave its binade, where one summary no
// longer covers it. From x = 1.5, a reach of -0.25 to 0.75 gives 1.25 to 2.25, which crosses 2 and
// so counts.
bool WorkForesight::Costly(size_t height, const Start& s) const
{
    const Plane& plane = Heading(height, s.heading);
    const Reach& up = Pitch(height, s.pitch);
    const double lo[3] = {s.x + plane.x.lo, s.y + plane.y.lo, s.z + up.lo};
    const double hi[3] = {s.x + plane.x.hi, s.y + plane.y.hi, s.z + up.hi};
    return MeetsArea(lo, hi) || !OneBinade(lo[0], hi[0]) || !OneBinade(lo[1], hi[1]) || !OneBinade(lo[2], hi[2]);
}

// Estimates for each part of the subtree how many moves are walked one by one. The parts' starts
// are found first, then the same tree is gone through twice: once to count the subtrees at the
// frontier, once to sample them.
std::vector<double> WorkForesight::PartsWalked(size_t height, Start start, double steps, int64_t budget, size_t known,
                                               Start knownStart)
{
    const size_t moves = program_.Moves();
    std::vector<double> walked(moves, 0);
    if (height == 0 || moves == 0) return walked;
    // As many heights looked at one by one as keep their count small.
    size_t depth = 0;
    // n is the number of subtrees at the current depth. With a single move n never grows, and the
    // bound on height alone ends the loop.
    for (double n = static_cast<double>(moves); depth + 1 < height && n * static_cast<double>(moves) <= kLookedAt;)
        n *= static_cast<double>(moves), ++depth;
    std::vector<Start> starts(moves);
    Start s = start;
    for (size_t j = 0; j < moves; ++j) {
        program_.Turn(j, s.heading, s.pitch);
        // Replaces the start after the turns before the part, so knownStart must already include
        // them. Later parts follow on from it; a known of moves or more replaces nothing.
        if (j == known) s = knownStart;
        starts[j] = s;
        if (j + 1 < moves) s = AfterAsWalked(height - 1, s, budget);
    }
    const auto eachPart = [&](int samples, double& below) {
        for (size_t j = 0; j < moves; ++j) walked[j] = Walked(height - 1, starts[j], depth, samples, below);
    };
    // First the subtrees there likely to cost, to share the descents' steps
    // among them.
    double frontier = 0;
    seen_.clear();
    eachPart(0, frontier);
    // The height at which Walked reaches depth 0, having begun at height - 1.
    const size_t fromHeight = height - 1 > depth ? height - 1 - depth : 0;
    const double stepsEach =
        static_cast<double>(fromHeight > kFineHeight ? fromHeight - kFineHeight : 0) * static_cast<double>(moves);
    int samples = kMostSamples;
    // For example, 12000 steps over 10 subtrees at 40 steps a descent allow 30 descents each, if
    // kMostSamples permits. Clamping comes before the cast, so the quotient always fits an int; at
    // least one descent is made even when steps are short.
    if (frontier > 0 && stepsEach > 0)
        samples = static_cast<int>(std::clamp(steps / (frontier * stepsEach), 1.0, double{kMostSamples}));
    // Starting the draws afresh gives the same estimate for the same input. seen_ must be emptied
    // as well, or every start noted by the first pass would count as nothing in the second.
    draws_ = 0;
    seen_.clear();
    double unused = 0;
    eachPart(samples, unused);
    return walked;
}

double WorkForesight::Walked(size_t height, const Start& start, size_t depth, int samples, double& below)
{
    if (!Costly(height, start)) return 0;
    if (height == 0) return 1;
    // A start already met in this pass adds nothing, so its cost goes to the part that reached it
    // first. Single moves return before this and are not noted.
    if (!Fresh(height, start)) return 0;
    if (depth == 0) {
        below += 1;
        return samples > 0 ? Sampled(height, start, samples) : moves_[height];
    }
    double walked = 0;
    Start s = start;
    for (size_t j = 0; j < program_.Moves(); ++j) {
        program_.Turn(j, s.heading, s.pitch);
        walked += Walked(height - 1, s, depth - 1, samples, below);
        s = After(height - 1, s);
    }
    return walked;
}

// Scales the subtree's moves by the share of random descents that stay costly down to kFineHeight.
// With 4096 moves and 3 of 8 descents costly it gives 1536.
double WorkForesight::Sampled(size_t height, const Start& start, int samples)
{
    if (height <= kFineHeight) return moves_[height];
    const size_t moves = program_.Moves();
    int costly = 0;
    for (int k = 0; k < samples; ++k) {
        Start s = start;
        size_t h = height;
        bool walked = true;
        while (walked && h > kFineHeight) {
            // The low bits of such a generator repeat after short periods, so the part is drawn
            // from the high ones.
            draws_ = draws_ * 6364136223846793005ull + 1442695040888963407ull;
            const auto part = static_cast<size_t>((draws_ >> 33) % moves);
            for (size_t j = 0;; ++j) {
                program_.Turn(j, s.heading, s.pitch);
                // Leaves after the turns before the chosen part but before passing it, so s is
                // that part's own start.
                if (j == part) break;
                s = After(h - 1, s);
            }
            --h;
            walked = Costly(h, s);
        }
        if (walked) ++costly;
    }
    return moves_[height] * costly / samples;
}

size_t WorkForesight::SeenHash::operator()(const Seen& s) const
{
    return static_cast<size_t>(StartKey(s.x, s.y, s.z, s.heading, s.pitch, s.height));
}

bool WorkForesight::Fresh(size_t height, const Start& s)
{
    // Such a start cannot be cast to the float key, so it counts as new each time.
    if (!InSinglePrecision(s)) return true;
    return seen_.insert({height, s.heading, s.pitch, static_cast<float>(s.x), static_cast<float>(s.y),
                         static_cast<float>(s.z)})
        .second;
}

// Adding up single-precision moves rounds at each one, so the end may differ from the table's sum.
// Resolve gives the rounded end; on overflow or a spent budget that coordinate falls back to the
// table's.
WorkForesight::Start WorkForesight::AfterAsWalked(size_t height, const Start& s, int64_t most)
{
    const Start after = After(height, s);
    if (!InSinglePrecision(s)) return after;
    // Each coordinate on its own: one that leaves its binade often may cost
    // too much where the others cost next to nothing.
    const auto asWalked = [&](Coord c, int angle, double v, double otherwise) {
        // Resolve spends the budget it is given, so each coordinate gets a copy of the full
        // amount.
        int64_t budget = most;
        CoordPath path;
        return summaries_.Resolve(c, height, angle, static_cast<float>(v), path, budget) ? double{path.end}
                                                                                           : otherwise;
    };
    return {asWalked(Coord::X, s.heading, s.x, after.x), asWalked(Coord::Y, s.heading, s.y, after.y),
            asWalked(Coord::Z, s.pitch, s.z, after.z), after.heading, after.pitch};
}

// One lookup for each quantity, with positions added in double precision. height must be below the
// number of levels the tables were built for.
WorkForesight::Start WorkForesight::After(size_t height, const Start& s) const
{
    const Plane& plane = Heading(height, s.heading);
    return {s.x + plane.x.delta, s.y + plane.y.delta, s.z + Pitch(height, s.pitch).delta,
            headingAfter_[height * kAngleCount + s.heading], pitchAfter_[height * kAngleCount + s.pitch]};
}
