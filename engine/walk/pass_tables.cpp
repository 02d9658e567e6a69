// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/pass_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/walk/float_grid.h"

// Finds tables that give a whole subtree's moves as offsets on the float grid, for one coordinate
// each. FitAll first has MayStay rule out, by plain sums, subtrees likely to leave a binade, then
// Fit looks up a table by height, angle, binade and index parity, or has Make build it from tables
// one height down. Making spends credit_, which EndFill earns back. Heights are bounded by the
// capacity: 3 moves and a capacity of 100 allow at most height 4, with 81 moves.
PassTables::PassTables(const WalkProgram& program, size_t capacity) : program_(program), moves_(program.Moves())
{
    size_.push_back(1);
    if (moves_ == 1) {
        size_.push_back(1);
        maxHeight_ = 1;
    }
    while (moves_ > 1 && maxHeight_ < kMaxHeight && size_.back() * moves_ <= capacity) {
        size_.push_back(size_.back() * moves_);
        ++maxHeight_;
    }
    margin_ = std::fabs(program.dx[AngleIndex(0)]) * 0x1p-10;
    for (auto& kind : info_) kind.resize(maxHeight_ + 1);
    for (auto& c : spans_) c.resize(maxHeight_ + 1);
}

// Sums the moves in double precision and keeps the extremes reached, the start's 0 included: moves
// of +1 and -2 give delta -1, lo -1 and hi 1. The recursion touches only lower heights' vectors,
// so span stays valid.
const PassTables::Span& PassTables::SpanOf(int c, size_t s, int angle)
{
    std::vector<Span>& angles = spans_[c][s];
    if (angles.empty()) angles.resize(kAngleCount);
    Span& span = angles[angle];
    if (span.made) return span;
    const std::vector<uint16_t>& seq = Info(c == 2 ? 1 : 0, s, angle).seq;
    double off = 0, lo = 0, hi = 0;
    for (size_t j = 0; j < moves_; ++j) {
        if (s == 1) {
            off += c == 1 ? program_.dy[seq[j]] : program_.dx[seq[j]];
            lo = std::min(lo, off), hi = std::max(hi, off);
        } else {
            const Span& child = SpanOf(c, s - 1, seq[j]);
            lo = std::min(lo, off + child.lo), hi = std::max(hi, off + child.hi);
            off += child.delta;
        }
    }
    span = {true, off, lo, hi};
    return span;
}

// Margin aside, 5 in the binade [4, 8) passes with lo -0.5 and hi 2, but not with hi 3, which
// reaches 8. The margin grows with the number of moves, as the rounding left out of the sums can.
bool PassTables::MayStay(int c, size_t s, int angle, uint32_t bits)
{
    const uint32_t exponent = bits & 0x7F800000u;
    if (exponent == 0 || exponent == 0x7F800000u) return false;
    const Span& span = SpanFor(c, s, angle);
    const uint32_t magnitudeBits = bits & 0x7FFFFFFFu;
    float lowerFloat, magnitudeFloat;
    std::memcpy(&lowerFloat, &exponent, sizeof lowerFloat);
    std::memcpy(&magnitudeFloat, &magnitudeBits, sizeof magnitudeFloat);
    const double lower = lowerFloat, magnitude = magnitudeFloat;
    const double margin = margin_ * static_cast<double>(size_[s]);
    // In a negative binade the magnitude moves against the value.
    const double down = (bits >> 31) != 0 ? span.hi : -span.lo, up = (bits >> 31) != 0 ? -span.lo : span.hi;
    return magnitude - down - margin >= lower && magnitude + up + margin < 2 * lower;
}

// seq[j] is the angle after turn j: the one move j goes by at height 1, and the one child j starts
// from above that.
PassTables::AngleInfo& PassTables::Info(int kind, size_t s, int angle)
{
    std::vector<AngleInfo>& angles = info_[kind][s];
    if (angles.empty()) angles.resize(kAngleCount);
    AngleInfo& info = angles[angle];
    if (info.made) return info;
    auto turn = [&](size_t j, int a) {
        int heading = a, pitch = a;
        program_.Turn(j, heading, pitch);
        return kind == 0 ? heading : pitch;
    };
    info.seq.resize(moves_);
    int a = angle;
    for (size_t j = 0; j < moves_; ++j) {
        a = turn(j, a);
        info.seq[j] = static_cast<uint16_t>(a);
        if (s > 1) {
            const AngleInfo& child = Info(kind, s - 1, a);
            if (j + 1 == moves_) info.last = child.last;
            a = child.after;
        }
    }
    if (s == 1) info.last = a;
    info.after = turn(moves_, a);
    info.made = true;
    return info;
}

PassTables::Slot* PassTables::Slots(int c, size_t s, int binade)
{
    std::vector<std::unique_ptr<Slot[]>>& binades = slots_[c][s];
    if (binades.empty()) binades.resize(grid::kBinadeCount);
    std::unique_ptr<Slot[]>& slots = binades[static_cast<size_t>(binade)];
    if (!slots) {
        slots.reset(new Slot[2 * kAngleCount]());
        bytes_ += 2 * kAngleCount * sizeof(Slot);
    }
    return slots.get();
}

