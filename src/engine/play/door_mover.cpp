/*
 * Creates a door record tied to its sector, works out how high the door opens, and at the end
 * clears the sector's special_data before removing the thinker.
 */
#include "engine/play/door_mover.h"

#include "engine/play/plane_movement.h"

DoorMover *P_NewDoor(Sector *sector, int32_t type, fixed_t speed)
{
    DoorMover *door = P_NewSectorMover<DoorMover>(sector, P_DoorThinker);
    door->type = type;
    door->speed = speed;
    door->top_wait = VDOORWAIT;
    return door;
}

fixed_t P_DoorOpenHeight(Sector *sector)
{
    return P_LowestNeighbourCeiling(sector) - 4 * FRACUNIT;
}

void P_FinishDoor(DoorMover *door)
{
    door->sector->special_data = nullptr;
    P_RemoveThinker(&door->thinker);
}
