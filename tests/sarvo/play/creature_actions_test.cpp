// The third game's creatures: the reiver's draining touch, the centaur's
// shield and sword, the ettin's dropped mace.
#include <gtest/gtest.h>

#include <vector>

#include "state_sequences.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "world_fixture.h"

namespace {


// Holds no data: constructing it loads the level afresh, so each test must create one before its
// first spawn. What the loader prints is captured and dropped.
struct CreatureState
{
    CreatureState()
    {
        testing::internal::CaptureStdout();
        fixture::LoadSarvoLevel(fixture::SarvoMainData());
        testing::internal::GetCapturedStdout();
    }
};

// Takes whole map units and scales them to fixed point; the creature is placed on the floor at
// that spot.
MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type);
}

// The play index from which the next draws are first, then second.
int32_t IndexBeforeDraws(int32_t first, int32_t second)
{
    // A draw steps the index before it reads the table, so the value wanted next lies at k + 1,
    // not at k. A negative second leaves the draw after it free. The first fitting index wins.
    for (int32_t k = 0; k < 256; ++k)
        if (random_table[(k + 1) & 255] == first && (second < 0 || random_table[(k + 2) & 255] == second))
            return k;
    // This failure does not stop the test, so a usable index is still returned.
    ADD_FAILURE() << "no draws " << first << ", " << second;
    return 0;
}

TEST(SarvoCreatures, AReiversTouchHealsItByTheDamageDealt)
{
    CreatureState state;
    // The two stand 40 units apart, close enough for the touch to land.
    MapObject *target = Spawn(MT_ETTIN, 320, 64);
    MapObject *reiver = Spawn(MT_REIVER, 360, 64);
    reiver->target = target;
    // The touch lands below 220; the damage is the next draw's D8 x 2.
    for (int32_t chance : {0, 219, 220})
    {
        SCOPED_TRACE(chance);
        // One index settles both draws: the chance is read at index + 1 and the damage at index +
        // 2.
        play_random_index = IndexBeforeDraws(chance, -1);
        const int32_t dice = random_table[(play_random_index + 2) & 255];
        // The low three bits plus one give 1 to 8, doubled to 2 to 16: a draw of 13 gives (5 + 1)
        // * 2 = 12. At 220 the touch misses and neither health may change.
        const int32_t gain = chance < 220 ? ((dice & 7) + 1) * 2 : 0;
        // Health carries over from one round to the next, so each round compares with the values
        // just before its own touch.
        const int32_t health = reiver->health;
        const int32_t target_health = target->health;
        A_ReiverDrain(reiver, nullptr, nullptr);
        EXPECT_EQ(reiver->health - health, gain);
        EXPECT_EQ(target_health - target->health, gain);
    }
}

TEST(SarvoCreatures, ACentaurBreakingOffItsDefenceStillReflects)
{
    CreatureState state;
    MapObject *target = Spawn(MT_ETTIN, 320, 64);
    MapObject *centaur = Spawn(MT_CENTAUR, 360, 64);
    centaur->target = target;
    // Entering the state also runs its action, and that is what sets the two flags checked next.
    P_SetMobjState(centaur, S_CENTAUR_PAIN1 + 1);  // the shield goes up
    EXPECT_EQ(centaur->flags2 & (MF2_REFLECTIVE | MF2_INVULNERABLE), MF2_REFLECTIVE | MF2_INVULNERABLE);

    // A draw of 32 or more keeps it defending.
    play_random_index = IndexBeforeDraws(33, -1);
    A_CentaurShieldCheck(centaur, nullptr, nullptr);
    EXPECT_EQ(centaur->state - states, S_CENTAUR_PAIN1 + 1);
    EXPECT_TRUE(centaur->flags2 & MF2_INVULNERABLE);
    // Below 32 it strikes: no longer invulnerable, still reflecting.
    play_random_index = IndexBeforeDraws(31, -1);
    A_CentaurShieldCheck(centaur, nullptr, nullptr);
    // The strike begins with the reflecting flag still set; only the direct A_LowerShield call
    // below takes it away.
    EXPECT_EQ(centaur->state - states, S_CENTAUR_ATTACK1);
    EXPECT_FALSE(centaur->flags2 & MF2_INVULNERABLE);
    EXPECT_TRUE(centaur->flags2 & MF2_REFLECTIVE);
    A_LowerShield(centaur, nullptr, nullptr);
    EXPECT_FALSE(centaur->flags2 & MF2_REFLECTIVE);

    // Another creature's shield only reflects.
    A_RaiseShield(target, nullptr, nullptr);
    // The mask covers both flags, so the equality also proves that the ettin did not become
    // invulnerable.
    EXPECT_EQ(target->flags2 & (MF2_REFLECTIVE | MF2_INVULNERABLE), MF2_REFLECTIVE);

    // The sword: 3 to 9 by the draw modulo 7.
    for (int32_t draw : {0, 8, 20, 255})
    {
        SCOPED_TRACE(draw);
        play_random_index = IndexBeforeDraws(draw, -1);
        const int32_t health = target->health;
        A_CentaurSwordBlow(centaur, nullptr, nullptr);
        // The draws reach both ends of the range: 0 gives 3, 8 gives 4, 20 gives 6 + 3 = 9, and
        // 255 gives 3 + 3 = 6.
        EXPECT_EQ(health - target->health, draw % 7 + 3);
    }
}

