// Missile launches and the level's population in the second game: launch
// heights by type, momentum toward the target, the spawn check that explodes
// a missile starting in a wall, the players' auto-aim and look slope, the
// seeker's turn; map things by skill and mode, the starts and spots lists,
// the spawned thing's values, and the player bodies with their records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/game_hooks.h"
#include "engine/play/play_maths.h"
#include "velmora/flow/status_bar.h"
#include "velmora/play/aiming.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/spawning.h"
#include "velmora/play/standin_hooks.h"

namespace {

using fixture::U;

// Two rows of the state table that WriteMissile overwrites. Any other state a test writes must
// stay clear of them.
constexpr int32_t kMissileState = 1110;
constexpr int32_t kMissileDeath = 1111;
constexpr int32_t kMonster = fixture::kFixtureType;
constexpr int32_t kPlaced = fixture::kSecondType;

// A missile of 10 units a tic, 8 units wide and high, with an alert sound.
void WriteMissile(int32_t type)
{
    // Tics of -1 hold the flying state for good, so a missile leaves it only by exploding. The
    // death state's 8 tics and its address are what the explosion tests look for.
    states[kMissileState] = MobjState{3, 0, -1, nullptr, kMissileState, 0, 0};
    states[kMissileDeath] = MobjState{3, 1, 8, nullptr, kMissileDeath, 0, 0};
    MobjInfo info{};
    // No map thing has this number, so the row can't be picked by a lookup of editor numbers.
    info.editor_number = -1;
    info.spawn_state = kMissileState;
    info.death_state = kMissileDeath;
    info.see_sound = sfx_telept;
    info.speed = 10 * U;
    info.radius = 8 * U;
    info.height = 8 * U;
    info.flags = int32_t(MF_MISSILE | MF_NOBLOCKMAP | MF_NOGRAVITY | MF_DROPOFF);
    // This replaces the whole row, including that of a real type such as 131, so a field not set
    // above is zero whatever the game's table had.
    mobjinfo[type] = info;
}

// Two rooms 512 units long in all, floor 0, ceiling 128.
void LoadHall()
{
    fixture::LevelData level = fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128}}, {}, 256);
    // The level's own things are dropped so that fixture::MapObjects() holds just what a test
    // spawns, and can be indexed in spawn order.
    level.things.clear();
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level));
    P_InitThinkers();
    // With the index back at 0 the first draw reads entry 1, and the tests below can name the
    // entries they use.
    M_ClearRandom();
    level_time = 0;
}

// Without a height the thing stands on the floor, as ONFLOORZ is a marker that the spawn replaces
// by the floor's height.
MapObject *Spawn(int32_t type, fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x, y, z, type, false);
}

// ----------------------------------------------------------------------
// Launches
// ----------------------------------------------------------------------

struct HeightCase
{
    const char *what;
    int32_t type;
    // Clipped feet lower the launch by 10 units: 32 becomes 22 and 48 becomes 38.
    bool feet_clipped;
    bool angle_form;
    fixed_t launch_z;  // before the spawn check's half step
};

// The two launch forms don't share one table of heights: type 131 starts at 36 when aimed at a
// target but at the ordinary 32 by angle, while 134 and 141 keep theirs in both forms.
const HeightCase height_cases[] = {
    {"an ordinary missile", kPlaced, false, false, 32 * U},
    {"type 131", 131, false, false, 36 * U},
    {"type 132", 132, false, false, 36 * U},
    {"type 134", 134, false, false, 48 * U},
    {"type 141", 141, false, false, 40 * U},
    {"an ordinary missile from clipped feet", kPlaced, true, false, 22 * U},
    {"type 134 from clipped feet", 134, true, false, 38 * U},
    {"type 131 by angle is ordinary", 131, false, true, 32 * U},
    {"type 134 by angle", 134, false, true, 48 * U},
    {"type 141 by angle", 141, false, true, 40 * U},
};

TEST(VelmoraMissiles, LaunchHeightsByType)
{
    for (const HeightCase &c : height_cases)
    {
        SCOPED_TRACE(c.what);
        // A guard and a fresh hall for each case, since the case overwrites a row of the type
        // table and leaves three bodies behind.
        fixture::WorldGuard guard;
        LoadHall();
        fixture::WriteFixtureType(kMonster);
        WriteMissile(c.type);
        MapObject *source = Spawn(kMonster, 64 * U, 64 * U);
        // The source is lifted off the floor to show that the launch height counts from its own z:
        // an ordinary missile is expected at 10 + 32 = 42.
        source->z = 10 * U;
        if (c.feet_clipped)
            source->flags2 |= MF2_FEETCLIPPED;
        MapObject *dest = Spawn(kMonster, 128 * U, 64 * U);
        dest->z = 10 * U;
        // The angle form has no target to aim at, so its angle and its climb are passed in, both 0
        // here to match the level shot of the other form.
        MapObject *m = c.angle_form ? P_LaunchMissileAngle(source, c.type, 0, 0) : P_LaunchMissile(source, dest, c.type);
        ASSERT_NE(m, nullptr);
        // Level with the target: no climb, and the half step is along x.
        EXPECT_EQ(m->z, 10 * U + c.launch_z);
        EXPECT_EQ(m->momentum_z, 0);
    }
}

