// The third game's pickups, told apart by the sprite of the touched thing:
// mana, the crystal vial, armour, weapons and weapon pieces, artifacts and
// puzzle items, and keys; and the deathmatch respawn of what was taken.
#include "sarvo/play/pickups.h"
#include "sarvo/play/thing_types.h"

#include "config/system_variables.h"
#include "core/system.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/weapons.h"

// Indexed by artifact number. Entry 0 is blank because numbering starts at 1: P_TouchSpecialThing
// adds 1 to the sprite offset. Repeated names belong to different numbers that share a message.
const char *const artifact_names[NUM_ARTIFACT_TYPES] = {
    "",
    "ICON OF THE DEFENDER",
    "QUARTZ FLASK",
    "MYSTIC URN",
    "MYSTIC AMBIT INCANT",
    "DARK SERVANT",
    "TORCH",
    "PORKALATOR",
    "WINGS OF WRATH",
    "DISC OF REPULSION",
    "FLECHETTE",
    "BANISHMENT DEVICE",
    "BOOTS OF SPEED",
    "KRATER OF MIGHT",
    "DRAGONSKIN BRACERS",
    "CHAOS DEVICE",
    "YORICK'S SKULL",
    "HEART OF D'SPARIL",
    "RUBY PLANET",
    "EMERALD PLANET",
    "EMERALD PLANET",
    "SAPPHIRE PLANET",
    "SAPPHIRE PLANET",
    "DAEMON CODEX",
    "LIBER OSCURA",
    "FLAME MASK",
    "GLAIVE SEAL",
    "HOLY RELIC",
    "RUNEX OF THE MAGUS",
    "CLOCK GEAR",
    "CLOCK GEAR",
    "CLOCK GEAR",
    "CLOCK GEAR",
};

namespace {

constexpr int32_t BONUS_ADD = 6;
constexpr int32_t BONUS_WEAPON_MAX = 140;

// Hidden pickups and taken artifacts: where each waits.
constexpr int32_t S_HIDESPECIAL1 = 93;
// P_PickUpArtifact picks one of these three for an artifact that will return, by the thing's type;
// S_DEADARTI1 is for one that will not.
constexpr int32_t S_DORMANTARTI1 = 104;
constexpr int32_t S_DORMANTARTI2 = 125;
constexpr int32_t S_DORMANTARTI3 = 146;
constexpr int32_t S_DEADARTI1 = 167;
constexpr uint32_t DARK_SERVANT_TICS = 875;

// Indexed by the sprite's distance from SPR_KEY1, which is also the key's bit in player->keys, so
// the order must follow the sprites.
const char *const key_names[11] = {
    "STEEL KEY",   "CAVE KEY",   "AXE KEY",   "FIRE KEY",  "EMERALD KEY", "DUNGEON KEY",
    "SILVER KEY",  "RUSTED KEY", "HORN KEY",  "SWAMP KEY", "CASTLE KEY",
};
const char *const piece_names[3] = {"SEGMENT OF QUIETUS", "SEGMENT OF WRAITHVERGE", "SEGMENT OF BLOODSCOURGE"};
const char *const assembled_names[3] = {"QUIETUS ASSEMBLED", "WRAITHVERGE ASSEMBLED", "BLOODSCOURGE ASSEMBLED"};

struct WeaponPickup
{
    int32_t sprite;
    const char *message;
    int32_t player_class;
    int32_t slot;
    int32_t mana;
};
// Looked up by sprite. A player of another class gets only the row's mana, and only outside
// cooperative play. Slot 3 has no row because P_PickUpWeaponPiece grants it.
const WeaponPickup weapon_pickups[] = {
    {SPR_WFAX, "TIMON'S AXE", PCLASS_FIGHTER, 1, MANA_1},
    {SPR_WFHM, "HAMMER OF RETRIBUTION", PCLASS_FIGHTER, 2, MANA_2},
    {SPR_WCSS, "SERPENT STAFF", PCLASS_CLERIC, 1, MANA_1},
    {SPR_WCFM, "FIRESTORM", PCLASS_CLERIC, 2, MANA_2},
    {SPR_WMCS, "FROST SHARDS", PCLASS_MAGE, 1, MANA_1},
    {SPR_WMLG, "ARC OF DEATH", PCLASS_MAGE, 2, MANA_2},
};

const char *const armor_names[4] = {"MESH ARMOR", "FALCON SHIELD", "PLATINUM HELMET", "AMULET OF WARDING"};

// False in single player as well as in deathmatch, so each !Cooperative() branch below serves
// both.
bool Cooperative()
{
    return netgame != 0 && deathmatch == 0;
}

// Skills 0 and 4 give half as much again.
int32_t ManaAmount(int32_t amount)
{
    // The half is rounded down: 15 becomes 22, 20 becomes 30 and 25 becomes 37.
    return (gameskill == 0 || gameskill == 4) ? amount + (amount >> 1) : amount;
}

// The pickup sound: the console player's only; no origin unless the
// spectator camera stands away from the body.
void PickupSound(Player *player, int32_t sound)
{
    if (player != &players[consoleplayer])
        return;
    S_StartSoundAtVolume(spectating ? player->mo : nullptr, sound, 127);
}

// Clearing the special makes it run once, which matters for things that stay in the world after
// being taken. Callers run it before TakeAway, while the thing is still there to read.
void RunThingSpecial(MapObject *thing, MapObject *activator)
{
    if (thing->special == 0)
        return;
    P_DoLineSpecial(thing->special, thing->args, nullptr, 0, activator);
    thing->special = 0;
}

// Only deathmatch brings pickups back, and even there a dropped thing is removed for good.
void TakeAway(MapObject *thing)
{
    if (deathmatch == 0 || (thing->flags2 & MF2_DROPPED))
        P_RemoveMobj(thing);
    else
        P_HidePickup(thing);
}

}  // namespace

