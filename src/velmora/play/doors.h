// The second game's vertical doors: the thinker that opens, waits and
// closes a sector's ceiling, and the start operation of the tagged doors.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

struct MapObject;

// Door kinds, stored in saved games.
enum VelmoraDoorKind : int32_t
{
    DOOR_NORMAL = 0,              // open, wait, close
    DOOR_CLOSE_30_THEN_OPEN = 1,  // close, wait 30 seconds, open
    DOOR_CLOSE = 2,
    DOOR_OPEN = 3,                // open and stay
    DOOR_RAISE_IN_5_MINS = 4,     // rise after an initial wait
};

struct DoorMover
{
    Thinker thinker;
    int32_t type;
    Sector *sector;
    fixed_t top_height;
    fixed_t speed;
    int32_t direction;  // 1 up, -1 down, 0 waiting open, 2 waiting before the first move
    int32_t top_wait;   // tics
    int32_t top_countdown;
};
static_assert(offsetof(DoorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t VDOORSPEED = 2 * FRACUNIT;
constexpr int32_t VDOORWAIT = 150;

void P_DoorThinker(Thinker *thinker);
// Starts a door of the kind (0 to 3) at the speed in every tagged sector
// without a mover; whether one started.
int32_t EV_StartDoor(Line *line, int32_t kind, fixed_t speed);
// The door on the line's back side, opened (or closed again) by the thing
// that used the line; the locked doors want their key.
void EV_VerticalDoor(Line *line, MapObject *thing);
