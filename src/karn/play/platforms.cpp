// Unlike the second game's lifts: a fast lift, kinds from a table, silent but on raises, the oldest version's quirk.
// Platforms: lifts that go down and come back, floors raised once with a new
// picture, and perpetual lifts, with the table of active platforms that
// stop and restart lines search.
#include "karn/play/platforms.h"

#include "karn/play/play_services.h"
#include "engine/play/plane_movement.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "core/fixed_math.h"
#include "core/system.h"

struct PlatTypeRow
{
    fixed_t speed;
    int32_t wait;
    int32_t first_status;
    int32_t sound;
};

static const PlatTypeRow plat_types[] = {
#include "karn/play/platform_types.inc"
};
static_assert(sizeof(plat_types) / sizeof(plat_types[0]) == 5, "one row per platform kind 0-4");

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void PlatSound(const PlatMover *plat, int32_t sound)
{
    S_StartObjectSound(&plat->sector->sound_origin, sound);
}

static bool RaisesOnce(const PlatMover *plat)
{
    return plat->type == PLAT_RAISE_AND_CHANGE || plat->type == PLAT_RAISE_TO_NEAREST_AND_CHANGE;
}

static bool DoneAtTop(const PlatMover *plat)
{
    switch (plat->type)
    {
    case PLAT_DOWN_WAIT_UP_STAY:
    case PLAT_RAISE_AND_CHANGE:
    case PLAT_BLAZE_DWUS:
        return true;
    case PLAT_RAISE_TO_NEAREST_AND_CHANGE:
        // The oldest version kept these in the table for good.
        return game_version > version_1_2;
    default:
        return false;
    }
}

// No moving sound but on the raises.
static const PlatRules plat_rules = {sfx_pstart, sfx_pstop, sfx_stnmov, false, RaisesOnce, DoneAtTop};

void P_PlatThinker(Thinker *thinker)
{
    P_StepPlat(reinterpret_cast<PlatMover *>(thinker), plat_rules);
}

/* -------------------------------------------------------------------------
 * Starting and stopping
 * ------------------------------------------------------------------------- */

int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount)
{
    return P_StartPlats(line, type, [&](PlatMover *plat, Sector *sector) {
        if (type >= PLAT_PERPETUAL_RAISE && type <= PLAT_BLAZE_DWUS)
        {
            const PlatTypeRow &row = plat_types[type];
            plat->speed = row.speed;
            plat->wait = row.wait;
            switch (type)
            {
            case PLAT_PERPETUAL_RAISE:
                plat->low = P_LowestNeighbourFloor(sector);
                plat->high = P_HighestNeighbourFloor(sector);
                if (plat->high < sector->floor_height)
                    plat->high = sector->floor_height;
                break;
            case PLAT_DOWN_WAIT_UP_STAY:
            case PLAT_BLAZE_DWUS:
                plat->low = P_LowestNeighbourFloor(sector);
                plat->high = sector->floor_height;
                break;
            case PLAT_RAISE_AND_CHANGE:
                sector->floor_pic = sides[line->side_num[0]].sector->floor_pic;
                plat->high = sector->floor_height + amount * FRACUNIT;
                break;
            case PLAT_RAISE_TO_NEAREST_AND_CHANGE:
                sector->floor_pic = sides[line->side_num[0]].sector->floor_pic;
                plat->high = P_FindNextHighestFloor(sector, sector->floor_height);
                sector->special = 0;
                break;
            default:
                break;
            }
            // The perpetual platform's first way is a play random number,
            // drawn here in sector order; demos depend on it.
            if (row.first_status < 0)
            {
                const int draw = P_NextRandom();
                plat->status = draw & 1;
            }
            else
                plat->status = row.first_status;
            PlatSound(plat, row.sound);
        }
    });
}

void EV_StopPlats(Line *line)
{
    P_StopTaggedPlats(line->tag);
}
