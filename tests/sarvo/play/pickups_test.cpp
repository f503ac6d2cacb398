// Pickups, artifact use and teleports of the third game on the fixture rooms:
// the amounts by skill and class, what a cooperative game leaves in place,
// the inventory's limits and cursor, the power artifacts' threshold, and a
// walk over a vial, a weapon piece and a key.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/play/play_maths.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/artifacts.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/weapons.h"
#include "combat_fixture.h"

namespace {

using combat::U;


// A pickup of the given sprite near the player (the vial's row stands in
// for pickups whose own rows are not needed here).
MapObject *Item(int32_t sprite, int32_t type = MT_VIAL)
{
    // The sprite is replaced after spawning, and touching goes by the sprite, so a vial given
    // SPR_WFAX is taken as the axe. Its states remain those of its type, which is why tests that
    // follow an artifact's fading spawn MT_FLASK itself.
    MapObject *mo = combat::Spawn(type, 100, 64);
    mo->sprite = sprite;
    return mo;
}

// Searches by address without reading through the pointer, so a test may ask about a pickup that
// has just been taken and removed.
bool Exists(const MapObject *wanted)
{
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (t == reinterpret_cast<const Thinker *>(wanted) && !P_ThinkerIsRemoved(t))
            return true;
    return false;
}

int32_t CountType(int32_t type)
{
    int32_t n = 0;
    // The ring holds thinkers of other kinds too, so the kind is checked before the cast. Things
    // marked as removed can still be linked in and are not counted.
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (P_IsMapObject(t) && !P_ThinkerIsRemoved(t) && reinterpret_cast<MapObject *>(t)->type == type)
            ++n;
    return n;
}

// A network game for one test; the fixture's single player comes back after.
struct Cooperative
{
    // The destructor restores netgame even when a failed assertion leaves the test early;
    // deathmatch simply stays 0.
    Cooperative() { netgame = 1, deathmatch = 0; }
    ~Cooperative() { netgame = 0; }
};

// Mana held before the touch and expected after it. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct ManaCase
{
    const char *name;
    int32_t skill;
    int32_t sprite;
    int32_t blue_before, green_before;
    int32_t blue_after, green_after;
};

// Skills 0 and 4 add half as much again, rounded down: 15 + 7 = 22 and 20 + 10 = 30. The cap cuts
// 190 + 15 to 200. In the last row blue has no room, yet green still goes from 10 to 30 and the
// pickup counts as taken.
const ManaCase mana_cases[] = {
    {"BlueGivesFifteen", 2, SPR_MAN1, 0, 0, 15, 0},
    {"BlueOnSkillZeroGivesTwentyTwo", 0, SPR_MAN1, 0, 0, 22, 0},
    {"GreenOnSkillFourGivesTwentyTwo", 4, SPR_MAN2, 0, 0, 0, 22},
    {"CombinedGivesTwentyOfEach", 2, SPR_MAN3, 0, 0, 20, 20},
    {"CombinedOnSkillZeroGivesThirtyOfEach", 0, SPR_MAN3, 0, 0, 30, 30},
    {"BlueIsCappedAtTwoHundred", 2, SPR_MAN1, 190, 0, 200, 0},
    {"CombinedWithFullBlueFillsGreen", 2, SPR_MAN3, 200, 10, 200, 30},
};

class SarvoManaPickup : public testing::TestWithParam<ManaCase>
{
};

TEST_P(SarvoManaPickup, GivesItsShare)
{
    const ManaCase &c = GetParam();
    Player *p = combat::LoadRooms(PCLASS_CLERIC, c.skill);
    p->mana[MANA_1] = c.blue_before;
    p->mana[MANA_2] = c.green_before;
    MapObject *item = Item(c.sprite);
    P_TouchSpecialThing(item, p->mo);
    EXPECT_EQ(p->mana[MANA_1], c.blue_after);
    EXPECT_EQ(p->mana[MANA_2], c.green_after);
    EXPECT_EQ(p->bonus_count, 6);
    EXPECT_FALSE(Exists(item));
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoManaPickup, testing::ValuesIn(mana_cases),
                         [](const testing::TestParamInfo<ManaCase> &i) { return std::string(i.param.name); });

TEST(SarvoPickups, FullManaLeavesThePickupWithoutMessage)
{
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    // Both kinds must be full for a refusal, since room in either one is enough to take combined
    // mana.
    p->mana[MANA_1] = p->mana[MANA_2] = 200;
    p->message[0] = 0;
    MapObject *item = Item(SPR_MAN3);
    P_TouchSpecialThing(item, p->mo);
    EXPECT_TRUE(Exists(item));
    EXPECT_STREQ(p->message, "");
    EXPECT_EQ(p->bonus_count, 0);
}

TEST(SarvoPickups, BlueManaMakesTheEmptyAxeGlow)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    // The axe is owned and in hand but has no blue mana. The touch itself must switch the weapon
    // sprite to its glowing state, as no tic runs before the check.
    p->weapon_owned[1] = 1;
    p->ready_weapon = 1;
    p->mana[MANA_1] = 0;
    P_TouchSpecialThing(Item(SPR_MAN1), p->mo);
    EXPECT_EQ(p->mana[MANA_1], 15);
    ASSERT_NE(p->psprites[ps_weapon].state, nullptr);
    EXPECT_EQ(p->psprites[ps_weapon].state, &states[S_FAXE_GLOW_READY]);
    EXPECT_STREQ(p->message, "BLUE MANA");
}

