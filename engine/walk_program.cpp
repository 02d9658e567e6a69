/*
 * Compiles a word into runs of turns between moves, with angles held as indices. The constructor
 * works out the step for each angle, cuts the word at every F and asks Tabulate for one table per
 * kind of turn, shared by runs with equal turns. Where the table limit is reached, Interpret reads
 * the run's characters instead.
 */
#include "engine/walk_program.h"

#include <cmath>

#include "engine/projection.h"
#include "platform/float_ops.h"

namespace {

// More distinct turn sequences than this are read character by character
// instead of costing a table each.
constexpr size_t kMaxTables = 256;

// The remainder keeps the sign of the dividend, so a turned angle stays within -359 to 359, the
// range AngleIndex maps: 350 plus 20 gives 10, -350 minus 20 gives -10.
void ApplyTurn(char c, int32_t alpha, int32_t beta, int32_t& heading, int32_t& pitch)
{
    switch (c) {
    case '+': heading = fp::WrapAdd(heading, alpha) % 360; break;
    case '-': heading = fp::WrapSub(heading, alpha) % 360; break;
    case '/': pitch = fp::WrapAdd(pitch, beta) % 360; break;
    case '*': pitch = fp::WrapSub(pitch, beta) % 360; break;
    default: break;
    }
}

}  // namespace

WalkProgram::WalkProgram(const char* word, int32_t alpha, int32_t beta, double step)
    : word_(word), alpha_(alpha), beta_(beta)
{
    for (int i = 0; i < kAngleCount; ++i) {
        const double radians = AngleOf(i) * projection::kDegToRad;
        dx[i] = std::cos(radians) * step;
        dy[i] = std::sin(radians) * step;
    }

    size_t begin = 0;
    // The pass at i == size() closes the last run, even an empty one, so runs outnumber moves by
    // one: F+F gives [0,0), [1,2) and [3,3), and two moves.
    for (size_t i = 0; i <= word_.size(); ++i) {
        if (i < word_.size() && word_[i] != 'F') continue;
        Run run;
        run.begin = begin;
        run.end = i;
        std::string headingTurns, pitchTurns;
        for (size_t k = begin; k < i; ++k) {
            const char c = word_[k];
            (c == '+' || c == '-' ? headingTurns : pitchTurns) += c;
        }
        const size_t before = tables_.size();
        if (!headingTurns.empty()) run.headingTable = Tabulate(headingTurns, true);
        if (!pitchTurns.empty()) run.pitchTable = Tabulate(pitchTurns, false);
        // Both kinds fall back together, since Turn would otherwise apply the remaining table and
        // then interpret the same turns again. A table just added for this run is dropped, as no
        // other run uses it.
        if (run.headingTable == -2 || run.pitchTable == -2) {
            tables_.resize(before);
            tabulated_.resize(before);
            run.headingTable = run.pitchTable = -1;
            run.interpreted = true;
        }
        runs_.push_back(run);
        begin = i + 1;
    }
    moves_ = runs_.size() - 1;
}

// The index of the table for a run of turns of one kind, -2 when no more
// tables may be made.
int WalkProgram::Tabulate(const std::string& turns, bool forHeading)
{
    const std::string key = (forHeading ? "h" : "p") + turns;
    for (size_t t = 0; t < tabulated_.size(); ++t)
        if (tabulated_[t] == key) return static_cast<int>(t);
    if (tables_.size() >= kMaxTables) return -2;
    // With alpha 90, the turns ++ take index 359 (0 degrees) to 539 (180 degrees).
    std::vector<uint16_t> table(kAngleCount);
    for (int i = 0; i < kAngleCount; ++i) {
        int32_t heading = AngleOf(i), pitch = AngleOf(i);
        for (char c : turns) ApplyTurn(c, alpha_, beta_, heading, pitch);
        table[i] = static_cast<uint16_t>(AngleIndex(forHeading ? heading : pitch));
    }
    tables_.push_back(std::move(table));
    tabulated_.push_back(key);
    return static_cast<int>(tables_.size() - 1);
}

void WalkProgram::Interpret(const Run& run, int& heading, int& pitch) const
{
    int32_t h = AngleOf(heading), p = AngleOf(pitch);
    for (size_t k = run.begin; k < run.end; ++k) ApplyTurn(word_[k], alpha_, beta_, h, p);
    heading = AngleIndex(h);
    pitch = AngleIndex(p);
}
