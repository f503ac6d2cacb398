// Teleports of the second game: a thing moved to a spot with fog at both
// ends, and the teleport lines that send a thing to the destination spot of
// a tagged sector.
#include "velmora/play/teleport.h"

#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
#include "velmora/play/collision.h"
#include "velmora/play/map_object.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"

// Moves things between spots and finds where teleport lines lead. EV_LineTeleport goes from the
// line's tag to a sector, has DestinationIn search the thinkers for a destination object there,
// and hands its position and angle to P_TeleportThing. That function moves the thing first and
// then sets its height, fog, feet clipping and momentum, all from the values the move left behind.
constexpr int32_t kTeleportFog = 55;
constexpr int32_t kTeleportDestination = 56;
// A player who teleports without the weapon power stands still this long.
constexpr int32_t kTeleportFreezeTics = 18;

static void SpawnFog(fixed_t x, fixed_t y, fixed_t z)
{
    MapObject *fog = P_SpawnMobj(x, y, z, kTeleportFog, false);
    S_StartObjectSound(fog, sfx_telept);
}

// The height above the floor kept, lowered to fit under the ceiling.
static fixed_t KeptHeight(const MapObject *thing, fixed_t above_floor)
{
    fixed_t z = thing->floor_z + above_floor;
    if (z + thing->height > thing->ceiling_z)
        z = thing->ceiling_z - thing->height;
    return z;
}

bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle)
{
    const fixed_t old_x = thing->x, old_y = thing->y, old_z = thing->z;
    // Saved before the move, because the old height above the floor can't be worked out once
    // floor_z is that of the new place.
    const fixed_t old_floor_z = thing->floor_z;
    if (!P_TeleportMove(thing, x, y))
        return false;

    Player *player = thing->player;
    const bool missile = (thing->flags & MF_MISSILE) != 0;
    if (player != nullptr)
    {
        // Only a player who is flying above the floor keeps the height; any other lands on the
        // floor with the view levelled.
        if (player->powers[pw_flight] && old_z > old_floor_z)
        {
            thing->z = KeptHeight(thing, old_z - old_floor_z);
        }
        else
        {
            thing->z = thing->floor_z;
            player->look = 0;
        }
        player->view_z = thing->z + player->view_height;
    }
    else if (missile)
    {
        thing->z = KeptHeight(thing, old_z - old_floor_z);
    }
    else
    {
        thing->z = thing->floor_z;
    }

    const fixed_t fog_height = missile ? 0 : 32 * FRACUNIT;
    SpawnFog(old_x, old_y, old_z + fog_height);
    const int fine = int(angle >> ANGLETOFINESHIFT);
    // The arrival fog stands 20 units in front of the thing, in the direction it will face.
    SpawnFog(x + 20 * FineCosine[fine], y + 20 * FineSine[fine], thing->z + fog_height);

    if (player != nullptr && player->powers[pw_weaponlevel2] == 0)
        thing->reaction_time = kTeleportFreezeTics;
    thing->angle = angle;
    // Tested after the move, so the floor is that of the new sector.
    if ((thing->flags2 & MF2_FOOTCLIPS) && P_FlatTerrain(thing->subsector->sector->floor_pic) != TERRAIN_SOLID)
        thing->flags2 |= MF2_FEETCLIPPED;
    else
        thing->flags2 &= ~MF2_FEETCLIPPED;
    if (missile)
    {
        // A missile keeps its speed but takes the new direction; its vertical momentum is left
        // alone.
        thing->momentum_x = FixedMul(thing->info->speed, FineCosine[fine]);
        thing->momentum_y = FixedMul(thing->info->speed, FineSine[fine]);
    }
    else
    {
        thing->momentum_x = thing->momentum_y = thing->momentum_z = 0;
    }
    return true;
}

static MapObject *DestinationIn(const Sector *sector)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        auto *mo = reinterpret_cast<MapObject *>(th);
        if (mo->type == kTeleportDestination && mo->subsector->sector == sector)
            return mo;
    }
    return nullptr;
}

bool EV_LineTeleport(Line *line, int side, MapObject *thing)
{
    // Crossing from the back does nothing, so a thing can walk off a teleporter without being sent
    // away again.
    if ((thing->flags2 & MF2_NOTELEPORTING) || side == 1)
        return false;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        if (sectors[i].tag != line->tag)
            continue;
        // A tagged sector without a destination is passed over. The first one that has it decides,
        // even if the spot is blocked and the result is false.
        if (MapObject *spot = DestinationIn(&sectors[i]))
            return P_TeleportThing(thing, spot->x, spot->y, spot->angle);
    }
    return false;
}