TEST(SarvoPickups, WeaponOnSkillZeroGivesThirtySevenAndBecomesPending)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER, 0);
    p->ready_weapon = 0;
    P_TouchSpecialThing(Item(SPR_WFAX), p->mo);
    // A weapon's 25 mana grows by half on skill 0, rounded down: 25 + 12 = 37.
    EXPECT_EQ(p->mana[MANA_1], 37);
    EXPECT_EQ(p->weapon_owned[1], 1);
    // The axe only becomes pending here; the change of weapon itself is left to later tics.
    EXPECT_EQ(p->pending_weapon, 1);
    EXPECT_STREQ(p->message, "TIMON'S AXE");
}

TEST(SarvoPickups, ClericTakesTheAxeForItsManaAloneButLeavesItInACooperativeGame)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    MapObject *axe = Item(SPR_WFAX);
    P_TouchSpecialThing(axe, p->mo);
    EXPECT_EQ(p->mana[MANA_1], 25);
    EXPECT_EQ(p->weapon_owned[1], 0);
    EXPECT_FALSE(Exists(axe));

    // Made halfway through, so the first touch is a single player's and the second a cooperative
    // one. Blue mana goes back to 0 so that any gain would show.
    Cooperative coop;
    p->mana[MANA_1] = 0;
    axe = Item(SPR_WFAX);
    P_TouchSpecialThing(axe, p->mo);
    EXPECT_EQ(p->mana[MANA_1], 0);
    EXPECT_TRUE(Exists(axe));
}

TEST(SarvoPickups, ArmourByClassAndPiece)
{
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    P_TouchSpecialThing(Item(SPR_ARM4), p->mo);
    // Armour is kept per piece in fixed point, and the amulet fills the last of the four slots.
    EXPECT_EQ(p->armor_points[3], 25 * U);
    EXPECT_STREQ(p->message, "AMULET OF WARDING");
    // Holding as much already: nothing.
    MapObject *again = Item(SPR_ARM4);
    P_TouchSpecialThing(again, p->mo);
    EXPECT_TRUE(Exists(again));
}

TEST(SarvoPickups, KeyInACooperativeGameStaysAndFlashesTwice)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    Cooperative coop;
    MapObject *key = Item(SPR_KEY4);
    P_TouchSpecialThing(key, p->mo);
    // Keys are bits counted from the first key, so the fourth is 1 << 3 = 8.
    EXPECT_EQ(p->keys, 1 << 3);
    // Twice the usual 6: the key adds its flash two times over.
    EXPECT_EQ(p->bonus_count, 12);
    EXPECT_TRUE(Exists(key));
    EXPECT_STREQ(p->message, "FIRE KEY");
    EXPECT_EQ(p->ultimate_message, 1);
}

TEST(SarvoPickups, ThirdPieceAssemblesTheFourthWeapon)
{
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    p->ready_weapon = 0;
    // Pieces are bits 1, 2 and 4, and they are taken out of order to show that order is free: 1,
    // then 1 | 4 = 5 without the weapon, then 7 with it.
    P_TouchSpecialThing(Item(SPR_WMS1), p->mo);
    EXPECT_STREQ(p->message, "SEGMENT OF BLOODSCOURGE");
    P_TouchSpecialThing(Item(SPR_WMS3), p->mo);
    EXPECT_EQ(p->pieces, 1 | 4);
    EXPECT_EQ(p->weapon_owned[3], 0);
    P_TouchSpecialThing(Item(SPR_WMS2), p->mo);
    EXPECT_EQ(p->pieces, 7);
    EXPECT_EQ(p->weapon_owned[3], 1);
    EXPECT_EQ(p->pending_weapon, 3);
    EXPECT_STREQ(p->message, "BLOODSCOURGE ASSEMBLED");
    // Each piece gave 20 of both mana.
    EXPECT_EQ(p->mana[MANA_1], 60);
    EXPECT_EQ(p->mana[MANA_2], 60);
}

