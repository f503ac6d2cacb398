// Doors: the thinker that raises a sector's ceiling, waits and lowers it,
// the tagged start operations (plain and key-checked) and the manual door
// a player or monster opens by using its line.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

struct MapObject;

// Door kinds, stored in saved games.
enum DoorType : int32_t
{
    DOOR_NORMAL = 0,
    DOOR_CLOSE_30_THEN_OPEN = 1,
    DOOR_CLOSE = 2,
    DOOR_OPEN = 3,
    DOOR_RAISE_IN_5_MINS = 4,
    DOOR_BLAZE_RAISE = 5,
    DOOR_BLAZE_OPEN = 6,
    DOOR_BLAZE_CLOSE = 7,
};

struct DoorMover
{
    Thinker thinker;
    int32_t type;
    Sector *sector;
    fixed_t top_height;
    fixed_t speed;
    int32_t direction;  // 1 opening, 0 waiting open, -1 closing, 2 waiting to open
    int32_t top_wait;
    int32_t top_countdown;
};
static_assert(offsetof(DoorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t VDOORSPEED = 2 * FRACUNIT;
constexpr int32_t VDOORWAIT = 150;

void P_DoorThinker(Thinker *thinker);
int32_t EV_StartDoor(Line *line, int32_t type);
int32_t EV_StartLockedDoor(Line *line, MapObject *thing);
void EV_VerticalDoor(Line *line, MapObject *thing);
// The line is in the user's way: its opening is closed, its bottom more than
// 24 units above the user's feet, or its top below the user's top. The
// refused uses and the use lines that only grunt ask it.
bool P_LineBlocksUser(const Line *line, const MapObject *thing);
