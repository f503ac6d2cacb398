// The second game's inventory and artifacts: adding and removing, the
// console player's cursor, and every artifact's use.
#include "velmora/play/inventory.h"

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "velmora/play/damage.h"
#include "velmora/play/map_object.h"
#include "velmora/play/spawning.h"
#include "velmora/play/pickups.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/teleport.h"
#include "velmora/play/weapons.h"

// Keeps each player's artifacts as a packed array of slots and carries out their effects. Pickups
// add to a slot; use goes through P_PlayerUseArtifact, which asks P_UseArtifact for the effect and
// then either removes one artifact or moves the cursor back. Slots below inventory_slots hold one
// kind each with a count of at least 1, and artifact_count is the sum of those counts. The cursor
// and bar position are single globals, so they are touched only when the player at hand is the
// console player.
static bool IsConsolePlayer(const Player *player)
{
    return player == &players[console_player];
}

// The search stops at the slot of this kind or at inventory_slots, the first free one, so a new
// kind is appended and the array stays packed. A full slot, or a new kind with no slot left,
// returns 0 before anything has changed.
int32_t P_AddArtifact(Player *player, int32_t kind, MapObject *item)
{
    int32_t slot = 0;
    while (slot < player->inventory_slots && player->inventory[slot].type != kind)
        ++slot;
    if (slot == player->inventory_slots)
    {
        if (slot >= NUMINVENTORYSLOTS)
            return 0;
        player->inventory[slot].type = kind;
        player->inventory[slot].count = 1;
        ++player->inventory_slots;
    }
    else
    {
        if (player->inventory[slot].count >= MAX_ARTIFACTS_IN_SLOT)
            return 0;
        ++player->inventory[slot].count;
    }
    // Tested before the total goes up: the first artifact of an empty inventory becomes the ready
    // one, later ones leave the choice alone.
    if (player->artifact_count == 0)
        player->ready_artifact = kind;
    ++player->artifact_count;
    if (item != nullptr && (item->flags & MF_COUNTITEM))
        ++player->items;
    return 1;
}

// The slot must be a filled one, since both counts drop without a check. While some of the kind
// remain, the slots, cursor and ready artifact stay as they are.
void P_PlayerRemoveArtifact(Player *player, int32_t slot)
{
    --player->artifact_count;
    if (--player->inventory[slot].count > 0)
        return;
    player->ready_artifact = arti_none;
    player->inventory[slot].type = arti_none;
    // Later slots move down by one to keep the array packed, so a slot index held from before this
    // call may now mean another kind.
    for (int32_t i = slot + 1; i < player->inventory_slots; ++i)
        player->inventory[i - 1] = player->inventory[i];
    --player->inventory_slots;
    if (!IsConsolePlayer(player))
        return;
    // A cursor past the emptied slot follows its artifact down: with slot 1 emptied and the cursor
    // on 2, it becomes 1 and shows the same kind. On the emptied slot itself it moves to the
    // previous one, and from slot 0 it goes to -1, which the clamp below brings back to 0.
    if (inventory_cursor >= slot)
    {
        --inventory_cursor;
        if (inventory_cursor < 6 && inventory_bar_pos > 0)
            --inventory_bar_pos;
    }
    if (inventory_cursor > player->inventory_slots - 1)
        inventory_cursor = player->inventory_slots - 1;
    if (inventory_cursor < 0)
        inventory_cursor = 0;
    // When the last artifact is gone this reads slot 0, whose type was set to arti_none above, so
    // nothing stays ready.
    player->ready_artifact = player->inventory[inventory_cursor].type;
}

void P_InventoryCursorBack(Player *player)
{
    if (!IsConsolePlayer(player))
        return;
    if (player->inventory_slots <= 0)
    {
        // Nothing carried: nothing to step to.
        inventory_cursor = 0;
        inventory_bar_pos = 0;
        player->ready_artifact = arti_none;
        return;
    }
    --inventory_cursor;
    // The bar position moves only once the cursor is below 6. From 8 to 7 the position stays, from
    // 6 to 5 it drops by one.
    if (inventory_cursor < 6 && inventory_bar_pos > 0)
        --inventory_bar_pos;
    if (inventory_cursor < 0)
    {
        inventory_cursor = player->inventory_slots - 1;
        // Wrapping to the end caps the bar position at 6: nine slots give cursor 8 and position 6,
        // four slots give 3 and 3.
        inventory_bar_pos = inventory_cursor < 6 ? inventory_cursor : 6;
    }
    player->ready_artifact = player->inventory[inventory_cursor].type;
}

// A kind has one slot at most, so the first match ends the search. A refused artifact is kept and
// the cursor steps back instead.
void P_PlayerUseArtifact(Player *player, int32_t kind)
{
    for (int32_t slot = 0; slot < player->inventory_slots; ++slot)
    {
        if (player->inventory[slot].type != kind)
            continue;
        if (P_UseArtifact(player, kind))
        {
            P_PlayerRemoveArtifact(player, slot);
            if (IsConsolePlayer(player))
            {
                S_StartObjectSound(nullptr, sfx_artiuse);
                artifact_flash = 4;
            }
        }
        else
        {
            P_InventoryCursorBack(player);
        }
        return;
    }
}