TEST(VelmoraMissiles, AMonsterMissileHeadsForItsTargetAndStartsHalfAStepOut)
{
    fixture::WorldGuard guard;
    // The recorder has to exist before the launch, which is when the missile's alert sound is
    // played.
    fixture::CallRecorder calls;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    WriteMissile(kPlaced);
    MapObject *source = Spawn(kMonster, 64 * U, 64 * U);
    MapObject *dest = Spawn(kMonster, 128 * U, 64 * U);
    dest->z = 60 * U;
    MapObject *m = P_LaunchMissile(source, dest, kPlaced);
    ASSERT_NE(m, nullptr);
    // A missile's target field holds its shooter, not the thing it was aimed at.
    EXPECT_EQ(m->target, source);
    EXPECT_EQ(m->angle, 0u);
    // 10 units times the cosine and sine of step 0: 65535 and 25 (the sines
    // are taken half a step in).
    EXPECT_EQ(m->momentum_x, 655350);
    EXPECT_EQ(m->momentum_y, 250);
    // 64 units away at 10 a tic: 6 tics to climb 60 units.
    EXPECT_EQ(m->momentum_z, 10 * U);
    // The spawn check moves the missile by half its momentum on each axis: 655350 >> 1 = 327675,
    // 250 >> 1 = 125, and half of the 10 unit climb is 5, on top of the launch height of 32.
    EXPECT_EQ(m->x, 64 * U + 327675);
    EXPECT_EQ(m->y, 64 * U + 125);
    EXPECT_EQ(m->z, 32 * U + 5 * U);
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].origin, m);
    EXPECT_EQ(calls.sounds[0].sound, sfx_telept);
}

TEST(VelmoraMissiles, AShadowTargetBendsTheAimByTwoDraws)
{
    fixture::WorldGuard guard;
    LoadHall();
    // In this table entry n gives n, so the order of the draws can be read off the result.
    random_table = fixture::RampRandomTable();
    fixture::WriteFixtureType(kMonster);
    WriteMissile(kPlaced);
    MapObject *source = Spawn(kMonster, 64 * U, 64 * U);  // draws entry 1
    MapObject *dest = Spawn(kMonster, 128 * U, 64 * U);   // entry 2
    // The flag is set after the spawn, so it changes the aim alone and not the draws made so far.
    dest->flags |= MF_SHADOW;
    MapObject *m = P_LaunchMissile(source, dest, kPlaced);
    ASSERT_NE(m, nullptr);
    // (3 - 4) x 2^21; the missile's own spawn draws entry 5 after them.
    EXPECT_EQ(m->angle, 0xFFE00000u);
    // Five draws in all: one for each of the two bodies, two for the bent aim and one for the
    // missile. The aim's -1 x 0x200000 wraps below zero to 0xFFE00000, about 0.18 degrees to the
    // right of east.
    EXPECT_EQ(play_random_index, 5);
}

TEST(VelmoraMissiles, AMissileStartingInAWallExplodesAtOnce)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    WriteMissile(kPlaced);
    // At x = 10 the missile's west edge is at 2, still inside the room. The half step of 5 units
    // takes that edge to -3.
    MapObject *source = Spawn(kMonster, 10 * U, 64 * U);
    source->angle = ANG180;
    // Half a step west of x = 10 puts the 8-unit missile over the west wall.
    EXPECT_EQ(P_LaunchMissileAngle(source, kPlaced, ANG180, 0), nullptr);
    const std::vector<MapObject *> things = fixture::MapObjects();
    // The null result does not mean that nothing was spawned: the exploding missile stays in the
    // level, second in the list after its source.
    ASSERT_EQ(things.size(), 2u);
    MapObject *m = things[1];
    EXPECT_EQ(m->state, &states[kMissileDeath]);
    // The death state's full 8 tics, with no random shortening.
    EXPECT_EQ(m->tics, 8);
    EXPECT_EQ(m->momentum_x, 0);
    EXPECT_FALSE(m->flags & MF_MISSILE);
}

