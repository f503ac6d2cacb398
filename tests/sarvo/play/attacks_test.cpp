// The third game's traces and missiles on the fixture rooms, called
// directly: the aim with its aimed-target record and its window through a
// step, shots into the sky, the use and puzzle-item callbacks, player
// missiles on the look slope with their first step, the scatter of shots
// at a shadowed target, the seeker's turn and the explosion.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/play/play_maths.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/world.h"
#include "combat_fixture.h"

namespace {

using combat::U;

int32_t CountOfType(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            ++n;
    return n;
}

TEST(SarvoAim, FindsTheCreatureBeyondTheOpenLineAndRecordsItsName)
{
    Player *p = combat::LoadRooms();
    displayplayer = 0;
    MapObject *ettin = combat::Spawn(350, 192, 64);
    const fixed_t slope = P_AimLineAttack(p->mo, 0, 1024 * U, 1);
    EXPECT_EQ(line_target, ettin);
    // From the eyes 40 units up, more of the ettin lies below than above.
    EXPECT_LT(slope, 0);
    EXPECT_GT(slope, -0xA000);
    EXPECT_STREQ(p->target_name, "ETTIN");
    EXPECT_EQ(p->target_health, 175);
    EXPECT_EQ(p->target_spawn_health, 175);
    EXPECT_EQ(p->target_tics, 35);

    // A statue that never changes state is found but not recorded.
    p->target_tics = 0;
    ettin->tics = -1;
    P_AimLineAttack(p->mo, 0, 1024 * U, 1);
    EXPECT_EQ(line_target, ettin);
    EXPECT_EQ(p->target_tics, 0);

    // Without recording nothing is written.
    ettin->tics = 10;
    P_AimLineAttack(p->mo, 0, 1024 * U, 0);
    EXPECT_EQ(p->target_tics, 0);
}

TEST(SarvoAim, AStepNarrowsTheWindowAndAGapTooSmallStopsTheAim)
{
    Player *p = combat::LoadRooms();
    sectors[1].floor_height = 48 * U;
    MapObject *ettin = combat::Spawn(350, 192, 64);
    ASSERT_EQ(ettin->z, 48 * U);
    const fixed_t slope = P_AimLineAttack(p->mo, 0, 1024 * U, 0);
    EXPECT_EQ(line_target, ettin);
    // The step's edge 64 units ahead raises the bottom slope to 8 / 64.
    EXPECT_GT(slope, 0);
    EXPECT_LT(slope, 0xA000);

    sectors[1].floor_height = 120 * U;
    P_AimLineAttack(p->mo, 0, 1024 * U, 0);
    EXPECT_EQ(line_target, nullptr);
}

TEST(SarvoShots, AShotIntoTheSkyLeavesNoPuffButOneUnderACeilingDoes)
{
    for (const bool sky : {false, true})
    {
        Player *p = combat::LoadRooms();
        if (sky)
            sectors[1].ceiling_pic = R_FlatNumForName("F_SKY");
        line_target = nullptr;
        puff_type = 227;
        // 0.6 up: past the ceiling height at the far wall.
        P_LineAttack(p->mo, 0, 1024 * U, 0x9999, 0);
        EXPECT_EQ(CountOfType(227), sky ? 0 : 1) << sky;
        // Level, the shot strikes the wall below the sky.
        P_LineAttack(p->mo, 0, 1024 * U, 0, 0);
        EXPECT_EQ(CountOfType(227), sky ? 1 : 2) << sky;
    }
}

TEST(SarvoShots, AHitscanBlowDamagesTheCreatureAndLeavesAPuffShortOfIt)
{
    Player *p = combat::LoadRooms();
    MapObject *ettin = combat::Spawn(350, 192, 64);
    puff_type = 234;
    P_AimLineAttack(p->mo, 0, 1024 * U, 0);
    P_LineAttack(p->mo, 0, 1024 * U, 0, 30);
    EXPECT_EQ(ettin->health, 175 - 30);
    ASSERT_NE(puff_spawned, nullptr);
    EXPECT_EQ(puff_spawned->type, 234);
    // 10 units short of where the trace crosses the ettin's diagonal.
    EXPECT_NEAR(puff_spawned->x, ettin->x - 10 * U, U);
    EXPECT_EQ(puff_spawned->momentum_z, 0xCCCC);
}

Intercept LineCrossing(int32_t line)
{
    Intercept in{};
    in.fraction = FRACUNIT / 2;
    in.is_line = 1;
    in.line = &lines[line];
    return in;
}

TEST(SarvoUse, AWallStopsTheUseTraceAndAnOpenLineLetsItOn)
{
    Player *p = combat::LoadRooms();
    use_thing = p->mo;
    Intercept wall = LineCrossing(0);
    Intercept open = LineCrossing(2);
    EXPECT_FALSE(PTR_UseTraverse(&wall));
    EXPECT_TRUE(PTR_UseTraverse(&open));
}

TEST(SarvoPuzzle, TheRightItemStartsTheLineAndTheWrongOneStopsTheSearch)
{
    Player *p = combat::LoadRooms();
    puzzle_item_user = p->mo;
    line_specials[2] = {PUZZLE_SPECIAL, {5, 12, 0, 0, 0}};
    Intercept line = LineCrossing(2);

    puzzle_item_type = 3;
    puzzle_activated = false;
    EXPECT_FALSE(PTR_PuzzleItemTraverse(&line));
    EXPECT_EQ(line_specials[2].special, PUZZLE_SPECIAL);
    EXPECT_FALSE(puzzle_activated);

    puzzle_item_type = 5;
    EXPECT_FALSE(PTR_PuzzleItemTraverse(&line));
    EXPECT_EQ(line_specials[2].special, 0);
    EXPECT_TRUE(puzzle_activated);

    Intercept wall = LineCrossing(0);
    Intercept open = LineCrossing(2);
    EXPECT_FALSE(PTR_PuzzleItemTraverse(&wall));
    EXPECT_TRUE(PTR_PuzzleItemTraverse(&open));
}

struct FirstStepCase
{
    const char *name;
    int32_t type;
    fixed_t speed;
    int shift;  // the first step is momentum >> shift
};

const FirstStepCase first_step_cases[] = {
    {"WandEighth", 253, 184 * U, 3},
    {"FirestormEighth", 245, 200 * U, 3},
    {"HammerHalf", 233, 25 * U, 1},
};

class SarvoPlayerMissiles : public testing::TestWithParam<FirstStepCase>
{
};

TEST_P(SarvoPlayerMissiles, FlyOnTheLookSlopeWhenNothingIsInTheFan)
{
    const FirstStepCase &c = GetParam();
    Player *p = combat::LoadRooms();
    p->look_dir = 20;
    const fixed_t slope = 20 * 65536 / 173;
    MapObject *mo = P_SpawnPlayerMissile(p->mo, c.type);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(last_player_missile, mo);
    EXPECT_EQ(mo->target, p->mo);
    EXPECT_EQ(mo->interp_mode, -1);
    const fixed_t momx = FixedMul(c.speed, FineCosine[0]);
    const fixed_t momz = FixedMul(c.speed, slope);
    EXPECT_EQ(mo->momentum_x, momx);
    EXPECT_EQ(mo->momentum_z, momz);
    EXPECT_EQ(mo->x, 64 * U + (momx >> c.shift));
    EXPECT_EQ(mo->z, 32 * U + slope + (momz >> c.shift));
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoPlayerMissiles, testing::ValuesIn(first_step_cases),
                         [](const testing::TestParamInfo<FirstStepCase> &i) { return std::string(i.param.name); });

TEST(SarvoMissiles, ShotsAtAShadowedTargetScatterByTheTwoNextBytes)
{
    Player *p = combat::LoadRooms();
    MapObject *ettin = combat::Spawn(350, 192, 32);
    const uint32_t straight = R_AngleBetweenPoints(ettin->x, ettin->y, p->mo->x, p->mo->y);
    MapObject *mo = P_SpawnMissile(ettin, p->mo, 238);
    ASSERT_NE(mo, nullptr);
    EXPECT_EQ(mo->angle, straight);
    EXPECT_EQ(mo->z, ettin->z + 32 * U + (mo->momentum_z >> 1));

    p->mo->flags |= MF_SHADOW;
    for (int i = 0; i < 8; ++i)
    {
        // The spawn draws one byte; the scatter the two after it.
        const int32_t spread = (combat::Upcoming(2) - combat::Upcoming(3)) << 21;
        mo = P_SpawnMissile(ettin, p->mo, 238);
        ASSERT_NE(mo, nullptr);
        const int32_t off = int32_t(mo->angle - straight);
        EXPECT_EQ(off, spread);
        EXPECT_LE(std::abs(off), 0x1FE00000);
    }
}

struct SeekCase
{
    const char *name;
    int32_t dx, dy;  // the tracer from the missile, in units
    uint32_t turn_max;
};

const SeekCase seek_cases[] = {
    {"FarOffTurnsAtMostTheLimit", 0, 500, 5 * ANGLE_1},
    {"ThreeDegreesTurnsHalf", 1000, 52, 5 * ANGLE_1},
    {"WithinTwoDegreesTurnsAllTheWay", 1000, 17, 5 * ANGLE_1},
    {"ClockwiseAlike", 1000, -52, 5 * ANGLE_1},
};

class SarvoSeekers : public testing::TestWithParam<SeekCase>
{
};

TEST_P(SarvoSeekers, TurnHalfTheDifferenceAboveTwoDegreesAtMostTheLimit)
{
    const SeekCase &c = GetParam();
    combat::LoadRooms();
    MapObject *mo = combat::Spawn(259, 10, 64, 32 * U);
    mo->angle = 0;
    // A thing in the world: a special that names nothing there is no tracer.
    MapObject &tracer = *combat::Spawn(259, 10 + c.dx, 64 + c.dy, 32 * U);
    tracer.z = mo->z;
    tracer.height = 10 * U;
    tracer.flags = MF_SHOOTABLE;
    MapObject stray = tracer;
    mo->special1 = reinterpret_cast<intptr_t>(&stray);
    EXPECT_EQ(P_SeekerMissile(mo, c.turn_max), 0);
    mo->special1 = reinterpret_cast<intptr_t>(&tracer);
    const uint32_t toward = R_AngleBetweenPoints(mo->x, mo->y, tracer.x, tracer.y);
    const int32_t difference = int32_t(toward);
    // A clockwise turn is measured as 0xFFFFFFFF less the difference, one
    // short of the true angle.
    const uint32_t size = difference > 0 ? toward : 0xFFFFFFFFu - toward;
    uint32_t turn = size > 0x16C16C0 ? size / 2 : size;
    if (size > 0x16C16C0 && turn > c.turn_max)
        turn = c.turn_max;
    ASSERT_EQ(P_SeekerMissile(mo, c.turn_max), 1);
    EXPECT_EQ(mo->angle, difference > 0 ? turn : 0u - turn);
    EXPECT_EQ(mo->momentum_z, 0);  // level with the tracer

    tracer.flags = 0;
    EXPECT_EQ(P_SeekerMissile(mo, c.turn_max), 0);
    EXPECT_EQ(mo->special1, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoSeekers, testing::ValuesIn(seek_cases),
                         [](const testing::TestParamInfo<SeekCase> &i) { return std::string(i.param.name); });

TEST(SarvoMissiles, AnExplodingMissileStopsAndEntersItsDeathStateNoLongerAMissile)
{
    Player *p = combat::LoadRooms();
    MapObject *mo = P_SpawnPlayerMissile(p->mo, 233);
    ASSERT_NE(mo, nullptr);
    P_ExplodeMissile(mo);
    EXPECT_EQ(mo->momentum_x, 0);
    EXPECT_EQ(mo->momentum_y, 0);
    EXPECT_EQ(mo->momentum_z, 0);
    EXPECT_EQ(mo->flags & MF_MISSILE, 0u);
    EXPECT_EQ(mo->state, &states[mobjinfo[233].deathstate]);
}

TEST(SarvoMissiles, BloodSplattersFlyOffByThreeDrawsAndThreeUnitsUp)
{
    Player *p = combat::LoadRooms();
    const int32_t mx = (combat::Upcoming(2) - combat::Upcoming(3)) << 10;
    const int32_t my = (combat::Upcoming(4) - combat::Upcoming(5)) << 10;
    P_BloodSplatter(p->mo->x, p->mo->y, 20 * U, p->mo);
    int32_t found = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        auto *mo = reinterpret_cast<MapObject *>(th);
        if (!P_IsMapObject(th) || mo->type != 273)
            continue;
        ++found;
        EXPECT_EQ(mo->momentum_x, mx);
        EXPECT_EQ(mo->momentum_y, my);
        EXPECT_EQ(mo->momentum_z, 3 * U);
        EXPECT_EQ(mo->target, p->mo);
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
