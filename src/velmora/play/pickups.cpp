// Item pickups: each gettable item is told apart by the sprite of its state;
// what it gives, its message and sound, and whether it goes, waits hidden
// for a deathmatch respawn, or stays for the other players of a network game.
#include "velmora/play/pickups.h"

#include "config/system_variables.h"
#include "karn/play/block_links.h"
#include "karn/play/level_data.h"
#include "karn/play/play_maths.h"
#include "karn/play/random.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "velmora/play/info.h"
#include "velmora/play/inventory.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/weapons.h"

// Settles what happens when one map object touches an item. P_SpecialThing tests reach, life and
// player, looks up the item's row by its sprite and lets Give apply the gift; a refusal there ends
// the touch with the item left in place. Keys take a path of their own, and artifacts leave early
// through P_MakeArtifactDormant. What remains is counted, then hidden or removed, and rewarded
// with the bonus count and a sound. The restore actions undo the hiding by putting back MF_SPECIAL
// and the spawn state.
void (*pickup_watch)(MapObject *item, MapObject *toucher) = nullptr;

// A taken weapon comes up only when it ranks above the one in hand.
static const int32_t weapon_value[NUMWEAPONS] = {1, 3, 4, 5, 6, 7, 8, 2, 0};
// What a co-operative player is told of a weapon that stays for the others.
static const char *const coop_weapon_message[NUMWEAPONS] = {
    nullptr, nullptr, "ETHEREAL CROSSBOW", "DRAGON CLAW", "HELLSTAFF", "PHOENIX ROD", "FIREMACE",
    "GAUNTLETS OF THE NECROMANCER", nullptr};
// The weapon an ammunition kind brings up for a player out of it who holds
// only a melee weapon.
static const int32_t weapon_of_ammo[NUMAMMO] = {wp_goldwand, wp_crossbow, wp_blaster,
                                                wp_skullrod, wp_phoenixrod, wp_mace};

constexpr int32_t kMessageTics = 140;
constexpr int32_t kBonusStep = 6;
constexpr int32_t kBonusMost = 140;
constexpr int32_t kHealthLimit = 100;
constexpr int32_t kMorphedHealthLimit = 30;

// The text goes through the patch lookup first, so a patch file can replace it. A message that
// arrives while messages are off or locked is dropped, not kept for later.
void P_SetPlayerMessage(Player *player, const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    player->message = DEH_LookupString(text);
    player->message_tics = kMessageTics;
    player->message_extra = 0;
}

// Pickup sounds are the console player's only; in spectator mode the
// listener is elsewhere, so they come from the body.
static void PlayPickupSound(Player *player, int32_t sound)
{
    if (player != &players[console_player])
        return;
    S_StartObjectSound(spectator_mode ? player->object : nullptr, sound);
}

// Returns 1 when ammunition was added and 0 when nothing was, which callers use to decide whether
// the item is used up.
int32_t P_GiveAmmo(Player *player, int32_t kind, int32_t count)
{
    // Comes before the range check so that a weapon whose table entry needs no ammunition gets a
    // plain 0 instead of stopping the program.
    if (kind == am_noammo)
        return 0;
    if (kind < 0 || kind >= NUMAMMO)
        I_Error("P_GiveAmmo: bad type %i", kind);
    if (player->ammo[kind] == player->max_ammo[kind])
        return 0;
    // The lowest and highest skills give half as much again, rounded down: 10 becomes 15, 5
    // becomes 7, and 1 stays 1.
    if (game_skill == 0 || game_skill == 4)
        count += count >> 1;
    const int32_t before = player->ammo[kind];
    player->ammo[kind] += count;
    if (player->ammo[kind] > player->max_ammo[kind])
        player->ammo[kind] = player->max_ammo[kind];
    // The count from before the gift decides: a player who still had some of this kind chose the
    // melee weapon and keeps it.
    if (before == 0 && (player->ready_weapon == wp_staff || player->ready_weapon == wp_gauntlets) &&
        player->weapon_owned[weapon_of_ammo[kind]])
        player->pending_weapon = weapon_of_ammo[kind];
    return 1;
}