TEST(SarvoCreatures, TheEttinsMaceFallsUntilItLands)
{
    CreatureState state;
    MapObject *ettin = Spawn(MT_ETTIN, 320, 64);
    play_random_index = IndexBeforeDraws(0, -1);
    // The drop moves the play index on, so its start is kept for working out the expected momenta.
    const int32_t index = play_random_index;
    A_EttinDropMace(ettin, nullptr, nullptr);
    MapObject *mace = nullptr;
    // The ring holds other thinkers too, so P_IsMapObject has to pass before the cast.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == MT_ETTIN_MACE)
            mace = reinterpret_cast<MapObject *>(th);
    ASSERT_NE(mace, nullptr);
    EXPECT_EQ(mace->z, ettin->z + ettin->height / 2);
    // The spawn draws the mace's last-look slot first.
    EXPECT_EQ(mace->momentum_x, (random_table[(index + 2) & 255] - 128) * 2048);
    // Centring on 128 gives a sideways speed from -4 to just under 4 units a tic: a draw of 192
    // gives 64 * 2048, or 2 units.
    EXPECT_EQ(mace->momentum_y, (random_table[(index + 3) & 255] - 128) * 2048);
    // The upward speed starts at 10 units and the draw adds less than 4, so the mace always leaves
    // upward.
    EXPECT_EQ(mace->momentum_z, 10 * FRACUNIT + random_table[(index + 4) & 255] * 1024);
    EXPECT_EQ(mace->target, ettin);

    A_GearCheckFloor(mace, nullptr, nullptr);  // still in the air
    // In the air the check must leave the mace in one of its four flying states.
    EXPECT_TRUE(mace->state - states >= S_ETTIN_MACE1 && mace->state - states < S_ETTIN_MACE1 + 4);
    // Put on the floor by hand, as no tics run here; the same call now has to end the flight.
    mace->z = mace->floor_z;
    A_GearCheckFloor(mace, nullptr, nullptr);
    EXPECT_EQ(mace->state - states, S_ETTIN_MACE_DEATH1);
    EXPECT_FALSE(mace->flags2 & MF2_LOWGRAVITY);
}

TEST(SarvoCreatures, ABuriedReiverShowsItselfAndRisesTwoUnitsATic)
{
    CreatureState state;
    MapObject *reiver = Spawn(302, 320, 64);
    EXPECT_TRUE(reiver->flags2 & MF2_NODRAW);
    EXPECT_FALSE(reiver->flags & MF_SHOOTABLE);
    A_ReiverEmerge(reiver, nullptr, nullptr);
    EXPECT_FALSE(reiver->flags2 & (MF2_NODRAW | MF2_NONSHOOTABLE));
    EXPECT_TRUE(reiver->flags & MF_SHOOTABLE);
    // The clip equals the reiver's height of 68 units, so it begins wholly sunk in the floor.
    EXPECT_EQ(reiver->floor_clip, 68 * FRACUNIT);
    // Entering this state runs one rise itself, which is why the count below starts at 1 and the
    // loop adds the other 33.
    P_SetMobjState(reiver, S_REIVER_RISE1 + 1);
    // 68 units at 2 a rise: the 34th rise brings it up and on to the chase.
    int32_t rises = 1;
    // The bound of 100 ends the loop if the clip ever stops shrinking.
    while (reiver->floor_clip > 0 && rises < 100)
    {
        A_ReiverRise(reiver, nullptr, nullptr);
        ++rises;
    }
    EXPECT_EQ(rises, 34);
    EXPECT_EQ(reiver->floor_clip, 0);
    EXPECT_EQ(reiver->state - states, S_REIVER_CHASE1);
}