// False only when that mana is already full, which callers use to leave the thing lying. A partial
// top-up counts as given, and the excess is lost.
bool P_GiveMana(Player *player, int32_t mana, int32_t amount)
{
    if (player->mana[mana] >= MAX_MANA)
        return false;
    // Kept from before the addition, since the glow below depends on having started from zero.
    const int32_t before = player->mana[mana];
    player->mana[mana] += ManaAmount(amount);
    if (player->mana[mana] > MAX_MANA)
        player->mana[mana] = MAX_MANA;
    // The axe glows once it has blue mana to burn.
    if (mana == MANA_1 && before == 0 && player->player_class == PCLASS_FIGHTER && player->ready_weapon == 1)
        P_SetPlayerSprite(player, ps_weapon, S_FAXE_GLOW_READY);
    return true;
}

// Without MF_SPECIAL the hidden thing cannot be picked up again while it waits. ShowSpecialThing
// and RestoreItem later undo the two flag changes.
void P_HidePickup(MapObject *thing)
{
    thing->flags &= ~MF_SPECIAL;
    thing->flags2 |= MF2_NODRAW;
    P_SetMobjState(thing, S_HIDESPECIAL1);
}

// The piece is a single bit, 1, 2 or 4, and all three make 7. Each early return comes before the
// special and the removal, so a refused piece stays as it was.
void P_PickUpWeaponPiece(Player *player, int32_t piece_class, int32_t piece, MapObject *thing)
{
    bool remove = true;
    bool counted = true;
    bool given = false;
    // Both calls are made before the results are joined; putting them straight into an || would
    // skip the green mana whenever blue was given.
    const auto gift = [&] {
        const bool blue = P_GiveMana(player, MANA_1, 20);
        const bool green = P_GiveMana(player, MANA_2, 20);
        given = blue || green;
    };
    if (player->player_class != piece_class)
    {
        if (Cooperative())
            return;
        gift();
        if (!given)
            return;
        // Another class's piece is worth only its mana and must not enter player->pieces.
        counted = false;
    }
    else if (!Cooperative())
    {
        gift();
        // A piece already held is still taken for its mana, but only if some of it fitted.
        if (player->pieces & piece)
        {
            if (!given)
                return;
            counted = false;
        }
    }
    else
    {
        // Tested before any mana is given, as the piece stays in the world and could otherwise be
        // touched repeatedly for more.
        if (player->pieces & piece)
            return;
        // One piece stands for the ones after it, so late comers in a
        // cooperative game are not left without.
        piece = piece == 1 ? 7 : piece == 2 ? 6 : piece;
        // By now piece 2 has become 6 and piece 1 has become 7, which completes the weapon at
        // once. The mana result does not matter here, since the piece itself is new.
        gift();
        remove = false;
    }

    RunThingSpecial(thing, player->mo);
    if (remove)
        TakeAway(thing);
    player->bonus_count += BONUS_ADD;

    bool assembled = false;
    // Skipping this for pieces taken only for mana keeps a player who already has all three from
    // assembling the weapon again.
    if (counted)
    {
        player->pieces |= piece;
        if (player->pieces == 7)
        {
            player->weapon_owned[3] = 1;
            player->pending_weapon = 3;
            assembled = true;
        }
    }
    // The class is only an index for the message here; one outside 0 to 2 falls back to the first
    // row.
    const int32_t row = piece_class >= 0 && piece_class < 3 ? piece_class : 0;
    if (assembled)
    {
        P_SetMessage(player, assembled_names[row], false);
        S_StartSoundAtVolume(spectating ? player->mo : nullptr, sfx_WeaponBuild, 127);
    }
    else
    {
        P_SetMessage(player, piece_names[row], false);
        PickupSound(player, sfx_PickupWeapon);
    }
}