TEST(SarvoPickups, CooperativePieceStandsForTheOnesAfterIt)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    Cooperative coop;
    MapObject *piece = Item(SPR_WCH2);
    P_TouchSpecialThing(piece, p->mo);
    // A piece that stays in the level also grants the later ones, but never an earlier one: the
    // second gives 2 | 4 = 6, which is short of the full 7.
    EXPECT_EQ(p->pieces, 2 | 4);
    EXPECT_TRUE(Exists(piece));
}

TEST(SarvoPickups, TwentySixthQuartzFlaskIsRefused)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    // An inventory set up by hand needs three things in agreement: the slot, the number of slots
    // and the total count. Type 2 is the quartz flask.
    p->inventory[0] = {2, 25};
    p->inventory_slot_num = 1;
    p->artifact_count = 25;
    MapObject *flask = combat::Spawn(MT_FLASK, 100, 64);
    P_TouchSpecialThing(flask, p->mo);
    EXPECT_EQ(p->inventory[0].count, 25);
    EXPECT_EQ(p->artifact_count, 25);
    // Existence would prove nothing here, since a taken flask also stays for a while to fade; the
    // flag it keeps is what shows the refusal.
    EXPECT_TRUE(flask->flags & MF_SPECIAL);
}

TEST(SarvoPickups, OrdinaryArtifactsGoAheadOfPuzzleItems)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    P_TouchSpecialThing(Item(SPR_ASKU), p->mo);  // puzzle item 16
    EXPECT_STREQ(p->message, "YORICK'S SKULL");
    // The first item picked up into an empty inventory becomes the ready one.
    EXPECT_EQ(p->ready_artifact, 16);
    MapObject *flask = combat::Spawn(MT_FLASK, 100, 64);
    P_TouchSpecialThing(flask, p->mo);
    // The flask goes into slot 0 and pushes the skull to slot 1, although the skull was taken
    // first.
    EXPECT_EQ(p->inventory_slot_num, 2);
    EXPECT_EQ(p->inventory[0].type, 2);
    EXPECT_EQ(p->inventory[1].type, 16);
    EXPECT_EQ(p->artifact_count, 2);
    // The taken flask fades through its last states and loses its pickup.
    EXPECT_FALSE(flask->flags & MF_SPECIAL);
    EXPECT_EQ(flask->state, &states[167]);
}

TEST(SarvoPickups, PuzzleItemInACooperativeGameStaysAndASecondIsRefused)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    Cooperative coop;
    MapObject *gear = Item(SPR_AGER);
    P_TouchSpecialThing(gear, p->mo);
    EXPECT_TRUE(Exists(gear));
    EXPECT_EQ(p->inventory[0].type, 29);
    // The same gear is touched again, which is possible only because it stayed. A second copy must
    // change neither its slot nor the total.
    P_TouchSpecialThing(gear, p->mo);
    EXPECT_EQ(p->inventory[0].count, 1);
    EXPECT_EQ(p->artifact_count, 1);
}

// One use of a timed artifact: the tics left on its power before, the tics expected after, and
// whether the use is accepted.
struct PowerCase
{
    const char *name;
    int32_t artifact, power, left, after;
    bool used;
};

// The limit is exact: 141 tics left is refused and 140 is accepted. An accepted use sets the full
// time and does not add to it, so the icon gives 1050 and not 1190. At 35 tics a second, 1050 is
// 30 seconds and 4200 is two minutes.
const PowerCase power_cases[] = {
    {"IconRefusedAbove140", 1, pw_invulnerability, 141, 141, false},
    {"IconRestartsAt140", 1, pw_invulnerability, 140, 1050, true},
    {"TorchGives4200", 6, pw_infrared, 0, 4200, true},
    {"WingsGive2100", 8, pw_flight, 0, 2100, true},
    {"BootsGive1575", 12, pw_speed, 0, 1575, true},
    {"BootsRefusedAbove140", 12, pw_speed, 500, 500, false},
};

class SarvoPowerArtifact : public testing::TestWithParam<PowerCase>
{
};