// Radius and height are in whole map units and are scaled when compared; the other fields are
// compared as they stand.
struct CreatureRow
{
    int32_t type, editor_number, health, speed, radius, height, mass, pain_chance;
};

TEST(SarvoCreatures, TheCreatureRowsHoldTheirQuotedValues)
{
    // Types 302 and 303 differ in height, 68 against 55, though their health, speed and radius
    // agree. The mass of type 315 is the largest 32-bit signed value.
    const CreatureRow rows[] = {
        {350, 10030, 175, 13, 25, 68, 175, 60},  {283, 107, 200, 13, 20, 64, 120, 135},
        {284, 115, 250, 10, 20, 64, 120, 96},    {288, 31, 250, 13, 32, 64, 220, 50},
        {295, 8080, 250, 13, 32, 64, 220, 50},   {302, 10011, 150, 11, 20, 68, 75, 25},
        {303, 34, 150, 11, 20, 55, 75, 25},      {315, 121, 90, 12, 32, 70, 2147483647, 96},
        {316, 120, 90, 12, 32, 70, 200, 96},     {322, 114, 130, 10, 22, 65, 100, 110},
        {361, 8020, 120, 14, 22, 75, 150, 144},  {352, 10060, 80, 13, 20, 68, 75, 1},
    };
    for (const CreatureRow &r : rows)
    {
        SCOPED_TRACE(r.type);
        const MobjInfo &info = mobjinfo[r.type];
        EXPECT_EQ(info.editor_number, r.editor_number);
        EXPECT_EQ(info.spawnhealth, r.health);
        EXPECT_EQ(info.speed, r.speed);
        EXPECT_EQ(info.radius, r.radius * FRACUNIT);
        EXPECT_EQ(info.height, r.height * FRACUNIT);
        EXPECT_EQ(info.mass, r.mass);
        EXPECT_EQ(info.painchance, r.pain_chance);
        // The lookup must lead back from the editor number to the same row, which fails if an
        // earlier match claims that number.
        EXPECT_EQ(P_TypeOfEditorNumber(r.editor_number), r.type);
    }
}

// The sequences as the creatures' rows enter them: (first state, lengths
// of its states in order, the state the last leads to; -1 for itself).
TEST(SarvoCreatures, TheSequencesRunTheirStatesForTheirTics)
{
    // A length of -1 is a state that never times out, as at the end of the ettin's death, while a
    // next state of 0 removes the object: the ice chunk is gone after 4 * 10 = 40 tics.
    const sarvo_states::Sequence sequences[] = {
        {"ettin chase", S_ETTIN_CHASE1, {5, 5, 5, 5}, S_ETTIN_CHASE1},
        {"ettin melee", S_ETTIN_ATTACK1, {6, 6, 8}, S_ETTIN_CHASE1},
        {"ettin death", S_ETTIN_DEATH1, {4, 4, 4, 4, 4, 4, 4, 4, -1}, -1},
        {"centaur pain", S_CENTAUR_PAIN1, {6, 6, 15, 15, 15, 1}, S_CENTAUR_CHASE1},
        {"slaughtaur missile", S_SLAUGHTAUR_MISSILE1, {10, 8, 10, 8}, S_CENTAUR_CHASE1},
        {"serpent melee", S_SERPENT_ATTACK1, {6, 8, 6}, S_SERPENT_CHASE1},
        {"brown serpent missile", S_SERPENT2_MISSILE1, {5, 6, 5}, S_SERPENT2_CHASE1},
        {"pig chase", S_PIG_CHASE1, {3, 3, 3, 3}, S_PIG_CHASE1},
        {"pig death", S_PIG_DEATH1, {4, 3, 4, 3, 4, 4, 4, -1}, -1},
        {"ice chunk", S_ICECHUNK1, {10, 10, 10, 10}, 0},
        {"bloody skull flying", S_BLOODYSKULL1, {5, 5, 5, 5, 5, 5, 5}, S_BLOODYSKULL1},
    };
    sarvo_states::ExpectSequences(sequences);
    // These tie the rows to the sequences above, which by themselves do not show that a creature
    // ever enters them.
    EXPECT_EQ(mobjinfo[350].seestate, S_ETTIN_CHASE1);
    EXPECT_EQ(mobjinfo[284].missilestate, S_SLAUGHTAUR_MISSILE1);
    EXPECT_EQ(mobjinfo[283].missilestate, 0);  // only the slaughtaur fires
    EXPECT_EQ(mobjinfo[MT_PIG].spawnstate, S_PIG_LOOK);
}

}  // namespace