// The result says whether the item is used up, not whether the weapon was given. In a co-operative
// game it is 0 even for a new weapon, so P_SpecialThing stops there and the bonus, message and
// sound must all be dealt with here.
int32_t P_AddWeapon(Player *player, int32_t weapon)
{
    const int32_t ammo_kind = weapon_info[0][weapon].ammo;
    if (net_game && !deathmatch_mode)
    {
        // The item stays in the world for the other players.
        if (player->weapon_owned[weapon])
            return 0;
        player->bonus_count += kBonusStep;
        player->weapon_owned[weapon] = 1;
        P_GiveAmmo(player, ammo_kind, weapon_pickup_ammo[weapon]);
        player->pending_weapon = weapon;
        if (coop_weapon_message[weapon] != nullptr)
            P_SetPlayerMessage(player, coop_weapon_message[weapon]);
        PlayPickupSound(player, sfx_wpnup);
        return 0;
    }
    // The ammunition comes before the weapon is marked as owned, so P_GiveAmmo cannot switch to
    // the new weapon by itself; the ranking below decides that. A weapon already owned is used up
    // only if its ammunition was of use.
    const int32_t gave_ammo = P_GiveAmmo(player, ammo_kind, weapon_pickup_ammo[weapon]);
    if (player->weapon_owned[weapon])
        return gave_ammo;
    player->weapon_owned[weapon] = 1;
    // A crossbow (4) picked up with the hellstaff (6) in hand is owned but not brought up. The
    // co-operative branch above switches without this ranking.
    if (weapon_value[weapon] > weapon_value[player->ready_weapon])
        player->pending_weapon = weapon;
    return 1;
}

int32_t P_AddHealth(Player *player, int32_t amount)
{
    const int32_t limit = player->morph_tics ? kMorphedHealthLimit : kHealthLimit;
    // Health already at or above the limit is refused, not lowered. Below it the sum is cut: 95
    // plus 10 gives 100.
    if (player->health >= limit)
        return 0;
    player->health += amount;
    if (player->health > limit)
        player->health = limit;
    // Health is held both in the player and in the body, and P_SpecialThing tests the body's, so
    // the two must change together.
    player->object->health = player->health;
    return 1;
}

void P_AddKey(Player *player, int32_t key)
{
    // In a network game the key stays in the world and can be touched again and again; without
    // this return each touch would set the bonus count anew.
    if (player->keys[key])
        return;
    if (player == &players[console_player])
    {
        st_key_mask |= 1 << key;
        AM_ForgetKeyPosition(key);
    }
    // Sets the count where other pickups add to it. In single play P_SpecialThing then adds its
    // own step, so a new key ends at 12; in a network game it stays at 6.
    player->bonus_count = kBonusStep;
    player->keys[key] = 1;
}

void P_MakeArtifactDormant(MapObject *item)
{
    // With MF_SPECIAL gone the item cannot be gathered a second time while its dormant or dead
    // states run.
    item->flags &= ~MF_SPECIAL;
    // The ring and the shadowsphere never come back.
    if (deathmatch_mode && item->type != MT_RING_OF_INVINCIBILITY && item->type != MT_SHADOWSPHERE)
        P_SetMobjState(item, S_DORMANT_ARTIFACT1);
    else
        P_SetMobjState(item, S_DEAD_ARTIFACT1);
    // Played from the item itself, whoever took it, which is why the artifact rows carry sfx_none.
    S_StartObjectSound(item, sfx_artiup);
}

void A_RestoreArtifact(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags |= MF_SPECIAL;
    // The spawn state also brings back the sprite by which FindRow knows the item.
    P_SetMobjState(actor, actor->info->spawn_state);
    S_StartObjectSound(actor, sfx_respawn);
}

void A_RepositionFiremace(MapObject *actor, Player *, PlayerSprite *)
{
    // Other item types skip the move and are just shown again. The count test also keeps the
    // remainder below from dividing by zero.
    if (actor->type == MT_FIREMACE && firemace_spot_count > 0)
    {
        // The links depend on the position, so the item is unlinked before its coordinates change
        // and linked again once its heights fit the new sector.
        P_UnlinkThing(actor);
        const SpotXY &spot = firemace_spots[P_NextRandom() % firemace_spot_count];
        actor->x = spot.x;
        actor->y = spot.y;
        const Sector *sector = R_SubsectorAtPoint(actor->x, actor->y)->sector;
        actor->z = actor->floor_z = sector->floor_height;
        actor->ceiling_z = sector->ceiling_height;
        P_LinkThing(actor);
    }
    // Makes the item visible but not yet gettable; MF_SPECIAL comes back in A_RestoreItem.
    actor->flags2 &= ~MF2_HIDDEN;
    S_StartObjectSound(actor, sfx_respawn);
}

void A_RestoreItem(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags |= MF_SPECIAL;
    P_SetMobjState(actor, actor->info->spawn_state);
}

