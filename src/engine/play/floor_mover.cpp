#include "engine/play/floor_mover.h"

#include "engine/play/plane_movement.h"

FloorMover *P_NewFloor(Sector *sector, int32_t type)
{
    FloorMover *floor = P_NewSectorMover<FloorMover>(sector, P_FloorThinker);
    floor->type = type;
    return floor;
}
