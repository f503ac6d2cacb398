// Sides of lines and partition lines, where two of them cross, and the
// vertical opening of a two-sided line: geometry on the level records alone,
// shared by the games whose levels use these records.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"

constexpr int MAPBLOCKUNITS = 128;
constexpr fixed_t MAPBLOCKSIZE = MAPBLOCKUNITS * FRACUNIT;
constexpr int MAPBLOCKSHIFT = FRACBITS + 7;
constexpr int MAPBTOFRAC = MAPBLOCKSHIFT - FRACBITS;

// A partition line: origin and delta.
struct DivLine
{
    fixed_t x, y, dx, dy;
};

// Opening of the last P_ComputeOpening.
extern fixed_t opening_top;
extern fixed_t opening_bottom;
extern fixed_t opening_range;
extern fixed_t lower_floor;

int P_SideOfLine(fixed_t x, fixed_t y, const Line *line);
int P_PointOnDivlineSide(fixed_t x, fixed_t y, const DivLine *divline);
// Fraction along v2 at which it crosses v1 (0 when parallel).
fixed_t P_InterceptVector(const DivLine *v2, const DivLine *v1);
void P_ComputeOpening(const Line *line);

// The line as a partition line: its start and its delta.
inline DivLine P_DivLineOfLine(const Line *line)
{
    return DivLine{line->start_vertex->x, line->start_vertex->y, line->dx, line->dy};
}
