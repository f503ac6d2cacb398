// The third game's teleports: moving a thing to a spot (telefragging what
// stands there when it may), with fog at both ends, and the teleport to a
// spot chosen among the things of a thing ID.
#include "sarvo/play/thing_specials.h"

#include <cstdlib>

#include "core/system.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"

namespace {

constexpr fixed_t FOG_RISE = 32 * FRACUNIT;
constexpr fixed_t FOG_AHEAD = 20 * FRACUNIT;
constexpr int32_t TELEFRAG_DAMAGE = 10000;
constexpr int32_t TELEPORT_FREEZE_TICS = 18;

// Damages every shootable thing the mover would overlap at x, y; false at
// the first one when the mover may not telefrag (those already hit stay hit).
bool ClearDestination(MapObject *thing, fixed_t x, fixed_t y)
{
    const fixed_t reach = thing->radius + 32 * FRACUNIT;
    const int32_t x_low = (x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t x_high = (x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t y_low = (y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t y_high = (y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    for (int32_t bx = x_low; bx <= x_high; ++bx)
    {
        if (bx < 0 || bx >= bmap_width)
            continue;
        for (int32_t by = y_low; by <= y_high; ++by)
        {
            if (by < 0 || by >= bmap_height)
                continue;
            for (MapObject *other = block_links[by * bmap_width + bx]; other != nullptr;)
            {
                // Damage can remove the thing from the cell: step first.
                MapObject *next = other->block_next;
                if ((other->flags & MF_SHOOTABLE) && other != thing)
                {
                    const fixed_t blockdist = other->radius + thing->radius;
                    if (std::abs(other->x - x) < blockdist && std::abs(other->y - y) < blockdist)
                    {
                        if (!(thing->flags2 & MF2_TELESTOMP))
                            return false;
                        P_DamageMobj(other, thing, thing, TELEFRAG_DAMAGE);
                    }
                }
                other = next;
            }
        }
    }
    return true;
}

}  // namespace

bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y)
{
    const Sector *destination = R_SubsectorAtPoint(x, y)->sector;
    ++valid_count;
    special_line_count = 0;
    if (!ClearDestination(thing, x, y))
        return false;
    P_UnsetThingPosition(thing);
    thing->interp_mode = 0;
    thing->floor_z = destination->floor_height;
    thing->ceiling_z = destination->ceiling_height;
    thing->x = x;
    thing->y = y;
    P_SetThingPosition(thing);
    return true;
}

bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle, bool fog)
{
    const fixed_t old_x = thing->x;
    const fixed_t old_y = thing->y;
    const fixed_t old_z = thing->z;
    const fixed_t above_floor = thing->z - thing->floor_z;
    if (!P_TeleportMove(thing, x, y))
        return false;

    Player *player = thing->player;
    if (player != nullptr)
    {
        if (player->powers[pw_flight] && above_floor != 0)
        {
            thing->z = thing->floor_z + above_floor;
            if (thing->z + thing->height > thing->ceiling_z)
                thing->z = thing->ceiling_z - thing->height;
        }
        else
        {
            thing->z = thing->floor_z;
            if (fog)
                player->look_dir = 0;
        }
        player->view_z = thing->z + player->view_height;
    }
    else if (thing->flags & MF_MISSILE)
    {
        thing->z = thing->floor_z + above_floor;
        if (thing->z + thing->height > thing->ceiling_z)
            thing->z = thing->ceiling_z - thing->height;
    }
    else
    {
        thing->z = thing->floor_z;
    }

    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    if (fog)
    {
        const fixed_t rise = (thing->flags & MF_MISSILE) ? 0 : FOG_RISE;
        MapObject *fog_out = P_SpawnMobj(old_x, old_y, old_z + rise, MT_TFOG);
        S_StartSoundAtVolume(fog_out, sfx_Teleport, 127);
        MapObject *fog_in = P_SpawnMobj(x + FixedMul(FOG_AHEAD, FineCosine[fine]),
                                        y + FixedMul(FOG_AHEAD, FineSine[fine]), thing->z + rise, MT_TFOG);
        S_StartSoundAtVolume(fog_in, sfx_Teleport, 127);
        if (player != nullptr && !player->powers[pw_speed])
            thing->reaction_time = TELEPORT_FREEZE_TICS;
        thing->angle = angle;
    }

    if (thing->flags2 & MF2_FLOORCLIP)
    {
        const Sector *sector = thing->subsector->sector;
        const int32_t pic = thing->floor_pic != 0 ? thing->floor_pic : sector->floor_pic;
        thing->floor_clip = (thing->z == sector->floor_height && P_FlatTerrainType(pic) != 0)
                                ? 10 * FRACUNIT
                                : 0;
    }

    if (thing->flags & MF_MISSILE)
    {
        thing->momentum_x = FixedMul(thing->info->speed, FineCosine[fine]);
        thing->momentum_y = FixedMul(thing->info->speed, FineSine[fine]);
    }
    else if (fog)
    {
        thing->momentum_x = thing->momentum_y = thing->momentum_z = 0;
    }
    return true;
}

bool EV_TeleportToSpot(int32_t tid, MapObject *thing, bool fog)
{
    if (thing == nullptr || (thing->flags2 & MF2_NOTELEPORT))
        return false;
    int32_t count = 0;
    int32_t search = -1;
    while (P_FindMobjFromTID(tid, &search) != nullptr)
        ++count;
    if (count == 0)
        return false;
    const int32_t chosen = P_NextRandom() % count + 1;
    search = -1;
    MapObject *spot = nullptr;
    for (int32_t i = 0; i < chosen; ++i)
    {
        spot = P_FindMobjFromTID(tid, &search);
        if (spot == nullptr)
        {
            I_Error("Can't find teleport mapspot\n");
        }
    }
    return P_TeleportThing(thing, spot->x, spot->y, spot->angle, fog);
}
