// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/jumps/position_chain.h"
#include "platform/float_ops.h"

#include <cstring>

namespace {

float FloatOf(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The subtree of height s from the tables: its end is the start's bits plus
// the last offset. False when a coordinate may leave its binade.
bool ByTables(PassTables& tables, size_t s, float& x, float& y, float& z, int& heading, int& pitch)
{
    if (tables.SkipsLeft() > 0) {
        tables.Skipped(1);
        return false;
    }
    const uint32_t bits[3] = {fp::BitsOf(x), fp::BitsOf(y), fp::BitsOf(z)};
    const PassTable* t[3];
    if (!tables.FitAll(s, heading, pitch, bits, t)) return false;
    const size_t last = tables.Size(s) - 1;
    tables.Used(last + 1);
    x = FloatOf(bits[0] + static_cast<uint32_t>(t[0]->off[last]));
    y = FloatOf(bits[1] + static_cast<uint32_t>(t[1]->off[last]));
    z = FloatOf(bits[2] + static_cast<uint32_t>(t[2]->off[last]));
    heading = tables.After(0, s, heading);
    pitch = tables.After(1, s, pitch);
    return true;
}

// The turtle in locals through the recursion, so that it stays in
// registers: its position is the chain every move waits on.
template <bool kTabulated>
void Through(const WalkProgram& program, size_t height, float& x, float& y, float& z, int& heading, int& pitch,
             PassTables* tables)
{
    if (tables != nullptr && height <= tables->MaxHeight() && ByTables(*tables, height, x, y, z, heading, pitch))
        return;
    const size_t moves = program.Moves();
    auto turn = [&](size_t j) {
        if constexpr (kTabulated) {
            program.TurnByTables(j, heading, pitch);
        } else {
            program.Turn(j, heading, pitch);
        }
    };
    if (height == 1) {
        float tx = x, ty = y, tz = z;
        for (size_t j = 0; j < moves; ++j) {
            turn(j);
            tx = static_cast<float>(program.dx[heading] + double{tx});
            ty = static_cast<float>(program.dy[heading] + double{ty});
            tz = static_cast<float>(program.dx[pitch] + double{tz});
        }
        x = tx, y = ty, z = tz;
    } else {
        for (size_t j = 0; j < moves; ++j) {
            turn(j);
            Through<kTabulated>(program, height - 1, x, y, z, heading, pitch, tables);
        }
    }
    turn(moves);
}

}  // namespace

void ChainThrough(const WalkProgram& program, size_t height, ChainState& s, PassTables* tables)
{
    if (tables != nullptr && tables->GivenUp()) tables = nullptr;
    if (program.Tabulated()) {
        Through<true>(program, height, s.x, s.y, s.z, s.heading, s.pitch, tables);
    } else {
        Through<false>(program, height, s.x, s.y, s.z, s.heading, s.pitch, tables);
    }
}