// Returns false with nothing changed when the artifact cannot be carried. A null thing gives the
// artifact alone, without special, sound or message.
bool P_PickUpArtifact(Player *player, int32_t artifact, MapObject *thing)
{
    int32_t slot = 0;
    while (slot < player->inventory_slot_num && player->inventory[slot].type != artifact)
        ++slot;
    if (slot < player->inventory_slot_num)
    {
        // In cooperative play a puzzle item stays where it lies, so a second copy is refused to
        // one who has it.
        if (artifact >= FIRST_PUZZLE_ARTIFACT && Cooperative())
            return false;
        if (player->inventory[slot].count >= MAX_ARTIFACT_COUNT)
            return false;
        ++player->inventory[slot].count;
    }
    else
    {
        if (player->inventory_slot_num >= NUMINVENTORYSLOTS)
            return false;
        if (artifact < FIRST_PUZZLE_ARTIFACT)
        {
            // Ordinary artifacts stay ahead of the puzzle items.
            slot = 0;
            while (slot < player->inventory_slot_num && player->inventory[slot].type < FIRST_PUZZLE_ARTIFACT)
                ++slot;
            // Moves entries up from the end so none is overwritten: with four held and slot 2 free
            // to fill, 3 goes to 4, then 2 to 3. The capacity check above guarantees room for the
            // last one.
            for (int32_t i = player->inventory_slot_num; i > slot; --i)
                player->inventory[i] = player->inventory[i - 1];
        }
        player->inventory[slot] = {artifact, 1};
        ++player->inventory_slot_num;
        // The total is raised only further down, so zero here means the player held nothing before
        // this artifact.
        if (player->artifact_count == 0)
        {
            player->ready_artifact = artifact;
        }
        else if (player == &players[consoleplayer] && slot <= inventory_cursor)
        {
            // An insertion at or before the cursor pushes the selected entry up by one, so the
            // cursor follows it: a cursor at 2 moves to 3 when slot 2 is filled. The bar position
            // stops at 6.
            ++inventory_cursor;
            if (++inventory_bar_pos > 6)
                inventory_bar_pos = 6;
        }
    }
    ++player->artifact_count;

    if (thing == nullptr)
        return true;
    RunThingSpecial(thing, nullptr);
    player->bonus_count += BONUS_ADD;
    if (artifact >= FIRST_PUZZLE_ARTIFACT)
    {
        // Unlike PickupSound, this is not limited to the console player.
        S_StartSoundAtVolume(spectating ? player->mo : nullptr, sfx_PickupItem, 127);
        P_SetMessage(player, artifact_names[artifact], true);
        if (!Cooperative())
            P_RemoveMobj(thing);
        return true;
    }
    // Ordinary artifacts wait in a state of their own instead of going through TakeAway. Clearing
    // the flag first prevents a second pickup meanwhile.
    thing->flags &= ~MF_SPECIAL;
    if (deathmatch == 0 || (thing->flags2 & MF2_DROPPED))
        P_SetMobjState(thing, S_DEADARTI1);
    else if (thing->type == MT_ARTIINVULNERABILITY)
        P_SetMobjState(thing, S_DORMANTARTI3);
    else if (thing->type == MT_ARTIFLY || thing->type == MT_SUMMONMAXUP)
        P_SetMobjState(thing, S_DORMANTARTI2);
    else
        P_SetMobjState(thing, S_DORMANTARTI1);
    S_StartSoundAtVolume(thing, sfx_PickupArtifact, 127);
    P_SetMessage(player, artifact_names[artifact], false);
    return true;
}

