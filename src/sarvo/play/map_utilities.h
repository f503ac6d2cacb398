// The third game's geometric services: box sides, openings, thing links,
// walks over a blockmap cell's polyobjects and lines, traces through the
// blockmap with their crossings sorted by distance, and line of sight.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/block_links.h"
#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "sarvo/play/map_object.h"

// 0 front, 1 back, -1 when the box crosses the line.
int P_BoxOnLineSide(const fixed_t *box, const Line *line);

// Fills opening_top, opening_bottom, opening_range, lower_floor and the
// floor picture of the higher floor.
extern int32_t opening_floor_pic;
void P_LineOpening(const Line *line);

void P_UnsetThingPosition(MapObject *thing);
void P_SetThingPosition(MapObject *thing);

// Polyobject lines of the cell first, then its own; each line once per
// validity count. False when the function returned false.
bool P_BlockLinesIterator(int32_t column, int32_t row, LineFunction function);
bool P_BlockThingsIterator(int32_t column, int32_t row, ThingFunction function);

struct Intercept
{
    fixed_t fraction;
    int32_t is_line;
    Line *line;
    MapObject *thing;
};
using TraverseFunction = bool (*)(Intercept *);

constexpr int32_t PT_ADDLINES = 1;
constexpr int32_t PT_ADDTHINGS = 2;
constexpr int32_t PT_EARLYOUT = 4;

// The trace of the traversal or sight check under way.
extern DivLine trace;

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int32_t flags, TraverseFunction function);

// Counters of the sight checks: rejected by the matrix, blocked by a
// one-sided line, traced.
extern int32_t sight_counts[3];
bool P_CheckSight(MapObject *looker, MapObject *target);

// The first suitable target within distance blockmap cells of the object,
// or null.
MapObject *P_RoughMonsterSearch(MapObject *mobj, int32_t distance);
