// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A walk for the raster alone that jumps over every subtree that draws
// nothing, to the same pixels and the same end state as the walk move by
// move (see jump_walk.cpp).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/fractal_host.h"
#include "engine/jumps/jump_settings.h"
#include "engine/jumps/position_chain.h"
#include "engine/jumps/real_paths.h"
#include "engine/jumps/subtree_summaries.h"
#include "engine/jumps/work_foresight.h"
#include "engine/walk/block_walk.h"
#include "engine/walk/walk_program.h"

// The deepest walk that may jump; the angle tables take 5.8 KB a level.
constexpr size_t kMaxJumpLevels = 1000;

class JumpWalk {
public:
    // `levels` as for WalkCursor. `writeBack` is given the turtle before
    // each question to the host, at the end and at a fault.
    JumpWalk(const WalkProgram& program, size_t levels, const JumpSettings& settings, FractalHost& host,
             const Camera& camera, const Turtle& start, std::function<void(const Turtle&)> writeBack, JumpStats& stats);

    // Walks the whole drawing, or until the host stops it. A fault is
    // rethrown once the turtle has been written back as it stood.
    void Run();

private:
    using Count = unsigned __int128;  // lines, which can pass 2^64

    // Subtrees walked, by their exact start: one started again from the same
    // state draws the same lines again, nothing new.
    struct WalkedSubtree {
        uint32_t x, y, z;  // the start, as bits
        int heading, pitch;
        size_t height;  // 0: an empty slot (no subtree visited has height 0)
        float endX, endY, endZ;
    };
    static constexpr size_t kWalkedSlots = size_t{1} << 12;

    void Visit(size_t height);
    void VisitOnce(size_t height);
    // The work a subtree of `height` is expected to take: from those done,
    // or, above the heights done, growing as it grew between the two
    // highest of them.
    double SubtreeWork(size_t height) const;
    // The work still expected: the subtrees left beside each one entered,
    // from `height` down.
    double WorkLeft(size_t height) const;
    // The same with the top's parts left costed by the moves they are
    // likely to walk (WorkForesight); -1 where there is no foresight.
    double ForeseenLeft() const;
    void Foresee();
    void Learn(double foreseen, double work);
    bool WellInside() const;
    // What a try found: the subtree jumped; no path for it (or no credit to
    // look for one); or a path whose box comes onto the area, which a wider
    // box cannot improve on.
    enum class Tried { Jumped, Unresolved, OnTheArea };
    Tried TryJump(size_t height);
    bool TryChainPass(size_t height);
    bool TryCoveredPass(size_t height);
    bool StartDrawn() const;
    bool RealBox(size_t height, float lo[3], float hi[3]);
    // Whether a box's pixels are drawn already, or it was not looked at.
    enum class Cover { Drawn, NotDrawn, NotLooked };
    Cover Covered(const float lo[3], const float hi[3], double lines) const;
    bool Placement(const float lo[3], const float hi[3], int& beyond, Point& onePixel) const;
    bool PixelBounds(const float lo[3], const float hi[3], double& left, double& right, double& upper,
                     double& lower) const;
    ChainState ChainEnd(size_t height);
    void Jump(size_t height, const CoordPath& x, const CoordPath& y, const CoordPath& z, int beyond, Point onePixel);
    void PassTo(size_t height, float x, float y, float z);
    void Serial(size_t height);
    void Settle();
    void Check();
    size_t WalkedSlot(size_t height, const Turtle& t) const;
    const WalkedSubtree* FindWalked(size_t height, const Turtle& t) const;
    void RememberWalked(size_t height, const Turtle& start);

    const WalkProgram& program_;
    SubtreeSummaries summaries_;
    RealPaths real_;
    const bool chainPasses_;
    std::unique_ptr<PassTables> chainTables_;  // for the chains, made at the first
    const size_t levels_;
    FractalHost& host_;
    Canvas& area_;
    const Camera camera_;
    const PixelView pixels_;
    std::function<void(const Turtle&)> writeBack_;
    JumpStats& stats_;
    Turtle t_;
    BlockDrawer drawer_;
    WalkCursor cursor_;                  // for the subtrees walked move by move
    std::vector<WalkedSubtree> walked_;  // direct-mapped, made when first needed

