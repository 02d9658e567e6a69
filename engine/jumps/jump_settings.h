// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether and when a walk jumps over what draws nothing, and what its jumps
// did: what the engine's users set and read, apart from the walk itself.
#include <cstddef>
#include <cstdint>

enum class JumpMode { Off, Auto, Always };

// The summaries a walk, a fit or a turn's centre keeps, at most.
constexpr size_t kSummaryBytes = size_t{56} << 20;

struct JumpSettings {
    JumpMode mode = JumpMode::Auto;
    // Under Auto, walks of fewer lines go move by move: they take a few
    // milliseconds at most, and the summaries could cost more than they save.
    double fromLines = 1 << 20;
    // Subtrees of at most this many moves that cannot be jumped are walked
    // move by move, without trying their parts.
    uint64_t serialMoves = 1024;
    // The share of the walk's time that trying to jump may cost.
    double tryingShare = 1.0 / 128;
    // The summaries kept, at most.
    size_t memoryLimit = kSummaryBytes;
    // Whether a subtree whose bounded box lies beyond an edge (or on one
    // pixel) is passed by its position chain alone, across binades.
    bool chainPasses = true;
    // The share of the rounding bound of those boxes to trust: 1. Less is
    // unsound, and only for tests that show such a walk is caught.
    double roundingAllowance = 1;
};

// What the last walk's jumps did.
struct JumpStats {
    bool used = false;
    uint64_t tries = 0, jumps = 0;
    uint64_t replays = 0;  // subtrees passed because they were walked before from the same state
    double linesJumped = 0, linesWalked = 0;
    // Subtrees passed by their position chain alone, and their lines (also
    // counted as walked: every move of them was made).
    uint64_t chainPasses = 0;
    double linesChained = 0;
    // Subtrees passed because every pixel they could light was drawn already.
    uint64_t coveredPasses = 0;
    size_t summariesMade = 0, pathsMade = 0, bytes = 0;
    uint64_t tryingWork = 0;  // moves looked at to make summaries and paths
};
