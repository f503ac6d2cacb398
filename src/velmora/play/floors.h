// Unlike the first game's floors: water, 16-unit and depths kinds, other sounds, stairs of any height.
// The second game's floor movers: the thinker that carries one sector's
// floor toward a height, the start operation for every floor kind and
// stairs built of steps of a given height.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/floor_mover.h"
#include "engine/play/level_data.h"

// The kinds only this game has, stored in saved games after the kinds both
// games have (engine/play/floor_mover.h). Kinds 10 and 11 are started by the
// donut and the stairs, not by EV_StartFloor.
enum VelmoraFloorKind : int32_t
{
    FLOOR_DONUT_RAISE = 10,
    FLOOR_STAIR_STEP = 11,
    FLOOR_LOWER_TO_WATER = 12,
    FLOOR_RAISE_24_B = 13,
    FLOOR_FAST_LOWER_TO_LOWEST = 14,
    FLOOR_FAST_LOWER_TO_LOWEST_B = 15,
    FLOOR_LOWER_16 = 16,
    FLOOR_LOWER_TO_DEPTHS = 17,
};

// Starts a floor mover of the kind in every tagged sector without a mover;
// whether one started.
int32_t EV_StartFloor(Line *line, int32_t kind);
// Stairs from each tagged sector without a mover, each step step_height
// (16.16) above the last; whether any step started.
int32_t EV_BuildStairSteps(Line *line, fixed_t step_height);
