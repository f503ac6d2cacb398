// The second game's inventory: the slots' order and the limit of 16, the
// removal of artifacts with the console player's cursor, the cursor's step
// back, every artifact used (or refused) with its timer, and each timer's
// end; the tome as a chicken.
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "velmora/play/player_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

namespace {

using fixture::U;

// Reads inventory_slots entries and no further, so whatever an emptied slot leaves behind it in
// the array never takes part in a comparison. Each pair is kind first, then count.
std::vector<std::pair<int32_t, int32_t>> Slots(const Player *player)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < player->inventory_slots; ++i)
        out.push_back({player->inventory[i].type, player->inventory[i].count});
    return out;
}

// The ASSERT needs a function that returns void, and a failure leaves just this helper: the
// calling test runs on with a partly filled inventory. Passing nullptr adds an artifact with no
// map object behind it, so nothing is credited to the player's item tally.
void Carry(Player *player, const std::vector<int32_t> &kinds)
{
    for (int32_t kind : kinds)
        ASSERT_EQ(P_AddArtifact(player, kind, nullptr), 1);
}

// ----------------------------------------------------------------------
// Adding and removing
// ----------------------------------------------------------------------

TEST(VelmoraInventory, SlotsInTheOrderFirstTaken)
{
    fixture::PlayerWorld w;
    MapObject *counted = P_SpawnMobj(0, 0, ONFLOORZ, MT_WINGS_OF_WRATH, false);
    MapObject *plain = P_SpawnMobj(0, 0, ONFLOORZ, MT_WINGS_OF_WRATH, false);
    ASSERT_TRUE(counted->flags & MF_COUNTITEM);
    // Both objects have the same type and start with the flag, as the assertion above shows for
    // the first, so this one has to lose it by hand to stand for an item outside the tally.
    plain->flags &= ~MF_COUNTITEM;
    EXPECT_EQ(P_AddArtifact(w.player, arti_fly, counted), 1);
    EXPECT_EQ(P_AddArtifact(w.player, arti_torch, plain), 1);
    EXPECT_EQ(P_AddArtifact(w.player, arti_fly, nullptr), 1);
    EXPECT_EQ(P_AddArtifact(w.player, arti_invulnerability, counted), 1);
    using Slot = std::pair<int32_t, int32_t>;
    // The second wings join slot 0 rather than opening a fourth slot, and their late arrival does
    // not move them.
    EXPECT_EQ(Slots(w.player), (std::vector<Slot>{{arti_fly, 2}, {arti_torch, 1}, {arti_invulnerability, 1}}));
    // artifact_count is the sum over the slots, 2 + 1 + 1 = 4, not the number of slots.
    EXPECT_EQ(w.player->artifact_count, 4);
    EXPECT_EQ(w.player->ready_artifact, arti_fly) << "the first one taken";
    // Of the four adds, the first and the last came with the counted object. The torch's object
    // had its flag cleared and the second wings had no object, so the tally is 1 + 0 + 0 + 1 = 2.
    EXPECT_EQ(w.player->items, 2) << "only items that count";
}

// The limit holds for one slot, not for the inventory as a whole. A refused add returns 0 and must
// leave the count, the total and the item tally as they were.
TEST(VelmoraInventory, SixteenOfAKindAtMost)
{
    fixture::PlayerWorld w;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(P_AddArtifact(w.player, arti_health, nullptr), 1);
    MapObject *item = P_SpawnMobj(0, 0, ONFLOORZ, MT_QUARTZ_FLASK, false);
    EXPECT_EQ(P_AddArtifact(w.player, arti_health, item), 0);
    EXPECT_EQ(w.player->inventory[0].count, 16);
    EXPECT_EQ(w.player->artifact_count, 16);
    EXPECT_EQ(w.player->items, 0);
    // Another kind still fits.
    EXPECT_EQ(P_AddArtifact(w.player, arti_torch, nullptr), 1);
    EXPECT_EQ(w.player->inventory_slots, 2);
}

