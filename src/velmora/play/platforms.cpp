// Unlike the first game's lifts: a raise keeping its flat, a sound every 32 tics, kinds 3 and 4 keep their sectors.
// The second game's platforms, each kind's travel and sounds, on the shared
// tic and table (engine/play/active_plats.h); its table is one entry smaller.
#include "velmora/play/platforms.h"

#include "engine/play/plane_movement.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void PlatSound(const PlatMover *plat, int32_t sound)
{
    S_StartObjectSound(&plat->sector->sound_origin, sound);
}

static bool RaisesOnce(const PlatMover *plat)
{
    return plat->type == PLAT_RAISE_AND_CHANGE || plat->type == PLAT_RAISE_TO_NEAREST_AND_CHANGE ||
           plat->type == PLAT_RAISE_TO_NEAREST;
}

// Kinds 3 and 4 stay: they wait with a count of 0, which counts down past 0
// and does not come back to it, and keep their sector.
static bool DoneAtTop(const PlatMover *plat)
{
    return plat->type == PLAT_DOWN_WAIT_UP_STAY || plat->type == PLAT_RAISE_AND_CHANGE;
}

// The moving sound every 32nd tic both ways, and on the raises every 8th.
static const PlatRules plat_rules = {sfx_pstart, sfx_pstop, sfx_stnmov, true, RaisesOnce, DoneAtTop};

void P_PlatThinker(Thinker *thinker)
{
    P_StepPlat(reinterpret_cast<PlatMover *>(thinker), plat_rules);
}

/* -------------------------------------------------------------------------
 * Starting and stopping
 * ------------------------------------------------------------------------- */

int32_t EV_StartPlatform(Line *line, int32_t kind, int32_t amount)
{
    return P_StartPlats(line, kind, [&](PlatMover *plat, Sector *sector) {
        sector->sound_origin.z = sector->floor_height;

        switch (kind)
        {
        case PLAT_PERPETUAL_RAISE:
            plat->speed = PLATSPEED;
            plat->low = P_LowestNeighbourFloor(sector);
            plat->high = P_HighestNeighbourFloor(sector);
            if (plat->high < sector->floor_height)
                plat->high = sector->floor_height;
            plat->wait = PLATWAIT_TICS;
            // The first way is a play random number, drawn here in sector
            // order; demos depend on it.
            plat->status = P_NextRandom() & 1;
            PlatSound(plat, sfx_pstart);
            break;
        case PLAT_DOWN_WAIT_UP_STAY:
            plat->speed = 4 * PLATSPEED;
            plat->low = P_LowestNeighbourFloor(sector);
            plat->high = sector->floor_height;
            plat->wait = PLATWAIT_TICS;
            plat->status = PLAT_DOWN;
            PlatSound(plat, sfx_pstart);
            break;
        case PLAT_RAISE_AND_CHANGE:
            plat->speed = PLATSPEED / 2;
            sector->floor_pic = line->front_sector->floor_pic;
            plat->high = sector->floor_height + amount * FRACUNIT;
            plat->wait = 0;
            plat->status = PLAT_UP;
            PlatSound(plat, sfx_stnmov);
            break;
        case PLAT_RAISE_TO_NEAREST_AND_CHANGE:
        case PLAT_RAISE_TO_NEAREST:
            plat->speed = kind == PLAT_RAISE_TO_NEAREST ? PLATSPEED : PLATSPEED / 2;
            if (kind == PLAT_RAISE_TO_NEAREST_AND_CHANGE)
                sector->floor_pic = line->front_sector->floor_pic;
            plat->high = P_FindNextHighestFloor(sector, sector->floor_height);
            plat->wait = 0;
            plat->status = PLAT_UP;
            sector->special = 0;
            PlatSound(plat, sfx_stnmov);
            break;
        default:
            break;
        }
    });
}

void EV_StopPlatforms(Line *line)
{
    P_StopTaggedPlats(line->tag);
}
