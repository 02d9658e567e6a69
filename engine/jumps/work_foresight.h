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
// Only the estimate reads it. Where the top's parts start is found as the
// walk rounds it, where the summaries find it: summed in double precision
// over a part's billions of moves, a coordinate drifts far from where the
// walk takes it, or runs on where the walk's stands still, too large for its
// moves to change; and the walk replays a part started as one before. Below
// those starts, positions are summed in double precision, which is close
// enough to sort parts into the two kinds.
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/jumps/subtree_summaries.h"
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
    // `summaries`: the walk's (what they find, it would look for when it
    // tries those parts).
    WorkForesight(const WalkProgram& program, size_t levels, const Camera& camera, int width, int height,
                  SubtreeSummaries& summaries);

    bool Known() const { return known_; }
    // The moves each part of the subtree of `height` from `start` is likely
    // to walk, its turns made as the walk makes them: looked at part by part
    // a few heights down, and below those likely to cost, from random
    // descents to small subtrees (the share of them that stay likely to
    // cost all the way). Bounded by `steps` steps of the descents, whatever
    // the drawing. Each part starts where the one before ends as the walk
    // rounds it (AfterAsWalked, within `budget`), the part `known` from
    // `knownStart`, where the walk stood as it began it. A part started as
    // one before walks nothing: the walk replays it.
    std::vector<double> PartsWalked(size_t height, Start start, double steps, int64_t budget, size_t known = SIZE_MAX,
                                    Start knownStart = {});
    // Where the subtree of `height` from `start` ends, its final turns
    // included.
    Start After(size_t height, const Start& start) const;
    // The same as the walk rounds it, each coordinate whose path the
    // summaries find within `budget`; the others as After.
    Start AfterAsWalked(size_t height, const Start& start, int64_t budget);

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
    // False for a subtree started as one looked at before in this estimate:
    // the walk replays it for nothing (its start is compared as the walk
    // holds it, in single precision).
    bool Fresh(size_t height, const Start& start);
    // Whether the subtree of `height` from `start` is likely to cost.
    bool Costly(size_t height, const Start& start) const;
    // The moves likely to walk of those `depth` heights down from the
    // subtree, where `samples` descents are made below each that is likely
    // to cost; with none, the count of those.
    double Walked(size_t height, const Start& start, size_t depth, int samples, double& below);
    double Sampled(size_t height, const Start& start, int samples);
    // Subtrees looked at one by one, at most; small subtrees sampled down to;
    // descents below each subtree, at most.
    static constexpr double kLookedAt = 4096;
    static constexpr size_t kFineHeight = 3;
    static constexpr int kMostSamples = 64;
    uint64_t draws_ = 0;  // seeded alike every time: the same estimate every run
    // The subtrees looked at in one estimate, by height and start.
    struct Seen {
        size_t height;
        int heading, pitch;
        float x, y, z;
        bool operator==(const Seen& o) const
        {
            return height == o.height && heading == o.heading && pitch == o.pitch && x == o.x && y == o.y && z == o.z;
        }
    };
    struct SeenHash {
        size_t operator()(const Seen& s) const;
    };
    std::unordered_set<Seen, SeenHash> seen_;

    const WalkProgram& program_;
    SubtreeSummaries& summaries_;
    std::vector<double> moves_;  // of a subtree, by height
    bool known_ = false;
    std::vector<Plane> heading_;
    std::vector<Reach> pitch_;
    std::vector<int> headingAfter_, pitchAfter_;  // by height and first angle
    double across_[4], down_[4];                   // the projection, as a lens holds it
    double scale_, offsetX_, offsetY_, width_, height_;
};
