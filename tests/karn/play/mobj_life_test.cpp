/*
 * Exercises the life of map things: entering states, being removed, spawned and respawned, and
 * thinking from tic to tic. Tests that need a level load the small rooms, place things in them,
 * then call the play functions directly or run whole tics and read the results from the things,
 * the thinker ring and the play globals. The state tests write their own rows into the shared
 * states table, and their action functions count entries in one shared counter, which has to be
 * reset before a chain starts. Fatal outcomes are tried in death tests, where the process that
 * ends is a child of the test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "karn/flow/hud_widgets.h"
#include "karn/flow/new_game.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/sound_fixture.h"
#include "karn/play/map_utilities.h"
#include "karn/play/motion_fixture.h"
#include "engine/play/play_maths.h"
#include "engine/render/textures.h"
#include "support/recorded_calls.h"

// Shared by the three action functions in these tests. A chain started without setting it to zero
// would count on from the previous one, and the two actions that compare it with a limit would
// stop at the wrong entry.
static int32_t actions_run;
static void CountingAction(MapObject *, Player *, PlayerSprite *)
{
    ++actions_run;
}

TEST(MobjLife, StateChainsRunEveryZeroTicAction)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // The fields used here are sprite, frame, tics, action and next state. Rows 1100 and 1101
        // last no tics, so one call passes through both and stops at 1102, the first row with
        // tics: three actions, frame 2, 5 tics left.
        states[1100] = {SPR_TROO, 0, 0, CountingAction, 1101, 0, 0};
        states[1101] = {SPR_TROO, 1, 0, CountingAction, 1102, 0, 0};
        states[1102] = {SPR_TROO, 2, 5, CountingAction, 0, 0, 0};
        states[1103] = {SPR_TROO, 3, 0, nullptr, 0, 0, 0};
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
        actions_run = 0;
        EXPECT_TRUE(P_SetMobjState(mo, 1100));
        EXPECT_EQ(actions_run, 3);
        EXPECT_EQ(mo->state, &states[1102]);
        EXPECT_EQ(mo->tics, 5);
        EXPECT_EQ(mo->frame, 2);
        EXPECT_FALSE(P_SetMobjState(mo, 1103)) << "a zero-tic row leading to the null state";
        EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
        // A second thing is needed because the first has just been removed. Entering state 0
        // directly gives the same false result and leaves the state pointer null, so a caller must
        // not read the state after a false return.
        MapObject *other = motion::Spawn(MT_ZOMBIE, 64, 64);
        EXPECT_FALSE(P_SetMobjState(other, 0));
        EXPECT_EQ(other->state, nullptr);
    });
}

// A patch may lead a player's frames into the null state: the body its
// player still moves stays in its last frame for good; a body its player
// has left (a corpse) goes as any thing does.
TEST(MobjLife, APlayersOwnBodyIsNotRemovedByItsFrames)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *body = motion::Spawn(MT_ZOMBIE, 64, 64);
        // Puts the body in a known frame first, so that the refused change below can be seen to
        // leave this state in place.
        ASSERT_TRUE(P_SetMobjState(body, S_ZOLT_STAND));
        Player player{};
        body->player = &player;
        player.mo = body;
        EXPECT_FALSE(P_SetMobjState(body, 0));
        EXPECT_FALSE(P_ThinkerIsRemoved(&body->thinker));
        EXPECT_EQ(body->state, &states[S_ZOLT_STAND]);
        // Tics of -1 never count down, which is what holds the body in its last frame.
        EXPECT_EQ(body->tics, -1);
        P_RemoveMobj(body);  // nor by any other removal
        EXPECT_FALSE(P_ThinkerIsRemoved(&body->thinker));
        // The body still points at the player, but the player no longer points back. The
        // protection needs both links, so the same call now removes the body.
        player.mo = nullptr;
        EXPECT_FALSE(P_SetMobjState(body, 0));
        EXPECT_TRUE(P_ThinkerIsRemoved(&body->thinker));
    });
}

TEST(MobjLifeDeathTest, AStateCycleWithoutTicsIsFatal)
{
    fixture::FreshDeathTests fresh;
    // The two rows have zero tics and name each other, so no entry ever leaves a tic to rest on.
    // The rows are written inside the child process and do not reach the table of the parent.
    EXPECT_EXIT(
        {
            motion::LoadRooms();
            MobjState quiet = {};
            quiet.next_state = 1101;
            states[1100] = quiet;
            quiet.next_state = 1100;
            states[1101] = quiet;
            P_SetMobjState(motion::Spawn(MT_ZOMBIE, 64, 64), 1100);
        },
        testing::ExitedWithCode(255), "P_SetMobjState: Infinite state cycle detected!");
}

// A row of no tics leading to itself, whose action gives the object a tic on
// its entry number resting_entry.
static int32_t resting_entry;
// The counter goes up before the comparison, so entries are numbered from 1. Setting tics inside
// the action ends the chain, which shows that the tics are looked at again after the action has
// run and not just taken from the row.
static void RestOnEntry(MapObject *mo, Player *, PlayerSprite *)
{
    if (++actions_run == resting_entry)
        mo->tics = 1;
}

// Row 1100 made that circle; the count of entries starts again.
static void MakeCircle(int32_t rest_on)
{
    states[1100] = {SPR_TROO, 0, 0, RestOnEntry, 1100, 0, 0};
    actions_run = 0;
    resting_entry = rest_on;
}

// The count of further entries may reach 10,000 (10,001 entries in all,
// each with its action); the entry after that is fatal whatever its action
// leaves.
TEST(MobjLife, AChainOfNoTicsRunsAtMostTenThousandAndOneEntries)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // The first entry is not a further one, so 1 + 10,000 = 10,001 is the last entry that may
        // still come to rest.
        MakeCircle(10001);
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
        EXPECT_TRUE(P_SetMobjState(mo, 1100));
        EXPECT_EQ(actions_run, 10001);
        EXPECT_EQ(mo->tics, 1);
    });
}

TEST(MobjLifeDeathTest, TheEntryAfterTheBoundIsFatal)
{
    fixture::FreshDeathTests fresh;
    // Here the action would give its tic on entry 10,002, one later than in the test above, and
    // the chain is ended all the same.
    EXPECT_EXIT(
        {
            motion::LoadRooms();
            MakeCircle(10002);
            P_SetMobjState(motion::Spawn(MT_ZOMBIE, 64, 64), 1100);
        },
        testing::ExitedWithCode(255), "P_SetMobjState: Infinite state cycle detected!");
}

// An action that enters its own row again from inside the entry, as a chase
// that finds its target enters the attack, until the entries reach
// nested_entries.
static int32_t nested_entries;
// Recursion happens inside the action, before the outer P_SetMobjState has returned. The entry
// that brings the counter up to nested_entries returns without entering again, and the calls then
// unwind.
static void EnterAgain(MapObject *mo, Player *, PlayerSprite *)
{
    if (++actions_run < nested_entries)
        P_SetMobjState(mo, 1100);
}

static void MakeNestingRow(int32_t entries)
{
    // The row lasts 5 tics, so no chain of zero-tic rows forms and only the depth of nesting
    // grows. The next state is never reached by counting down here.
    states[1100] = {SPR_TROO, 0, 5, EnterAgain, 1100, 0, 0};
    actions_run = 0;
    nested_entries = entries;
}

// 64 entries inside one another play on; the 65th is the cycle's fatal error
// (not a stack overflow).
TEST(MobjLife, SixtyFourNestedStateEntriesPlayOn)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MakeNestingRow(64);
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
        EXPECT_TRUE(P_SetMobjState(mo, 1100));
        // One entry from the test and 63 from inside the action make 64.
        EXPECT_EQ(actions_run, 64);
        EXPECT_EQ(mo->tics, 5);
    });
}

TEST(MobjLifeDeathTest, ASixtyFifthNestedStateEntryIsFatal)
{
    fixture::FreshDeathTests fresh;
    // A million entries are asked for, far more than the bound, so the process can end with this
    // message and code 255 only if the nesting is counted and cut off.
    EXPECT_EXIT(
        {
            motion::LoadRooms();
            MakeNestingRow(1000000);
            P_SetMobjState(motion::Spawn(MT_ZOMBIE, 64, 64), 1100);
        },
        testing::ExitedWithCode(255), "P_SetMobjState: Infinite state cycle detected!");
}

// The answer is the first row after the last action on the way to the end. From 1200 the last
// action is at 1201, so the answer is 1202. From 1203, whose -1 tics end the walk, it is 1203
// itself, and its next state is not followed. A cycle without actions answers with its start, and
// an action followed by state 0 answers 0.
TEST(MobjLife, SettledStateFindsTheFinalQuietRun)
{
    struct Case
    {
        int32_t start;
        int32_t answer;
    };
    // 1200 -> 1201 (action) -> 1202 -> 1203 (forever); 1210 <-> 1211 cycle
    // with no end mark; 1220 has an action and ends.
    states[1200] = {SPR_TROO, 0, 3, nullptr, 1201, 0, 0};
    states[1201] = {SPR_TROO, 0, 3, CountingAction, 1202, 0, 0};
    states[1202] = {SPR_TROO, 0, 3, nullptr, 1203, 0, 0};
    states[1203] = {SPR_TROO, 0, -1, nullptr, 1204, 0, 0};
    states[1210] = {SPR_TROO, 0, 3, nullptr, 1211, 0, 0};
    states[1211] = {SPR_TROO, 0, 3, nullptr, 1210, 0, 0};
    states[1220] = {SPR_TROO, 0, 3, CountingAction, 0, 0, 0};
    // The last case repeats the first, so an answer altered by the lookups in between would show.
    const Case cases[] = {{1200, 1202}, {1201, 1202}, {1203, 1203}, {1210, 1210}, {1220, 0}, {1200, 1202}};
    for (const Case &c : cases)
        EXPECT_EQ(P_SettledState(c.start), c.answer) << c.start;
    // This test writes to the table without the fresh level wrapper, so it clears its rows for the
    // tests that follow.
    for (int s : {1200, 1201, 1202, 1203, 1210, 1211, 1220})
        states[s] = {};
}

TEST(MobjLife, MapThingsAreFilteredAndStartsKept)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        testing::internal::CaptureStderr();
        // A map thing is x, y, angle, type and options. The position appears in the message in
        // whole map units, and the unknown type is reported and skipped, not fatal.
        const MapThing unknown = {10, 20, 0, 9999, 7};
        const int32_t before = motion::CountThings(MT_ZOMBIE);
        P_SpawnMapThing(&unknown);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "P_SpawnMapThing: Unknown type 9999 at (10, 20)\n");

        struct Case
        {
            int16_t options;
            int32_t skill;
            bool spawned;
        };
        // Option bit 1 admits skill 0, bit 2 skill 2, and bit 4 skills 3 and 4. Options 3 hold
        // bits 1 and 2 only, so skill 3 gets nothing. In the last case every skill bit is set, yet
        // bit 16 keeps the thing out of this single-player game.
        const Case cases[] = {
            {1, 0, true}, {1, 2, false}, {2, 2, true}, {4, 3, true}, {4, 4, true}, {3, 3, false}, {7 | 16, 2, false},
        };
        int32_t expected = before;
        for (const Case &c : cases)
        {
            game_skill = c.skill;
            const MapThing zombie = {64, 64, 135, 3004, c.options};
            P_SpawnMapThing(&zombie);
            // The flag adds 0 or 1, so the expected count is a running total over the cases and
            // ends four above the start.
            expected += c.spawned;
            EXPECT_EQ(motion::CountThings(MT_ZOMBIE), expected) << c.options << " " << c.skill;
        }
        game_skill = 2;

        deathmatch_start_count = 0;
        // Eleven starts are offered and ten kept. The tenth has x = 9 × 8 = 72; the eleventh, at
        // 80, is dropped without disturbing the entries before it.
        for (int16_t i = 0; i < 11; ++i)
        {
            const MapThing start = {static_cast<int16_t>(i * 8), 0, 0, 11, 7};
            P_SpawnMapThing(&start);
        }
        EXPECT_EQ(deathmatch_start_count, 10);
        EXPECT_EQ(deathmatch_starts[9].x, 72);

        // Skull keys mark their colour for the status bar: blue, yellow, red.
        const int16_t skulls[3] = {40, 39, 38};
        for (int k = 0; k < 3; ++k)
        {
            // Checked inside the loop, so a key that marked a colour other than its own would fail
            // here when that colour's turn comes.
            EXPECT_EQ(level_thing_counters[k], 0);
            const MapThing key = {100, 100, 0, skulls[k], 7};
            P_SpawnMapThing(&key);
            EXPECT_EQ(level_thing_counters[k], 3) << skulls[k];
        }
    });
}

TEST(MobjLife, RemovedItemsReturnInAltDeathAfterThirtySeconds)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        deathmatch_mode = 2;
        const MapThing stimpack = {200, 64, 90, 2011, 7};
        P_SpawnMapThing(&stimpack);
        ASSERT_EQ(motion::CountThings(MT_STIMPACK), 1);
        // The wait is counted from the level time at removal. Thirty seconds at 35 tics are 1050
        // tics, so the item is due at 100 + 1050 = 1150.
        level_time = 100;
        // The walk reads th->next after the removal, so it depends on a removed thinker keeping
        // its link for the moment. The cast depends on the thinker lying at the start of the
        // MapObject.
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            if (reinterpret_cast<MapObject *>(th)->type == MT_STIMPACK)
                P_RemoveMobj(reinterpret_cast<MapObject *>(th));
        fixture::UseRecordingSound();
        ClearRecordedCalls();
        int32_t returned_at = -1;
        while (level_time < 1200 && returned_at < 0)
        {
            // Taken before the tic because P_RunTic moves level_time on. The limit of 1200 ends
            // the loop if the item never comes back.
            const int32_t now = level_time;
            P_RunTic();
            if (motion::CountThings(MT_STIMPACK) == 1)
                returned_at = now;
        }
        EXPECT_EQ(returned_at, 1150);
        EXPECT_EQ(motion::CountThings(MT_ITEM_FOG), 1);
        EXPECT_NE(std::string(recorded_calls).find("sound 90\n"), std::string::npos) << recorded_calls;
        deathmatch_mode = 0;
    });
}

TEST(MobjLife, NightmareMonstersRespawnOnlyEveryThirtyTwoTicsAfterTwelveSeconds)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        respawn_monsters = 1;
        const MapThing zombie = {192, 64, 90, 3004, 7};
        P_SpawnMapThing(&zombie);
        MapObject *dead = nullptr;
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            if (reinterpret_cast<MapObject *>(th)->type == MT_ZOMBIE)
                dead = reinterpret_cast<MapObject *>(th);
        ASSERT_NE(dead, nullptr);
        // The thing is unlinked before its position changes and linked after, so that the sector
        // and block lists agree with where it now lies.
        P_UnlinkThing(dead);
        dead->x = 100 * FRACUNIT;  // the corpse lies away from its spawn point
        P_LinkThing(dead);
        dead->flags &= ~(MF_SOLID | MF_SHOOTABLE);
        // A state of -1 tics does not run out, so the corpse stays as it is while the respawn wait
        // is counted.
        dead->tics = -1;
        std::vector<int32_t> draws;
        int32_t respawned_at = -1;
        for (int32_t t = 0; t < 20000 && respawned_at < 0; ++t)
        {
            // Only this one thinker is run, not a whole tic, so the level time has to be set by
            // hand.
            level_time = t;
            const int32_t index = play_random_index;
            P_MobjThinker(&dead->thinker);
            // A moved random index shows that this think drew a number, which marks the tics on
            // which a respawn was tried.
            if (play_random_index != index)
                draws.push_back(t);
            if (P_ThinkerIsRemoved(&dead->thinker))
                respawned_at = t;
        }
        ASSERT_FALSE(draws.empty());
        // Twelve seconds are 420 tics. The multiple of 32 before that, 416, comes too early, so
        // the first draw falls on 448.
        EXPECT_EQ(draws[0], 448) << "the first multiple of 32 with 420 tics counted";
        for (int32_t t : draws)
            EXPECT_EQ(t % 32, 0) << t;
        ASSERT_GE(respawned_at, 448);
        EXPECT_EQ(motion::CountThings(MT_TELEPORT_FOG), 2);
        // New thinkers join at the end of the ring, so the monster, spawned last, is the one
        // before the ring's head.
        MapObject *fresh = reinterpret_cast<MapObject *>(thinker_ring.previous);
        EXPECT_EQ(fresh->type, MT_ZOMBIE);
        EXPECT_EQ(fresh->x, 192 * FRACUNIT);
        EXPECT_EQ(fresh->angle, ANG90);
        EXPECT_EQ(fresh->reaction_time, 18);
        respawn_monsters = 0;
    });
}

TEST(MobjLife, MonsterMissilesAimAtTheirTargetEvenWithSpeedZero)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *source = motion::Spawn(MT_IMP, 40, 64);
        MapObject *target = motion::Spawn(MT_ZOMBIE, 200, 64, 40 * FRACUNIT);
        // With no speed there is no travel time to divide the climb by, yet the missile must still
        // be made, with no momentum and with its shooter recorded in target.
        mobjinfo[MT_IMP_SHOT].speed = 0;
        MapObject *missile = P_SpawnMonsterMissile(source, target, MT_IMP_SHOT);
        EXPECT_EQ(missile->momentum_x, 0);
        EXPECT_EQ(missile->momentum_z, 0);
        EXPECT_EQ(missile->target, source);
        mobjinfo[MT_IMP_SHOT].speed = 10 * FRACUNIT;
        missile = P_SpawnMonsterMissile(source, target, MT_IMP_SHOT);
        // Source and target share y = 64 and the target lies to the east, so the angle is 0 and
        // the whole speed goes into x.
        EXPECT_EQ(missile->momentum_x, FixedMul(10 * FRACUNIT, FineCosine[0]));
        // Distance 160 units at 10 a tic: 16 tics to climb 40 units.
        EXPECT_EQ(missile->momentum_z, 40 * FRACUNIT / 16);
    });
}

TEST(MobjLife, FloatingPowerupsBobOnTheWaveTables)
{
    // One row for each wave: its highest and lowest value in fixed point, about 2.67, 4 and 8 map
    // units. Each wave has 64 entries, with the top at entry 16 and the bottom at entry 48, a
    // quarter and three quarters of the way round.
    const fixed_t peaks[3][2] = {{174762, -174762}, {262143, -262144}, {524287, -524288}};
    for (int s = 0; s < 3; ++s)
    {
        EXPECT_EQ(floating_wave[s][0], 0);
        EXPECT_EQ(*std::max_element(floating_wave[s], floating_wave[s] + 64), peaks[s][0]);
        EXPECT_EQ(*std::min_element(floating_wave[s], floating_wave[s] + 64), peaks[s][1]);
        EXPECT_EQ(floating_wave[s][16], peaks[s][0]);
        EXPECT_EQ(floating_wave[s][48], peaks[s][1]);
    }
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // The setting counts from 1 and the tables from 0, so 2 picks floating_wave[1]; 0 turns
        // the bobbing off.
        system_variables.phys_floating_powerups = 2;
        MapObject *sphere = motion::Spawn(55, 200, 64);
        MapObject *clip = motion::Spawn(MT_CLIP, 200, 100);
        // Keeps phase + 1 inside the 64 entries, so the checks below need not allow for the wave
        // starting again.
        ASSERT_LT(sphere->bob_phase, 63);
        const int32_t phase = sphere->bob_phase;
        P_MobjThinker(&sphere->thinker);
        P_MobjThinker(&clip->thinker);
        EXPECT_EQ(sphere->floating_z, floating_wave[1][phase]);
        EXPECT_EQ(sphere->bob_phase, phase + 1);
        EXPECT_EQ(sphere->z, 0) << "only the drawn image moves";
        EXPECT_EQ(clip->floating_z, 0);
        NetGameFlags.demoplayback = 1;
        P_MobjThinker(&sphere->thinker);
        EXPECT_EQ(sphere->bob_phase, phase + 1) << "demos play without it";
        NetGameFlags.demoplayback = 0;
        system_variables.phys_floating_powerups = 0;
    });
}

// A charging skull that has come to a stop on its floor ends its charge on
// its next think and stands again; a thing at rest counts its state down.
TEST(MobjLife, AChargeThatHasStoppedEndsOnTheNextThink)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *skull = motion::Spawn(MT_SKULL, 200, 64);
        P_SetMobjState(skull, skull->info->missile_state);
        // The flag is set without any momentum, which is how a charge looks once it has stopped.
        skull->flags |= MF_SKULLFLY;
        ASSERT_EQ(skull->z, skull->floor_z);
        P_MobjThinker(&skull->thinker);
        EXPECT_FALSE(skull->flags & MF_SKULLFLY);
        EXPECT_EQ(skull->state, &states[skull->info->spawn_state]);
        // The same think that puts the skull back in its spawn state also counts one tic off it.
        EXPECT_EQ(skull->tics, states[skull->info->spawn_state].tics - 1);

        MapObject *zombie = motion::Spawn(MT_ZOMBIE, 200, 100);
        const MobjState *first = zombie->state;
        // Runs one think fewer than the state has tics, leaving 1. For a state of 10 tics, nine
        // thinks leave it in place and the tenth moves it to the next state.
        for (int32_t t = 1; t < first->tics; ++t)
            P_MobjThinker(&zombie->thinker);
        EXPECT_EQ(zombie->state, first);
        EXPECT_EQ(zombie->tics, 1);
        P_MobjThinker(&zombie->thinker);
        EXPECT_EQ(zombie->state, &states[first->next_state]);
    });
}

TEST(MobjLife, CorpsesHangingOverALedgeTipOff)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = motion::Rooms();
        // Lowered before loading, so the left room is a drop of 64 units beside the right room's
        // floor at 0.
        level.sectors[0].floor = -64;
        motion::LoadRooms(level);
        // Its centre is past the edge of the right room's floor it rests on.
        MapObject *corpse = motion::Spawn(MT_ZOMBIE, 120, 64, 0);
        corpse->flags = (corpse->flags & ~(MF_SHOOTABLE | MF_SOLID)) | MF_CORPSE | MF_DROPOFF;
        corpse->gear_tics = 525;
        system_variables.phys_torque = 1;
        P_MobjThinker(&corpse->thinker);
        // The lower room is on the left, so the push is towards negative x. It has no y part.
        EXPECT_LT(corpse->momentum_x, 0) << "pushed towards the drop";
        EXPECT_EQ(corpse->momentum_y, 0);
        EXPECT_TRUE(corpse->internal_flags & MIF_FALLING);
        // Each think takes one from the count, also while the corpse is being tipped.
        EXPECT_EQ(corpse->gear_tics, 524);
        MapObject *other = motion::Spawn(MT_ZOMBIE, 200, 64);
        other->flags |= MF_CORPSE;
        other->gear_tics = 525;
        P_MobjThinker(&other->thinker);
        EXPECT_EQ(other->momentum_x, 0) << "on flat ground nothing tips";
        system_variables.phys_torque = 0;
    });
}

TEST(MobjLifeDeathTest, SoundNumbersOutsideTheTableAreFatal)
{
    // Numbers beyond the table and the number 0 are both refused. Each call ends its own child
    // process, so the second is still tried.
    EXPECT_DEATH(S_StartObjectSound(nullptr, 700), "Bad sfx #: 700");
    EXPECT_DEATH(S_StartObjectSound(nullptr, 0), "Bad sfx #: 0");
}

TEST(MobjLife, MissilesHittingTheSkyVanishOrBurstQuietly)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            fixed_t z;
            bool removed;
        };
        // The right room's ceiling is sky at 40 units; imp shots are 8 high.
        const Case cases[] = {{60 * FRACUNIT, true}, {36 * FRACUNIT, false}};
        for (const Case &c : cases)
        {
            // Loaded anew for each case, and before the sector is changed, because a load sets the
            // sectors up again.
            motion::LoadRooms();
            sectors[1].ceiling_pic = static_cast<int16_t>(sky_flat);
            sectors[1].ceiling_height = 40 * FRACUNIT;
            MapObject *missile = motion::Spawn(MT_IMP_SHOT, 118, 64, c.z);
            missile->momentum_x = 10 * FRACUNIT;
            const int32_t index = play_random_index;
            P_MobjThinker(&missile->thinker);
            EXPECT_EQ(P_ThinkerIsRemoved(&missile->thinker), c.removed) << c.z;
            EXPECT_EQ(play_random_index, index) << "the play sequence is untouched";
            if (!c.removed)
            {
                EXPECT_FALSE(missile->flags & MF_MISSILE);
                EXPECT_EQ(missile->momentum_x, 0);
            }
        }
    });
}

// The speed widget measures the displayed body from tic to tic. When the
// console player's body is spawned anew the HUD starts again, so the jump
// from the old body to the start is not shown as speed; another player's
// spawn leaves the measure alone.
TEST(MobjLife, TheConsolePlayersSpawnRestartsTheHudSpeed)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *what;
            // Index into players; 0 is the console player, whose body the HUD measures.
            int32_t spawned;
            double speed;  // shown in the tic after the spawn
        };
        const Case cases[] = {
            {"the console player", 0, 0.0},
            {"another player", 1, 10 * 35.0},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            motion::LoadRooms();
            player_in_game[1] = 1;
            MapObject *shown = players[0].mo;
            level_time = 100;
            // There is no earlier position to compare with, so the first reading is zero. Later
            // ones are units moved in a tic times 35 tics a second: 10 × 35 = 350.
            EXPECT_EQ(HU_ShownSpeed(shown), 0.0) << "first sight";
            level_time = 101;
            shown->x += 10 * FRACUNIT;
            EXPECT_EQ(HU_ShownSpeed(shown), 10 * 35.0);
            // Start types 1 and 2 belong to players 0 and 1, hence the added one.
            const MapThing start = {200, 64, 0, int16_t(c.spawned + 1), 7};
            players[c.spawned].player_state = PST_REBORN;
            P_SpawnPlayer(&start);
            level_time = 102;
            // The shown body moves on only when the other player spawned, so its speed must still
            // read 350. In the console player's case the only change of place is the jump to the
            // start, which must read 0.
            if (c.spawned != 0)
                shown->x += 10 * FRACUNIT;
            ASSERT_NE(players[0].mo, nullptr);
            // The body is read from the player again, because the spawn has replaced it in the
            // console player's case and the old pointer would name the wrong one.
            EXPECT_EQ(HU_ShownSpeed(players[0].mo), c.speed);
            player_in_game[1] = 0;
        }
    });
}
