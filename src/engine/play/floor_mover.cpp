/*
 * Carries a floor from start to arrival: P_NewFloor ties a record to its sector, P_StepFloor moves
 * it each tic until it returns true, and P_FinishFloor then applies any new special and flat and
 * removes the thinker.
 */
#include "engine/play/floor_mover.h"

#include "engine/play/plane_movement.h"
#include "mover_services.h"  // level_time, S_StartObjectSound: the program's own (play/bindings/)

FloorMover *P_NewFloor(Sector *sector, int32_t type)
{
    FloorMover *floor = P_NewSectorMover<FloorMover>(sector, P_FloorThinker);
    floor->type = type;
    return floor;
}

bool P_StepFloor(FloorMover *floor, int32_t moving_sound)
{
    Sector *sector = floor->sector;
    const int32_t result =
        P_MovePlane(sector, floor->speed, floor->destination, floor->crush, PLANE_FLOOR, floor->direction);
    sector->sound_origin.z = sector->floor_height;
    if (!(level_time & 7))
        S_StartObjectSound(&sector->sound_origin, moving_sound);
    if (result != PLANE_PASTDEST)
        return false;
    // Only the sector's link is cleared; floor->sector stays set because P_FinishFloor still
    // writes through it.
    sector->special_data = nullptr;
    return true;
}

void P_FinishFloor(FloorMover *floor, bool changes)
{
    if (changes)
    {
        floor->sector->special = int16_t(floor->new_special);
        floor->sector->floor_pic = floor->texture;
    }
    P_RemoveThinker(&floor->thinker);
}