TEST(VelmoraMissiles, TheFloorFireFromClippedFeetStartsNearTheTopOfTheRangeAndExplodes)
{
    fixture::WorldGuard guard;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    // Type 142 is launched at the floor marker itself and not at a height above its source.
    WriteMissile(142);
    // With the spawn check's move stopped by the ceiling, the spawn height
    // is what the launch gave: the floor value less 10 units, wrapped.
    MapObject *source = Spawn(kMonster, 64 * U, 64 * U);
    // The marker is the lowest 32-bit value, 0x80000000. Taking 10 units, 0x000A0000, from it
    // wraps to 0x7FF60000, which no longer equals the marker and so counts as a plain height of
    // 32758 units.
    source->flags2 |= MF2_FEETCLIPPED;
    EXPECT_EQ(P_LaunchMissileAngle(source, 142, 0, 0), nullptr);
    MapObject *m = fixture::MapObjects()[1];
    EXPECT_EQ(m->z, fixed_t(0x7FF60000));
    EXPECT_EQ(m->state, &states[kMissileDeath]);

    // Without clipped feet it starts on the floor and flies.
    source->flags2 &= ~MF2_FEETCLIPPED;
    MapObject *ok = P_LaunchMissileAngle(source, 142, 0, 0);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->z, 0);
}

// A player body with a look of its record.
MapObject *PlayerBody(fixed_t x, fixed_t y, int32_t look)
{
    MapObject *body = Spawn(kMonster, x, y);
    // Starting from an empty record leaves no power or weapon of an earlier test to sway the
    // launch. It overwrites the global player 0, so the calling test must hold a FlowGuard.
    players[0] = Player{};
    players[0].look = look;
    players[0].object = body;
    // The link is needed both ways: the launch gets from the body to the record for its look, and
    // the record points back at its body.
    body->player = &players[0];
    return body;
}

TEST(VelmoraMissiles, APlayerMissileWithNothingInReachFliesAtTheLookSlope)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    WriteMissile(kPlaced);
    MapObject *body = PlayerBody(64 * U, 64 * U, 10);
    MapObject *m = P_LaunchPlayerMissile(body, kPlaced);
    ASSERT_NE(m, nullptr);
    // 10 x 65536 / 173 = 3788 (rounded toward zero).
    EXPECT_EQ(m->momentum_z, FixedMul(10 * U, 3788));
    // The look slope is used twice, once as the climb per unit of travel and once added as it
    // stands to the launch height, where 3788 is about 0.06 of a unit. The last term is the spawn
    // check's half step.
    EXPECT_EQ(m->z, 32 * U + 3788 + (m->momentum_z >> 1));
    EXPECT_EQ(m->angle, 0u);
    EXPECT_EQ(last_player_missile, m);
    // Only the straight form marks its missile this way and records it in last_player_missile; the
    // angle form below must leave both alone.
    EXPECT_EQ(m->interp_state, -1);

    // Looking down, the slope rounds toward zero too: -10 x 65536 / 173.
    body->player->look = -10;
    MapObject *down = P_LaunchPlayerMissileAngle(body, kPlaced, 0);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->momentum_z, FixedMul(10 * U, -3788));
    // The angle form leaves the last player missile and the interpolation.
    EXPECT_EQ(last_player_missile, m);
    EXPECT_EQ(down->interp_state, 0);
}

TEST(VelmoraMissiles, ATargetFoundOnlyAtTheLeftAimTurnsTheMissile)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    fixture::WriteFixtureType(kPlaced + 1, 1112);
    // The target has to be shootable for the aim to find it.
    mobjinfo[kPlaced + 1].flags = int32_t(MF_SHOOTABLE | MF_SOLID);
    WriteMissile(kPlaced);
    // The look of 30 is there to be ignored: once the aim finds a target, the slope must come from
    // the aim.
    MapObject *body = PlayerBody(32 * U, 40 * U, 30);
    // 200 units ahead and 20 to the left: the straight aim passes 4 units
    // right of its box; 5.625 degrees left meets it.
    Spawn(kPlaced + 1, 232 * U, 60 * U);
    MapObject *m = P_LaunchPlayerMissile(body, kPlaced);
    ASSERT_NE(m, nullptr);
    // 0x4000000 is 1/64 of a turn, 5.625 degrees. Over 200 units that drifts about 19.7 units to
    // the left, close to the middle of a target standing 20 to the left.
    EXPECT_EQ(m->angle, 0x4000000u);
    // The slope is the aim's (the target stands level), not the look's.
    EXPECT_EQ(m->momentum_z, FixedMul(10 * U, aim_slope));
    // Guards the check above: were the two slopes equal, it could not tell which of them was used.
    EXPECT_NE(aim_slope, (30 * U) / 173);
}

