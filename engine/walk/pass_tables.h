// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole passes of the walk in whole float spacings. While a coordinate
// stays in its binade every move adds a fixed number of steps of the
// binade's grid (float_grid.h), so a subtree of s levels (moves^s moves)
// started at a given angle moves it by the same steps wherever it starts in
// that binade: a table of where each move ends, as an offset of the float's
// bits from the start, serves every start that keeps the subtree inside the
// binade. A block's positions are then the start's bits plus the offsets:
// integer loops with no chain between the moves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/walk/walk_program.h"

// Offsets of the bits after each move of the subtree, and the lowest and
// highest index they reach: a start index i may use it when i + floor >= 0
// and i + hi < 2^23. `floor` is one lower where a move comes down by more
// than a quarter step (it could end below the binade). Ties depend on the
// parity of the index: it is part of the key.
struct PassTable {
    bool ok;  // false: some move leaves the binade, or cannot be counted
    int32_t floor, hi;
    std::unique_ptr<int32_t[]> off;
};

class PassTables {
public:
    // Subtrees of at most `capacity` moves.
    PassTables(const WalkProgram& program, size_t capacity);

    size_t MaxHeight() const { return maxHeight_; }
    size_t Size(size_t s) const { return size_[s]; }

    // Whether coordinate c (0 x, 1 y, 2 z), with these bits, may stay in its
    // binade through the subtree of height s started with `angle`, judged
    // from where its moves would take it in real arithmetic, with a margin.
    // A cheap refusal, before any table is looked up: Fit decides exactly.
    bool MayStay(int c, size_t s, int angle, uint32_t bits);

    // The angle (kind 0 the heading, 1 the pitch) right after the last move
    // of a subtree of height s started with `angle`, before the final turns
    // of its passes; and for a leaf pass the angle at each move.
    int Last(int kind, size_t s, int angle) { return InfoOf(kind, s, angle).last; }
    // The same with those final turns made.
    int After(int kind, size_t s, int angle) { return InfoOf(kind, s, angle).after; }
    const uint16_t* Angles(int kind, int angle) { return InfoOf(kind, 1, angle).seq.data(); }

    // The tables of x, y and z for a subtree of height s from a start with
    // these bits; false (the refusal counted) when a coordinate may leave
    // its binade or a table is not there yet.
    bool FitAll(size_t s, int heading, int pitch, const uint32_t bits[3], const PassTable* tables[3]);

    // Moves made from tables earn the credit that making tables spends (in
    // moves' worth), and moves made one by one an eighth: a walk whose
    // coordinates keep leaving their binades soon stops making tables.
    // Told at the end of each fill, of the `moves` it made in all.
    void EndFill(size_t moves);

    // How many of the next subtrees to walk one move at a time without
    // asking. After a refused leaf pass: 1, 3, 7 ... up to 255 after
    // refusals in a row. And asking costs (the keys of a curve that wanders
    // over many binades and angles miss the cache): each try is charged
    // kTryCost moves' worth and earns the moves it makes; while that balance
    // is below zero only one subtree in kProbe is asked for. Counted, never
    // timed, so that every walk of a drawing goes the same way.
    uint32_t SkipsLeft() const { return skip_; }
    // Once the tries have cost this much more than they made, the walk
    // stops asking for good: its coordinates keep leaving their binades.
    bool GivenUp() const { return tries_ < -kGiveUp; }
    void Skipped(uint32_t count) { skip_ -= count; }
    void Refused(bool leaf)
    {
        tries_ -= kTryCost;
        if (leaf) pause_ = pause_ * 2 + 1 > 255 ? 255 : pause_ * 2 + 1;
        skip_ = std::max(leaf ? pause_ : 0u, tries_ < 0 ? kProbe - 1 : 0u);
    }
    void Used(size_t moves)
    {
        tries_ = std::min(tries_ + static_cast<int64_t>(moves) - kTryCost, kTriesMost);
        pause_ = 0;
        skip_ = tries_ < 0 ? kProbe - 1 : 0;
        fromTables_ += moves;
    }

private:
    struct AngleInfo {
        bool made = false;
        int last = 0, after = 0;    // after: with the final turns of its own pass
        std::vector<uint16_t> seq;  // s = 1: each move's angle; s > 1: each child's start angle
    };
    // Where the moves of a subtree take a coordinate, relative to its start,
    // in real arithmetic: the end, and the lowest and highest place reached.
    struct Span {
        bool made = false;
        double delta = 0, lo = 0, hi = 0;
    };
    struct Slot {
        const PassTable* table = nullptr;
        uint8_t asked = 0;
    };
    static constexpr size_t kMaxHeight = 16;
    // The tables kept, at most.
    static constexpr size_t kMostBytes = size_t{16} << 20;

    // The table of coordinate c (0 x, 1 y, 2 z) for a start with these
    // bits, when it keeps the coordinate in its binade; null otherwise, or
    // while it is not worth making.
    const PassTable* Fit(int c, size_t s, int angle, uint32_t bits);
    AngleInfo& Info(int kind, size_t s, int angle);
    const Span& SpanOf(int c, size_t s, int angle);
    Slot* Slots(int c, size_t s, int binade);
    // The same, without a call once made: they are asked for at every pass.
    const AngleInfo& InfoOf(int kind, size_t s, int angle)
    {
        const std::vector<AngleInfo>& angles = info_[kind][s];
        return !angles.empty() && angles[angle].made ? angles[angle] : Info(kind, s, angle);
    }
    const Span& SpanFor(int c, size_t s, int angle)
    {
        const std::vector<Span>& angles = spans_[c][s];
        return !angles.empty() && angles[angle].made ? angles[angle] : SpanOf(c, s, angle);
    }
    Slot* SlotsFor(int c, size_t s, int binade)
    {
        const std::vector<std::unique_ptr<Slot[]>>& binades = slots_[c][s];
        Slot* slots = binades.empty() ? nullptr : binades[static_cast<size_t>(binade)].get();
        return slots != nullptr ? slots : Slots(c, s, binade);
    }
    const PassTable* Make(int c, size_t s, int angle, int binade, int parity);
    const PassTable* Child(int c, size_t s, int angle, int binade, int parity);

    const WalkProgram& program_;
    const size_t moves_;
    size_t maxHeight_ = 0;
    std::vector<size_t> size_;
    double margin_;                                // for the rounding left out of the spans, in a step's worth per move
    std::vector<std::vector<Span>> spans_[3];      // [c][s][angle]
    std::vector<std::vector<AngleInfo>> info_[2];  // [kind][s][angle]
    // [c][s][binade] -> [parity * kAngleCount + angle], made when first used.
    std::vector<std::unique_ptr<Slot[]>> slots_[3][kMaxHeight + 1];
    std::vector<std::unique_ptr<PassTable>> store_;
    size_t bytes_ = 0;
    int64_t credit_ = 1 << 14;
    uint32_t skip_ = 0, pause_ = 0;
    // Measured on engine_bench's drawings: a try that finds its tables
    // costs about as much as a dozen moves of the chain it replaces, where
    // the keys miss the cache; a walk whose tries make fewer moves than
    // that gains nothing by them (11 a try on a curve wandering at 151
    // degrees, 22 to 27 on folded and straight ones).
    static constexpr int64_t kTryCost = 12, kTriesMost = 1 << 16;
    static constexpr uint32_t kProbe = 32;
    static constexpr int64_t kGiveUp = 1 << 13;
    int64_t tries_ = 4096;
    size_t fromTables_ = 0;  // in this fill
};
