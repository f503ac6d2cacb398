// Item pickups: the effect of each gettable item by its sprite, and the
// gifts of ammunition, weapons and powers.
#include "karn/play/pickups.h"

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "karn/play/play_services.h"
#include "karn/play/player.h"
#include "karn/play/misc_values.h"
#include "karn/play/mobj_life.h"
#include "karn/play/weapons.h"
#include "patch/patch_strings.h"
#include "core/system.h"

// Decides what happens when an object touches an item. P_SpecialThing checks the reach and the
// toucher, finds the row for the item's sprite, lets ApplyItem change the player, and passes an
// accepted item to TakeItem, which removes it and gives the bonus flash and sound. A false from
// ApplyItem leaves the item in place, though in a net game a key or weapon may have been given by
// then. For ammunition and weapons, the result of the gift function decides whether the item is
// refused.
const char *const MEDIKIT_NEEDED_MESSAGE = "Picked up a medikit that you REALLY need!";

namespace {

enum PickupSoundKind
{
    ITEM,
    POWER,
    WEAPON,
};

struct PickupRow
{
    int32_t sprite;
    const char *message;
    PickupSoundKind sound;
};

// Each PICKUP entry in the included list becomes one row, with SPR_ joined to the sprite name, so
// CLIP turns into SPR_CLIP. FindRow takes the first match, so a repeated sprite would never reach
// its second row.
const PickupRow pickup_rows[] = {
#define PICKUP(sprite, message, sound) {SPR_##sprite, message, sound},
#include "karn/play/pickup_messages.inc"
#undef PICKUP
};

// Net-game weapon messages by weapon number; none for fist and pistol.
const char *const net_weapon_messages[NUMWEAPONS] = {
    nullptr,
    nullptr,
    "You got the shotgun!",
    "You got the chaingun!",
    "You got the rocket launcher!",
    "You got the plasma gun!",
    "You got the BFG9000!  Oh, yes.",
    "A chainsaw!  Find some meat!",
    "You got the super shotgun!",
};

}  // namespace

static_assert(SPR_ARM1 == 55 && SPR_SGN2 == 93 && SPR_BON3 == 142 && SPR_BON4 == 143,
              "gettable items are recognised by these sprite numbers");

// Only while messages are on and no protected message is showing.
static void SetMessage(Player *player, const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    player->message = DEH_LookupString(text);
    player->message_time = 140;
    player->message_color = nullptr;
}

static void AddBonus(Player *player)
{
    player->bonus_count += BONUSADD;
    if (player->bonus_count > MAX_BONUS_COUNT)
        player->bonus_count = MAX_BONUS_COUNT;
}

static void StartPickupSound(Player *player, int32_t sound)
{
    // Only the player on display hears pickups. The sound is tied to that player's object while
    // spectating and has no origin otherwise.
    if (player != &players[display_player])
        return;
    S_StartObjectSound(spectating ? player->mo : nullptr, sound);
}

// Health is held in both the player and its map object; setting it here keeps the two equal. The
// object may be null.
static void SetHealth(Player *player, int32_t health)
{
    player->health = health;
    if (player->mo != nullptr)
        player->mo->health = health;
}

// ----------------------------------------------------------------------
// Gifts
// ----------------------------------------------------------------------

bool P_GiveAmmo(Player *player, int32_t kind, int32_t clips, bool dropped)
{
    // Weapons without ammunition also reach this from the net-game branch of P_AwardWeapon, so
    // they are answered before the range check.
    if (kind == AM_NOAMMO)
        return false;
    if (kind > AM_MISL)
        I_Error("P_GiveAmmo: bad type %i", kind);
    // Below 0 only a patch file's weapon table gets here; it has no slot.
    if (kind < 0)
        return false;
    if (player->ammo[kind] == player->max_ammo[kind])
        return false;

    // Doubling comes before the halving for dropped items. A clip of 10 gives 10, or 20 on skills
    // 0 and 4; dropped, it gives 5 or 10.
    int32_t n = clip_ammo[kind] * clips;
    if (game_skill == 0 || game_skill == 4)
        n <<= 1;
    if (dropped)
    {
        n >>= 1;
        // Halving 1 gives 0, so this keeps an accepted item from giving nothing.
        if (n == 0)
            n = 1;
    }
    // Read before the gift is added, because the weapon change below applies only when the player
    // had run out.
    const int32_t old = player->ammo[kind];
    player->ammo[kind] += n;
    if (player->ammo[kind] > player->max_ammo[kind])
        player->ammo[kind] = player->max_ammo[kind];
    if (old != 0)
        return true;

    // Out of this ammunition until now: switch to a weapon that uses it.
    const int32_t ready = player->ready_weapon;
    // Only a player holding a weak weapon is switched: the fist for clips and missiles, the fist
    // or pistol for shells and cells. Any other ready weapon stays.
    switch (kind)
    {
    case AM_CLIP:
        if (ready == WP_FIST)
            player->pending_weapon = player->weapon_owned[WP_CHAINGUN] ? WP_CHAINGUN : WP_PISTOL;
        break;
    case AM_SHELL:
        if ((ready == WP_FIST || ready == WP_PISTOL) && player->weapon_owned[WP_SHOTGUN])
            player->pending_weapon = WP_SHOTGUN;
        break;
    case AM_CELL:
        if ((ready == WP_FIST || ready == WP_PISTOL) && player->weapon_owned[WP_PLASMA])
            player->pending_weapon = WP_PLASMA;
        break;
    case AM_MISL:
        if (ready == WP_FIST && player->weapon_owned[WP_MISSILE])
            player->pending_weapon = WP_MISSILE;
        break;
    default:
        break;
    }
    return true;
}