// The morph case comes first, so a chicken can spend a tome even while the weapon power is still
// running. Either outcome there returns 1 and costs the tome.
static int32_t UseTome(Player *player)
{
    if (player->morph_tics)
    {
        if (P_UndoPlayerMorph(player))
        {
            player->morph_tics = 0;
            S_StartObjectSound(player->object, sfx_wpnup);
        }
        else
        {
            // No room to turn back: the tome's power kills the chicken.
            P_DamageMobj(player->object, nullptr, nullptr, 10000);
        }
        return 1;
    }
    if (player->powers[pw_weaponlevel2] > POWER_STILL_ACTIVE)
        return 0;
    player->powers[pw_weaponlevel2] = WPNLEV2TICS;
    // The staff and the gauntlets change form at once; other weapons at
    // their next state change.
    if (player->ready_weapon == wp_staff)
        P_SetPlayerSprite(player, ps_weapon, S_POWERED_STAFF_READY1);
    else if (player->ready_weapon == wp_gauntlets)
        P_SetPlayerSprite(player, ps_weapon, S_POWERED_GAUNTLETS_READY1);
    return 1;
}

static int32_t DropTimeBomb(Player *player)
{
    MapObject *mo = player->object;
    // The angle's top bits index the sine tables, whose entries are 16.16 fractions, so 24 times
    // an entry places the bomb 24 units ahead of the player.
    const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
    const fixed_t drop = (mo->flags2 & MF2_LOWGRAVITY) ? 15 * FRACUNIT : 0;
    MapObject *bomb =
        P_SpawnMobj(mo->x + 24 * FineCosine[fine], mo->y + 24 * FineSine[fine], mo->z - drop, MT_LIT_BOMB, false);
    bomb->target = mo;
    return 1;
}

static int32_t FireMorphOvum(Player *player)
{
    MapObject *mo = player->object;
    P_LaunchPlayerMissile(mo, MT_MORPH_EGG);
    // A full turn is 2^32, so 0x5555555 is about 7.5 degrees and 0xAAAAAAA about 15. With the
    // straight shot, five eggs fan out over 30 degrees, and unsigned wrap keeps the angles valid
    // near zero.
    P_LaunchPlayerMissileAngle(mo, MT_MORPH_EGG, mo->angle - 0x5555555u);
    P_LaunchPlayerMissileAngle(mo, MT_MORPH_EGG, mo->angle + 0x5555555u);
    P_LaunchPlayerMissileAngle(mo, MT_MORPH_EGG, mo->angle - 0xAAAAAAAu);
    P_LaunchPlayerMissileAngle(mo, MT_MORPH_EGG, mo->angle + 0xAAAAAAAu);
    return 1;
}

static int32_t UseWings(Player *player)
{
    MapObject *mo = player->object;
    if (player->powers[pw_flight] > POWER_STILL_ACTIVE)
        return 0;
    player->powers[pw_flight] = FLIGHTTICS;
    mo->flags2 |= MF2_FLYING;
    mo->flags |= MF_NOGRAVITY;
    if (mo->z <= mo->floor_z)
        player->fly_height = 10;  // the lift-off
    return 1;
}

static int32_t UseChaosDevice(Player *player)
{
    // A deathmatch level without its starts sends the player to the first
    // player's start rather than dividing by nothing.
    const MapThing *start = &player_starts[0];
    if (deathmatch_mode && deathmatch_start_count > 0)
        start = &deathmatch_starts[P_NextRandom() % deathmatch_start_count];
    // Whole division snaps the start's degrees down to a multiple of 45: 100 / 45 gives 2, hence
    // 90 degrees.
    const uint32_t angle = ANG45 * static_cast<uint32_t>(start->angle / 45);
    P_TeleportThing(player->object, start->x * FRACUNIT, start->y * FRACUNIT, angle);
    S_StartObjectSound(nullptr, sfx_wpnup);
    return 1;
}

// The result decides whether the caller removes the artifact, so a refusal must return 0 before
// changing anything. A timed power is refused at 129 tics left and accepted at 128, when it is set
// to its full length rather than added to.
int32_t P_UseArtifact(Player *player, int32_t kind)
{
    MapObject *mo = player->object;
    int32_t *powers = player->powers;
    switch (kind)
    {
    case arti_invulnerability:
        if (powers[pw_invulnerability] > POWER_STILL_ACTIVE)
            return 0;
        powers[pw_invulnerability] = INVULNTICS;
        return 1;
    case arti_invisibility:
        if (powers[pw_invisibility] > POWER_STILL_ACTIVE)
            return 0;
        powers[pw_invisibility] = INVISTICS;
        mo->flags |= MF_SHADOW;
        return 1;
    case arti_health:
        return P_AddHealth(player, 25) ? 1 : 0;
    case arti_superhealth:
        return P_AddHealth(player, 100) ? 1 : 0;
    case arti_tomeofpower:
        return UseTome(player);
    case arti_torch:
        if (powers[pw_infrared] > POWER_STILL_ACTIVE)
            return 0;
        powers[pw_infrared] = INFRATICS;
        return 1;
    case arti_firebomb:
        return DropTimeBomb(player);
    case arti_egg:
        return FireMorphOvum(player);
    case arti_fly:
        return UseWings(player);
    case arti_teleport:
        return UseChaosDevice(player);
    default:
        return 0;
    }
}
