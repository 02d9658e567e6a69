// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jumps/subtree_summaries.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/jumps/start_key.h"
#include "platform/float_ops.h"
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

// std::min and std::max of two floats, the same values, without a branch.
// WebAssembly's engines make a branch of a float select; its vector pmin
// and pmax are those selects exactly, and become one instruction.
#if defined(__wasm_simd128__)
inline float Lower(float a, float b)
{
    return wasm_f32x4_extract_lane(wasm_f32x4_pmin(wasm_f32x4_splat(a), wasm_f32x4_splat(b)), 0);
}
inline float Higher(float a, float b)
{
    return wasm_f32x4_extract_lane(wasm_f32x4_pmax(wasm_f32x4_splat(a), wasm_f32x4_splat(b)), 0);
}
#else
inline float Lower(float a, float b) { return std::min(a, b); }
inline float Higher(float a, float b) { return std::max(a, b); }
#endif

constexpr size_t kFirstSummarySlots = size_t{1} << 10;
constexpr size_t kFirstPathSlots = size_t{1} << 10, kMaxPathSlots = size_t{1} << 17;
// Far beyond any range a binade's 2^23 indices allow: sums are checked
// against it before they could overflow.
constexpr int64_t kWide = int64_t{1} << 24;

uint64_t SummaryKey(Coord c, size_t height, int angle, int binade, int parity)
{
    return (uint64_t{static_cast<uint32_t>(c) + 1} << 56) | (uint64_t{height} << 32) |
           (static_cast<uint64_t>(binade) << 12) | (static_cast<uint64_t>(angle) << 1) | static_cast<uint64_t>(parity);
}

uint64_t PathKey(Coord c, size_t height, int angle, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (uint64_t{static_cast<uint32_t>(c) + 1} << 54) | (uint64_t{height} << 42) |
           (uint64_t{static_cast<uint32_t>(angle)} << 32) | bits;
}

}  // namespace

SubtreeSummaries::SubtreeSummaries(const WalkProgram& program, size_t levels, size_t memoryLimit)
    : program_(program), moves_(program.Moves()), tabulated_(program.Tabulated()),
      maxSummaries_(std::max(kFirstSummarySlots, memoryLimit / sizeof(Keyed))),
      after_{std::vector<uint16_t>((levels + 1) * kAngleCount, kNotYet),
             std::vector<uint16_t>((levels + 1) * kAngleCount, kNotYet)},
      atLast_{std::vector<uint16_t>((levels + 1) * kAngleCount, kNotYet),
              std::vector<uint16_t>((levels + 1) * kAngleCount, kNotYet)},
      deltasAt_{std::vector<int32_t>(kAngleCount, -1), std::vector<int32_t>(kAngleCount, -1),
                std::vector<int32_t>(kAngleCount, -1)}
{
    if (tabulated_) {
        for (size_t j = 0; j <= moves_; ++j) {
            turnTables_[0].push_back(program.TurnTable(j, false));
            turnTables_[1].push_back(program.TurnTable(j, true));
        }
    }
}

// Height 0 is one move: it turns nothing. The heading and the pitch run
// independently, each through the turns of its own kind.
int SubtreeSummaries::AfterMade(Coord c, size_t height, int angle)
{
    uint16_t& known = after_[c == Coord::Z][height * kAngleCount + angle];
    work_ += moves_;
    int a = angle;
    for (size_t j = 0; j < moves_; ++j) a = After(c, height - 1, TurnBefore(c, j, a));
    a = TurnBefore(c, moves_, a);
    known = static_cast<uint16_t>(a);
    return a;
}

int SubtreeSummaries::AtLastMove(Coord c, size_t height, int angle)
{
    if (height == 0) return angle;
    uint16_t& known = atLast_[c == Coord::Z][height * kAngleCount + angle];
    if (known != kNotYet) return known;
    work_ += moves_;
    int a = angle;
    for (size_t j = 0; j + 1 < moves_; ++j) a = After(c, height - 1, TurnBefore(c, j, a));
    a = AtLastMove(c, height - 1, TurnBefore(c, moves_ - 1, a));
    known = static_cast<uint16_t>(a);
    return a;
}