TEST_P(SarvoPowerArtifact, KeepsTheThreshold)
{
    const PowerCase &c = GetParam();
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    p->powers[c.power] = c.left;
    p->inventory[0] = {c.artifact, 1};
    p->inventory_slot_num = 1;
    p->artifact_count = 1;
    EXPECT_EQ(P_PlayerUseArtifact(p, c.artifact), c.used);
    EXPECT_EQ(p->powers[c.power], c.after);
    // A refused artifact must stay in the inventory; only an accepted one is spent.
    EXPECT_EQ(p->artifact_count, c.used ? 0 : 1);
    // The player is a mage, for whom the icon also sets the reflective flag.
    if (c.used && c.artifact == 1)
    {
        EXPECT_TRUE(p->mo->flags2 & MF2_REFLECTIVE);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoPowerArtifact, testing::ValuesIn(power_cases),
                         [](const testing::TestParamInfo<PowerCase> &i) { return std::string(i.param.name); });

TEST(SarvoArtifacts, KraterWithFullManaStays)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    p->mana[MANA_1] = p->mana[MANA_2] = 200;
    p->inventory[0] = {13, 1};
    p->inventory_slot_num = 1;
    p->artifact_count = 1;
    EXPECT_FALSE(P_PlayerUseArtifact(p, 13));
    EXPECT_EQ(p->inventory[0].count, 1);
    // One kind below the cap is enough for the krater to be used, and it then fills both to 200.
    // Spending the last one also frees the slot.
    p->mana[MANA_1] = 10;
    p->mana[MANA_2] = 200;
    EXPECT_TRUE(P_PlayerUseArtifact(p, 13));
    EXPECT_EQ(p->mana[MANA_1], 200);
    EXPECT_EQ(p->inventory_slot_num, 0);
}

TEST(SarvoArtifacts, BracersStopAtTheClassMaximum)
{
    // Fighter: 15 automatic + values; the maximum is 20 x 5 = 100 units.
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->armor_points[0] = 25 * U;
    p->armor_points[1] = 20 * U;
    p->armor_points[2] = 20 * U;
    p->armor_points[3] = 20 * U;
    // P_UseArtifact applies the effect alone, so no inventory is set up. The sum is 15 + 25 + 20 +
    // 20 + 20 = 100, already the maximum.
    EXPECT_FALSE(P_UseArtifact(p, 14));
    p->armor_points[3] = 18 * U;  // 98 units: only the first grows
    EXPECT_TRUE(P_UseArtifact(p, 14));
    // The first piece's 5 units lift the total from 98 to 103, past the maximum, and the pieces
    // after it get nothing. The last bonus may therefore overshoot.
    EXPECT_EQ(p->armor_points[0], 30 * U);
    EXPECT_EQ(p->armor_points[3], 18 * U);
}

TEST(SarvoArtifacts, UsingTheLastOfTheCursorSlotMovesTheCursorLeft)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->health = p->mo->health = 50;
    p->inventory[0] = {6, 1};
    p->inventory[1] = {2, 1};
    p->inventory_slot_num = 2;
    p->artifact_count = 2;
    // The cursor and bar position are globals and not fields of the player. They point at slot 1,
    // the flask that is about to be used up.
    inventory_cursor = 1;
    inventory_bar_pos = 1;
    EXPECT_TRUE(P_PlayerUseArtifact(p, 2));
    EXPECT_EQ(p->health, 75);
    EXPECT_EQ(p->inventory_slot_num, 1);
    EXPECT_EQ(inventory_cursor, 0);
    EXPECT_EQ(inventory_bar_pos, 0);
    // With the flask's slot gone, the cursor rests on slot 0, so the torch there becomes the ready
    // artifact.
    EXPECT_EQ(p->ready_artifact, 6);
    EXPECT_EQ(artifact_flash, 4);
}

TEST(SarvoArtifacts, NothingCarriedNothingUsed)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    // Types 1 to 15 are the ordinary artifacts; puzzle items begin at 16.
    for (int32_t type = 1; type < 16; ++type)
        EXPECT_FALSE(P_PlayerUseArtifact(p, type));
    EXPECT_EQ(p->artifact_count, 0);
}

TEST(SarvoArtifacts, PuzzleItemWithNothingAheadSaysSoInYellow)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->inventory[0] = {20, 1};
    p->inventory_slot_num = 1;
    p->artifact_count = 1;
    EXPECT_FALSE(P_PlayerUseArtifact(p, 20));
    EXPECT_STREQ(p->message, "YOU CANNOT USE THIS HERE");
    // 700 tics keep the line up for 20 seconds at 35 tics a second.
    EXPECT_EQ(p->message_tics, 700);
    EXPECT_EQ(p->yellow_message, 1);
}

