// Damage and death of the third game on the fixture rooms, called directly:
// the armour each class saves, god mode and invulnerability limits, the
// healing flasks used on the easiest skill, falls, the push of a hit, the
// extreme death of the fourth weapons and the pig morph of players and
// creatures.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/play/play_maths.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/weapons.h"
#include "combat_fixture.h"

namespace {

using combat::U;

// One row is one hit on a player who starts at 100 health. Armour points are percentages in fixed
// point, added to what the class saves: a fighter's 15 and 25 of mesh make 40%, and 40% of 80
// truncates to 31. In the last row the hit of 6 wears off 6 x 25 / 300 = half a unit, leaving
// about 1.5, and a piece under two units drops to 0.
struct ArmorCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char *name;
    int32_t player_class;
    fixed_t mesh;  // armour slot 0
    int32_t damage;
    int32_t health_after;
    fixed_t mesh_after;
};

// Saved part = damage x saved / 100, whole units truncated: 15% of 80 is
// 786400 / 65536 = 11.99, so 11; the mesh loses 80 x 25 / 300 units.
const ArmorCase armor_cases[] = {
    {"FighterSavesFifteenPercent", PCLASS_FIGHTER, 0, 80, 100 - (80 - 11), 0},
    {"ClericSavesTenPercent", PCLASS_CLERIC, 0, 80, 100 - (80 - 7), 0},
    {"MageSavesFivePercent", PCLASS_MAGE, 0, 80, 100 - (80 - 3), 0},
    {"PigSavesNothing", PCLASS_PIG, 0, 80, 20, 0},
    {"FighterWithMeshSavesFortyPercent", PCLASS_FIGHTER, 25 * U, 80, 100 - (80 - 31), 25 * U - 436906},
    {"WornPieceBelowTwoUnitsIsGone", PCLASS_FIGHTER, 2 * U + 100, 6, 100 - (6 - 1), 0},
};

class SarvoArmor : public testing::TestWithParam<ArmorCase>
{
};

// Health is kept twice, in the player and in its body, and a hit must lower both alike. The damage
// count takes what got through the armour, not the raw hit: 69 of 80 for the bare fighter.
TEST_P(SarvoArmor, TakesItsShareOfEveryHit)
{
    const ArmorCase &c = GetParam();
    Player *p = combat::LoadRooms(c.player_class);
    p->armor_points[0] = c.mesh;
    P_DamageMobj(p->mo, nullptr, nullptr, c.damage);
    EXPECT_EQ(p->health, c.health_after);
    EXPECT_EQ(p->mo->health, c.health_after);
    EXPECT_EQ(p->armor_points[0], c.mesh_after);
    EXPECT_EQ(p->damage_count, 100 - c.health_after);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoArmor, testing::ValuesIn(armor_cases),
                         [](const testing::TestParamInfo<ArmorCase> &i) { return std::string(i.param.name); });

// Each row switches on a single protection, so a result can be put down to that one. The rows come
// in pairs on either side of a limit: the last damage stopped and the first that passes.
struct LimitCase
{
    const char *name;
    int32_t damage;
    bool god, power, invulnerable_flag;
    bool hurt;
};

const LimitCase limit_cases[] = {
    {"GodModeStops999", 999, true, false, false, false},
    {"GodModeLets1000", 1000, true, false, false, true},
    {"PowerStops999", 999, false, true, false, false},
    {"PowerLets1000", 1000, false, true, false, true},
    {"FlagStops9999", 9999, false, false, true, false},
    {"FlagLets10000", 10000, false, false, true, true},
};

class SarvoDamageLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(SarvoDamageLimits, StopOrPassTheHit)
{
    const LimitCase &c = GetParam();
    // The pig class saves nothing, so armour has no part in the result.
    Player *p = combat::LoadRooms(PCLASS_PIG);
    p->cheats = c.god ? CF_GODMODE : 0;
    p->powers[pw_invulnerability] = c.power ? 100 : 0;
    if (c.invulnerable_flag)
        p->mo->flags2 |= MF2_INVULNERABLE;
    P_DamageMobj(p->mo, nullptr, nullptr, c.damage);
    EXPECT_EQ(p->health < 100, c.hurt);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoDamageLimits, testing::ValuesIn(limit_cases),
                         [](const testing::TestParamInfo<LimitCase> &i) { return std::string(i.param.name); });

