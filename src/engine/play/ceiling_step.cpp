// The moving ceiling's step of the first two games: crushers that slow under
// a thing and turn at each end, with their moving sounds. The third game
// moves its ceilings with sound sequences instead and takes only the table.
#include "engine/play/active_ceilings.h"

#include "engine/play/plane_movement.h"
#include "mover_services.h"  // level_time, S_StartObjectSound: the program's own (play/bindings/)

// A crusher slowed by a thing in its way.
static constexpr fixed_t CRUSH_SLOW_SPEED = CEILSPEED / 8;

static void CeilingSound(const CeilingMover *ceiling, int32_t sound)
{
    S_StartObjectSound(&ceiling->sector->sound_origin, sound);
}

static bool Silent(const CeilingMover *ceiling, const CeilingSounds &sounds)
{
    return sounds.silent_kind >= 0 && ceiling->type == sounds.silent_kind;
}

static void MovingSound(const CeilingMover *ceiling, const CeilingSounds &sounds)
{
    if (!(level_time & 7) && !Silent(ceiling, sounds))
        CeilingSound(ceiling, sounds.moving);
}

static void CeilingDown(CeilingMover *ceiling, const CeilingSounds &sounds)
{
    const int32_t result =
        P_MovePlane(ceiling->sector, ceiling->speed, ceiling->bottom_height, ceiling->crush, PLANE_CEILING, -1);
    MovingSound(ceiling, sounds);
    const bool silent = Silent(ceiling, sounds);
    if (result == PLANE_PASTDEST)
    {
        if (silent)
            CeilingSound(ceiling, sounds.silent_stop);
        if (silent || ceiling->type == CEILING_CRUSH_AND_RAISE)
        {
            ceiling->speed = CEILSPEED;
            ceiling->direction = 1;
        }
        else if (ceiling->type == CEILING_FAST_CRUSH_AND_RAISE)
            ceiling->direction = 1;
        else if (ceiling->type == CEILING_LOWER_TO_FLOOR || ceiling->type == CEILING_LOWER_AND_CRUSH)
            P_RemoveActiveCeiling(ceiling);
    }
    else if (result == PLANE_CRUSHED)
    {
        if (silent || ceiling->type == CEILING_LOWER_AND_CRUSH || ceiling->type == CEILING_CRUSH_AND_RAISE)
            ceiling->speed = CRUSH_SLOW_SPEED;
    }
}

static void CeilingUp(CeilingMover *ceiling, const CeilingSounds &sounds)
{
    // A rising ceiling squeezes nothing, so it never crushes.
    const int32_t result = P_MovePlane(ceiling->sector, ceiling->speed, ceiling->top_height, 0, PLANE_CEILING, 1);
    MovingSound(ceiling, sounds);
    if (result != PLANE_PASTDEST)
        return;
    const bool silent = Silent(ceiling, sounds);
    if (silent)
        CeilingSound(ceiling, sounds.silent_stop);
    if (ceiling->type == CEILING_RAISE_TO_HIGHEST)
        P_RemoveActiveCeiling(ceiling);
    else if (silent || ceiling->type == CEILING_CRUSH_AND_RAISE || ceiling->type == CEILING_FAST_CRUSH_AND_RAISE)
        ceiling->direction = -1;
}

void P_StepCeiling(CeilingMover *ceiling, const CeilingSounds &sounds)
{
    Sector *sector = ceiling->sector;
    sector->sound_origin.z = sector->ceiling_height;
    if (ceiling->direction == -1)
        CeilingDown(ceiling, sounds);
    else if (ceiling->direction == 1)
        CeilingUp(ceiling, sounds);
}
