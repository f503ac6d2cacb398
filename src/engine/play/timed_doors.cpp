/*
 * Gives a sector of special 10 or 14 a door mover that starts out counting down, and leaves every
 * other sector untouched.
 */
#include "engine/play/timed_doors.h"

#include "engine/play/door_mover.h"
#include "engine/play/level_data.h"
#include "engine/play/plane_movement.h"
#include "engine/play/thinker.h"

// A door waiting in its sector: the sector's mover, the sector's number
// spent.
static DoorMover *NewTimedDoor(Sector *sector)
{
    DoorMover *door = P_NewSectorMover<DoorMover>(sector, P_DoorThinker);
    // Callers test the special before this clears it; a second call for the sector then finds 0
    // and starts no second door.
    sector->special = 0;
    door->speed = VDOORSPEED;
    return door;
}

bool P_SpawnTimedDoor(Sector *sector)
{
    if (sector->special == 10)
    {
        DoorMover *door = NewTimedDoor(sector);
        door->type = DOOR_NORMAL;
        door->direction = 0;
        // At 35 tics a second, 1050 tics are 30 seconds.
        door->top_countdown = 1050;
        return true;
    }
    if (sector->special == 14)
    {
        DoorMover *door = NewTimedDoor(sector);
        door->type = DOOR_RAISE_IN_5_MINS;
        door->direction = 2;
        door->top_height = P_DoorOpenHeight(sector);
        door->top_wait = VDOORWAIT;
        // 300 seconds of 35 tics.
        door->top_countdown = 10500;
        return true;
    }
    return false;
}