size_t SubtreeSummaries::Bytes() const
{
    return summaries_.size() * sizeof(Keyed) + paths_.size() * sizeof(KeptPath) +
           4 * after_[0].size() * sizeof(uint16_t);
}

int SubtreeSummaries::TurnBefore(Coord c, size_t j, int angle) const
{
    int heading = angle, pitch = angle;
    // By the tables alone where they tell all, so that the angles need not
    // be kept in memory for a call.
    if (tabulated_)
        program_.TurnByTables(j, heading, pitch);
    else
        program_.Turn(j, heading, pitch);
    return c == Coord::Z ? pitch : heading;
}

// Nearly always kept: looked for without a call, made where not.
inline SubtreeSummaries::Summary SubtreeSummaries::Get(Coord c, size_t height, int angle, int binade, int parity,
                                                       int64_t& budget)
{
    const uint64_t key = SummaryKey(c, height, angle, binade, parity);
    const Summary* kept = Find(key);
    return kept != nullptr ? *kept : Made(c, height, angle, binade, parity, key, budget);
}

inline const SubtreeSummaries::Summary* SubtreeSummaries::Find(uint64_t key) const
{
    if (summaries_.empty()) return nullptr;
    const size_t mask = summaries_.size() - 1;
    for (size_t i = Spread(key) & mask; summaries_[i].key != 0; i = (i + 1) & mask) {
        if (summaries_[i].key == key) return &summaries_[i].summary;
    }
    return nullptr;
}

SubtreeSummaries::Summary SubtreeSummaries::Made(Coord c, size_t height, int angle, int binade, int parity,
                                                 uint64_t key, int64_t& budget)
{
    const Summary s = Compute(c, height, angle, binade, parity, budget);
    if (budget >= 0) Keep(key, s);  // else cut short: not known either way
    return s;
}

void SubtreeSummaries::Keep(uint64_t key, const Summary& s)
{
    if (2 * (known_ + 1) > summaries_.size()) {
        if (2 * summaries_.size() > maxSummaries_) {
            // Full: start again rather than grow past the limit.
            std::fill(summaries_.begin(), summaries_.end(), Keyed{0, {}});
            known_ = 0;
            ++begun_;
            recent_[0].key = recent_[1].key = 0;
        } else {
            std::vector<Keyed> old(std::max(kFirstSummarySlots, 2 * summaries_.size()), Keyed{0, {}});
            old.swap(summaries_);
            const size_t mask = summaries_.size() - 1;
            for (const Keyed& e : old) {
                if (e.key == 0) continue;
                size_t i = Spread(e.key) & mask;
                while (summaries_[i].key != 0) i = (i + 1) & mask;
                summaries_[i] = e;
            }
        }
    }
    const size_t mask = summaries_.size() - 1;
    size_t i = Spread(key) & mask;
    while (summaries_[i].key != 0) i = (i + 1) & mask;
    summaries_[i] = {key, s};
    ++known_;
}

