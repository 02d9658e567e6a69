// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Roughly how much of the subtrees a walk has still to walk will cost, so
// that a second estimate of the work left can stand beside the walk's own,
// which costs the parts left at what the last ones cost. A part costs where
// it may come onto the area (its lines are walked) or where a coordinate of
// it leaves its binade (no summary passes it whole); any other is jumped for
// next to nothing. A drawing whose last parts are of that kind would
// otherwise seem to have most of its work before it until the very end.
//
// Only the estimate reads it: positions are summed in double precision from
// the moves' steps, not as the walk rounds them, which is close enough to
// sort parts into the two kinds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/walk/walk_program.h"

class WorkForesight {
public:
    // Where a subtree starts: its position and its first angles.
    struct Start {
        double x, y, z;
        int heading, pitch;
    };

    // Tables for subtrees up to `levels - 1` high; none where they would
    // take too long to make (then Known() is false).
    WorkForesight(const WalkProgram& program, size_t levels, const Camera& camera, int width, int height);

    bool Known() const { return known_; }
    // The moves each part of the subtree of `height` from `start` is likely
    // to walk, its turns made as the walk makes them: looked at part by part
    // a few heights down, and below those likely to cost, from random
    // descents to small subtrees (the share of them that stay likely to
    // cost all the way). Bounded by a count of steps, whatever the drawing.
    std::vector<double> PartsWalked(size_t height, Start start);
    // Where the subtree of `height` from `start` ends, its final turns
    // included.
    Start After(size_t height, const Start& start) const;

private:
    // A subtree's change of a coordinate and the range it reaches, relative
    // to its start, by height and first angle.
    struct Reach {
        double delta, lo, hi;
    };
    struct Plane {
        Reach x, y;
    };
    const Plane& Heading(size_t height, int angle) const { return heading_[height * kAngleCount + angle]; }
    const Reach& Pitch(size_t height, int angle) const { return pitch_[height * kAngleCount + angle]; }
    bool MeetsArea(const double lo[3], const double hi[3]) const;
    // Whether the subtree of `height` from `start` is likely to cost.
    bool Costly(size_t height, const Start& start) const;
    // The moves likely to walk of those `depth` heights down from the
    // subtree, where `samples` descents are made below each that is likely
    // to cost; with none, the count of those.
    double Walked(size_t height, const Start& start, size_t depth, int samples, double& below);
    double Sampled(size_t height, const Start& start, int samples);
    // Subtrees looked at one by one, at most; small subtrees sampled down to;
    // steps of the descents, at most, and descents below each subtree.
    static constexpr double kLookedAt = 4096;
    static constexpr size_t kFineHeight = 3;
    static constexpr double kDescentSteps = 1 << 22;
    static constexpr int kMostSamples = 64;
    uint64_t draws_ = 0;  // seeded alike every time: the same estimate every run

    const WalkProgram& program_;
    std::vector<double> moves_;  // of a subtree, by height
    bool known_ = false;
    std::vector<Plane> heading_;
    std::vector<Reach> pitch_;
    std::vector<int> headingAfter_, pitchAfter_;  // by height and first angle
    double across_[4], down_[4];                   // the projection, as a lens holds it
    double scale_, offsetX_, offsetY_, width_, height_;
};