TEST(VelmoraMissiles, TheClawBallFromTheFireKeyStartsAnEighthOfAStepOut)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    WriteMissile(64);
    MapObject *body = PlayerBody(64 * U, 64 * U, 0);
    MapObject *m = P_LaunchPlayerMissile(body, 64);
    ASSERT_NE(m, nullptr);
    // 655350 >> 3 is 81918, about 1.25 units, against the usual half step of about 5 units.
    EXPECT_EQ(m->x, 64 * U + (655350 >> 3));
    MapObject *by_angle = P_LaunchPlayerMissileAngle(body, 64, 0);
    ASSERT_NE(by_angle, nullptr);
    // The shorter step belongs to the straight form alone; the same type launched by angle takes
    // the ordinary half step.
    EXPECT_EQ(by_angle->x, 64 * U + (655350 >> 1));
}

TEST(VelmoraMissiles, ASeekerTurnsTowardItsTracer)
{
    fixture::WorldGuard guard;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    mobjinfo[kMonster].flags = int32_t(MF_SHOOTABLE);
    constexpr int32_t kSeeker = 73;  // a kind that keeps its tracer in scratch1
    WriteMissile(kSeeker);
    WriteMissile(kPlaced);
    // The tracer is put straight north of the missile, which faces east, so the turn wanted is a
    // quarter to the left and the distance is 60 units.
    MapObject *m = Spawn(kSeeker, 64 * U, 40 * U);
    MapObject *tracer = Spawn(kMonster, 64 * U, 100 * U);
    tracer->z = 60 * U;  // above the 8-unit missile
    // The two angles are the threshold, about 7 degrees, and the largest turn in one call, about
    // 14. With scratch1 still 0 there is nothing to steer toward.
    EXPECT_FALSE(P_SteerSeekerMissile(m, 0x5000000, 0xA000000));  // none yet
    // Another kind given a seeker's frame (a patch may) keeps a number there.
    MapObject *other = Spawn(kPlaced, 64 * U, 40 * U);
    other->scratch1 = 2;
    EXPECT_FALSE(P_SteerSeekerMissile(other, 0x5000000, 0xA000000));
    // Even a real tracer's address is refused here: the missile's type decides whether scratch1
    // may be read as a pointer, not what it holds.
    other->scratch1 = reinterpret_cast<intptr_t>(tracer);
    EXPECT_FALSE(P_SteerSeekerMissile(other, 0x5000000, 0xA000000));
    // Nor does a seeker whose frames (a patch's) wrote a number there: the
    // damage of its death, a count.
    for (int64_t number : {int64_t(2), int64_t(20), reinterpret_cast<intptr_t>(tracer) + 8})
    {
        m->scratch1 = number;
        // These values must be turned down without being followed as pointers. The last one lies 8
        // bytes into a real body, so only the exact address of a thing will do.
        EXPECT_FALSE(P_SteerSeekerMissile(m, 0x5000000, 0xA000000)) << number;
        EXPECT_EQ(m->angle, 0u);
    }
    m->scratch1 = reinterpret_cast<intptr_t>(tracer);
    // A quarter turn left is over the threshold: halved, then capped.
    ASSERT_TRUE(P_SteerSeekerMissile(m, 0x5000000, 0xA000000));
    EXPECT_EQ(m->angle, 0xA000000u);
    // The turn alone would not change the flight, so the momentum is worked out again from the new
    // angle at the missile's own speed.
    EXPECT_EQ(m->momentum_x, FixedMul(10 * U, FineCosine[0xA000000u >> ANGLETOFINESHIFT]));
    EXPECT_EQ(m->momentum_y, FixedMul(10 * U, FineSine[0xA000000u >> ANGLETOFINESHIFT]));
    // 60 units away at 10 a tic: 6 tics to climb 60 units.
    EXPECT_EQ(m->momentum_z, 10 * U);

    // Seen to the right within the threshold: the whole turn, to the angle
    // of the tracer (the table's quarter turn is one short of 0x40000000).
    m->angle = ANG90 + 0x1000000;
    // The missile now points 0x1000000, about 1.4 degrees, past the tracer. That is under the
    // threshold of 0x5000000, so the turn is neither halved nor capped.
    ASSERT_TRUE(P_SteerSeekerMissile(m, 0x5000000, 0xA000000));
    EXPECT_EQ(m->angle, 0x3FFFFFFFu);

    // A tracer that can no longer be shot is dropped.
    tracer->flags &= ~MF_SHOOTABLE;
    EXPECT_FALSE(P_SteerSeekerMissile(m, 0x5000000, 0xA000000));
    // Clearing the field makes the loss lasting: later calls find no tracer and leave the missile
    // flying straight.
    EXPECT_EQ(m->scratch1, 0);
}

// ----------------------------------------------------------------------
// Map things
// ----------------------------------------------------------------------

constexpr int16_t kEditorNumber = 7001;