    std::vector<double> lines_;      // moves of a subtree, by height
    // By height: the work of the subtrees done, the latest weighing most,
    // and whether there was one; whether one is being walked part by part,
    // and which part.
    std::vector<double> recentWork_;
    std::vector<bool> workKnown_;
    std::vector<bool> inParts_;
    std::vector<size_t> part_;
    std::vector<Count> linesCount_;  // the same, exactly (modulo 2^128)
    // For the second estimate: where the top and its part being walked
    // started; the moves each of the top's parts is likely to walk, those
    // after each, and the parts after each likely to walk none; for each
    // part done that was foreseen to walk moves, those moves and its work,
    // and for each foreseen to walk none, 1 and its work.
    std::unique_ptr<WorkForesight> foresight_;  // made once the walk is long
    WorkForesight::Start entered_{0, 0, 0, 0, 0}, partEntered_{0, 0, 0, 0, 0};
    std::vector<double> foreseen_, foreseenAfter_;
    std::vector<size_t> cheapAfter_;
    std::vector<std::pair<double, double>> dearDone_, cheapDone_;
    static constexpr uint64_t kForesightAfter = uint64_t{1} << 26;  // about a quarter of a second
    // The steps of the foresight's descents, and what finding where each
    // part ends may cost it for each coordinate: a few milliseconds.
    static constexpr double kForesightSteps = 1 << 22;
    static constexpr int64_t kForesightBudget = 1 << 18;
    size_t serialHeight_ = 1;
    // By height: subtrees still to let go by before looking again whether
    // one lies on pixels drawn already, and how often in a row none did.
    std::vector<uint32_t> coveredWait_, coveredMisses_;
    bool coverable_ = false;
    // Looked for from this height, over at most a pixel for this many lines,
    // and after at most 2^this - 1 subtrees let go by.
    static constexpr size_t kCoveredLowest = 2;
    static constexpr double kCoveredLook = 4;
    static constexpr uint32_t kCoveredWaitMost = 12;
    double total_ = 0;
    Count drawn_ = 0;
    // Work done, in moves' worth, and when to ask the host next.
    uint64_t work_ = 0, nextCheck_;
    bool stopped_ = false;

    // Trying is paid from a credit, in lines' worth of walking: a share of
    // the drawing to begin with (at most about 17 ms' worth, so that a huge
    // drawing does not spend its first seconds trying), half that share of
    // every line walked, and when a jump succeeds, what it cost and an
    // eighth of the lines it passed (still an eightfold gain on them). A
    // drawing whose jumps seldom succeed soon stops trying, and is never
    // much slower than the walk move by move.
    const double share_;
    double credit_ = 0;
    static constexpr double kJumpedShare = 1.0 / 8;
    static constexpr double kFirstCreditMost = 1 << 22;
    // What a try and each move looked at to make a summary or a path cost,
    // in lines' worth of walking: the charge to the credit, the budget of
    // one try, and the pace of the questions to the host. Counted, never
    // timed, so that the same drawing is walked the same way on any machine
    // under any load. Measured once over the tries of engine_bench's
    // drawings (Release, 2 cores; a line walked takes about 4 ns): a try
    // that makes nothing 90-110 ns; a move looked at 13-22 ns while less
    // than 4 MiB is kept, 35-48 ns at 4-8 MiB.
    static constexpr double kTryCost = 25;
    static constexpr double kMoveCost = 4, kMoveCostBytes = 1 << 20, kMoveCostMost = 12;
    // How far inside the area a turtle stands from which nothing is tried,
    // and up to what size a subtree is then walked whole.
    double margin_;
    static constexpr double kInsideSerialMoves = 65536;
    // The largest subtree passed by its chain: a few milliseconds of it.
    static constexpr double kChainMost = 1 << 22;
    // The largest subtree a chain takes from its tables in one step.
    static constexpr size_t kChainTableMoves = 4096;

    // After a jump beyond an edge, the pen and the last projection are worked
    // out only when needed: a following jump beyond a same edge draws
    // nothing from the pen.
    bool screenStale_ = false, penStale_ = false;
    // Whether the pen stands on the turtle's pixel, as it does after any line.
    bool penOnTurtle_ = false;
    int penBeyond_ = 0;  // the edges a stale pen lies beyond
    // The last thing done passed a subtree: its height and start angles, for
    // the angles a stop right after it leaves.
    bool justJumped_ = false;
    size_t jumpHeight_ = 0;
    int jumpHeading_ = 0, jumpPitch_ = 0;
};
