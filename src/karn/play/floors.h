// Unlike the second game's floors: turbo and 512-unit kinds, the donut, fixed stairs, version quirks.
// Floor movers: the thinker that carries one sector's floor toward a
// height, the start operation for every floor kind, rising stairs and the
// donut.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/floor_mover.h"
#include "engine/play/level_data.h"

struct MapObject;

// The kinds only this game has, stored in saved games after the kinds both
// games have (engine/play/floor_mover.h).
enum KarnFloorKind : int32_t
{
    FLOOR_TURBO_RAISE_TO_NEXT = 10,
    FLOOR_DONUT_RAISE = 11,
    FLOOR_RAISE_512 = 12,
};

// Starts a floor mover of the type in every idle sector tagged by the line.
int32_t EV_MoveFloor(Line *line, int32_t type);
// Kind 0: 8-unit steps at 1/4 unit a tic; kind 1: 16-unit steps at 4.
int32_t EV_RaiseStairs(Line *line, int32_t kind);
int32_t EV_DoDonut(Line *line);

// The stored donut overrun height and picture are read afresh from the
// command line at the next overrun (a new program run, or a test).
void P_ResetDonutOverrun();