// Tries each group of sprites in turn. A return before the special runs means the player had no
// use for the thing, which then stays untouched. Touchers without a player are ignored.
void P_TouchSpecialThing(MapObject *thing, MapObject *toucher)
{
    Player *player = toucher->player;
    if (player == nullptr)
        return;
    const int32_t sprite = thing->sprite;

    // Mana, the vial and armour share their ending.
    const char *message = nullptr;
    if (sprite == SPR_MAN1 || sprite == SPR_MAN2)
    {
        const int32_t mana = sprite == SPR_MAN1 ? MANA_1 : MANA_2;
        if (!P_GiveMana(player, mana, 15))
            return;
        message = sprite == SPR_MAN1 ? "BLUE MANA" : "GREEN MANA";
    }
    else if (sprite == SPR_MAN3)
    {
        // Refused only when both kinds are full, so at least one of the two gifts below succeeds
        // and their results need no check.
        if (player->mana[MANA_1] >= MAX_MANA && player->mana[MANA_2] >= MAX_MANA)
            return;
        P_GiveMana(player, MANA_1, 20);
        P_GiveMana(player, MANA_2, 20);
        message = "COMBINED MANA";
    }
    else if (sprite == SPR_PTN1)
    {
        if (!P_GiveBody(player, 10))
            return;
        message = "CRYSTAL VIAL";
    }
    else if (sprite >= SPR_ARM1 && sprite <= SPR_ARM4)
    {
        const int32_t piece = sprite - SPR_ARM1;
        // A class outside 0 to 3 uses the last row of the armour table.
        const int32_t row = player->player_class >= 0 && player->player_class < 4 ? player->player_class : 3;
        const fixed_t amount = ArmorIncrement[row][piece];
        // Armour is raised to the class's amount for this piece, not added to, so a piece is
        // useful only while its points are below that.
        if (player->armor_points[piece] >= amount)
            return;
        player->armor_points[piece] = amount;
        message = armor_names[piece];
    }
    if (message != nullptr)
    {
        P_SetMessage(player, message, false);
        RunThingSpecial(thing, toucher);
        TakeAway(thing);
        player->bonus_count += BONUS_ADD;
        PickupSound(player, sfx_PickupItem);
        return;
    }

    if (sprite >= SPR_KEY1 && sprite <= SPR_KEYB)
    {
        const int32_t key = sprite - SPR_KEY1;
        // Also keeps a key that stays behind in a network game from being taken twice by the same
        // player.
        if (player->keys & (1 << key))
            return;
        player->bonus_count += BONUS_ADD;
        player->keys |= 1 << key;
        P_SetMessage(player, key_names[key], true);
        RunThingSpecial(thing, toucher);
        // In a network game the key stays for the others.
        if (netgame == 0)
            TakeAway(thing);
        player->bonus_count += BONUS_ADD;
        PickupSound(player, sfx_PickupKey);
        return;
    }

    for (const WeaponPickup &weapon : weapon_pickups)
    {
        if (weapon.sprite != sprite)
            continue;
        bool remove = true;
        if (player->player_class != weapon.player_class)
        {
            if (Cooperative())
                return;
            if (!P_GiveMana(player, weapon.mana, 25))
                return;
        }
        else if (!Cooperative())
        {
            // Given before ownership is looked at, so a new weapon brings mana too, while one
            // already owned is taken only if the mana fitted.
            const bool given = P_GiveMana(player, weapon.mana, 25);
            if (player->weapon_owned[weapon.slot])
            {
                if (!given)
                    return;
            }
            else
            {
                player->weapon_owned[weapon.slot] = 1;
                // Switches only upward: a player holding slot 2 who finds slot 1 owns it but keeps
                // the current weapon. The cooperative branch below switches regardless.
                if (player->ready_weapon < weapon.slot)
                    player->pending_weapon = weapon.slot;
            }
        }
        else
        {
            // The weapon stays for the others, so an owner is turned away before getting any mana
            // from it.
            if (player->weapon_owned[weapon.slot])
                return;
            player->weapon_owned[weapon.slot] = 1;
            P_GiveMana(player, weapon.mana, 25);
            player->pending_weapon = weapon.slot;
            remove = false;
        }
        P_SetMessage(player, weapon.message, false);
        RunThingSpecial(thing, toucher);
        if (remove)
            TakeAway(thing);
        player->bonus_count += BONUS_ADD;
        if (player->bonus_count > BONUS_WEAPON_MAX)
            player->bonus_count = BONUS_WEAPON_MAX;
        PickupSound(player, sfx_PickupWeapon);
        return;
    }

    if (sprite >= SPR_WFR1 && sprite <= SPR_WMS3)
    {
        const int32_t index = sprite - SPR_WFR1;
        // Three sprites in a row belong to each class: index 5 gives class 1 and bit 4, its third
        // piece.
        P_PickUpWeaponPiece(player, index / 3, 1 << (index % 3), thing);
        return;
    }
    if (sprite >= SPR_INVU && sprite <= SPR_AGR4)
    {
        // The first artifact sprite becomes number 1. The result can be ignored, because a refused
        // artifact has not been changed.
        P_PickUpArtifact(player, sprite - SPR_INVU + 1, thing);
        return;
    }
    // A touchable thing whose sprite fits none of the groups ends the game here, so a new pickup
    // needs a branch above.
    I_Error("P_SpecialThing: Unknown gettable thing");
}