struct PlaceCase
{
    const char *what;
    // The bits of a map thing: 1 places it at skills 0 and 1, 2 at skill 2, 4 at skills 3 and 4,
    // and 16 keeps it for multiplayer. 8, used in a later test, makes it wait in ambush.
    int16_t options;
    int32_t skill;
    int32_t net, coop, deathmatch, no_monsters;
    // Flags of the type, not of the map thing: MF_NOTDMATCH and MF_COUNTKILL can keep out a thing
    // that its options would allow.
    uint32_t flags;
    bool placed;
};

const PlaceCase place_cases[] = {
    {"skill bit 1 at skill 0", 1, 0, 0, 0, 0, 0, 0, true},
    {"skill bit 1 at skill 1", 1, 1, 0, 0, 0, 0, 0, true},
    {"skill bit 1 at skill 2", 1, 2, 0, 0, 0, 0, 0, false},
    {"skill bit 2 at skill 2", 2, 2, 0, 0, 0, 0, 0, true},
    {"skill bit 2 at skill 3", 2, 3, 0, 0, 0, 0, 0, false},
    {"skill bit 4 at skill 3", 4, 3, 0, 0, 0, 0, 0, true},
    {"skill bit 4 at skill 4", 4, 4, 0, 0, 0, 0, 0, true},
    {"no skill bit", 0, 2, 0, 0, 0, 0, 0, false},
    {"multiplayer only, alone", 16 | 7, 2, 0, 0, 0, 0, 0, false},
    {"multiplayer only, with -coop_spawns", 16 | 7, 2, 0, 1, 0, 0, 0, true},
    {"multiplayer only, in a network game", 16 | 7, 2, 1, 0, 0, 0, 0, true},
    {"not in deathmatch, in deathmatch", 7, 2, 1, 0, 1, 0, MF_NOTDMATCH, false},
    {"not in deathmatch, co-operative", 7, 2, 1, 0, 0, 0, MF_NOTDMATCH, true},
    {"a monster without monsters", 7, 2, 0, 0, 0, 1, MF_COUNTKILL, false},
    {"an item without monsters", 7, 2, 0, 0, 0, 1, MF_COUNTITEM, true},
};

TEST(VelmoraMapThings, PlacedBySkillAndMode)
{
    for (const PlaceCase &c : place_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        LoadHall();
        fixture::WriteFixtureType(kPlaced);
        // The editor number is the sole link between a map thing and its type, so it must be
        // written before the thing is spawned.
        mobjinfo[kPlaced].editor_number = kEditorNumber;
        mobjinfo[kPlaced].flags = int32_t(c.flags);
        game_skill = c.skill;
        net_game = c.net;
        coop_spawns = c.coop;
        deathmatch_mode = c.deathmatch;
        no_monsters_option = c.no_monsters;
        // In order: x, y, angle in degrees, editor number and options, with the place in whole map
        // units.
        const MapThing thing{100, 64, 0, kEditorNumber, c.options};
        P_SpawnMapThing(&thing);
        EXPECT_EQ(fixture::MapObjects().size(), c.placed ? 1u : 0u);
    }
}

TEST(VelmoraMapThings, TheSpawnedThingTakesItsDrawsAngleCountsAndAmbush)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    // With 200 for each draw, the bob phase and the first tics can be worked out by hand.
    random_table = fixture::ConstantRandomTable(200);
    fixture::WriteFixtureType(kPlaced);
    // The first tics are drawn from 1 to the state's own count, so the state needs a count above
    // zero, and 7 makes the remainder easy to tell.
    states[fixture::kStandState].tics = 7;
    mobjinfo[kPlaced].editor_number = kEditorNumber;
    // Both flags on one type, to show that a single thing can add to both totals.
    mobjinfo[kPlaced].flags = int32_t(MF_COUNTKILL | MF_COUNTITEM);
    mobjinfo[kPlaced].flags2 = int32_t(MF2_BOBBING);
    const MapThing thing{100, 70, 100, kEditorNumber, 7 | 8};
    P_SpawnMapThing(&thing);
    ASSERT_EQ(fixture::MapObjects().size(), 1u);
    const MapObject *mo = fixture::MapObjects()[0];
    EXPECT_EQ(mo->x, 100 * U);
    EXPECT_EQ(mo->y, 70 * U);
    EXPECT_EQ(mo->z, 0);
    EXPECT_EQ(mo->health, 200);         // the bob phase
    EXPECT_EQ(mo->tics, 200 % 7 + 1);   // 5
    EXPECT_EQ(mo->angle, ANG90);        // 100 degrees to the 45 below
    EXPECT_TRUE(mo->flags & MF_AMBUSH);
    EXPECT_EQ(total_kills, 1);
    EXPECT_EQ(total_items, 1);
    // The spawn point keeps the map's own values: its angle is still 100 degrees, although the
    // body's was brought down to 90.
    EXPECT_EQ(mo->spawn_point.x, 100);
    EXPECT_EQ(mo->spawn_point.angle, 100);
    EXPECT_EQ(play_random_index, 3);  // last look, bob, tics
}

