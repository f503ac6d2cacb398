// The floor mover's record, speed and the kinds both games have, which both
// games' floor movers, stairs and donuts use, with the steps of their
// thinkers; each program has its own further kinds and P_FloorThinker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Floor kinds both games have, stored in saved games.
enum FloorKind : int32_t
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
};

// Saved games write these fields one by one; the thinker must come first
// because the thinker ring hands out the record's address.
struct FloorMover
{
    Thinker thinker;
    int32_t type;
    int32_t crush;  // as P_MovePlane takes it: 0 never, 1 crush and keep moving
    Sector *sector;
    int32_t direction;  // 1 up, -1 down
    int32_t new_special;
    int16_t texture;
    fixed_t destination;
    fixed_t speed;
};
static_assert(offsetof(FloorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t FLOORSPEED = FRACUNIT;

// The program's floor thinker (karn/play/floors.cpp, velmora/play/floors.cpp).
void P_FloorThinker(Thinker *thinker);

// A cleared floor mover of the type owning the sector.
FloorMover *P_NewFloor(Sector *sector, int32_t type);

// One tic of the floor toward its destination, moving_sound every eighth
// tic; true when it arrived, its sector then free of it.
bool P_StepFloor(FloorMover *floor, int32_t moving_sound);
// The arrived floor's end: the mover's special and flat given to the sector
// when changes, the thinker marked for removal.
void P_FinishFloor(FloorMover *floor, bool changes);
