// The second game's floor movers: the thinker that carries one sector's
// floor toward a height, the start operation for every floor kind and
// stairs built of steps of a given height.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

// Floor kinds, stored in saved games. Kinds 10 and 11 are started by the
// donut and the stairs, not by EV_StartFloor.
enum VelmoraFloorKind : int32_t
{
    FLOOR_LOWER_TO_HIGHEST = 0,
    FLOOR_LOWER_TO_LOWEST = 1,
    FLOOR_TURBO_LOWER = 2,
    FLOOR_RAISE_TO_CEILING = 3,
    FLOOR_RAISE_TO_NEXT = 4,
    FLOOR_RAISE_BY_TEXTURE = 5,
    FLOOR_LOWER_AND_CHANGE = 6,
    FLOOR_RAISE_24 = 7,
    FLOOR_RAISE_24_AND_CHANGE = 8,
    FLOOR_RAISE_CRUSH = 9,
    FLOOR_DONUT_RAISE = 10,
    FLOOR_STAIR_STEP = 11,
    FLOOR_LOWER_TO_WATER = 12,
    FLOOR_RAISE_24_B = 13,
    FLOOR_FAST_LOWER_TO_LOWEST = 14,
    FLOOR_FAST_LOWER_TO_LOWEST_B = 15,
    FLOOR_LOWER_16 = 16,
    FLOOR_LOWER_TO_DEPTHS = 17,
};

// Saved games write these fields one by one; the thinker must come first
// because the thinker ring hands out the record's address.
struct FloorMover
{
    Thinker thinker;
    int32_t type;
    int32_t crush;
    Sector *sector;
    int32_t direction;  // 1 up, -1 down
    int32_t new_special;
    int16_t texture;
    fixed_t destination;
    fixed_t speed;
};
static_assert(offsetof(FloorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t FLOORSPEED = FRACUNIT;

void P_FloorThinker(Thinker *thinker);
// Starts a floor mover of the kind in every tagged sector without a mover;
// whether one started.
int32_t EV_StartFloor(Line *line, int32_t kind);
// Stairs from each tagged sector without a mover, each step step_height
// (16.16) above the last; whether any step started.
int32_t EV_BuildStairSteps(Line *line, fixed_t step_height);