TEST(SarvoHealing, TheEasiestSkillHalvesBeforeArmourAndUsesAFlaskOnlyWhenTheHitWouldKill)
{
    // 80 halved is 40; a fighter saves 5 of it (393200 / 65536 = 5.99).
    Player *p = combat::LoadRooms(PCLASS_FIGHTER, 0);
    // Both copies of the health are set, since the player and its body must agree before the hit.
    p->health = p->mo->health = 70;
    // An entry is the artifact's type and its count. The slot number and the total artifact count
    // below are kept by hand to match it.
    p->inventory[0] = {2, 2};
    p->inventory_slot_num = 1;
    p->artifact_count = 2;
    P_DamageMobj(p->mo, nullptr, nullptr, 80);
    // The 35 points left of the hit are less than 70 health, so no flask is used. Taken at its
    // full 80 the hit would have killed.
    EXPECT_EQ(p->health, 35);
    EXPECT_EQ(p->inventory[0].count, 2);

    // 78 halved is 39, a mage saves 1 (127764 / 65536): 38 against 30
    // health needs 9 points, one flask of 25.
    p = combat::LoadRooms(PCLASS_MAGE, 0);
    p->health = p->mo->health = 30;
    p->inventory[0] = {2, 2};
    p->inventory_slot_num = 1;
    p->artifact_count = 2;
    P_DamageMobj(p->mo, nullptr, nullptr, 78);
    // The flask is drunk before the damage comes off: 30 + 25 - 38 = 17.
    EXPECT_EQ(p->health, 17);
    EXPECT_EQ(p->mo->health, 17);
    EXPECT_EQ(p->inventory[0].count, 1);
}

TEST(SarvoHealing, BothKindsTogetherCoverWhatNeitherDoesAlone)
{
    // Need 140: 2 flasks give 50 and one urn 100.
    Player *p = combat::LoadRooms(PCLASS_PIG, 0);
    p->health = p->mo->health = 10;
    p->inventory[0] = {2, 2};
    p->inventory[1] = {3, 1};
    p->inventory_slot_num = 2;
    p->artifact_count = 3;
    // Called directly with the points needed, so no damage follows. The two kinds give 150
    // together, and the result of 160 shows that the usual 100 is no ceiling here.
    P_AutoUseHealth(p, 140);
    EXPECT_EQ(p->health, 10 + 50 + 100);
    EXPECT_EQ(p->inventory[0].count, 0);
    EXPECT_EQ(p->inventory[1].count, 0);
}

TEST(SarvoFalls, SlowFallsLeaveOneHealthAndFastOnesKill)
{
    // 38 units a tic: 38 x 16/23 = 1732420, squared / 10 gives 69 - 24 =
    // 45 points against 30 health, kept to 29.
    Player *p = combat::LoadRooms(PCLASS_PIG);
    p->health = p->mo->health = 30;
    p->mo->momentum_z = -38 * U;
    P_FallingDamage(p);
    EXPECT_EQ(p->health, 1);

    // Health is refilled so that the second fall starts from full. The same sum gives 168 points
    // at 63 units a tic, and this time nothing is held back to leave one.
    p->health = p->mo->health = 100;
    p->mo->momentum_z = -63 * U;
    P_FallingDamage(p);
    EXPECT_EQ(p->health, 0);
    EXPECT_EQ(p->player_state, PST_DEAD);
}

TEST(SarvoPush, AWeakHitFromBelowThrowsTowardTheMissileFourTimesAsFarOnAnOddByte)
{
    for (const int parity : {0, 1})
    {
        combat::LoadRooms();
        MapObject *ettin = combat::Spawn(350, 192, 64);
        // Less than the 20 points of the hit, so the hit kills, as the corpse flag checked at the
        // end confirms.
        ettin->health = 10;
        ettin->z = 100 * U;
        // A bare zeroed object that is never spawned; it serves only as the thing that hits, 100
        // units below the ettin and 32 to its west.
        MapObject missile{};
        missile.x = ettin->x - 32 * U;
        missile.y = ettin->y;
        missile.z = 0;
        missile.type = 233;
        // Must come right before the hit, because a random draw in between would use up the chosen
        // parity.
        combat::NextRandomParity(parity);
        P_DamageMobj(ettin, &missile, nullptr, 20);
        // 20 x 1228800 / 175 = 93622 along the way from the missile (east),
        // or four times that back toward it (west).
        const fixed_t thrust = parity == 1 ? 4 * 93622 : 93622;
        const int fine = parity == 1 ? FINEANGLES / 2 : 0;
        // The expected push goes through the same tables as the game because their entries are not
        // exact: the cosine at 0 is 65535, so 93622 comes out as 93620.
        EXPECT_EQ(ettin->momentum_x, FixedMul(thrust, FineCosine[fine])) << parity;
        EXPECT_EQ(ettin->momentum_y, FixedMul(thrust, FineSine[fine])) << parity;
        EXPECT_NE(ettin->flags & MF_CORPSE, 0u);
    }
}

// Here the player's body is also the source of the hit, where the push test above passes none. The
// damage still lands in full and the ettin takes the player as its target.
TEST(SarvoPush, HitsCreditedToAPlayerPushNobody)
{
    Player *p = combat::LoadRooms();
    MapObject *ettin = combat::Spawn(350, 192, 64);
    P_DamageMobj(ettin, p->mo, p->mo, 20);
    EXPECT_EQ(ettin->momentum_x, 0);
    EXPECT_EQ(ettin->health, 175 - 20);
    EXPECT_EQ(ettin->target, p->mo);
    // The threshold of 100, less the one its chase state's action counts off
    // on entering it.
    EXPECT_EQ(ettin->threshold, 99);
}