const PassTable* PassTables::Fit(int c, size_t s, int angle, uint32_t bits)
{
    const uint32_t exponent = (bits >> 23) & 0xFF;
    if (exponent == 0 || exponent == 0xFF) return nullptr;
    const int binade = static_cast<int>((bits >> 31) * 256 + exponent);
    const int32_t index = static_cast<int32_t>(bits & 0x7FFFFF);
    // Past the bound nothing new is kept, not even the slots of a binade.
    if (bytes_ >= kMostBytes && (slots_[c][s].empty() || !slots_[c][s][static_cast<size_t>(binade)])) return nullptr;
    Slot& slot = SlotsFor(c, s, binade)[(index & 1) * kAngleCount + angle];
    const PassTable* t = slot.table;
    if (t == nullptr) {
        // Made when asked for a second time: many are asked for once only.
        if (slot.asked == 0 || credit_ <= 0 || bytes_ >= kMostBytes) {
            slot.asked = 1;
            return nullptr;
        }
        t = Make(c, s, angle, binade, index & 1);
    }
    // floor and hi bound the index all along the way, not just at the end: from index 10, a floor
    // of -12 is refused even if the last offset is 0.
    if (!t->ok || index + t->floor < 0 || index + t->hi >= grid::kIndexCount) return nullptr;
    return t;
}

bool PassTables::FitAll(size_t s, int heading, int pitch, const uint32_t bits[3], const PassTable* tables[3])
{
    const int angle[3] = {heading, heading, pitch};
    // All three spans are tried before any table is asked for, so a subtree that one coordinate
    // rules out here causes no making for the others.
    for (int c = 0; c < 3; ++c) {
        if (!MayStay(c, s, angle[c], bits[c])) {
            Refused(s == 1);
            return false;
        }
    }
    for (int c = 0; c < 3; ++c) {
        tables[c] = Fit(c, s, angle[c], bits[c]);
        if (tables[c] == nullptr) {
            Refused(s == 1);
            return false;
        }
    }
    return true;
}

// Makes a missing child at once, without the second request, credit or memory bound that Fit asks
// for, as the parent cannot be finished without it.
const PassTable* PassTables::Child(int c, size_t s, int angle, int binade, int parity)
{
    const Slot& slot = SlotsFor(c, s, binade)[parity * kAngleCount + angle];
    return slot.table != nullptr ? slot.table : Make(c, s, angle, binade, parity);
}

const PassTable* PassTables::Make(int c, size_t s, int angle, int binade, int parity)
{
    const size_t size = size_[s];
    credit_ -= static_cast<int64_t>(size * (s == 1 ? 4 : 1) + 64);
    auto t = std::make_unique<PassTable>();
    t->off.reset(new int32_t[size]);
    const std::vector<uint16_t>& seq = Info(c == 2 ? 1 : 0, s, angle).seq;
    int64_t off = 0, floor = 0, hi = 0;
    bool ok = binade != grid::kZeroBinade && binade != grid::kNoBinade;
    size_t at = 0;
    for (size_t j = 0; ok && j < moves_; ++j) {
        // A tie rounds by the parity of the index reached so far: an odd start and an offset of -3
        // give an even one.
        const int parityHere = static_cast<int>((parity + off) & 1);
        if (s == 1) {
            const double d = c == 1 ? program_.dy[seq[j]] : program_.dx[seq[j]];
            const grid::GridMove m = grid::MoveInSteps(d, binade, parityHere);
            if (!m.valid) {
                ok = false;
                break;
            }
            off += m.steps;
            // A move from above must not land on index 0, so it counts one lower: at offset -3 the
            // floor is -4, and a start at index 3 is refused while 4 fits.
            floor = std::min(floor, m.comesFromAbove ? off - 1 : off);
            hi = std::max(hi, off);
            t->off[at++] = static_cast<int32_t>(off);
        } else {
            const PassTable* child = Child(c, s - 1, seq[j], binade, parityHere);
            if (!child->ok) {
                ok = false;
                break;
            }
            floor = std::min(floor, off + child->floor);
            hi = std::max(hi, off + child->hi);
            const size_t childSize = size_[s - 1];
            for (size_t i = 0; i < childSize; ++i) t->off[at++] = static_cast<int32_t>(off + child->off[i]);
            off += child->off[childSize - 1];
        }
        // A range as wide as the binade fits no start index, and stopping here keeps the offsets
        // well within 32 bits.
        if (off >= grid::kIndexCount || off <= -grid::kIndexCount || hi - floor >= grid::kIndexCount) ok = false;
    }
    t->ok = ok;
    t->floor = static_cast<int32_t>(floor), t->hi = static_cast<int32_t>(hi);
    // A failed table keeps its slot without its offsets, so later requests are refused at once
    // instead of making it again.
    if (!ok) t->off.reset();
    bytes_ += sizeof(PassTable) + (ok ? size * sizeof(int32_t) : 0);
    Slots(c, s, binade)[parity * kAngleCount + angle].table = t.get();
    store_.push_back(std::move(t));
    return store_.back().get();
}

void PassTables::EndFill(size_t moves)
{
    // A move from a table earns a whole unit and any other an eighth: 1000 moves, 600 of them from
    // tables, earn 650.
    credit_ += static_cast<int64_t>(fromTables_ + (moves - fromTables_) / 8);
    fromTables_ = 0;
}