// The bag's gifts, in the order they are given.
struct AmmoGift
{
    int32_t kind, count;
};
// The order can be felt: each gift may set the pending weapon, and the last one wins. A player
// with the staff, no ammunition, and both crossbow and hellstaff owned ends up with the hellstaff.
static const AmmoGift bag_gifts[] = {
    {am_goldwand, 10}, {am_blaster, 10}, {am_crossbow, 5}, {am_skullrod, 20}, {am_phoenixrod, 1}};

static void TakeBag(Player *player)
{
    // The limits double for the first bag only, and before the gifts, so that these can already
    // fill the new room. Later bags give just the ammunition.
    if (!player->has_bag)
    {
        for (int32_t &most : player->max_ammo)
            most *= 2;
        player->has_bag = 1;
    }
    for (const AmmoGift &gift : bag_gifts)
        P_GiveAmmo(player, gift.kind, gift.count);
}

enum class Gift
{
    health,
    silver_shield,
    enchanted_shield,
    bag,
    map_scroll,
    artifact,
    ammo,
    weapon,
    key,
};

struct ItemRow
{
    int32_t sprite;
    Gift gift;
    // In a health row this is the number of points given, 10 for the vial.
    int32_t kind;  // the artifact, ammunition, weapon or key kind
    const char *message;
    int32_t sound;
};

// A small and a large ammunition item share a kind and differ in sprite and message; their amount
// is not here but in the item's own health.
static const ItemRow item_rows[] = {
    {SPR_PTN1, Gift::health, 10, "CRYSTAL VIAL", sfx_itemup},
    {SPR_SHLD, Gift::silver_shield, 0, "SILVER SHIELD", sfx_itemup},
    {SPR_SHD2, Gift::enchanted_shield, 0, "ENCHANTED SHIELD", sfx_itemup},
    {SPR_BAGH, Gift::bag, 0, "BAG OF HOLDING", sfx_itemup},
    {SPR_SPMP, Gift::map_scroll, 0, "MAP SCROLL", sfx_itemup},
    {SPR_INVS, Gift::artifact, arti_invisibility, "SHADOWSPHERE", sfx_none},
    {SPR_PTN2, Gift::artifact, arti_health, "QUARTZ FLASK", sfx_none},
    {SPR_SOAR, Gift::artifact, arti_fly, "WINGS OF WRATH", sfx_none},
    {SPR_INVU, Gift::artifact, arti_invulnerability, "RING OF INVINCIBILITY", sfx_none},
    {SPR_PWBK, Gift::artifact, arti_tomeofpower, "TOME OF POWER", sfx_none},
    {SPR_EGGC, Gift::artifact, arti_egg, "MORPH OVUM", sfx_none},
    {SPR_SPHL, Gift::artifact, arti_superhealth, "MYSTIC URN", sfx_none},
    {SPR_TRCH, Gift::artifact, arti_torch, "TORCH", sfx_none},
    {SPR_FBMB, Gift::artifact, arti_firebomb, "TIME BOMB OF THE ANCIENTS", sfx_none},
    {SPR_ATLP, Gift::artifact, arti_teleport, "CHAOS DEVICE", sfx_none},
    {SPR_AMG1, Gift::ammo, am_goldwand, "WAND CRYSTAL", sfx_itemup},
    {SPR_AMG2, Gift::ammo, am_goldwand, "CRYSTAL GEODE", sfx_itemup},
    {SPR_AMC1, Gift::ammo, am_crossbow, "ETHEREAL ARROWS", sfx_itemup},
    {SPR_AMC2, Gift::ammo, am_crossbow, "QUIVER OF ETHEREAL ARROWS", sfx_itemup},
    {SPR_AMB1, Gift::ammo, am_blaster, "CLAW ORB", sfx_itemup},
    {SPR_AMB2, Gift::ammo, am_blaster, "ENERGY ORB", sfx_itemup},
    {SPR_AMS1, Gift::ammo, am_skullrod, "LESSER RUNES", sfx_itemup},
    {SPR_AMS2, Gift::ammo, am_skullrod, "GREATER RUNES", sfx_itemup},
    {SPR_AMP1, Gift::ammo, am_phoenixrod, "FLAME ORB", sfx_itemup},
    {SPR_AMP2, Gift::ammo, am_phoenixrod, "INFERNO ORB", sfx_itemup},
    {SPR_AMM1, Gift::ammo, am_mace, "MACE SPHERES", sfx_itemup},
    {SPR_AMM2, Gift::ammo, am_mace, "PILE OF MACE SPHERES", sfx_itemup},
    {SPR_WGNT, Gift::weapon, wp_gauntlets, "GAUNTLETS OF THE NECROMANCER", sfx_wpnup},
    {SPR_WBOW, Gift::weapon, wp_crossbow, "ETHEREAL CROSSBOW", sfx_wpnup},
    {SPR_WBLS, Gift::weapon, wp_blaster, "DRAGON CLAW", sfx_wpnup},
    {SPR_WSKL, Gift::weapon, wp_skullrod, "HELLSTAFF", sfx_wpnup},
    {SPR_WPHX, Gift::weapon, wp_phoenixrod, "PHOENIX ROD", sfx_wpnup},
    {SPR_WMCE, Gift::weapon, wp_mace, "FIREMACE", sfx_wpnup},
    {SPR_CKYY, Gift::key, key_yellow, "YELLOW KEY", sfx_keyup},
    {SPR_AKYY, Gift::key, key_green, "GREEN KEY", sfx_keyup},
    {SPR_BKYY, Gift::key, key_blue, "BLUE KEY", sfx_keyup},
};

