/*
 * Turns a sector of special 10 or 14 into one that holds a waiting door thinker, with one helper
 * allocating and registering the mover and each case then setting its own type, direction and
 * countdown.
 */
#include "karn/play/timed_doors.h"

#include <cstring>

#include "karn/play/door_services.h"
#include "karn/play/level_data.h"
#include "karn/play/plane_movement.h"
#include "karn/play/thinker.h"
#include "core/zone.h"

// A door waiting in its sector: the sector's mover, the sector's number
// spent.
static DoorMover *NewTimedDoor(Sector *sector)
{
    DoorMover *door = static_cast<DoorMover *>(Z_Malloc(sizeof(DoorMover), PU_LEVSPEC, nullptr));
    // Must come before P_AddThinker, whose list links it would otherwise wipe.
    memset(door, 0, sizeof(*door));
    P_AddThinker(&door->thinker);
    sector->special_data = door;
    // With the special spent, a second P_SpawnTimedDoor call on this sector returns false.
    sector->special = 0;
    door->thinker.function = P_DoorThinker;
    door->sector = sector;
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
        door->top_countdown = 1050;
        return true;
    }
    if (sector->special == 14)
    {
        DoorMover *door = NewTimedDoor(sector);
        door->type = DOOR_RAISE_IN_5_MINS;
        door->direction = 2;
        // With the lowest neighbouring ceiling at 128, the door's top is 124.
        door->top_height = P_LowestNeighbourCeiling(sector) - 4 * FRACUNIT;
        door->top_wait = VDOORWAIT;
        door->top_countdown = 10500;
        return true;
    }
    return false;
}
