// The third game's specials that act on things: teleports (telefragging
// what stands at the spot when the thing may), launching and spawning at
// marked things, waking, stopping, removing and destroying things by ID,
// earthquake foci and the puzzle-item line.
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/thing_types.h"

#include <cstdlib>

#include "core/system.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/artifacts.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world.h"
#include "sarvo/play/world_hazards.h"

namespace {

// Moves, spawns, wakes, stops and removes things that scripts and lines name by ID. The routines
// walk the things of an ID with P_FindMobjFromTID, starting the search at -1 and passing the same
// variable back until it yields null, and report whether anything was done. Launching and spawning
// first turn the script's type into a table row with ScriptRow. A teleport passes through three
// layers: EV_TeleportToSpot draws the spot, P_TeleportMove clears the place and relinks the thing,
// and P_TeleportThing then settles height, fog, facing and momentum. The puzzle item works from
// the player's inventory instead.
constexpr fixed_t FOG_RISE = 32 * FRACUNIT;
constexpr fixed_t FOG_AHEAD = 20 * FRACUNIT;
// Also the damage EV_ThingDestroy deals.
constexpr int32_t TELEFRAG_DAMAGE = 10000;
constexpr int32_t TELEPORT_FREEZE_TICS = 18;
constexpr int32_t S_BRIDGE_REMOVE = 776;

// The row of a script thing type, or -1 when none (or a creature in a game
// without creatures).
int32_t ScriptRow(int32_t script_type)
{
    if (script_type < 0 || script_type >= SCRIPT_THING_TYPES)
        return -1;
    // Row 0 counts as no thing, like a row outside the table.
    const int32_t row = TranslateThingType[script_type];
    if (row <= 0 || row >= NUMMOBJTYPES)
        return -1;
    if (nomonsters && (mobjinfo[row].flags & MF_COUNTKILL))
        return -1;
    return row;
}

// Damages every shootable thing the mover would overlap at x, y; false at
// the first one when the mover may not telefrag (those already hit stay hit).
bool ClearDestination(MapObject *thing, fixed_t x, fixed_t y)
{
    // The other thing's radius is allowed for with 32 units: a mover of radius 16 looks 48 units
    // each way.
    const fixed_t reach = thing->radius + 32 * FRACUNIT;
    const int32_t x_low = (x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t x_high = (x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t y_low = (y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t y_high = (y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    for (int32_t bx = x_low; bx <= x_high; ++bx)
    {
        // Near the map's edge the search can reach cells outside the grid, which would index past
        // block_links.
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
                    // Radii of 16 and 20 overlap when the centres are less than 36 units apart on
                    // both axes; at exactly 36 they only touch. Height is not compared, so a thing
                    // far above or below the spot counts too.
                    const fixed_t blockdist = other->radius + thing->radius;
                    if (std::abs(other->x - x) < blockdist && std::abs(other->y - y) < blockdist)
                    {
                        // The refusal comes before the mover is unlinked, so it stays where it
                        // was.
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
    // The thing must leave its lists under the old position and join them under the new one;
    // changing x and y while linked would leave it filed in the wrong place.
    P_UnsetThingPosition(thing);
    thing->interp_mode = 0;
    // Both heights come from the sector under the centre alone. The thing's own z is left for the
    // caller to set.
    thing->floor_z = destination->floor_height;
    thing->ceiling_z = destination->ceiling_height;
    thing->x = x;
    thing->y = y;
    P_SetThingPosition(thing);
    return true;
}

bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle, bool fog)
{
    // Read before the move overwrites them: the fog left behind needs the old place, and flyers
    // and missiles keep their height above the floor.
    const fixed_t old_x = thing->x;
    const fixed_t old_y = thing->y;
    const fixed_t old_z = thing->z;
    const fixed_t above_floor = thing->z - thing->floor_z;
    if (!P_TeleportMove(thing, x, y))
        return false;

    Player *player = thing->player;
    if (player != nullptr)
    {
        // A flyer 40 above its floor, 64 tall, arriving between floor 64 and ceiling 128 would
        // stand at 104 and reach 168, so it is lowered to 64.
        if (player->powers[pw_flight] && above_floor != 0)
        {
            thing->z = thing->floor_z + above_floor;
            if (thing->z + thing->height > thing->ceiling_z)
                thing->z = thing->ceiling_z - thing->height;
        }
        else
        {
            // A player on the ground, or without flight, lands on the new floor. Only a teleport
            // with fog also levels the view.
            thing->z = thing->floor_z;
            if (fog)
                player->look_dir = 0;
        }
        // The eye height is absolute, so it has to follow the new z.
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
        // Other things land on the floor, even if they were in the air before.
        thing->z = thing->floor_z;
    }

    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    if (fog)
    {
        // A missile's fog appears at its own height, that of other things 32 units higher.
        const fixed_t rise = (thing->flags & MF_MISSILE) ? 0 : FOG_RISE;
        MapObject *fog_out = P_SpawnMobj(old_x, old_y, old_z + rise, MT_TFOG);
        S_StartSoundAtVolume(fog_out, sfx_Teleport, 127);
        // The arrival fog stands 20 units ahead along the new angle: at angle 0, at x + 20 and the
        // same y.
        MapObject *fog_in = P_SpawnMobj(x + FixedMul(FOG_AHEAD, FineCosine[fine]),
                                        y + FixedMul(FOG_AHEAD, FineSine[fine]), thing->z + rise, MT_TFOG);
        S_StartSoundAtVolume(fog_in, sfx_Teleport, 127);
        // The pause applies to players without the speed power. Without fog there is no pause, and
        // the facing stays as it was.
        if (player != nullptr && !player->powers[pw_speed])
            thing->reaction_time = TELEPORT_FREEZE_TICS;
        thing->angle = angle;
    }

    if (thing->flags2 & MF2_FLOORCLIP)
    {
        const Sector *sector = thing->subsector->sector;
        // A floor picture of the thing's own goes before the sector's; 0 means it has none.
        const int32_t pic = thing->floor_pic != 0 ? thing->floor_pic : sector->floor_pic;
        // The thing sinks 10 units only when it stands exactly on the sector's floor and the flat
        // has a terrain type. Otherwise the clip is cleared, so one that was sunk before does not
        // stay so.
        thing->floor_clip = (thing->z == sector->floor_height && P_FlatTerrainType(pic) != 0)
                                ? 10 * FRACUNIT
                                : 0;
    }

    if (thing->flags & MF_MISSILE)
    {
        // The heading comes from the angle passed in, so a missile turns to it even without fog.
        // It gets its type's full speed, whatever it had before, and keeps its vertical momentum.
        thing->momentum_x = FixedMul(thing->info->speed, FineCosine[fine]);
        thing->momentum_y = FixedMul(thing->info->speed, FineSine[fine]);
    }
    else if (fog)
    {
        // Without fog the momentum is kept, and the thing moves on as before.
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
    // Leaves before the modulo by zero, and without using up a random number.
    if (count == 0)
        return false;
    // With three spots a draw of 7 gives 7 % 3 + 1 = 2, the second one found. The search then
    // starts over to walk to it.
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

bool EV_LaunchFromThings(uint8_t *args, bool gravity)
{
    const int32_t row = ScriptRow(args[1]);
    if (row < 0)
        return false;
    bool launched = false;
    int32_t search = -1;
    for (MapObject *spot; (spot = P_FindMobjFromTID(args[0], &search)) != nullptr;)
    {
        MapObject *mo = P_SpawnMobj(spot->x, spot->y, spot->z, row);
        if (mo->info->seesound != 0)
            S_StartSoundAtVolume(mo, mo->info->seesound, 127);
        // A missile keeps its shooter in this field; here that is the spot.
        mo->target = spot;
        // A full turn has 256 steps: 64 becomes 0x40000000, a quarter turn.
        mo->angle = uint32_t(args[2]) << 24;
        const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
        // Speeds are in eighths of a unit per tic, so 80 means 10 units. The arguments are
        // unsigned bytes, so the vertical speed cannot point downwards.
        mo->momentum_x = FixedMul(args[3] * (FRACUNIT / 8), FineCosine[fine]);
        mo->momentum_y = FixedMul(args[3] * (FRACUNIT / 8), FineSine[fine]);
        mo->momentum_z = args[4] * (FRACUNIT / 8);
        mo->flags2 |= MF2_DROPPED;
        if (gravity)
        {
            mo->flags &= ~MF_NOGRAVITY;
            mo->flags2 |= MF2_LOWGRAVITY;
        }
        // Half a tic ahead; a launch into a wall goes off at once.
        if (P_TryMove(mo, mo->x + (mo->momentum_x >> 1), mo->y + (mo->momentum_y >> 1)))
            launched = true;
        else
            P_ExplodeMissile(mo);
    }
    // False when every missile hit something on its first step, even though they were spawned.
    return launched;
}

bool EV_SpawnAtThings(uint8_t *args, bool fog)
{
    const int32_t row = ScriptRow(args[1]);
    if (row < 0)
        return false;
    bool spawned = false;
    int32_t search = -1;
    for (MapObject *spot; (spot = P_FindMobjFromTID(args[0], &search)) != nullptr;)
    {
        const bool bobs = (mobjinfo[row].flags2 & MF2_FLOATBOB) != 0;
        // A bobbing thing is spawned with its height above the spot's floor: a spot at 72 over a
        // floor at 64 gives 8.
        const fixed_t z = bobs ? spot->z - spot->floor_z : spot->z;
        MapObject *mo = P_SpawnMobj(spot->x, spot->y, z, row);
        const uint32_t flags = mo->flags;
        // With the pickup flag set, the position check could collect items on the spot; the flags
        // are put back whole afterwards.
        mo->flags &= ~MF_PICKUP;
        const bool fits = P_CheckPosition(mo, mo->x, mo->y);
        mo->flags = flags;
        // P_CheckPosition has just filled move_check with the floor and ceiling at this place, so
        // the heights are compared after it. A thing that does not fit is removed without fog and
        // does not count as spawned.
        if (!fits || mo->z < move_check.floor_z || mo->z + mo->height > move_check.ceiling_z)
        {
            P_RemoveMobj(mo);
            continue;
        }
        mo->angle = uint32_t(args[2]) << 24;
        if (fog)
        {
            MapObject *smoke = P_SpawnMobj(spot->x, spot->y, spot->z + FOG_RISE, MT_TFOG);
            S_StartSoundAtVolume(smoke, sfx_Teleport, 127);
        }
        mo->flags2 |= MF2_DROPPED;
        if (bobs)
            mo->special1 = mo->z - mo->floor_z;
        spawned = true;
    }
    return spawned;
}

bool EV_ThingActivate(int32_t tid)
{
    bool any = false;
    int32_t search = -1;
    for (MapObject *mo; (mo = P_FindMobjFromTID(tid, &search)) != nullptr;)
    {
        // Things that are not counted as kills have their own activation; for creatures the
        // dormant flag is handled here.
        if (!(mo->flags & MF_COUNTKILL))
        {
            any |= P_ActivateThing(mo);
            continue;
        }
        if (mo->flags2 & MF2_DORMANT)
        {
            mo->flags2 &= ~MF2_DORMANT;
            // Dormant creatures stand in their state with tics at -1; one tic lets the state run
            // on. Creatures already awake are untouched and do not count.
            mo->tics = 1;
            any = true;
        }
    }
    return any;
}

bool EV_ThingDeactivate(int32_t tid)
{
    bool any = false;
    int32_t search = -1;
    for (MapObject *mo; (mo = P_FindMobjFromTID(tid, &search)) != nullptr;)
    {
        if (!(mo->flags & MF_COUNTKILL))
        {
            any |= P_DeactivateThing(mo);
            continue;
        }
        if (!(mo->flags2 & MF2_DORMANT))
        {
            mo->flags2 |= MF2_DORMANT;
            // A state with -1 tics does not advance, which holds the creature in its present frame
            // until it is activated.
            mo->tics = -1;
            any = true;
        }
    }
    return any;
}

bool EV_ThingRemove(int32_t tid)
{
    bool any = false;
    int32_t search = -1;
    for (MapObject *mo; (mo = P_FindMobjFromTID(tid, &search)) != nullptr;)
    {
        // A bridge is not removed here: it stops being solid and goes into another state. The
        // return leaves further things of the same ID alone.
        if (mo->type == MT_BRIDGE)
        {
            mo->flags &= ~MF_SOLID;
            mo->special1 = 1;
            P_SetMobjState(mo, S_BRIDGE_REMOVE);
            return true;
        }
        P_RemoveMobj(mo);
        any = true;
    }
    return any;
}

bool EV_ThingDestroy(int32_t tid)
{
    bool any = false;
    int32_t search = -1;
    for (MapObject *mo; (mo = P_FindMobjFromTID(tid, &search)) != nullptr;)
    {
        // Things that cannot be shot are passed over and do not count.
        if (mo->flags & MF_SHOOTABLE)
        {
            P_DamageMobj(mo, nullptr, nullptr, TELEFRAG_DAMAGE);
            any = true;
        }
    }
    return any;
}

bool EV_StartQuake(uint8_t *args)
{
    bool any = false;
    int32_t search = -1;
    // The ID is the last argument here, while launching and spawning take it from the first.
    for (MapObject *spot; (spot = P_FindMobjFromTID(args[4], &search)) != nullptr;)
    {
        MapObject *focus = P_SpawnMobj(spot->x, spot->y, spot->z, MT_QUAKE_FOCUS);
        // The focus counts its duration down every second tic.
        focus->args[0] = args[0];
        // Halving rounds down: 35 becomes 17 counts, or 34 tics.
        focus->args[1] = args[1] >> 1;
        focus->args[2] = args[2];
        focus->args[3] = args[3];
        focus->args[4] = args[4];
        any = true;
    }
    return any;
}

bool EV_UsePuzzleItem(Line *line, MapObject *activator)
{
    if (activator == nullptr || activator->player == nullptr || line == nullptr)
        return false;
    Player *player = activator->player;
    for (int32_t slot = 0; slot < player->inventory_slot_num; ++slot)
    {
        const int32_t type = player->inventory[slot].type;
        // The line's first argument counts from the first puzzle artifact: 2 asks for type
        // FIRST_PUZZLE_ARTIFACT + 2.
        if (type < FIRST_PUZZLE_ARTIFACT || type - FIRST_PUZZLE_ARTIFACT != line_specials[line - lines].args[0])
            continue;
        if (!P_UseArtifact(player, type))
            continue;
        // The item is taken only once its use has succeeded; after a refusal the search goes on
        // with the next slot.
        P_PlayerRemoveArtifact(player, slot);
        // The sound and the flash are only for the player at this machine.
        if (player == &players[consoleplayer])
        {
            S_StartSoundAtVolume(nullptr, sfx_PuzzleSuccess, 127);
            artifact_flash = 4;
        }
        return true;
    }
    return false;
}