// Finds a living servant whose master is this player and whose time has not run out, or returns
// null.
MapObject *P_FindActiveDarkServant(Player *player)
{
    for (Thinker *thinker = thinker_ring.next; thinker != &thinker_ring; thinker = thinker->next)
    {
        // The ring holds other kinds of thinker too, so this test must come before the cast.
        if (!P_IsMapObject(thinker))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(thinker);
        if (mo->type != MT_DARK_SERVANT || mo->health <= 0 || !(mo->flags & MF_COUNTKILL) || (mo->flags & MF_CORPSE))
            continue;
        // The summoning tic is spread over the four args, lowest byte first: 16, 39, 0, 0 reads as
        // 16 + 39 * 256 = 10000.
        uint32_t summoned = 0;
        for (int i = 0; i < 4; ++i)
            summoned |= uint32_t(mo->args[i]) << (8 * i);
        // An age of 874 tics still counts, 875 no longer does.
        if (uint32_t(level_time) - summoned >= DARK_SERVANT_TICS)
            continue;
        const MapObject *master = P_SpecialObject(mo, 1);
        if (master != nullptr && master->player == player)
            return mo;
    }
    return nullptr;
}

// Brings an artifact back in one step: touchable again, in its spawn state, with the sound coming
// from the thing.
void ReturnArtifact(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags |= MF_SPECIAL;
    P_SetMobjState(thing, thing->info->spawnstate);
    S_StartSoundAtVolume(thing, sfx_Respawn, 127);
}

// Makes a hidden pickup visible but not yet touchable; RestoreItem gives back MF_SPECIAL.
void ShowSpecialThing(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 &= ~MF2_NODRAW;
    S_StartSoundAtVolume(thing, sfx_Respawn, 127);
}

// Completes the return of a hidden pickup. It makes no sound, as ShowSpecialThing plays it.
void RestoreItem(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags |= MF_SPECIAL;
    P_SetMobjState(thing, thing->info->spawnstate);
}