// Returns whether the item should be taken off the map, which is not the same as whether the
// player received something.
bool P_AwardWeapon(Player *player, int32_t weapon, bool dropped)
{
    if (weapon < 0 || weapon >= NUMWEAPONS)
        return false;
    const int32_t kind = weapon_info[weapon].ammo;
    // Dropped weapons, and all weapons in deathmatch mode 2, skip this branch and are taken like
    // other items.
    if (net_game && deathmatch_mode != 2 && !dropped)
    {
        // A placed weapon stays for the other players.
        if (player->weapon_owned[weapon])
            return false;
        // This branch returns false even after giving the weapon, so TakeItem is not reached; the
        // flash, message and sound have to be given here.
        AddBonus(player);
        player->weapon_owned[weapon] = 1;
        // Five clips in deathmatch against two in cooperative play: with 10 rounds to a clip, 50
        // or 20 before any doubling for skill.
        P_GiveAmmo(player, kind, deathmatch_mode ? 5 : 2, false);
        player->pending_weapon = weapon;
        if (net_weapon_messages[weapon] != nullptr)
            SetMessage(player, net_weapon_messages[weapon]);
        StartPickupSound(player, sfx_wpnup);
        return false;
    }

    // Ammunition comes first because P_GiveAmmo may choose a pending weapon itself; for a new
    // weapon the assignment below must have the last word.
    const bool gave_ammo = kind != AM_NOAMMO && P_GiveAmmo(player, kind, 2, dropped);
    const bool is_new = !player->weapon_owned[weapon];
    if (is_new)
    {
        player->weapon_owned[weapon] = 1;
        player->pending_weapon = weapon;
    }
    // A weapon already owned is still taken if its ammunition was of use; it is refused only when
    // neither counted.
    return is_new || gave_ammo;
}

bool P_GivePower(Player *player, int32_t power)
{
    switch (power)
    {
    case PW_INVULNERABILITY:
        // The timed powers are set, not added to, so a second item restarts the time instead of
        // extending it.
        player->powers[power] = 1050;
        return true;
    case PW_STRENGTH:
        // Health below 100 is brought up to 100 at most: 40 becomes 140 and is cut back. Higher
        // health is left alone.
        if (player->health < 100)
            SetHealth(player, player->health + 100 > 100 ? 100 : player->health + 100);
        player->powers[power] = 1;
        return true;
    case PW_INVISIBILITY:
        player->powers[power] = 2100;
        if (player->mo != nullptr)
            player->mo->flags |= MF_SHADOW;
        return true;
    case PW_IRONFEET:
        player->powers[power] = 2100;
        return true;
    case PW_INFRARED:
        player->powers[power] = 4200;
        return true;
    default:
        // Powers without a case of their own are simply on or off, and one already held is
        // refused.
        if (power < 0 || power >= NUMPOWERS || player->powers[power])
            return false;
        player->powers[power] = 1;
        return true;
    }
}

// ----------------------------------------------------------------------
// Touching an item
// ----------------------------------------------------------------------

static const PickupRow *FindRow(int32_t sprite)
{
    for (const PickupRow &row : pickup_rows)
        if (row.sprite == sprite)
            return &row;
    return nullptr;
}