TEST(SarvoTeleports, PlayerArrivesWithFogAtBothEnds)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    // View pitch and momentum start nonzero, so the zeros checked below prove that the teleport
    // clears them.
    p->look_dir = 20;
    p->mo->momentum_x = 3 * U;
    // Counted beforehand, so that only the two fogs of this teleport are measured.
    const int32_t fogs = CountType(MT_TFOG);
    ASSERT_TRUE(P_TeleportThing(p->mo, 200 * U, 64 * U, ANG180, true));
    EXPECT_EQ(p->mo->x, 200 * U);
    EXPECT_EQ(p->mo->y, 64 * U);
    EXPECT_EQ(p->mo->angle, ANG180);
    EXPECT_EQ(p->mo->momentum_x, 0);
    EXPECT_EQ(p->look_dir, 0);
    EXPECT_EQ(p->mo->reaction_time, 18);
    EXPECT_EQ(p->view_z, p->mo->z + p->view_height);
    EXPECT_EQ(CountType(MT_TFOG), fogs + 2);
}

TEST(SarvoTeleports, FlyingPlayerKeepsItsHeight)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->powers[pw_flight] = 100;
    p->mo->z = p->mo->floor_z + 30 * U;
    ASSERT_TRUE(P_TeleportThing(p->mo, 200 * U, 64 * U, 0, false));
    // The height above the floor is what carries over: 30 units over the old floor become 30 over
    // the new one.
    EXPECT_EQ(p->mo->z, p->mo->floor_z + 30 * U);
}

TEST(SarvoTeleports, OntoACreatureFailsWithoutTelestomp)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    combat::Spawn(283, 200, 64);
    // Cleared explicitly so that the creature blocks the way; the failed teleport must leave the
    // player at his start, x = 64.
    p->mo->flags2 &= ~MF2_TELESTOMP;
    EXPECT_FALSE(P_TeleportThing(p->mo, 200 * U, 64 * U, 0, true));
    EXPECT_EQ(p->mo->x, 64 * U);
    p->mo->flags2 |= MF2_TELESTOMP;
    // Spawned on the same spot as the first creature, this time keeping the pointer so that its
    // health can be read after the stomp.
    MapObject *creature = combat::Spawn(283, 200, 64);
    EXPECT_TRUE(P_TeleportThing(p->mo, 200 * U, 64 * U, 0, true));
    EXPECT_LE(creature->health, 0);
}

TEST(SarvoTeleports, ChaosDeviceReturnsToTheFirstStart)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    // Moves the player off his start first, or the return would show nothing.
    ASSERT_TRUE(P_TeleportThing(p->mo, 200 * U, 64 * U, 0, false));
    p->inventory[0] = {15, 1};
    p->inventory_slot_num = 1;
    p->artifact_count = 1;
    EXPECT_TRUE(P_PlayerUseArtifact(p, 15));
    EXPECT_EQ(p->mo->x, 64 * U);
    EXPECT_EQ(p->mo->y, 64 * U);
    EXPECT_EQ(p->mo->angle, ANG90);
}

// Walks east from the start across the rooms, one short move at a time,
// through a crystal vial, the first quietus piece and the steel key.
TEST(SarvoPickups, WalkingOverAVialAPieceAndAKeyTakesEach)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->health = p->mo->health = 50;
    combat::Spawn(MT_VIAL, 100, 64);
    combat::Spawn(MT_QUIETUS_PIECE1, 150, 64);
    combat::Spawn(MT_KEY1, 200, 64);
    struct Stop
    {
        int32_t x;
        const char *message;
    };
    const Stop stops[] = {{110, "CRYSTAL VIAL"}, {160, "SEGMENT OF QUIETUS"}, {210, "STEEL KEY"}};
    int32_t x = 64;
    for (const Stop &stop : stops)
    {
        // x runs on from stop to stop in steps of 4, so the player halts at 112, 160 and 212, each
        // time past one pickup and short of the next. Short moves matter because a long one could
        // step across a thing without touching it.
        for (; x < stop.x; x += 4)
            ASSERT_TRUE(P_TryMove(p->mo, (x + 4) * U, 64 * U)) << x;
        EXPECT_STREQ(p->message, stop.message);
    }
    EXPECT_EQ(p->health, 60);
    EXPECT_EQ(p->pieces, 1);
    EXPECT_EQ(p->keys, 1);
    EXPECT_EQ(CountType(MT_VIAL) + CountType(MT_QUIETUS_PIECE1) + CountType(MT_KEY1), 0);
}