static const ItemRow *FindRow(int32_t sprite)
{
    // A row whose sprite lies outside 2 to 127 would not be found. I_Error does not return, so the
    // caller may use the result without a null test.
    if (sprite >= 2 && sprite <= 127)
        for (const ItemRow &row : item_rows)
            if (row.sprite == sprite)
                return &row;
    I_Error("P_SpecialThing: Unknown gettable thing");
}

// False when the item is refused and stays as it is.
static bool Give(const ItemRow &row, Player *player, MapObject *item)
{
    switch (row.gift)
    {
    case Gift::health:
        return P_AddHealth(player, row.kind) != 0;
    case Gift::silver_shield:
    case Gift::enchanted_shield:
    {
        const int32_t points = row.gift == Gift::silver_shield ? 100 : 200;
        // Points decide, not the kind: with 80 left of an enchanted shield, a silver one is taken
        // and makes it kind 1 with 100 points.
        if (player->armor_points >= points)
            return false;
        player->armor_kind = row.gift == Gift::silver_shield ? 1 : 2;
        player->armor_points = points;
        return true;
    }
    case Gift::bag:
        TakeBag(player);
        return true;
    case Gift::map_scroll:
        if (player->powers[pw_allmap])
            return false;
        player->powers[pw_allmap] = 1;
        return true;
    case Gift::artifact:
        return P_AddArtifact(player, row.kind, item) != 0;
    case Gift::ammo:
        // An ammunition item carries its amount in its health field.
        return P_GiveAmmo(player, row.kind, item->health) != 0;
    case Gift::weapon:
        return P_AddWeapon(player, row.kind) != 0;
    case Gift::key:
        return true;
    }
    return false;
}

void P_SpecialThing(MapObject *item, MapObject *toucher)
{
    if (pickup_watch != nullptr)
        pickup_watch(item, toucher);
    // The item may lie up to the toucher's height above its feet or 32 units below them, both ends
    // included.
    const fixed_t delta = item->z - toucher->z;
    if (delta > toucher->height || delta < -32 * FRACUNIT)
        return;
    if (toucher->health <= 0)
        return;
    // Only a player's body gathers; anything else given PICKUP leaves the
    // item lying.
    Player *player = toucher->player;
    if (player == nullptr)
        return;
    const ItemRow &row = *FindRow(item->sprite);
    if (row.gift == Gift::key)
    {
        // The message must come before P_AddKey, which marks the key as held and would make this
        // test fail.
        if (!player->keys[row.kind])
            P_SetPlayerMessage(player, row.message);
        P_AddKey(player, row.kind);
        if (net_game)
            return;
    }
    else
    {
        if (!Give(row, player, item))
            return;
        P_SetPlayerMessage(player, row.message);
        if (row.gift == Gift::artifact)
        {
            P_MakeArtifactDormant(item);
            return;
        }
    }
    // Refused items, artifacts and keys left in a network game have returned by now, so none of
    // them is counted here.
    if (item->flags & MF_COUNTITEM)
        ++player->items;
    // Dropped items are removed even in deathmatch; just the others hide and wait to return.
    if (deathmatch_mode && !(item->flags & MF_DROPPED))
    {
        item->flags2 |= MF2_HIDDEN;
        item->flags &= ~MF_SPECIAL;
        P_SetMobjState(item, S_HIDDEN_ITEM1);
    }
    else
    {
        P_RemoveMobj(item);
    }
    player->bonus_count += kBonusStep;
    if (player->bonus_count > kBonusMost)
        player->bonus_count = kBonusMost;
    PlayPickupSound(player, row.sound);
}