// Gives the key when not yet held; in a net game the item stays for the
// others, so the caller ends there.
static void GiveKey(Player *player, int32_t card, const char *message)
{
    if (player->cards[card])
        return;
    SetMessage(player, message);
    player->cards[card] = 1;
    // In a net game ApplyItem returns false after this, so the flash that TakeItem would add is
    // given here.
    if (net_game)
        AddBonus(player);
}

// itemup, or the power or weapon sound the row names.
static int32_t PickupSound(const PickupRow *row)
{
    int32_t sound = sfx_itemup;
    if (row->sound == POWER)
        sound = game_version == version_1_2 ? sfx_itemup : sfx_getpow;
    else if (row->sound == WEAPON)
        sound = sfx_wpnup;
    return sound;
}

// Anything but the first five sprites maps to 5, so the caller must pass key sprites only, as
// ApplyItem does.
static int32_t KeyCard(int32_t sprite)
{
    return sprite == SPR_BKEY   ? 0
           : sprite == SPR_YKEY ? 1
           : sprite == SPR_RKEY ? 2
           : sprite == SPR_BSKU ? 3
           : sprite == SPR_YSKU ? 4
                                : 5;
}

// False when the item gave no ammunition.
static bool GiveAmmoItem(Player *player, int32_t sprite, bool dropped)
{
    struct Ammo
    {
        // clips is a number of clips, not rounds; P_GiveAmmo multiplies it by clip_ammo.
        int32_t sprite, kind, clips;
    };
    static const Ammo ammo_items[] = {
        {SPR_CLIP, AM_CLIP, 1}, {SPR_AMMO, AM_CLIP, 5}, {SPR_ROCK, AM_MISL, 1}, {SPR_BROK, AM_MISL, 5},
        {SPR_CELL, AM_CELL, 1}, {SPR_CELP, AM_CELL, 5}, {SPR_SHEL, AM_SHELL, 1}, {SPR_SBOX, AM_SHELL, 5},
    };
    for (const Ammo &a : ammo_items)
        if (a.sprite == sprite && !P_GiveAmmo(player, a.kind, a.clips, dropped))
            return false;
    return true;
}

// The last weapon is the fallback, which in ApplyItem's calls is reached only by SPR_SGN2.
static int32_t WeaponItem(int32_t sprite)
{
    return sprite == SPR_BFUG   ? WP_BFG
           : sprite == SPR_MGUN ? WP_CHAINGUN
           : sprite == SPR_CSAW ? WP_CHAINSAW
           : sprite == SPR_LAUN ? WP_MISSILE
           : sprite == SPR_PLAS ? WP_PLASMA
           : sprite == SPR_SHOT ? WP_SHOTGUN
                                : WP_SUPERSHOTGUN;
}