// In deathmatch a taken flask fades for ten 3-tic frames, waits hidden in
// its dormant state for 1400 tics, shows itself for nine 3-tic frames and is
// takeable again: 30 + 1400 + 27 tics after the pickup. A vial waits 1400
// tics hidden, then shows itself for nine 4-tic frames: 1436 tics.
TEST(SarvoPickups, DeathmatchPickupsComeBack)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->health = p->mo->health = 50;
    deathmatch = 1;
    MapObject *flask = combat::Spawn(MT_FLASK, 100, 64);
    MapObject *vial = combat::Spawn(MT_VIAL, 100, 100);
    P_TouchSpecialThing(flask, p->mo);
    P_TouchSpecialThing(vial, p->mo);
    // Not the state 167 of the single player test: a flask that is to return fades through a chain
    // of its own.
    EXPECT_EQ(flask->state, &states[104]);
    EXPECT_TRUE(vial->flags2 & MF2_NODRAW);
    int32_t flask_back = -1, vial_back = -1;
    const MobjState *flask_state = nullptr, *vial_state = nullptr;
    // Counting from 1 makes tic the number of tics run since the touch. The bound of 1500 lies
    // beyond the later return at 1457, so a pickup that never comes back leaves -1 and fails below
    // instead of looping on.
    for (int32_t tic = 1; tic <= 1500 && (flask_back < 0 || vial_back < 0); ++tic)
    {
        p->cmd = {};
        P_RunTic();
        // Tic and state are recorded together at the first sight of the flag, because the state
        // may have moved on by the time the loop ends.
        if (flask_back < 0 && (flask->flags & MF_SPECIAL))
            flask_back = tic, flask_state = flask->state;
        if (vial_back < 0 && (vial->flags & MF_SPECIAL))
            vial_back = tic, vial_state = vial->state;
    }
    // Reset by hand before the checks; nothing above can leave the test early, so later tests do
    // not inherit deathmatch.
    deathmatch = 0;
    EXPECT_EQ(flask_back, 1457);
    EXPECT_EQ(vial_back, 1436);
    // Each comes back in its own spawn state.
    EXPECT_EQ(flask_state, &states[177]);
    EXPECT_EQ(vial_state, &states[90]);
    EXPECT_FALSE(flask->flags2 & MF2_NODRAW);
    EXPECT_FALSE(vial->flags2 & MF2_NODRAW);
}

// The same walk through the world's tics: the player runs east with the
// forward command until past the key, then uses a quartz flask by the
// command's artifact field.
TEST(SarvoPickups, RunningThroughTicsTakesEachInTurnAndTheFlaskHeals)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->health = p->mo->health = 50;
    combat::Spawn(MT_VIAL, 100, 64);
    combat::Spawn(MT_QUIETUS_PIECE1, 150, 64);
    combat::Spawn(MT_KEY1, 200, 64);
    std::vector<std::string> seen;
    // The limit of 200 tics ends the loop if the player gets stuck; the list of messages then
    // shows how far he came.
    for (int tic = 0; tic < 200 && p->mo->x < 215 * U; ++tic)
    {
        p->cmd = {};
        p->cmd.forward_move = 25;
        P_RunTic();
        // A message stays up for many tics, so it is stored only when it differs from the last one
        // seen, and only while its timer runs.
        if (p->message_tics > 0 && (seen.empty() || seen.back() != p->message))
            seen.push_back(p->message);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"CRYSTAL VIAL", "SEGMENT OF QUIETUS", "STEEL KEY"}));
    EXPECT_EQ(p->health, 60);
    EXPECT_EQ(p->pieces, 1);
    EXPECT_EQ(p->keys, 1);
    EXPECT_EQ(p->bonus_count > 0, true);

    p->inventory[0] = {2, 1};
    p->inventory_slot_num = 1;
    p->artifact_count = 1;
    p->cmd = {};
    // The command carries the artifact's type, 2 for the flask, and not its slot. One tic spends
    // it and heals 25: 60 + 25 = 85.
    p->cmd.artifact = 2;
    P_RunTic();
    EXPECT_EQ(p->health, 85);
    EXPECT_EQ(p->artifact_count, 0);
}

}  // namespace