SubtreeSummaries::Summary SubtreeSummaries::Compute(Coord c, size_t height, int angle, int binade, int parity,
                                                    int64_t& budget)
{
    ++made_;
    if (--budget < 0) return {0, 0, 0, 0, 0, false};
    work_ += height == 0 ? 1 : moves_;
    if (height == 0) {
        const grid::GridMove m = grid::MoveInSteps(Delta(c, angle), binade, parity);
        if (!m.valid) return {0, 0, 0, 0, 0, false};
        return {m.steps, m.steps, m.steps, m.steps, m.comesFromAbove ? m.steps - 1 : m.steps, true};
    }
    int a = angle;
    int64_t offset = 0, lo = INT64_MAX, hi = INT64_MIN, floor = INT64_MAX, first = 0;
    // The last child of each parity: a run of moves without turns asks for
    // the same two again and again. Held only while the table is not begun
    // again, where looking it up would have made it anew.
    struct Last {
        int angle;
        Summary summary;
    } last[2] = {{-1, {}}, {-1, {}}};
    const size_t begun = begun_;
    const PartTurns turns = TurnsOfParts(c, height);
    for (size_t j = 0; j < moves_; ++j) {
        a = TurnBeforePart(turns, c, j, a);
        // The child starts at index start + offset: its parity follows.
        const int childParity = static_cast<int>((parity + offset) & 1);
        Last& known = last[childParity];
        if (known.angle != a || begun_ != begun) {
            known = {a, Get(c, height - 1, a, binade, childParity, budget)};
            if (begun_ != begun) known.angle = -1;
        }
        const Summary& child = known.summary;
        if (!child.known) return {0, 0, 0, 0, 0, false};
        if (j == 0) first = child.first;
        lo = std::min(lo, offset + child.lo);
        hi = std::max(hi, offset + child.hi);
        floor = std::min(floor, offset + child.floor);
        offset += child.delta;
        if (hi - floor >= kWide || offset >= kWide || offset <= -kWide) return {0, 0, 0, 0, 0, false};
        a = AfterPart(turns, c, height, a);
    }
    return {static_cast<int32_t>(offset), static_cast<int32_t>(lo),    static_cast<int32_t>(hi),
            static_cast<int32_t>(first),  static_cast<int32_t>(floor), true};
}

bool SubtreeSummaries::Fits(grid::Place p, const Summary& s) const
{
    if (!s.known) return false;
    if (p.binade == grid::kZeroBinade) return true;
    return int64_t{p.index} + s.floor >= 0 && int64_t{p.index} + s.hi <= grid::kIndexCount - 1;
}

bool SubtreeSummaries::Resolve(Coord c, size_t height, int angle, float v, CoordPath& out, int64_t& budget)
{
    return ResolveHere(c, height, angle, v, out, budget);
}

// Clang (the page's compiler) would fold the loop that puts a path together
// into the resolving, so that every part covered cost a call; made part of
// that loop instead, with the loop called for what no summary covers, the
// recursion runs through the loop alone. GCC does as well on its own.
#if defined(__clang__)
#define FRACTAL_IN_THE_LOOP inline __attribute__((always_inline))
#define FRACTAL_THE_LOOP __attribute__((noinline))
#else
#define FRACTAL_IN_THE_LOOP inline
#define FRACTAL_THE_LOOP
#endif

FRACTAL_IN_THE_LOOP bool SubtreeSummaries::ResolveHere(Coord c, size_t height, int angle, float v, CoordPath& out,
                                                       int64_t& budget)
{
    if (budget < 0) return false;
    // One move is made rather than looked up: that is cheaper than any
    // table, and what a summary of it would give.
    if (height == 0) return Move(c, angle, v, out);
    const grid::Place p = grid::Locate(v);
    if (p.binade != grid::kNoBinade) {
        // As Get, written out: through Get, GCC's walk takes a tenth longer.
        const uint64_t key = SummaryKey(c, height, angle, p.binade, p.index & 1);
        // A run of moves asks for the same two again and again, one for each
        // parity.
        Recent& recent = recent_[p.index & 1];
        Summary s;
        if (recent.key == key) {
            s = recent.summary;
        } else {
            const Summary* kept = Find(key);
            if (kept != nullptr) {
                s = *kept;
                recent = {key, s};
            } else {
                s = Made(c, height, angle, p.binade, p.index & 1, key, budget);
            }
        }
        if (budget < 0) return false;
        if (Fits(p, s)) {
            const float a = grid::ValueAt(p.binade, p.index + s.lo), b = grid::ValueAt(p.binade, p.index + s.hi);
            // In a negative binade a higher index is a lower value.
            out = {grid::ValueAt(p.binade, p.index + s.delta), Lower(a, b), Higher(a, b),
                   grid::ValueAt(p.binade, p.index + s.first)};
            return true;
        }
    }
    return PutTogether(c, height, angle, v, out, budget);
}