TEST(VelmoraInventory, RemovingMovesTheCursor)
{
    struct Case
    {
        const char *what;
        std::vector<int32_t> carried;
        // The state before the removal. The slot is an index into the inventory, not an artifact
        // kind, and need not be the one under the cursor.
        int32_t cursor, bar, slot;
        std::vector<int32_t> kinds_after;
        // When a slot empties, those after it move down. A cursor at or past it goes back one, but
        // not below 0, so it may still point at the same artifact: with {1, 6, 9} and the cursor
        // on 9, removing slot 0 gives cursor 1, which is 9 again. The bar has positions 0 to 6, so
        // going from cursor 7 to 6 leaves it at 6, and from 6 to 5 takes it to 5.
        int32_t cursor_after, bar_after, ready_after;
    };
    // Kinds 1 to 9 stand for themselves; each is carried once.
    const Case cases[] = {
        {"the slot under the cursor: back one", {1, 6, 9}, 1, 1, 1, {1, 9}, 0, 0, 1},
        {"slot 0 under the cursor stays 0", {1, 6, 9}, 0, 0, 0, {6, 9}, 0, 0, 6},
        {"a slot after the cursor", {1, 6, 9}, 0, 0, 2, {1, 6}, 0, 0, 1},
        {"a slot before the cursor", {1, 6, 9}, 2, 2, 0, {6, 9}, 1, 1, 9},
        {"the last slot under the cursor", {1, 6, 9}, 2, 2, 2, {1, 6}, 1, 1, 6},
        {"the bar stays at its end", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 7, 6, 7, {1, 2, 3, 4, 5, 6, 7, 9}, 6, 6, 7},
        {"and moves below slot 6", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 6, 6, 6, {1, 2, 3, 4, 5, 6, 8, 9}, 5, 5, 6},
        {"the only slot", {4}, 0, 0, 0, {}, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        Carry(w.player, c.carried);
        // Set after the slots are filled, and ready_artifact is left as filling them made it, the
        // first kind. The expected kind after the removal must therefore come from the new cursor:
        // in the fourth case it is 9, not 1.
        inventory_cursor = c.cursor;
        inventory_bar_pos = c.bar;
        P_PlayerRemoveArtifact(w.player, c.slot);
        std::vector<int32_t> kinds;
        for (const auto &slot : Slots(w.player))
            kinds.push_back(slot.first);
        EXPECT_EQ(kinds, c.kinds_after);
        EXPECT_EQ(w.player->artifact_count, static_cast<int32_t>(c.carried.size()) - 1);
        EXPECT_EQ(inventory_cursor, c.cursor_after);
        EXPECT_EQ(inventory_bar_pos, c.bar_after);
        EXPECT_EQ(w.player->ready_artifact, c.ready_after);
    }
}

// While the slot still holds something, nothing shifts, so the cursor and the ready artifact must
// not react.
TEST(VelmoraInventory, OneOfSeveralLeavesTheSlotAndTheCursor)
{
    fixture::PlayerWorld w;
    Carry(w.player, {arti_torch, arti_fly, arti_fly});
    inventory_cursor = 1;
    // Filling the inventory made the torch ready, as the first one taken. The ready artifact is
    // set by hand to agree with the cursor on slot 1.
    w.player->ready_artifact = arti_fly;
    P_PlayerRemoveArtifact(w.player, 1);
    using Slot = std::pair<int32_t, int32_t>;
    EXPECT_EQ(Slots(w.player), (std::vector<Slot>{{arti_torch, 1}, {arti_fly, 1}}));
    EXPECT_EQ(inventory_cursor, 1);
    EXPECT_EQ(w.player->ready_artifact, arti_fly);
    EXPECT_EQ(w.player->artifact_count, 2);
}

// The cursor and the bar position are single globals that belong to the console player, so another
// player's removal must not touch them. With no cursor to choose a new ready artifact from, that
// player is left with none, although the wings are still carried.
TEST(VelmoraInventory, AnotherPlayersEmptiedSlotLeavesNoReadyArtifact)
{
    fixture::PlayerWorld w;
    console_player = 1;
    Carry(w.player, {arti_torch, arti_fly});
    inventory_cursor = 1;
    inventory_bar_pos = 1;
    P_PlayerRemoveArtifact(w.player, 0);
    EXPECT_EQ(w.player->ready_artifact, arti_none);
    EXPECT_EQ(inventory_cursor, 1);
    EXPECT_EQ(inventory_bar_pos, 1);
}

TEST(VelmoraInventory, CursorBack)
{
    struct Case
    {
        const char *what;
        int32_t slots, cursor, bar;
        bool console;
        // The cursor wraps from slot 0 to the last slot. With nine slots that is slot 8, while the
        // bar stops at 6, its last position; with three slots both become 2. An empty inventory
        // must not wrap to -1, and its ready kind is 0.
        int32_t cursor_after, bar_after, ready_after;
    };
    // Slot i holds kind i + 1.
    const Case cases[] = {
        {"one slot wraps to itself", 1, 0, 0, true, 0, 0, 1},
        {"three slots wrap to the last", 3, 0, 0, true, 2, 2, 3},
        {"nine slots wrap with the bar at its end", 9, 0, 0, true, 8, 6, 9},
        {"a step back at the bar's end", 9, 7, 6, true, 6, 6, 7},
        {"below slot 6 the bar follows", 9, 6, 6, true, 5, 5, 6},
        {"a plain step", 3, 2, 2, true, 1, 1, 2},
        {"nothing carried", 0, 0, 0, true, 0, 0, 0},
        {"not the console player", 3, 2, 2, false, 2, 2, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        for (int32_t i = 0; i < c.slots; ++i)
            P_AddArtifact(w.player, i + 1, nullptr);
        // The console player changes after the slots are filled, so ready_artifact is already kind
        // 1 and must still be 1 after the call, although the cursor stands on slot 2.
        if (!c.console)
            console_player = 1;
        inventory_cursor = c.cursor;
        inventory_bar_pos = c.bar;
        P_InventoryCursorBack(w.player);
        EXPECT_EQ(inventory_cursor, c.cursor_after);
        EXPECT_EQ(inventory_bar_pos, c.bar_after);
        EXPECT_EQ(w.player->ready_artifact, c.ready_after);
    }
}

// ----------------------------------------------------------------------
// Using artifacts
// ----------------------------------------------------------------------

TEST(VelmoraInventory, EachPowerArtifactAndItsThreshold)
{
    struct Case
    {
        const char *what;
        // The power's value before the use. Up to 128 tics left the artifact may be used again,
        // from 129 it is refused. A use sets the full time and does not add to the rest: the ring
        // with 128 left gives 1050, not 1178.
        int32_t kind, power, before;
        bool used;
        int32_t after;
    };
    const Case cases[] = {
        {"ring", arti_invulnerability, pw_invulnerability, 0, true, 1050},
        {"ring with 128 left", arti_invulnerability, pw_invulnerability, 128, true, 1050},
        {"ring with 129 left", arti_invulnerability, pw_invulnerability, 129, false, 129},
        {"shadowsphere", arti_invisibility, pw_invisibility, 0, true, 2100},
        {"shadowsphere with 129 left", arti_invisibility, pw_invisibility, 129, false, 129},
        {"tome", arti_tomeofpower, pw_weaponlevel2, 128, true, 1400},
        {"tome with 129 left", arti_tomeofpower, pw_weaponlevel2, 129, false, 129},
        {"torch", arti_torch, pw_infrared, 0, true, 4200},
        {"torch with 200 left", arti_torch, pw_infrared, 200, false, 200},
        {"wings", arti_fly, pw_flight, 100, true, 2100},
        {"wings with 129 left", arti_fly, pw_flight, 129, false, 129},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        Carry(w.player, {c.kind});
        // Only the number is written, not the body flags that go with the power. A refused
        // shadowsphere or pair of wings must therefore leave those flags clear, which the checks
        // at the end of the loop rely on.
        w.player->powers[c.power] = c.before;
        P_PlayerUseArtifact(w.player, c.kind);
        EXPECT_EQ(w.player->powers[c.power], c.after);
        EXPECT_EQ(w.player->inventory_slots, c.used ? 0 : 1);
        EXPECT_EQ(w.player->artifact_count, c.used ? 0 : 1);
        // Spent: the use sound at full volume and the bar's flash.
        const bool sounded = w.calls.sounds.size() == 1 && w.calls.sounds[0].origin == nullptr &&
                             w.calls.sounds[0].sound == sfx_artiuse;
        EXPECT_EQ(sounded, c.used);
        EXPECT_EQ(artifact_flash, c.used ? 4 : 0);
        if (c.kind == arti_invisibility)
        {
            EXPECT_EQ((w.body->flags & MF_SHADOW) != 0, c.used);
        }
        if (c.kind == arti_fly)
        {
            EXPECT_EQ((w.body->flags2 & MF2_FLYING) != 0, c.used);
            EXPECT_EQ((w.body->flags & MF_NOGRAVITY) != 0, c.used);
        }
    }
}

// Runs each power through the player's think down to its last tic, then one tic further, to show
// that the effects last until the power reaches 0 and are gone with that same think.
TEST(VelmoraInventory, EachTimerEnds)
{
    struct Case
    {
        const char *what;
        int32_t kind, power, tics;
        int32_t weapon;
    };
    const Case cases[] = {
        {"ring", arti_invulnerability, pw_invulnerability, 1050, wp_goldwand},
        {"shadowsphere", arti_invisibility, pw_invisibility, 2100, wp_goldwand},
        {"tome with the wand", arti_tomeofpower, pw_weaponlevel2, 1400, wp_goldwand},
        {"tome with the staff", arti_tomeofpower, pw_weaponlevel2, 1400, wp_staff},
        {"torch", arti_torch, pw_infrared, 4200, wp_goldwand},
        {"wings", arti_fly, pw_flight, 2100, wp_goldwand},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.player->ready_weapon = c.weapon;
        Carry(w.player, {c.kind});
        // Goes through the player's command, as in play, so the think does both the use and the
        // first countdown.
        w.player->command.artifact = static_cast<uint8_t>(c.kind);
        P_PlayerThink(w.player);
        // Left set, the command would ask for the artifact again in every later think.
        w.player->command.artifact = 0;
        // Used in the first think and counted down in each.
        for (int32_t i = 1; i < c.tics - 1; ++i)
            P_PlayerThink(w.player);
        // For the ring: 1050 is set and counted to 1049 in the first think, and the loop's 1048
        // thinks bring it to 1. An assertion, because the checks after it make sense only on the
        // last tic.
        ASSERT_EQ(w.player->powers[c.power], 1);
        if (c.kind == arti_invisibility)
        {
            EXPECT_TRUE(w.body->flags & MF_SHADOW);
        }
        if (c.kind == arti_fly)
        {
            EXPECT_TRUE(w.body->flags2 & MF2_FLYING);
        }
        EXPECT_EQ(w.player->pending_weapon, wp_nochange);
        P_PlayerThink(w.player);
        EXPECT_EQ(w.player->powers[c.power], 0);
        // The flags are checked in every case, also where the artifact never sets them, so one
        // power's end cannot leave another's mark.
        EXPECT_FALSE(w.body->flags & MF_SHADOW);
        EXPECT_FALSE(w.body->flags2 & MF2_FLYING);
        EXPECT_FALSE(w.body->flags & MF_NOGRAVITY);
        EXPECT_EQ(w.player->fixed_colormap, 0);
        // The staff is made pending again when the tome ends, so that it comes up in its ordinary
        // form. The wand needs no such change and nothing is pending.
        EXPECT_EQ(w.player->pending_weapon, c.weapon == wp_staff ? wp_staff : wp_nochange);
        EXPECT_EQ(w.player->centering, 0) << "on the floor";
    }
}

// At height 0 the wings give an upward push of 10. A player already at 30 units gets the power
// without the push.
TEST(VelmoraInventory, TheWingsLiftOffOnlyFromTheFloor)
{
    for (fixed_t z : {fixed_t(0), 30 * U})
    {
        SCOPED_TRACE(z);
        fixture::PlayerWorld w;
        w.body->z = z;
        // P_UseArtifact applies the effect without looking at the inventory, so nothing needs to
        // be carried. Its result, 1 or 0, tells whether the artifact took effect.
        EXPECT_EQ(P_UseArtifact(w.player, arti_fly), 1);
        EXPECT_EQ(w.player->fly_height, z == 0 ? 10 : 0);
    }
}

TEST(VelmoraInventory, HealthArtifacts)
{
    // The flask gives 25 and the urn 100, up to 100 (30 for a chicken); at
    // the limit the artifact is kept.
    struct Case
    {
        // morph_tics above 0 makes the player a chicken. The gain is cut at the limit: 90 + 25
        // gives 100, and a chicken's 10 + 25 gives 30. One slot left afterwards means that the
        // artifact was refused.
        int32_t kind, morph_tics, health, health_after, slots_after;
    };
    const Case cases[] = {{arti_health, 0, 50, 75, 0},        {arti_health, 0, 90, 100, 0},
                          {arti_health, 0, 100, 100, 1},      {arti_superhealth, 0, 1, 100, 0},
                          {arti_superhealth, 0, 100, 100, 1}, {arti_health, 100, 10, 30, 0},
                          {arti_health, 100, 30, 30, 1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.health);
        fixture::PlayerWorld w;
        w.player->morph_tics = c.morph_tics;
        // Health is held twice, in the player and in the body. Both start equal here and must
        // still agree after the use.
        w.player->health = w.body->health = c.health;
        Carry(w.player, {c.kind});
        P_PlayerUseArtifact(w.player, c.kind);
        EXPECT_EQ(w.player->health, c.health_after);
        EXPECT_EQ(w.body->health, c.health_after);
        EXPECT_EQ(w.player->inventory_slots, c.slots_after);
    }
}

TEST(VelmoraInventory, TheTomeSwitchesTheStaffAndGauntletsAtOnce)
{
    struct Case
    {
        // The index of the state the weapon sprite must be in right after the use, or -1 where the
        // tome must leave the sprite's state alone.
        int32_t weapon, state;
    };
    const Case cases[] = {{wp_staff, 240}, {wp_gauntlets, 270}, {wp_goldwand, -1}, {wp_phoenixrod, -1}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.weapon);
        fixture::PlayerWorld w;
        w.player->ready_weapon = c.weapon;
        // Taken before the use, so the -1 cases compare with the weapon's real starting state and
        // not with a fixed index.
        const MobjState *before = w.player->weapon_sprites[ps_weapon].state;
        EXPECT_EQ(P_UseArtifact(w.player, arti_tomeofpower), 1);
        EXPECT_EQ(w.player->weapon_sprites[ps_weapon].state, c.state >= 0 ? &states[c.state] : before);
    }
}

// For a chicken the tome tries to end the morph instead of powering the weapon. Both outcomes
// spend it, and they differ in whether the player's full body fits where the chicken stands.
TEST(VelmoraInventory, TheTomeAsAChicken)
{
    {
        SCOPED_TRACE("room to turn back");
        fixture::PlayerWorld w({fixture::Room{}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
        w.player->morph_tics = 500;
        w.body->scratch1 = wp_goldwand;
        Carry(w.player, {arti_tomeofpower});
        P_PlayerUseArtifact(w.player, arti_tomeofpower);
        // Read through the player's object pointer and not w.body, so the check holds whichever
        // map object the player ends up with.
        EXPECT_EQ(w.player->object->type, MT_PLAYER);
        EXPECT_EQ(w.player->morph_tics, 0);
        EXPECT_EQ(w.player->powers[pw_weaponlevel2], 0) << "no weapon power";
        EXPECT_EQ(w.player->inventory_slots, 0);
        // Counts this one sound from the player's own body; other sounds, such as the use sound,
        // may be in the list as well.
        int wpnup = 0;
        for (const fixture::SoundCall &s : w.calls.sounds)
            wpnup += s.sound == sfx_wpnup && s.origin == w.player->object;
        EXPECT_EQ(wpnup, 1);
        EXPECT_TRUE(w.calls.damage.empty());
    }
    {
        SCOPED_TRACE("no room: the tome kills the chicken");
        // The lower room makes the change back fail, so the player must still have the chicken's
        // body afterwards.
        fixture::PlayerWorld w({fixture::Room{0, 40}}, 64 * U, 64 * U, MT_CHICKEN_PLAYER);
        w.player->morph_tics = 500;
        Carry(w.player, {arti_tomeofpower});
        P_PlayerUseArtifact(w.player, arti_tomeofpower);
        EXPECT_EQ(w.player->object->type, MT_CHICKEN_PLAYER);
        // The fixture records the damage call, which is what shows the kill. The size must be
        // certain before the first entry is read.
        ASSERT_EQ(w.calls.damage.size(), 1u);
        EXPECT_EQ(w.calls.damage[0].target, w.player->object);
        EXPECT_EQ(w.calls.damage[0].inflictor, nullptr);
        EXPECT_EQ(w.calls.damage[0].source, nullptr);
        EXPECT_EQ(w.calls.damage[0].damage, 10000);
        EXPECT_EQ(w.player->inventory_slots, 0) << "spent either way";
    }
}

TEST(VelmoraInventory, TheTimeBomb)
{
    struct Case
    {
        const char *what;
        uint32_t flags2;
        // How far under the player's own height the bomb must appear.
        fixed_t z_below;
    };
    // Low gravity, not clipped feet, lowers the bomb.
    const Case cases[] = {{"plain", 0, 0}, {"low gravity", MF2_LOWGRAVITY, 15 * U}, {"clipped feet", MF2_FEETCLIPPED, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        w.body->z = 40 * U;
        w.body->angle = ANG90;
        w.body->flags2 |= c.flags2;
        EXPECT_EQ(P_UseArtifact(w.player, arti_firebomb), 1);
        std::vector<MapObject *> bombs;
        for (MapObject *mo : fixture::MapObjects())
            if (mo->type == MT_LIT_BOMB)
                bombs.push_back(mo);
        ASSERT_EQ(bombs.size(), 1u);
        // ANG90 is entry 2048 of the 8192 fine angles in a full turn, so the bomb lies 24 units
        // ahead, to the north. The expected values come from the tables themselves, since their
        // entries need not be exactly 0 and 1.
        EXPECT_EQ(bombs[0]->x, w.body->x + 24 * FineCosine[2048]);
        EXPECT_EQ(bombs[0]->y, w.body->y + 24 * FineSine[2048]);
        EXPECT_EQ(bombs[0]->z, 40 * U - c.z_below);
        EXPECT_EQ(bombs[0]->target, w.body);
    }
}

TEST(VelmoraInventory, TheMorphOvumFiresFiveInOrder)
{
    fixture::PlayerWorld w;
    w.body->angle = 0x20000000;
    EXPECT_EQ(P_UseArtifact(w.player, arti_egg), 1);
    std::vector<MapObject *> eggs;
    for (MapObject *mo : fixture::MapObjects())
        if (mo->type == MT_MORPH_EGG)
            eggs.push_back(mo);
    ASSERT_EQ(eggs.size(), 5u);
    // The player faces 45 degrees. 0x5555555 is a sixth of that, 7.5 degrees, and 0xAAAAAAA a
    // third, 15 degrees. The eggs go straight ahead, then to the lower and the higher angle of the
    // inner pair, then of the outer pair. The comparison by index depends on the list giving the
    // eggs in the order they were spawned.
    const uint32_t angles[] = {0x20000000, 0x20000000 - 0x5555555, 0x20000000 + 0x5555555,
                               0x20000000 - 0xAAAAAAA, 0x20000000 + 0xAAAAAAA};
    for (size_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(eggs[i]->target, w.body);
        EXPECT_EQ(eggs[i]->angle, angles[i]);
    }
}

TEST(VelmoraInventory, TheChaosDevice)
{
    struct Case
    {
        const char *what;
        bool deathmatch;
        int32_t dm_starts;
        fixed_t x, y;
        // A start's angle is cut down to a multiple of 45 degrees by whole division: 100 / 45 = 2
        // gives 2 * ANG45, and 359 / 45 = 7 gives 7 * ANG45.
        uint32_t angle;
        // Random draws spent on choosing the start. In the deathmatch case the draw is 1 and 1 % 3
        // = 1, so start 1 at (11, 21) is taken. With a count of 0 there is nothing to divide by,
        // and the player's own start is used without a draw.
        int32_t draws;
    };
    // Player start 1: (300, 40) at 100 degrees; deathmatch starts i at
    // (10 + i, 20 + i) and 359 degrees. The ramp's first draw is 1.
    const Case cases[] = {
        {"the first player's start", false, 3, 300 * U, 40 * U, 2 * ANG45, 0},
        {"a deathmatch start by random % count", true, 3, 11 * U, 21 * U, 7 * ANG45, 1},
        {"a deathmatch level without starts", true, 0, 300 * U, 40 * U, 2 * ANG45, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::PlayerWorld w;
        random_table = fixture::RampRandomTable();
        deathmatch_mode = c.deathmatch;
        player_starts[0] = MapThing{300, 40, 100, 1, 7};
        // Every entry is filled, also those past the count, and each has its own coordinates, so a
        // wrong index shows up in the position.
        for (int16_t i = 0; i < MAX_DEATHMATCH_STARTS; ++i)
            deathmatch_starts[i] = MapThing{int16_t(10 + i), int16_t(20 + i), 359, 11, 7};
        deathmatch_start_count = c.dm_starts;
        Carry(w.player, {arti_teleport});
        P_PlayerUseArtifact(w.player, arti_teleport);
        EXPECT_EQ(w.body->x, c.x);
        EXPECT_EQ(w.body->y, c.y);
        EXPECT_EQ(w.body->angle, c.angle);
        // And one draw for each of the teleport's two fogs, as every map
        // object's spawn makes.
        EXPECT_EQ(play_random_index, c.draws + 2);
        // Guards the index size() - 2 below, which would wrap around with fewer than two sounds.
        // The artifact's own sound must come just before the general use sound, and earlier sounds
        // are left open.
        ASSERT_GE(w.calls.sounds.size(), 2u);
        EXPECT_EQ(w.calls.sounds[w.calls.sounds.size() - 2].sound, sfx_wpnup);
        EXPECT_EQ(w.calls.sounds[w.calls.sounds.size() - 2].origin, nullptr);
        EXPECT_EQ(w.calls.sounds.back().sound, sfx_artiuse);
        EXPECT_EQ(w.player->inventory_slots, 0);
    }
}

// A kind without an effect returns 0. A known kind that is not in the inventory must give neither
// its power nor a sound.
TEST(VelmoraInventory, UnknownKindsDoNothing)
{
    fixture::PlayerWorld w;
    for (int32_t kind : {0, 11, 255, -1})
        EXPECT_EQ(P_UseArtifact(w.player, kind), 0);
    // Not carried: nothing at all.
    P_PlayerUseArtifact(w.player, arti_torch);
    EXPECT_EQ(w.player->powers[pw_infrared], 0);
    EXPECT_TRUE(w.calls.sounds.empty());
}

// With 200 tics left, above the limit of 128, the ring is kept. The cursor then steps back from
// slot 0 and wraps to slot 2, which makes the wings ready, and the bar does not flash.
TEST(VelmoraInventory, ARefusedArtifactStepsTheCursorBack)
{
    fixture::PlayerWorld w;
    Carry(w.player, {arti_invulnerability, arti_torch, arti_fly});
    w.player->powers[pw_invulnerability] = 200;
    P_PlayerUseArtifact(w.player, arti_invulnerability);
    EXPECT_EQ(inventory_cursor, 2);
    EXPECT_EQ(inventory_bar_pos, 2);
    EXPECT_EQ(w.player->ready_artifact, arti_fly);
    EXPECT_EQ(w.player->inventory_slots, 3);
    EXPECT_EQ(artifact_flash, 0);
}

// The effect itself does not depend on who the console player is, but the sound and the flash do.
// The emptied torch slot leaves no ready artifact, although the ring is still carried.
TEST(VelmoraInventory, AnotherPlayersUseIsSilent)
{
    fixture::PlayerWorld w;
    console_player = 1;
    Carry(w.player, {arti_torch, arti_invulnerability});
    P_PlayerUseArtifact(w.player, arti_torch);
    EXPECT_EQ(w.player->powers[pw_infrared], INFRATICS);
    EXPECT_TRUE(w.calls.sounds.empty());
    EXPECT_EQ(artifact_flash, 0);
    EXPECT_EQ(w.player->ready_artifact, arti_none);
}

}  // namespace
