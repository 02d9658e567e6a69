// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/walk/walk_program.h"

#include <cmath>

#include "engine/camera/projection.h"
#include "platform/float_ops.h"

namespace {

// Tables are 1.4 KB each; past this many different runs of turns the rest are
// read character by character.
constexpr size_t kMaxTables = 4096;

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
    static const struct Trig {
        double cosine[kAngleCount], sine[kAngleCount];
        Trig()
        {
            for (int i = 0; i < kAngleCount; ++i) {
                const double radians = AngleOf(i) * projection::kDegToRad;
                cosine[i] = std::cos(radians);
                sine[i] = std::sin(radians);
            }
        }
    } trig;
    for (int i = 0; i < kAngleCount; ++i) {
        dx[i] = trig.cosine[i] * step;
        dy[i] = trig.sine[i] * step;
    }

    // The runs point into the tables' own storage, which stays where it is
    // when tables_ grows.
    tables_.emplace_back(Identity());

    size_t begin = 0;
    for (size_t i = 0; i <= word_.size(); ++i) {
        if (i < word_.size() && word_[i] != 'F') continue;
        std::string headingTurns, pitchTurns;
        for (size_t k = begin; k < i; ++k) (word_[k] == '+' || word_[k] == '-' ? headingTurns : pitchTurns) += word_[k];
        Run run{Tabulate(headingTurns, true), Tabulate(pitchTurns, false), begin, i, false};
        if (run.heading == nullptr || run.pitch == nullptr) {
            run.heading = run.pitch = tables_[0].data();
            run.interpreted = true;  // read character by character instead
            ++interpreted_;
        }
        runs_.push_back(run);
        begin = i + 1;
    }
}

const std::vector<uint16_t>& WalkProgram::Identity()
{
    static const std::vector<uint16_t> identity = [] {
        std::vector<uint16_t> table(kAngleCount);
        for (int i = 0; i < kAngleCount; ++i) table[i] = static_cast<uint16_t>(i);
        return table;
    }();
    return identity;
}

// The table for a run of turns of one kind, or null when no more tables may
// be made.
const uint16_t* WalkProgram::Tabulate(const std::string& turns, bool forHeading)
{
    if (turns.empty()) return tables_[0].data();
    const std::string key = (forHeading ? "h" : "p") + turns;
    const auto known = tabulated_.find(key);
    if (known != tabulated_.end()) return tables_[known->second].data();
    if (tables_.size() > kMaxTables) return nullptr;
    // A turn at a time over all angles: a plain loop per turn, which costs a
    // preset-sized drawing little.
    int32_t angles[kAngleCount];
    for (int i = 0; i < kAngleCount; ++i) angles[i] = AngleOf(i);
    for (char c : turns) {
        const int32_t by = c == '+' || c == '-' ? alpha_ : beta_;
        if (c == '+' || c == '/') {
            for (int32_t& a : angles) a = fp::WrapAdd(a, by) % 360;
        } else {
            for (int32_t& a : angles) a = fp::WrapSub(a, by) % 360;
        }
    }
    std::vector<uint16_t> table(kAngleCount);
    for (int i = 0; i < kAngleCount; ++i) table[i] = static_cast<uint16_t>(AngleIndex(angles[i]));
    tabulated_.emplace(key, tables_.size());
    tables_.push_back(std::move(table));
    return tables_.back().data();
}

void WalkProgram::Interpret(const Run& run, int& heading, int& pitch) const
{
    int32_t h = AngleOf(heading), p = AngleOf(pitch);
    for (size_t k = run.begin; k < run.end; ++k) ApplyTurn(word_[k], alpha_, beta_, h, p);
    heading = AngleIndex(h);
    pitch = AngleIndex(p);
}