// The item's effect on the player; false when the item is refused, or is a
// key that stays for the others in a net game. The message may change with
// the effect, or be set here already (nullptr then).
static bool ApplyItem(Player *player, const MapObject *item, const char *&message)
{
    const int32_t sprite = item->sprite;
    const bool dropped = (item->flags & MF_DROPPED) != 0;
    const MiscValues &mv = misc_values;

    switch (sprite)
    {
    case SPR_ARM1:
    case SPR_ARM2:
    {
        const int32_t cls = sprite == SPR_ARM1 ? mv.green_armor_class : mv.blue_armor_class;
        // Points decide, not type: with 150 points a player refuses class 1 (100 points) but takes
        // class 2 (200 points).
        if (player->armor_points >= 100 * cls)
            return false;
        player->armor_type = cls;
        player->armor_points = 100 * cls;
        break;
    }
    case SPR_BON1:
        // The sum is capped, but the item is taken even when it adds nothing.
        SetHealth(player, player->health + 1 > mv.max_health ? mv.max_health : player->health + 1);
        break;
    case SPR_BON2:
        ++player->armor_points;
        if (player->armor_points > mv.max_armor)
            player->armor_points = mv.max_armor;
        // A player without armour gets type 1 with the first bonus; an existing type is kept.
        if (player->armor_type == 0)
            player->armor_type = 1;
        break;
    case SPR_BKEY:
    case SPR_YKEY:
    case SPR_RKEY:
    case SPR_BSKU:
    case SPR_YSKU:
    case SPR_RSKU:
        GiveKey(player, KeyCard(sprite), message);
        if (net_game)
            return false;
        message = nullptr;  // set with the key, only when it was new
        break;
    case SPR_STIM:
        if (player->health >= 100)
            return false;
        SetHealth(player, player->health + 10 > 100 ? 100 : player->health + 10);
        break;
    case SPR_MEDI:
        if (player->health >= 100)
            return false;
        SetHealth(player, player->health + 25 > 100 ? 100 : player->health + 25);
        // Tested after healing: 24 becomes 49 and gets the special message, while 25 becomes 50
        // and does not.
        if (player->health < 50)
            message = MEDIKIT_NEEDED_MESSAGE;
        break;
    case SPR_SOUL:
    {
        const int32_t health = player->health + mv.soulsphere_health;
        SetHealth(player, health > mv.max_soulsphere ? mv.max_soulsphere : health);
        break;
    }
    case SPR_PINV:
        P_GivePower(player, PW_INVULNERABILITY);
        break;
    case SPR_PSTR:
        P_GivePower(player, PW_STRENGTH);
        if (player->ready_weapon != WP_FIST)
            player->pending_weapon = WP_FIST;
        break;
    case SPR_PINS:
        P_GivePower(player, PW_INVISIBILITY);
        break;
    case SPR_MEGA:
        // Outside commercial mode the item has no effect and stays where it is.
        if (game_mode != mode_commercial)
            return false;
        SetHealth(player, mv.megasphere_health);
        // Armour of 200 points or more keeps both its points and its type.
        if (player->armor_points < 200)
        {
            player->armor_points = 200;
            player->armor_type = 2;
        }
        break;
    case SPR_SUIT:
        P_GivePower(player, PW_IRONFEET);
        break;
    case SPR_PMAP:
        // The only power item here that can be refused; the results of the other gifts are
        // ignored.
        if (!P_GivePower(player, PW_ALLMAP))
            return false;
        break;
    case SPR_PVIS:
        P_GivePower(player, PW_INFRARED);
        break;
    case SPR_CLIP:
    case SPR_AMMO:
    case SPR_ROCK:
    case SPR_BROK:
    case SPR_CELL:
    case SPR_CELP:
    case SPR_SHEL:
    case SPR_SBOX:
        if (!GiveAmmoItem(player, sprite, dropped))
            return false;
        break;
    case SPR_BPAK:
        // The limits double once only, and before the ammunition is given. A player full at 200
        // then has room up to 400, so the clip below counts.
        if (!player->backpack)
        {
            for (int i = 0; i < NUMAMMO; ++i)
                player->max_ammo[i] *= 2;
            player->backpack = 1;
        }
        // The results are ignored, so a backpack is taken even when every kind is full.
        for (int i = 0; i < NUMAMMO; ++i)
            P_GiveAmmo(player, i, 1, false);
        break;
    case SPR_BFUG:
    case SPR_MGUN:
    case SPR_CSAW:
    case SPR_LAUN:
    case SPR_PLAS:
    case SPR_SHOT:
    case SPR_SGN2:
        if (!P_AwardWeapon(player, WeaponItem(sprite), dropped))
            return false;
        break;
    case SPR_BON3:
    case SPR_BON4:
        // Set directly: shown whatever the message settings.
        player->message = DEH_LookupString(message);
        // Keeps TakeItem from sending the text through SetMessage as well.
        message = nullptr;
        break;
    default:
        // A sprite that has a row but no case above is accepted and removed without changing the
        // player here.
        break;
    }
    return true;
}

static void TakeItem(Player *player, MapObject *item, const char *message, int32_t sound)
{
    if (message != nullptr)
        SetMessage(player, message);
    if (item->flags & MF_COUNTITEM)
        ++player->item_count;
    // The flags are read before this call; the item must not be used after it.
    P_RemoveMobj(item);
    AddBonus(player);
    StartPickupSound(player, sound);
}

void P_SpecialThing(MapObject *item, MapObject *toucher)
{
    const fixed_t delta = item->z - toucher->z;
    // delta is how far the item lies above the toucher's base. For a toucher 56 units high, items
    // from 8 units below to 56 above are in reach.
    if (delta > toucher->height || delta < -8 * FRACUNIT)
        return;  // out of reach
    Player *player = toucher->player;
    // Stops corpses and objects that are not players here, before ApplyItem uses the player
    // pointer.
    if (toucher->health <= 0 || player == nullptr)
        return;

    const PickupRow *row = FindRow(item->sprite);
    if (row == nullptr)
        I_Error("P_SpecialThing: Unknown gettable thing");
    const int32_t sound = PickupSound(row);
    const char *message = row->message;
    // message goes in by reference: ApplyItem may replace it, or clear it when the text has been
    // dealt with, and TakeItem then shows what is left.
    if (!ApplyItem(player, item, message))
        return;
    TakeItem(player, item, message, sound);
}