TEST(VelmoraMapThings, ThingsOfTheCeilingAndOfRandomHeights)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    fixture::WriteFixtureType(kPlaced);
    mobjinfo[kPlaced].editor_number = kEditorNumber;
    mobjinfo[kPlaced].flags = int32_t(MF_SPAWNCEILING);
    const MapThing thing{100, 70, 0, kEditorNumber, 7};
    P_SpawnMapThing(&thing);
    // The ceiling at 128 less the body's height of 56 puts the thing at 72.
    EXPECT_EQ(fixture::MapObjects()[0]->z, (128 - 56) * U);
    EXPECT_EQ(fixture::MapObjects()[0]->spawn_point.type, 0);  // only monsters keep it
}

TEST(VelmoraMapThings, OfTwoRowsWithOneEditorNumberTheHigherIsPlaced)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    fixture::WriteFixtureType(kMonster);
    fixture::WriteFixtureType(kPlaced);
    mobjinfo[kMonster].editor_number = kEditorNumber;
    mobjinfo[kPlaced].editor_number = kEditorNumber;
    const MapThing thing{100, 70, 0, kEditorNumber, 7};
    P_SpawnMapThing(&thing);
    // One body and not two: the lookup settles on a single row, so a row added later in the table
    // takes over an editor number used earlier.
    ASSERT_EQ(fixture::MapObjects().size(), 1u);
    EXPECT_EQ(fixture::MapObjects()[0]->type, kPlaced);
}

TEST(VelmoraMapThings, AnUnknownNumberIsReportedAndPlacesNothing)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    const MapThing thing{-12, 345, 0, 6999, 7};
    // The capture has to start before the call, and the text is compared whole, with the newline
    // at its end.
    testing::internal::CaptureStdout();
    P_SpawnMapThing(&thing);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "P_SpawnMapThing: Unknown type 6999 at (-12, 345)\n");
    EXPECT_TRUE(fixture::MapObjects().empty());
}

TEST(VelmoraMapThings, StartsAndSpotsFillTheirLists)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    // One start more than the list holds, to show that the extra one is dropped and the last kept
    // entry is the tenth, at x = 90.
    for (int16_t i = 0; i < 11; ++i)
    {
        const MapThing dm{int16_t(10 * i), 20, 90, 11, 7};
        P_SpawnMapThing(&dm);
    }
    EXPECT_EQ(deathmatch_start_count, 10);  // the eleventh is ignored
    EXPECT_EQ(deathmatch_starts[9].x, 90);

    for (int16_t i = 0; i < 9; ++i)
    {
        // The options are 0, with no skill bit set, and yet the spots and sounds are kept: they
        // are taken before the skill is looked at.
        const MapThing spot{int16_t(10 * i), 20, 100, 56, 0};
        P_SpawnMapThing(&spot);
        // The sequence number is the editor number less 1200, so the ninth sound is sequence 8.
        const MapThing sound{0, 0, 0, int16_t(1200 + i), 0};
        P_SpawnMapThing(&sound);
    }
    EXPECT_EQ(boss_spot_count, 9);
    // The room is counted apart from the entries: nine are held in room for 16.
    EXPECT_EQ(boss_spot_room, 16);
    // Boss spots are stored ready for use, in fixed point and with the angle brought to a multiple
    // of 45 degrees, unlike the deathmatch starts above, which keep the map's units.
    EXPECT_EQ(boss_spots[8].x, 80 * U);
    EXPECT_EQ(boss_spots[8].y, 20 * U);
    EXPECT_EQ(boss_spots[8].angle, ANG90);
    EXPECT_EQ(level_ambient_count, 9);
    EXPECT_EQ(level_ambient_room, 16);
    EXPECT_EQ(level_ambient_sequences[8], 8);
    // Past the ten built-in sequences nothing is added.
    const MapThing unknown_sound{0, 0, 0, 1215, 7};
    P_SpawnMapThing(&unknown_sound);
    EXPECT_EQ(level_ambient_count, 9);

    // A firemace spot is kept, not spawned.
    fixture::WriteFixtureType(69);
    mobjinfo[69].editor_number = 2002;
    const MapThing mace{300, 40, 0, 2002, 7};
    P_SpawnMapThing(&mace);
    ASSERT_EQ(firemace_spot_count, 1);
    EXPECT_EQ(firemace_spots[0].x, 300 * U);
    // The list is still empty after all the things above, so none of the starts, spots and sounds
    // left a body either.
    EXPECT_TRUE(fixture::MapObjects().empty());
}

