// The table of active platforms: running and stopped lifts, found by tag to
// stop and restart them and by address to finish them. The lift's step,
// which sounds, is in plat_step.cpp.
#include "engine/play/active_plats.h"

#include <cstring>

#include "core/system.h"

// Slots are filled in index order; a slot is null or holds a platform whose
// thinker is still in the thinker list.
PlatMover *active_plats[MAXPLATS];

void P_ClearActivePlats()
{
    memset(active_plats, 0, sizeof(active_plats));
}

void P_ActivateInStasisPlats(int32_t tag)
{
    for (PlatMover *plat : active_plats)
        if (plat != nullptr && plat->tag == tag && plat->status == PLAT_IN_STASIS)
        {
            plat->status = plat->old_status;
            plat->thinker.function = P_PlatThinker;
        }
}

void P_StopTaggedPlats(int32_t tag)
{
    for (PlatMover *plat : active_plats)
        if (plat != nullptr && plat->status != PLAT_IN_STASIS && plat->tag == tag)
        {
            plat->old_status = plat->status;
            plat->status = PLAT_IN_STASIS;
            plat->thinker.function = nullptr;
        }
}

void P_AddActivePlat(PlatMover *plat)
{
    for (PlatMover *&slot : active_plats)
        if (slot == nullptr)
        {
            slot = plat;
            return;
        }
    I_Error("P_AddActivePlat: no more plats!");
}

void P_RemoveActivePlat(PlatMover *plat)
{
    for (PlatMover *&slot : active_plats)
        if (slot == plat)
        {
            plat->sector->special_data = nullptr;
            P_RemoveThinker(&plat->thinker);
            slot = nullptr;
            return;
        }
    I_Error("P_RemoveActivePlat: can't find plat!");
}