FRACTAL_THE_LOOP bool SubtreeSummaries::PutTogether(Coord c, size_t height, int angle, float v, CoordPath& out,
                                                    int64_t& budget)
{
    const uint64_t key = PathKey(c, height, angle, v);
    const bool kept = height >= kPathsKeptFrom;
    if (kept && !paths_.empty()) {
        const KeptPath& path = paths_[Spread(key) & (paths_.size() - 1)];
        if (path.key == key) {
            out = path.path;
            return path.ok;
        }
    }
    if (--budget < 0) return false;
    work_ += moves_;
    if (height == 1) return PutMovesTogether(c, angle, v, out, budget);
    int a = angle;
    const PartTurns turns = TurnsOfParts(c, height);
    CoordPath path{v, v, v, v};
    for (size_t j = 0; j < moves_; ++j) {
        a = TurnBeforePart(turns, c, j, a);
        CoordPath child;
        if (--budget < 0) return false;  // each child costs about what a path does
        if (!ResolveHere(c, height - 1, a, path.end, child, budget)) {
            if (kept && budget >= 0) KeepPath(key, {}, false);  // an overflow, not a lack of budget
            return false;
        }
        if (j == 0) {
            path = child;
        } else {
            path = {child.end, Lower(path.lo, child.lo), Higher(path.hi, child.hi), path.first};
        }
        a = AfterPart(turns, c, height, a);
    }
    out = path;
    if (kept) KeepPath(key, out, true);
    return true;
}

// Most paths put together are of single moves, one height up: made in a
// loop of their own, as the walk makes them.
bool SubtreeSummaries::PutMovesTogether(Coord c, int angle, float v, CoordPath& out, int64_t& budget)
{
    if (moves_ == 0) {
        out = {v, v, v, v};
        return true;
    }
    int64_t left = budget;  // not through the reference at every move
    const double* delta = MoveDeltas(c, angle);
    float at = v;
    if (--left < 0 || !Step(delta[0], at)) {
        budget = left;
        return false;
    }
    float lo = at, hi = at;
    const float first = at;
    for (size_t j = 1; j < moves_; ++j) {
        if (--left < 0 || !Step(delta[j], at)) {
            budget = left;
            return false;
        }
        lo = Lower(lo, at);
        hi = Higher(hi, at);
    }
    budget = left;
    out = {at, lo, hi, first};
    return true;
}

int32_t SubtreeSummaries::MoveDeltasMade(Coord c, int angle)
{
    const auto at = static_cast<int32_t>(moveDeltas_.size());
    int a = angle;
    for (size_t j = 0; j < moves_; ++j) {
        a = TurnBefore(c, j, a);
        moveDeltas_.push_back(Delta(c, a));
    }
    deltasAt_[static_cast<size_t>(c)][static_cast<size_t>(angle)] = at;
    return at;
}

bool SubtreeSummaries::Step(double delta, float& v)
{
    const double next = delta + double{v};
    if (!(std::fabs(next) < fp::kSingleOverflowEdge)) return false;
    v = static_cast<float>(next);
    return true;
}

bool SubtreeSummaries::Move(Coord c, int angle, float v, CoordPath& out) const
{
    if (!Step(Deltas(c)[angle], v)) return false;
    out = {v, v, v, v};
    return true;
}

void SubtreeSummaries::KeepPath(uint64_t key, const CoordPath& path, bool ok)
{
    if (paths_.empty()) paths_.assign(kFirstPathSlots, KeptPath{0, {}, false});
    if (2 * pathsKept_ >= paths_.size() && paths_.size() < kMaxPathSlots) {
        std::vector<KeptPath> old(std::min(4 * paths_.size(), kMaxPathSlots), KeptPath{0, {}, false});
        old.swap(paths_);
        pathsKept_ = 0;
        for (const KeptPath& o : old) {
            if (o.key == 0) continue;
            KeptPath& slot = paths_[Spread(o.key) & (paths_.size() - 1)];
            if (slot.key == 0) ++pathsKept_;
            slot = o;
        }
    }
    KeptPath& slot = paths_[Spread(key) & (paths_.size() - 1)];
    if (slot.key == 0) ++pathsKept_;
    slot = {key, path, ok};
    ++pathsMade_;
}
