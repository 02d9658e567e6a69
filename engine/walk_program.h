#pragma once
// The word compiled for the walk: the moves, and between every two moves the
// turns the word makes there, as tables from angle to angle. Angles are held
// as indices (degrees + 359), since they stay strictly between -360 and 360.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kAngleCount = 719;

inline int AngleIndex(int32_t degrees) { return degrees + 359; }
inline int32_t AngleOf(int index) { return index - 359; }

class WalkProgram {
public:
    // `word` holds only command characters.
    WalkProgram(const char* word, int32_t alpha, int32_t beta, double step);

    size_t Moves() const { return moves_; }

    // The turns before move j (j < Moves()), or after the last move
    // (j == Moves()).
    void Turn(size_t j, int& heading, int& pitch) const
    {
        const Run& run = runs_[j];
        if (run.headingTable >= 0) heading = tables_[run.headingTable][heading];
        if (run.pitchTable >= 0) pitch = tables_[run.pitchTable][pitch];
        if (run.interpreted) Interpret(run, heading, pitch);
    }

    // One move's change of x and y for a heading, cos and sin of it times the
    // step; dx also gives the change of z for a pitch.
    double dx[kAngleCount], dy[kAngleCount];

private:
    struct Run {
        size_t begin = 0, end = 0;  // the turn characters in the word
        int headingTable = -1, pitchTable = -1;
        bool interpreted = false;   // too many distinct runs to tabulate
    };
    void Interpret(const Run& run, int& heading, int& pitch) const;
    int Tabulate(const std::string& turns, bool forHeading);

    std::string word_;
    int32_t alpha_, beta_;
    size_t moves_ = 0;
    std::vector<Run> runs_;
    std::vector<std::vector<uint16_t>> tables_;
    std::vector<std::string> tabulated_;  // the turn strings behind tables_
};
