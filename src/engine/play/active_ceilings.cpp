// The table of active ceilings: running and stopped ceiling movers, found by
// tag to stop and restart them and by address to finish them. The moving
// ceiling's step, which sounds, is in ceiling_step.cpp.
#include "engine/play/active_ceilings.h"

#include <cstring>

#include "engine/play/plane_movement.h"

// Slots are null or hold a mover whose thinker is still in the list. A
// mover that found the table full runs untracked: it can never be stopped
// by tag and never frees itself.
CeilingMover *active_ceilings[MAXCEILINGS];

void P_ClearActiveCeilings()
{
    memset(active_ceilings, 0, sizeof(active_ceilings));
}

void P_AddActiveCeiling(CeilingMover *ceiling)
{
    for (CeilingMover *&slot : active_ceilings)
        if (slot == nullptr)
        {
            slot = ceiling;
            return;
        }
}

bool P_RemoveActiveCeiling(CeilingMover *ceiling)
{
    for (CeilingMover *&slot : active_ceilings)
        if (slot == ceiling)
        {
            ceiling->sector->special_data = nullptr;
            P_RemoveThinker(&ceiling->thinker);
            slot = nullptr;
            return true;
        }
    return false;
}

void P_ReactivateCeilings(Line *line)
{
    for (CeilingMover *ceiling : active_ceilings)
        if (ceiling != nullptr && ceiling->tag == line->tag && ceiling->direction == 0)
        {
            ceiling->direction = ceiling->old_direction;
            ceiling->thinker.function = P_CeilingThinker;
        }
}

int32_t P_StopCeilings(Line *line)
{
    int32_t result = 0;
    for (CeilingMover *ceiling : active_ceilings)
        if (ceiling != nullptr && ceiling->tag == line->tag && ceiling->direction != 0)
        {
            ceiling->old_direction = ceiling->direction;
            ceiling->thinker.function = nullptr;
            ceiling->direction = 0;
            result = 1;
        }
    return result;
}
