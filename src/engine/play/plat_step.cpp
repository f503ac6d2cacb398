// The lift's step of the first two games, with their start, stop and moving
// sounds. The third game moves its lifts with sound sequences instead and
// takes only the table.
#include "engine/play/active_plats.h"

#include "engine/play/plane_movement.h"
#include "mover_services.h"  // level_time, S_StartObjectSound: the program's own (play/bindings/)

PlatMover *P_NewPlat(Sector *sector, const Line *line, int32_t type)
{
    PlatMover *plat = P_NewSectorMover<PlatMover>(sector, P_PlatThinker);
    plat->type = type;
    plat->tag = line->tag;
    return plat;
}

static void PlatSound(const PlatMover *plat, int32_t sound)
{
    S_StartObjectSound(&plat->sector->sound_origin, sound);
}

static void PlatUp(PlatMover *plat, const PlatRules &rules)
{
    const int32_t result = P_MovePlane(plat->sector, plat->speed, plat->high, plat->crush, PLANE_FLOOR, 1);
    if (rules.moving_every_32 && !(level_time & 31))
        PlatSound(plat, rules.moving_sound);
    if (rules.raises_once(plat) && !(level_time & 7))
        PlatSound(plat, rules.moving_sound);
    if (result == PLANE_CRUSHED && plat->crush == 0)
    {
        // Something is in the way: the lift goes back down.
        plat->count = plat->wait;
        plat->status = PLAT_DOWN;
        PlatSound(plat, rules.start_sound);
    }
    else if (result == PLANE_PASTDEST)
    {
        plat->count = plat->wait;
        plat->status = PLAT_WAITING;
        PlatSound(plat, rules.stop_sound);
        if (rules.done_at_top(plat))
            P_RemoveActivePlat(plat);
    }
}

static void PlatDown(PlatMover *plat, const PlatRules &rules)
{
    if (P_MovePlane(plat->sector, plat->speed, plat->low, 0, PLANE_FLOOR, -1) == PLANE_PASTDEST)
    {
        plat->count = plat->wait;
        plat->status = PLAT_WAITING;
        PlatSound(plat, rules.stop_sound);
    }
    else if (rules.moving_every_32 && !(level_time & 31))
        PlatSound(plat, rules.moving_sound);
}

static void PlatWaiting(PlatMover *plat, const PlatRules &rules)
{
    if (--plat->count != 0)
        return;
    plat->status = plat->sector->floor_height == plat->low ? PLAT_UP : PLAT_DOWN;
    PlatSound(plat, rules.start_sound);
}

void P_StepPlat(PlatMover *plat, const PlatRules &rules)
{
    plat->sector->sound_origin.z = plat->sector->floor_height;
    switch (plat->status)
    {
    case PLAT_UP:
        PlatUp(plat, rules);
        break;
    case PLAT_DOWN:
        PlatDown(plat, rules);
        break;
    case PLAT_WAITING:
        PlatWaiting(plat, rules);
        break;
    default:
        break;
    }
}