// ----------------------------------------------------------------------
// Players
// ----------------------------------------------------------------------

TEST(VelmoraPlayers, APlayerStartSpawnsItsBodyOutsideDeathmatchOnly)
{
    for (int32_t deathmatch : {0, 1})
    {
        SCOPED_TRACE(deathmatch);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        LoadHall();
        deathmatch_mode = deathmatch;
        player_in_game[0] = player_in_game[1] = 1;
        players[1] = Player{};
        // The player is not reborn, so this odd value must pass from the record to the new body.
        players[1].health = 77;
        const MapThing start{100, 70, 135, 2, 7};
        // Editor number 2 is the second player's start, index 1 in the player arrays.
        P_SpawnMapThing(&start);
        // The start is noted in both modes, and only the body depends on the mode.
        EXPECT_EQ(player_starts[1].x, 100);
        EXPECT_EQ(player_start_seen[1], 1);
        if (deathmatch)
        {
            EXPECT_TRUE(fixture::MapObjects().empty());
            continue;
        }
        ASSERT_EQ(fixture::MapObjects().size(), 1u);
        MapObject *body = fixture::MapObjects()[0];
        EXPECT_EQ(body->type, 97);
        EXPECT_EQ(body->player, &players[1]);
        EXPECT_EQ(players[1].object, body);
        EXPECT_EQ(body->health, 77);
        EXPECT_EQ(body->angle, 3 * ANG45);
        EXPECT_EQ((body->flags & MF_TRANSLATION) >> MF_TRANSSHIFT, 1u);
        EXPECT_EQ(body->x, 100 * U);
        EXPECT_EQ(body->z, 0);
    }
}

TEST(VelmoraPlayers, APlayerNotInTheGameGetsNoBody)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    LoadHall();
    player_in_game[2] = 0;
    const MapThing start{100, 70, 0, 3, 7};
    P_SpawnMapThing(&start);
    EXPECT_TRUE(fixture::MapObjects().empty());
    // The start counts as seen even though its player is absent and gets no body.
    EXPECT_EQ(player_start_seen[2], 1);
}

TEST(VelmoraPlayers, ARebornPlayerStartsAfreshAndReadiesTheWand)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    fixture::CallRecorder calls;
    LoadHall();
    player_in_game[0] = 1;
    // Player 0 is made the console player because the inventory cursor, the key mask and the
    // status bar checked below are single values and not kept per player.
    console_player = 0;
    // Any map but the ninth, which would turn the secret flag on.
    game_map = 3;
    Player &p = players[0];
    p = Player{};
    p.state = PST_REBORN;
    // The frags and the three level counts must outlive the rebirth. What is set from the armour
    // down to the status bar must not, and it is given values unlike the fresh ones so that a
    // missed reset shows.
    p.frags[2] = 4;
    p.kills = 5;
    p.items = 6;
    p.secrets = 7;
    p.armor_points = 50;
    p.keys[key_blue] = 1;
    p.weapon_owned[wp_crossbow] = 1;
    p.look = 30;
    inventory_cursor = 3;
    inventory_bar_pos = 2;
    st_key_mask = 4;
    status_bar.state = 0;
    const MapThing start{100, 70, 0, 1, 7};
    P_SpawnMapThing(&start);

    EXPECT_EQ(p.frags[2], 4);
    EXPECT_EQ(p.kills, 5);
    EXPECT_EQ(p.items, 6);
    EXPECT_EQ(p.secrets, 7);
    EXPECT_EQ(p.armor_points, 0);
    EXPECT_EQ(p.keys[key_blue], 0);
    EXPECT_EQ(p.weapon_owned[wp_crossbow], 0);
    EXPECT_EQ(p.weapon_owned[wp_staff], 1);
    EXPECT_EQ(p.weapon_owned[wp_goldwand], 1);
    EXPECT_EQ(p.ammo[am_goldwand], 50);
    const int32_t max_ammo[NUMAMMO] = {100, 50, 200, 200, 20, 150};
    for (int i = 0; i < NUMAMMO; ++i)
        EXPECT_EQ(p.max_ammo[i], max_ammo[i]);
    EXPECT_EQ(p.look, 0);
    EXPECT_EQ(p.health, 100);
    EXPECT_EQ(p.object->health, 100);
    EXPECT_EQ(p.state, PST_LIVE);
    // Both buttons start as held, so a key still pressed from before the rebirth does nothing
    // until it is let go.
    EXPECT_EQ(p.attack_down, 1);
    EXPECT_EQ(p.use_down, 1);
    EXPECT_EQ(p.visited_secret, 0);
    EXPECT_EQ(p.view_height, 41 * U);
    EXPECT_EQ(p.ready_weapon, wp_goldwand);
    EXPECT_EQ(p.pending_weapon, wp_nochange);
    EXPECT_EQ(p.weapon_sprites[ps_weapon].state, &states[451]);  // the wand's raise
    // The raise state's action lifts it at once by 6 units from the bottom.
    EXPECT_EQ(p.weapon_sprites[ps_weapon].y, (128 - 6) * U);
    // The drawn heights stay at the bottom, so the first drawn frames raise the wand from 128 and
    // don't begin at 122.
    EXPECT_EQ(p.weapon_sprites[ps_weapon].drawn_y, 128 * U);
    EXPECT_EQ(p.weapon_sprites[ps_weapon].old_drawn_y, 128 * U);
    EXPECT_EQ(p.weapon_sprites[ps_flash].state, nullptr);
    EXPECT_EQ(inventory_cursor, 0);
    EXPECT_EQ(inventory_bar_pos, 0);
    EXPECT_EQ(status_bar.state, -1) << "the bar is drawn whole for the new body";
    EXPECT_EQ(st_key_mask, 0);
    // Raising the wand is silent, unlike the gauntlets in a later test.
    EXPECT_TRUE(calls.sounds.empty());
}

