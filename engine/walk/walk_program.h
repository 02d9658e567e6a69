// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word compiled for the walk: the moves, and before each move (and after
// the last) the turns the word makes there, as tables from angle to angle.
// Angles are held as indices (degrees + 359), since they stay strictly
// between -360 and 360.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

constexpr int kAngleCount = 719;

inline int AngleIndex(int32_t degrees) { return degrees + 359; }
inline int32_t AngleOf(int index) { return index - 359; }

class WalkProgram {
public:
    // `word` holds only command characters.
    WalkProgram(const char* word, int32_t alpha, int32_t beta, double step);

    size_t Moves() const { return runs_.size() - 1; }

    // The turns before move j (j < Moves()), or after the last move
    // (j == Moves()).
    void Turn(size_t j, int& heading, int& pitch) const
    {
        TurnByTables(j, heading, pitch);
        if (runs_[j].interpreted) Interpret(runs_[j], heading, pitch);
    }

    // Whether every run of turns has its tables; then TurnByTables does all
    // that Turn does, without a call.
    bool Tabulated() const { return interpreted_ == 0; }
    void TurnByTables(size_t j, int& heading, int& pitch) const
    {
        const Run& run = runs_[j];
        heading = run.heading[heading];
        pitch = run.pitch[pitch];
    }

    // Where Tabulated(): the table that turns before move j (or after the
    // last) take the heading, or the pitch, by.
    const uint16_t* TurnTable(size_t j, bool pitch) const { return pitch ? runs_[j].pitch : runs_[j].heading; }

    // One move's change of x and y for a heading: cos and sin of it times
    // the step. dx also gives the change of z for a pitch.
    double dx[kAngleCount], dy[kAngleCount];

private:
    struct Run {
        const uint16_t* heading;
        const uint16_t* pitch;
        size_t begin, end;  // its characters in the word
        bool interpreted;
    };
    void Interpret(const Run& run, int& heading, int& pitch) const;
    const uint16_t* Tabulate(const std::string& turns, bool forHeading);
    static const std::vector<uint16_t>& Identity();

    std::string word_;
    int32_t alpha_, beta_;
    std::vector<Run> runs_;
    size_t interpreted_ = 0;                             // runs read character by character
    std::vector<std::vector<uint16_t>> tables_;          // [0] is the identity
    std::unordered_map<std::string, size_t> tabulated_;  // turns -> table
};