TEST(SarvoDeath, TheFourthWeaponAlwaysGivesTheExtremeDeathAndCountsTheKill)
{
    Player *p = combat::LoadRooms();
    // Weapons count from 0, so 3 is the fourth. Plain subtraction would leave 175 - 200 = -25
    // health; the -5000 below marks the extreme death.
    p->ready_weapon = 3;
    MapObject *ettin = combat::Spawn(350, 192, 64);
    P_DamageMobj(ettin, p->mo, p->mo, 200);
    EXPECT_EQ(ettin->health, -5000);
    EXPECT_EQ(ettin->flags & MF_SHOOTABLE, 0u);
    EXPECT_NE(ettin->flags & MF_CORPSE, 0u);
    EXPECT_EQ(ettin->height, 68 * U / 4);
    EXPECT_EQ(p->kill_count, 1);
}

TEST(SarvoDeath, APlayerKilledByTheWorldLosesAFragAndLowersItsWeapon)
{
    Player *p = combat::LoadRooms();
    p->ready_weapon = 0;
    P_DamageMobj(p->mo, nullptr, nullptr, 10000);
    EXPECT_EQ(p->player_state, PST_DEAD);
    // With no source the death is charged to the victim's own slot, player 0.
    EXPECT_EQ(p->frags[0], -1);
    EXPECT_EQ(p->mo->flags & MF_SOLID, 0u);
    // Stops the test here if the weapon sprite has no state, as the next line reads through it.
    ASSERT_NE(p->psprites[ps_weapon].state, nullptr);
    EXPECT_EQ(p->psprites[ps_weapon].state->action, Lower);
}

TEST(SarvoMorph, ACreatureTurnedPigKeepsItsThingIdAndOneWithoutLeavesTheListAlone)
{
    combat::LoadRooms();
    MapObject egg{};
    egg.type = 53;
    MapObject *tagged = combat::Spawn(350, 192, 32);
    P_InsertMobjIntoTIDList(tagged, 7);
    P_DamageMobj(tagged, &egg, nullptr, 10);
    // The search starts at -1 and each find moves it on. The second lookup therefore continues
    // past the pig, and its null result proves that the id is listed once, with the old body gone.
    int32_t search = -1;
    MapObject *pig = P_FindMobjFromTID(7, &search);
    ASSERT_NE(pig, nullptr);
    EXPECT_EQ(pig->type, 282);
    // The pig remembers the creature's former type here, and in special1 the length of the morph:
    // 1400 plus a random byte.
    EXPECT_EQ(pig->special2, 350);
    EXPECT_GE(pig->special1, 1400);
    EXPECT_LE(pig->special1, 1400 + 255);
    EXPECT_EQ(P_FindMobjFromTID(7, &search), nullptr);

    int32_t before[MAX_TID_COUNT + 1];
    // The list already holds the pig with id 7, so the comparison would catch a lost or altered
    // entry as well as an added one.
    std::copy(std::begin(tid_list), std::end(tid_list), before);
    MapObject *untagged = combat::Spawn(350, 192, 96);
    P_DamageMobj(untagged, &egg, nullptr, 10);
    EXPECT_TRUE(std::equal(std::begin(tid_list), std::end(tid_list), before));
}

TEST(SarvoMorph, APlayerTurnedPigHasThirtyHealthNoArmourAndTheSnout)
{
    Player *p = combat::LoadRooms();
    // The morph gives the player a new body, so the old pointer is kept for comparison and p->mo
    // must be read afresh afterwards.
    MapObject *body = p->mo;
    p->armor_points[1] = 20 * U;
    p->ready_weapon = 2;
    MapObject egg{};
    egg.type = 53;
    P_DamageMobj(body, &egg, nullptr, 10);
    ASSERT_NE(p->mo, body);
    EXPECT_EQ(p->mo->type, MT_PIGPLAYER);
    // The weapon held before the morph is stored in the new body, while ready_weapon itself goes
    // back to 0.
    EXPECT_EQ(p->mo->special1, 2);
    EXPECT_EQ(p->health, 30);
    EXPECT_EQ(p->mo->health, 30);
    EXPECT_EQ(p->armor_points[1], 0);
    EXPECT_EQ(p->player_class, PCLASS_PIG);
    EXPECT_EQ(p->morph_tics, 1400);
    EXPECT_EQ(p->ready_weapon, 0);
    EXPECT_EQ(p->pending_weapon, WP_NOCHANGE);
    EXPECT_EQ(p->psprites[ps_weapon].state, &states[S_SNOUTREADY]);

    // Morphed, the gift stops at 30.
    p->health = p->mo->health = 25;
    // 25 + 10 would be 35, so the gift is cut to 30. At the ceiling the next call gives nothing
    // and returns false.
    EXPECT_TRUE(P_GiveBody(p, 10));
    EXPECT_EQ(p->health, 30);
    EXPECT_FALSE(P_GiveBody(p, 10));
}

}  // namespace