TEST(VelmoraPlayers, TheSecretLevelFlagStaysOrComesOnTheNinthMap)
{
    // Four cases, of which just map 8 with the flag clear ends at 0: the flag is carried through
    // the rebirth, and the ninth map sets it in any case.
    for (int32_t map : {8, 9})
        for (int32_t before : {0, 1})
        {
            fixture::WorldGuard guard;
            fixture::FlowGuard flow;
            LoadHall();
            player_in_game[0] = 1;
            game_map = map;
            players[0] = Player{};
            players[0].state = PST_REBORN;
            players[0].visited_secret = before;
            const MapThing start{100, 70, 0, 1, 7};
            P_SpawnMapThing(&start);
            // The conditional binds last, so this reads as (map == 9 || before) ? 1 : 0.
            EXPECT_EQ(players[0].visited_secret, map == 9 || before ? 1 : 0) << map << " " << before;
        }
}

TEST(VelmoraPlayers, ALivePlayerKeepsItsRecordAndRaisesItsWeaponInItsForm)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    fixture::CallRecorder calls;
    LoadHall();
    player_in_game[0] = 1;
    deathmatch_mode = 1;
    Player &p = players[0];
    p = Player{};
    p.state = PST_LIVE;
    p.health = 40;
    p.ready_weapon = wp_gauntlets;
    // The running power makes the raise use the gauntlets' powered state instead of their plain
    // one.
    p.powers[pw_weaponlevel2] = 100;
    p.weapon_owned[wp_gauntlets] = 1;
    p.damage_count = 9;
    p.morph_tics = 4;
    const MapThing start{0, 0, 0, 1, 7};
    // Called directly, because a player's start passed to P_SpawnMapThing gives no body in
    // deathmatch.
    P_SpawnPlayer(&start);
    EXPECT_EQ(p.health, 40);
    EXPECT_EQ(p.weapon_owned[wp_gauntlets], 1);
    // These passing effects are cleared even for a player who keeps the rest of the record.
    EXPECT_EQ(p.damage_count, 0);
    EXPECT_EQ(p.morph_tics, 0);
    EXPECT_EQ(p.weapon_sprites[ps_weapon].state, &states[274]);  // the powered gauntlets' raise
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].sound, sfx_gntact);
    EXPECT_EQ(calls.sounds[0].origin, p.object);
    // Deathmatch: every key.
    EXPECT_EQ(p.keys[key_yellow] + p.keys[key_green] + p.keys[key_blue], 3);
    // One bit for each of the three keys: 1 + 2 + 4.
    EXPECT_EQ(st_key_mask, 7);
}

TEST(VelmoraPlayers, TheFirstBodyOfAGameStartedFromTheMenuEndsThePause)
{
    for (int32_t timing : {0, 1})
    {
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        LoadHall();
        player_in_game[0] = 0;  // even for a player not in the game
        // All three are set as they would be for a game begun from the menu, so that each one's
        // clearing can be seen.
        pending_start = MenuActive = paused = 1;
        timing_demo = timing;
        const MapThing start{0, 0, 0, 1, 7};
        // No body is spawned here, so these flags must be handled before the check that the player
        // is in the game.
        P_SpawnPlayer(&start);
        EXPECT_EQ(pending_start, 0);
        EXPECT_EQ(MenuActive, 0);
        // While a demo is being timed the pause is left as it was, so the value expected is the
        // same as the timing flag.
        EXPECT_EQ(paused, timing);
    }
}

}  // namespace
