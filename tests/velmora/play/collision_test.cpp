// The second game's collision: steps, drop-offs and ceilings of a move, the
// flight rules, the special-line list and its limit message, things that
// block, are passed over or under, pushed, picked up, charged, shot and
// ripped through, the telefrag move, the thing stood on, the walk-over lines
// and the clipped feet in liquids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "velmora/play/collision.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/player.h"
#include "velmora/play/standin_hooks.h"

namespace {

using fixture::U;

constexpr int32_t kMover = fixture::kFixtureType;
constexpr int32_t kOther = fixture::kSecondType;

// Blood of both kinds, the high-stepping type and the two fliers that never
// pass each other, each with a state row of its own.
void WriteTypes()
{
    fixture::WriteFixtureType(kMover, 1100);
    fixture::WriteFixtureType(kOther, 1101);
    fixture::WriteFixtureType(95, 1102);
    fixture::WriteFixtureType(96, 1103);
    fixture::WriteFixtureType(142, 1104);
    fixture::WriteFixtureType(122, 1105);
    fixture::WriteFixtureType(124, 1106);
    fixture::WriteFixtureType(97, 1107);
}

MapObject *Spawn(int32_t type, fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x, y, z, type, false);
}

// A player record without a body: the world code here only asks whether
// there is one.
Player *SomePlayer()
{
    static Player player;
    player = Player{};
    player.ready_weapon = wp_goldwand;
    return &player;
}

// ----------------------------------------------------------------------
// Steps, drop-offs and ceilings
// ----------------------------------------------------------------------

// The mover (radius 16, height 56) stands at x 100 in the left room (floor
// 0, ceiling 128) and moves to x 120: its box reaches over the joint at 128
// into the right room.
struct MoveCase
{
    const char *what;
    fixed_t right_floor, right_ceiling;
    fixed_t z;
    uint32_t flags;
    int32_t type;
    bool moves;
    bool float_ok;
};

const MoveCase move_cases[] = {
    {"a step of exactly 24 units", 24 * U, 128 * U, 0, 0, kMover, true, true},
    // DROPOFF lets these past the drop back down to the left room's floor,
    // so that only the step decides.
    {"a step of 24 units and a fraction", 24 * U + 1, 128 * U, 0, MF_DROPOFF, kMover, false, true},
    {"a teleporting mover takes any step", 24 * U + 1, 128 * U, 0, MF_TELEPORT | MF_DROPOFF, kMover, true, true},
    {"type 142 takes any step", 40 * U, 128 * U, 0, MF_DROPOFF, 142, true, true},
    {"a step up is a drop back for a mover without DROPOFF", 24 * U + 1, 128 * U, 0, MF_TELEPORT, kMover, false,
     true},
    {"a drop of exactly 24 units", -24 * U, 128 * U, 0, 0, kMover, true, true},
    {"a drop of 24 units and a fraction", -24 * U - 1, 128 * U, 0, 0, kMover, false, true},
    {"DROPOFF goes over any drop", -100 * U, 128 * U, 0, MF_DROPOFF, kMover, true, true},
    {"FLOAT goes over any drop", -100 * U, 128 * U, 0, MF_FLOAT, kMover, true, true},
    {"an opening of exactly the height", 0, 56 * U, 0, 0, kMover, true, true},
    {"an opening a fraction short", 0, 56 * U - 1, 0, 0, kMover, false, false},
    {"room for the height but not above the mover's z", 0, 60 * U, 10 * U, 0, kMover, false, true},
    {"a teleporting mover ignores the ceiling over its z", 0, 60 * U, 10 * U, MF_TELEPORT, kMover, true, true},
    {"NOCLIP passes a closed opening", 0, 0, 0, MF_NOCLIP, kMover, true, false},
};

TEST(VelmoraCollision, StepsDropOffsAndCeilings)
{
    for (const MoveCase &c : move_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
        WriteTypes();
        sectors[1].floor_height = c.right_floor;
        sectors[1].ceiling_height = c.right_ceiling;
        MapObject *mo = Spawn(c.type, 100 * U, 64 * U, c.z);
        mo->flags |= c.flags;

        EXPECT_EQ(P_AttemptMove(mo, 120 * U, 64 * U), c.moves);
        EXPECT_EQ(collision.float_ok, c.float_ok);
        EXPECT_EQ(mo->x, c.moves ? 120 * U : 100 * U);
        if (c.flags & MF_NOCLIP)
            continue;
        EXPECT_EQ(collision.floor_z, std::max<fixed_t>(0, c.right_floor));
        EXPECT_EQ(collision.ceiling_z, std::min<fixed_t>(128 * U, c.right_ceiling));
        EXPECT_EQ(collision.drop_off_z, std::min<fixed_t>(0, c.right_floor));
        EXPECT_EQ(collision.ceiling_line, c.right_ceiling < 128 * U ? &lines[0] : nullptr);
        if (c.moves)
        {
            EXPECT_EQ(mo->floor_z, collision.floor_z);
            EXPECT_EQ(mo->ceiling_z, collision.ceiling_z);
        }
    }
}

TEST(VelmoraCollision, FlyersArePushedAwayFromCeilingsAndHighFloors)
{
    struct FlyCase
    {
        const char *what;
        fixed_t right_floor, right_ceiling, z;
        bool moves;
        fixed_t momentum_z;
    };
    const FlyCase cases[] = {
        // 60 + 56 = 116 is above the ceiling of 100.
        {"the top above the ceiling: down 8 units", 0, 100 * U, 60 * U, false, -8 * U},
        // Floor 40 is 40 units above the drop-off 0 and above the mover.
        {"below a floor high above the drop-off: up 8 units", 40 * U, 128 * U, 10 * U, false, 8 * U},
        {"a flyer that fits moves on", 0, 128 * U, 30 * U, true, 0},
    };
    for (const FlyCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
        WriteTypes();
        sectors[1].floor_height = c.right_floor;
        sectors[1].ceiling_height = c.right_ceiling;
        MapObject *mo = Spawn(kMover, 100 * U, 64 * U, c.z);
        mo->flags2 |= MF2_FLYING;
        EXPECT_EQ(P_AttemptMove(mo, 120 * U, 64 * U), c.moves);
        EXPECT_EQ(mo->momentum_z, c.momentum_z);
    }
}

// ----------------------------------------------------------------------
// The special-line list
// ----------------------------------------------------------------------

TEST(VelmoraCollision, NineSpecialLinesInOneCheckPrintTheLimitOnce)
{
    fixture::WorldGuard guard;
    // Twelve rooms 8 units wide: a mover of radius 40 at x 48 spans 8 to 88
    // and touches the joints at 16 to 80, nine of them.
    fixture::LevelData level = fixture::RowOfRooms(std::vector<fixture::Room>(12), {}, 8);
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level));
    P_InitThinkers();
    WriteTypes();
    mobjinfo[kMover].radius = 40 * U;
    for (int32_t j = 0; j < 11; ++j)
        lines[j].special = 200;  // walked over, it does nothing
    MapObject *mo = Spawn(kMover, 48 * U, 64 * U);

    // The message comes once a run: when the list grows to 16 entries.
    const bool grows = special_line_room < 16;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(P_CheckPosition(mo, 48 * U, 64 * U));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, grows ? "PIT_CheckLine: Hit SPECHIT limit!\n" : "");
    ASSERT_EQ(special_line_count, 9);
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < special_line_count; ++i)
        numbers.push_back(int32_t(special_lines[i] - lines));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(P_AttemptMove(mo, 48 * U + 1, 64 * U));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(special_line_count, -1);
    EXPECT_GE(special_line_room, 16);
}

// ----------------------------------------------------------------------
// Things in the way
// ----------------------------------------------------------------------

// The mover at (64, 64) z 50 moves to (70, 64); the other thing (radius 16,
// height 56) stands at other_x.
struct OverlapCase
{
    const char *what;
    uint32_t mover_flags, mover_flags2;
    int32_t mover_type;
    uint32_t other_flags, other_flags2;
    int32_t other_type;
    fixed_t other_x, other_z;
    bool fits;
    bool picked_up;
    fixed_t pushed_x;  // the other thing's momentum x after the check
};

const OverlapCase overlap_cases[] = {
    {"a solid thing blocks", 0, 0, kMover, MF_SOLID, 0, kOther, 90 * U, 50 * U, false, false, 0},
    {"a thing neither solid, special nor shootable passes", 0, 0, kMover, 0, 0, kOther, 90 * U, 50 * U, true,
     false, 0},
    // 70 + 16 + 16 = 102: at exactly the sum of the radii it is out of reach.
    {"a solid thing at the sum of the radii passes", 0, 0, kMover, MF_SOLID, 0, kOther, 102 * U, 50 * U, true,
     false, 0},
    // Its top at 49 is below the mover's z of 50.
    {"without THINGPASS a solid thing wholly below still blocks", 0, 0, kMover, MF_SOLID, 0, kOther, 90 * U,
     -7 * U, false, false, 0},
    {"THINGPASS goes over a thing wholly below", 0, MF2_THINGPASS, kMover, MF_SOLID, 0, kOther, 90 * U, -7 * U,
     true, false, 0},
    // The mover's top 50 + 56 = 106 is below the thing's z of 107.
    {"THINGPASS goes under a thing wholly above", 0, MF2_THINGPASS, kMover, MF_SOLID, 0, kOther, 90 * U,
     107 * U, true, false, 0},
    {"THINGPASS is blocked by a thing it overlaps", 0, MF2_THINGPASS, kMover, MF_SOLID, 0, kOther, 90 * U,
     60 * U, false, false, 0},
    {"a sabreclaw never passes a gargoyle", 0, MF2_THINGPASS, 122, MF_SOLID, 0, 124, 90 * U, 200 * U, false,
     false, 0},
    {"a special thing below is touched, not passed", MF_PICKUP, MF2_THINGPASS, kMover, MF_SPECIAL, 0, kOther,
     90 * U, -7 * U, true, true, 0},
    {"a pickup of a special thing", MF_PICKUP, 0, kMover, MF_SPECIAL, 0, kOther, 90 * U, 50 * U, true, true, 0},
    {"a special thing without PICKUP is left", 0, 0, kMover, MF_SPECIAL, 0, kOther, 90 * U, 50 * U, true, false,
     0},
    {"a solid special thing is picked up and still blocks", MF_PICKUP, 0, kMover, MF_SPECIAL | MF_SOLID, 0, kOther,
     90 * U, 50 * U, false, true, 0},
    // A quarter of the mover's 8 units.
    {"a pushable thing gets a quarter of the momentum", 0, 0, kMover, MF_SOLID, MF2_PUSHABLE, kOther, 90 * U,
     50 * U, false, false, 2 * U},
    {"NOPUSHING pushes nothing", 0, MF2_NOPUSHING, kMover, MF_SOLID, MF2_PUSHABLE, kOther, 90 * U, 50 * U, false,
     false, 0},
};

TEST(VelmoraCollision, ThingsInTheWay)
{
    for (const OverlapCase &c : overlap_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{0, 256}});
        WriteTypes();
        MapObject *mover = Spawn(c.mover_type, 64 * U, 64 * U, 50 * U);
        mover->flags |= c.mover_flags;
        mover->flags2 |= c.mover_flags2;
        mover->momentum_x = 8 * U;
        MapObject *other = Spawn(c.other_type, c.other_x, 64 * U, c.other_z);
        other->flags = c.other_flags;
        other->flags2 = c.other_flags2;

        EXPECT_EQ(P_CheckPosition(mover, 70 * U, 64 * U), c.fits);
        EXPECT_EQ(calls.pickups.size(), c.picked_up ? 1u : 0u);
        if (c.picked_up)
        {
            EXPECT_EQ(calls.pickups[0].first, other);
            EXPECT_EQ(calls.pickups[0].second, mover);
        }
        EXPECT_EQ(other->momentum_x, c.pushed_x);
        EXPECT_TRUE(calls.damage.empty());
    }
}

TEST(VelmoraCollision, AChargeHitsTheFirstThingAndStops)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 256}});
    WriteTypes();
    states[1120] = MobjState{5, 1, 4, nullptr, 1120, 0, 0};
    mobjinfo[kMover].see_state = 1120;
    mobjinfo[kMover].damage = 3;
    random_table = fixture::ConstantRandomTable(13);
    MapObject *mover = Spawn(kMover, 64 * U, 64 * U);
    mover->flags |= MF_SKULLFLY;
    mover->momentum_x = 12 * U;
    mover->momentum_y = 3 * U;
    mover->momentum_z = U;
    MapObject *other = Spawn(kOther, 90 * U, 64 * U);
    other->flags = MF_SHOOTABLE;

    EXPECT_FALSE(P_CheckPosition(mover, 70 * U, 64 * U));
    // (13 AND 7) + 1 = 6, times the damage 3.
    ASSERT_EQ(calls.damage.size(), 1u);
    EXPECT_EQ(calls.damage[0].target, other);
    EXPECT_EQ(calls.damage[0].inflictor, mover);
    EXPECT_EQ(calls.damage[0].source, mover);
    EXPECT_EQ(calls.damage[0].damage, 18);
    EXPECT_FALSE(mover->flags & MF_SKULLFLY);
    EXPECT_EQ(mover->momentum_x, 0);
    EXPECT_EQ(mover->momentum_y, 0);
    EXPECT_EQ(mover->momentum_z, 0);
    EXPECT_EQ(mover->state, &states[1120]);
}

// A missile (radius 16, height 56, damage 2) from a shooter of type kOther
// at (64, 64) z 0 checks (70, 64); the thing met stands at x 90.
struct MissileCase
{
    const char *what;
    int32_t thing_type;
    uint32_t thing_flags;
    uint32_t missile_flags2;
    fixed_t thing_z;
    bool fits;
    bool damaged;
    bool bleeds;
};

const MissileCase missile_cases[] = {
    {"a shootable thing is hit", kMover, MF_SHOOTABLE, 0, 0, false, true, true},
    {"NOBLOOD: hit without blood", kMover, MF_SHOOTABLE | MF_NOBLOOD, 0, 0, false, true, false},
    // Its top at 56 is below the missile's z of 57.
    {"a thing wholly below is passed", kMover, MF_SHOOTABLE, 0, -57 * U, true, false, false},
    {"a thing wholly above is passed", kMover, MF_SHOOTABLE, 0, 57 * U, true, false, false},
    {"another of the shooter's kind stops it unhurt", kOther, MF_SHOOTABLE, 0, 0, false, false, false},
    {"a solid thing that cannot be shot stops it", kMover, MF_SOLID, 0, 0, false, false, false},
    {"a special thing that cannot be shot is passed", kMover, MF_SPECIAL, 0, 0, true, false, false},
    {"GHOSTPASS flies through a SHADOW thing", kMover, MF_SHOOTABLE | MF_SHADOW, MF2_GHOSTPASS, 0, true, false,
     false},
    {"without GHOSTPASS a SHADOW thing is hit", kMover, MF_SHOOTABLE | MF_SHADOW, 0, 0, false, true, true},
};

TEST(VelmoraCollision, MissilesHitThings)
{
    for (const MissileCase &c : missile_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{-100, 256}});
        WriteTypes();
        mobjinfo[kMover].damage = 2;
        random_table = fixture::RampRandomTable();
        MapObject *shooter = Spawn(kOther, 20 * U, 20 * U, 0);
        shooter->flags = MF_SHOOTABLE;
        MapObject *missile = Spawn(kMover, 64 * U, 64 * U, 0);
        missile->flags = MF_MISSILE;
        missile->flags2 = c.missile_flags2;
        missile->target = shooter;
        MapObject *thing = Spawn(c.thing_type, 90 * U, 64 * U, c.thing_z);
        thing->flags = c.thing_flags;
        play_random_index = 40;

        EXPECT_EQ(P_CheckPosition(missile, 70 * U, 64 * U), c.fits);
        if (c.damaged)
        {
            // The dice: draw 41, (41 AND 7) + 1 = 2, times 2.
            ASSERT_EQ(calls.damage.size(), 1u);
            EXPECT_EQ(calls.damage[0].target, thing);
            EXPECT_EQ(calls.damage[0].inflictor, missile);
            EXPECT_EQ(calls.damage[0].source, shooter);
            EXPECT_EQ(calls.damage[0].damage, 4);
        }
        else
        {
            EXPECT_TRUE(calls.damage.empty());
        }
        const std::vector<MapObject *> all = fixture::MapObjects();
        const auto blood = std::find_if(all.begin(), all.end(), [](MapObject *m) { return m->type == 96; });
        ASSERT_EQ(blood != all.end(), c.bleeds);
        if (c.bleeds)
        {
            // Draw 42 is below 192; the splatter's spawn draws 43, then the
            // pairs (44, 45) and (46, 47) give -1 each; 48 is the hit's pain
            // chance.
            EXPECT_EQ((*blood)->x, 64 * U);
            EXPECT_EQ((*blood)->y, 64 * U);
            EXPECT_EQ((*blood)->z, 0);
            EXPECT_EQ((*blood)->target, thing);
            EXPECT_EQ((*blood)->momentum_x, -512);
            EXPECT_EQ((*blood)->momentum_y, -512);
            EXPECT_EQ((*blood)->momentum_z, 2 * U);
            EXPECT_EQ(play_random_index, 48);
        }
    }
}

TEST(VelmoraCollision, AMissileWithoutDamageExplodesUnfelt)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 256}});
    WriteTypes();
    MapObject *missile = Spawn(kMover, 64 * U, 64 * U);
    missile->flags = MF_MISSILE;
    MapObject *thing = Spawn(kOther, 90 * U, 64 * U);
    thing->flags = MF_SHOOTABLE;
    play_random_index = 0;
    EXPECT_FALSE(P_CheckPosition(missile, 70 * U, 64 * U));
    EXPECT_TRUE(calls.damage.empty());
    EXPECT_EQ(play_random_index, 1);  // the dice only: no blood
}

TEST(VelmoraCollision, PlayersMissilesHurtPlayers)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 256}});
    WriteTypes();
    mobjinfo[kMover].damage = 1;
    MapObject *shooter = Spawn(97, 20 * U, 20 * U);
    shooter->flags = MF_SHOOTABLE;
    MapObject *missile = Spawn(kMover, 64 * U, 64 * U);
    missile->flags = MF_MISSILE;
    missile->target = shooter;
    MapObject *other_player = Spawn(97, 90 * U, 64 * U);
    other_player->flags = MF_SHOOTABLE;
    EXPECT_FALSE(P_CheckPosition(missile, 70 * U, 64 * U));
    ASSERT_EQ(calls.damage.size(), 1u);
    EXPECT_EQ(calls.damage[0].target, other_player);

    // The shooter itself is passed.
    calls.damage.clear();
    P_RemoveMobj(other_player);
    P_UnlinkThing(shooter);
    shooter->x = 80 * U;
    shooter->y = 64 * U;
    P_LinkThing(shooter);
    EXPECT_TRUE(P_CheckPosition(missile, 70 * U, 64 * U));
    EXPECT_TRUE(calls.damage.empty());
}

TEST(VelmoraCollision, ARipperHurtsEachThingOnceAndFliesOn)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 256}});
    WriteTypes();
    mobjinfo[kMover].damage = 5;
    random_table = fixture::RampRandomTable();
    MapObject *missile = Spawn(kMover, 64 * U, 64 * U, 0);
    missile->flags = MF_MISSILE;
    missile->flags2 = MF2_RIPPER;
    missile->momentum_x = 10 * U;
    missile->momentum_y = 6 * U;
    std::vector<MapObject *> monsters;
    for (const fixed_t x : {60 * U, 75 * U, 90 * U})
    {
        MapObject *m = Spawn(kOther, x, 64 * U);
        m->flags = MF_SHOOTABLE | MF_SOLID;
        m->flags2 = MF2_PUSHABLE;
        monsters.push_back(m);
    }
    lines[0].special = 0;
    play_random_index = 0;

    EXPECT_TRUE(P_CheckPosition(missile, 70 * U, 64 * U));
    EXPECT_EQ(special_line_count, 0);
    // Per thing nine draws: three pairs for the drop's place, its spawn, its
    // tics, then the damage, and the hit's pain chance after it: draws 9, 19
    // and 29 give (AND 3) + 2 = 3, 5, 3.
    ASSERT_EQ(calls.damage.size(), 3u);
    std::vector<int32_t> amounts;
    for (const fixture::DamageCall &d : calls.damage)
    {
        EXPECT_EQ(d.inflictor, missile);
        EXPECT_EQ(d.source, nullptr);
        amounts.push_back(d.damage);
        EXPECT_EQ(std::count_if(calls.damage.begin(), calls.damage.end(),
                                [&](const fixture::DamageCall &o) { return o.target == d.target; }),
                  1);
    }
    EXPECT_EQ(amounts, (std::vector<int32_t>{15, 25, 15}));
    ASSERT_EQ(calls.sounds.size(), 3u);
    for (const fixture::SoundCall &s : calls.sounds)
    {
        EXPECT_EQ(s.origin, missile);
        EXPECT_EQ(s.sound, 114);
    }
    int drops = 0;
    for (MapObject *m : fixture::MapObjects())
    {
        if (m->type != 95)
            continue;
        ++drops;
        EXPECT_EQ(m->x, 64 * U - 4096);
        EXPECT_EQ(m->y, 64 * U - 4096);
        EXPECT_EQ(m->z, -4096);
        EXPECT_TRUE(m->flags & MF_NOGRAVITY);
        EXPECT_EQ(m->momentum_x, 5 * U);
        EXPECT_EQ(m->momentum_y, 3 * U);
    }
    EXPECT_EQ(drops, 3);
    for (MapObject *m : monsters)
    {
        EXPECT_EQ(m->momentum_x, 10 * U / 4);
        EXPECT_EQ(m->momentum_y, 6 * U / 4);
    }
}

// ----------------------------------------------------------------------
// Telefrag moves and standing on things
// ----------------------------------------------------------------------

TEST(VelmoraCollision, TheTelefragMove)
{
    for (const bool telefrags : {true, false})
    {
        SCOPED_TRACE(telefrags ? "TELEFRAGS" : "without TELEFRAGS");
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{16, 100}});
        WriteTypes();
        MapObject *mover = Spawn(kMover, 64 * U, 64 * U);
        mover->flags2 = telefrags ? MF2_TELEFRAGS : 0;
        mover->interp_state = 1;
        MapObject *victim = Spawn(kOther, 200 * U, 64 * U);
        victim->flags = MF_SHOOTABLE;
        MapObject *bystander = Spawn(kOther, 250 * U, 64 * U);  // 50 units off: out of reach
        bystander->flags = MF_SHOOTABLE;

        EXPECT_EQ(P_TeleportMove(mover, 210 * U, 64 * U), telefrags);
        if (telefrags)
        {
            ASSERT_EQ(calls.damage.size(), 1u);
            EXPECT_EQ(calls.damage[0].target, victim);
            EXPECT_EQ(calls.damage[0].inflictor, mover);
            EXPECT_EQ(calls.damage[0].source, mover);
            EXPECT_EQ(calls.damage[0].damage, 10000);
            EXPECT_EQ(mover->x, 210 * U);
            EXPECT_EQ(mover->floor_z, 16 * U);
            EXPECT_EQ(mover->ceiling_z, 100 * U);
            EXPECT_EQ(mover->interp_state, 0);
            EXPECT_EQ(mover->subsector->sector, &sectors[1]);
        }
        else
        {
            EXPECT_TRUE(calls.damage.empty());
            EXPECT_EQ(mover->x, 64 * U);
            EXPECT_EQ(mover->interp_state, 1);
        }
    }
}

TEST(VelmoraCollision, TheThingStoodOn)
{
    struct StandCase
    {
        const char *what;
        uint32_t flags;
        fixed_t z;
        bool below;
    };
    // The mover stands at z 56 on top of the other thing (height 56).
    const StandCase cases[] = {
        {"a solid thing just under the feet", MF_SOLID, 0, true},
        {"a shootable thing that is not solid", MF_SHOOTABLE, 0, false},
        {"a solid thing a fraction too low", MF_SOLID, -1, false},
        {"a thing neither solid, special nor shootable", 0, 0, false},
    };
    for (const StandCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{-100, 256}});
        WriteTypes();
        MapObject *mover = Spawn(kMover, 64 * U, 64 * U, 56 * U);
        MapObject *other = Spawn(kOther, 80 * U, 64 * U, c.z);
        other->flags = c.flags;
        P_CheckPosition(mover, 64 * U, 64 * U);
        collision.thing_below = nullptr;
        EXPECT_EQ(PIT_CheckStandOn(mover), true);
        EXPECT_EQ(PIT_CheckStandOn(other), !c.below);
        EXPECT_EQ(collision.thing_below, c.below ? other : nullptr);
    }
}

// The walk of the standing-on-things check: the cells of the mover's box
// widened by 32 units, at the mover's own place and z; nothing for a NOCLIP
// mover. The collision state is that of a check at the mover's place, and
// the mover does not move.
TEST(VelmoraCollision, TheThingBelowAtTheMoversPlace)
{
    struct Case
    {
        const char *what;
        fixed_t other_x;
        uint32_t mover_flags;
        bool found;
    };
    const Case cases[] = {
        {"a solid thing under the feet", 80 * U, 0, true},
        {"one a radius sum away", 96 * U, 0, false},
        {"one a fraction nearer", 96 * U - 1, 0, true},
        {"a NOCLIP mover finds nothing", 80 * U, MF_NOCLIP, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{8, 256}});
        WriteTypes();
        MapObject *mover = Spawn(kMover, 64 * U, 64 * U, 60 * U);
        mover->flags |= c.mover_flags;
        MapObject *other = Spawn(kOther, c.other_x, 64 * U);
        other->flags = MF_SOLID;
        collision.thing_below = other;  // left from an earlier walk
        EXPECT_EQ(P_FindThingBelow(mover), c.found ? other : nullptr);
        EXPECT_EQ(collision.thing, mover);
        EXPECT_EQ(collision.x, 64 * U);
        EXPECT_EQ(collision.floor_z, 8 * U);
        EXPECT_EQ(mover->x, 64 * U);
        EXPECT_EQ(mover->z, 60 * U);
    }
}

// ----------------------------------------------------------------------
// Lines: walk-over actions, shot walls, clipped feet
// ----------------------------------------------------------------------

// What crossing line 0 (tagged 5, as room 1 is) starts.
enum class Started
{
    nothing,
    door,      // a door mover of the kind at the speed in room 1
    stairs,    // a floor mover in room 1 rising the step
    teleport,  // the teleport to the destination in room 1
};

struct CrossCase
{
    const char *what;
    int16_t special;
    bool player;
    Started started;
    int32_t kind;
    fixed_t amount;
    int16_t special_after;
};

const CrossCase cross_cases[] = {
    {"a monster crossing a door line does nothing", 2, false, Started::nothing, 0, 0, 2},
    {"a player crossing it opens the door once", 2, true, Started::door, DOOR_OPEN, 2 * U, 0},
    {"a monster crossing a monster teleport", 125, false, Started::teleport, 0, 0, 0},
    {"a player passes a monster teleport and the line stays", 125, true, Started::nothing, 0, 0, 125},
    {"a monster crossing a repeatable teleport", 97, false, Started::teleport, 0, 0, 97},
    {"a monster crossing a once-only teleport, which goes", 39, false, Started::teleport, 0, 0, 0},
    {"a repeatable door line stays", 86, true, Started::door, DOOR_OPEN, 2 * U, 86},
    {"a fast door", 100, true, Started::door, DOOR_NORMAL, 6 * U, 100},
    {"stairs of 16", 106, true, Started::stairs, 0, 16 * U, 0},
    {"a monster opening a door of special 4", 4, false, Started::door, DOOR_NORMAL, 2 * U, 0},
    {"a special that walks over to nothing", 200, true, Started::nothing, 0, 0, 200},
};

TEST(VelmoraCollision, WalkOverLines)
{
    for (const CrossCase &c : cross_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", 0, 5}});
        WriteTypes();
        lines[0].special = c.special;
        lines[0].tag = 5;
        // The destination of a teleport, in the tagged room.
        fixture::WriteFixtureType(56, 1107);
        mobjinfo[56].flags = int32_t(MF_NOBLOCKMAP | MF_NOSECTOR);
        Spawn(56, 200 * U, 96 * U);
        MapObject *mo = Spawn(kMover, 120 * U, 64 * U);
        if (c.player)
            mo->player = SomePlayer();
        ASSERT_TRUE(P_AttemptMove(mo, 136 * U, 64 * U));
        EXPECT_EQ(special_line_count, -1);
        EXPECT_EQ(sectors[0].special_data, nullptr);
        switch (c.started)
        {
        case Started::nothing:
        case Started::teleport:
            EXPECT_EQ(sectors[1].special_data, nullptr);
            break;
        case Started::door:
        {
            const DoorMover *door = static_cast<const DoorMover *>(sectors[1].special_data);
            ASSERT_NE(door, nullptr);
            EXPECT_EQ(door->thinker.function, P_DoorThinker);
            EXPECT_EQ(door->type, c.kind);
            EXPECT_EQ(door->speed, c.amount);
            break;
        }
        case Started::stairs:
        {
            const FloorMover *step = static_cast<const FloorMover *>(sectors[1].special_data);
            ASSERT_NE(step, nullptr);
            EXPECT_EQ(step->direction, 1);
            EXPECT_EQ(step->destination, c.amount);  // the floor is at 0
            break;
        }
        }
        // Teleported from the line's front side to the destination.
        EXPECT_EQ(mo->x, c.started == Started::teleport ? 200 * U : 136 * U);
        EXPECT_EQ(mo->y, c.started == Started::teleport ? 96 * U : 64 * U);
        EXPECT_EQ(lines[0].special, c.special_after);
    }
}

TEST(VelmoraCollision, AMoveThatDoesNotCrossTriggersNothing)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", 0, 5}});
    WriteTypes();
    lines[0].special = 2;
    lines[0].tag = 5;
    MapObject *mo = Spawn(kMover, 110 * U, 64 * U);
    mo->player = SomePlayer();
    ASSERT_TRUE(P_AttemptMove(mo, 120 * U, 64 * U));
    EXPECT_EQ(sectors[1].special_data, nullptr);
    EXPECT_EQ(lines[0].special, 2);
}

TEST(VelmoraCollision, TheBrightestNeighbourLightRunsOnceFound)
{
    fixture::WorldGuard guard;
    // Rooms 0 and 2 are tagged; room 0's only neighbour is dark, so room 2
    // searches its own and finds room 3's 200; room 4 then takes 200 with no
    // search (its neighbour is at 90).
    fixture::LoadRooms({fixture::Room{0, 128, "FLOOR1", 0, 5}, fixture::Room{}, fixture::Room{0, 128, "FLOOR1", 0, 5},
                        fixture::Room{}, fixture::Room{0, 128, "FLOOR1", 0, 5}});
    WriteTypes();
    const int16_t lights[] = {50, 0, 70, 200, 10};
    for (int i = 0; i < 5; ++i)
        sectors[i].light_level = lights[i];
    sectors[3].light_level = 200;
    lines[0].tag = 5;
    lines[0].special = 12;
    MapObject *mo = Spawn(kMover, 64 * U, 64 * U);
    mo->player = SomePlayer();
    P_CrossSpecialLine(&lines[0], 0, mo);
    EXPECT_EQ(sectors[0].light_level, 0);
    EXPECT_EQ(sectors[2].light_level, 200);
    EXPECT_EQ(sectors[4].light_level, 200);
    EXPECT_EQ(sectors[1].light_level, 0);
    EXPECT_EQ(lines[0].special, 0);

    // The dimmest: each tagged sector, its own level among its neighbours'.
    for (int i = 0; i < 5; ++i)
        sectors[i].light_level = lights[i];
    lines[0].special = 104;
    P_CrossSpecialLine(&lines[0], 0, mo);
    EXPECT_EQ(sectors[0].light_level, 0);
    EXPECT_EQ(sectors[2].light_level, 0);
    EXPECT_EQ(sectors[4].light_level, 10);
}

TEST(VelmoraCollision, APlayersMissileStoppedByASpecialWallShootsIt)
{
    for (const bool players : {true, false})
    {
        SCOPED_TRACE(players ? "a player's missile" : "a monster's missile");
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        std::vector<fixture::Joint> joints(1);
        joints[0].two_sided = false;
        joints[0].second_side = false;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, joints);
        WriteTypes();
        lines[0].special = 24;
        MapObject *shooter = Spawn(kOther, 30 * U, 64 * U);
        if (players)
            shooter->player = SomePlayer();
        MapObject *missile = Spawn(kMover, 100 * U, 64 * U);
        missile->flags = MF_MISSILE;
        missile->target = shooter;

        EXPECT_FALSE(P_AttemptMove(missile, 120 * U, 64 * U));
        ASSERT_EQ(special_line_count, 1);
        EXPECT_EQ(special_lines[0], &lines[0]);
        // Shot by a player the line raises the floors of its tag (0: both
        // rooms) and loses its special; a monster's shot leaves it be.
        EXPECT_EQ(lines[0].special, players ? 0 : 24);
        EXPECT_EQ(sectors[0].special_data != nullptr, players);
        EXPECT_EQ(sectors[1].special_data != nullptr, players);
    }
}

TEST(VelmoraCollision, FeetAreClippedInLiquids)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    WriteTypes();
    static uint8_t terrain[4096];
    memset(terrain, 0, sizeof(terrain));
    sectors[1].floor_pic = 3;
    sectors[0].floor_pic = 2;
    terrain[3] = TERRAIN_WATER;
    flat_terrain_types = terrain;
    flat_terrain_count = 4096;
    MapObject *wader = Spawn(kMover, 100 * U, 64 * U);
    wader->flags2 = MF2_FOOTCLIPS;
    MapObject *other = Spawn(kMover, 100 * U, 20 * U);
    other->flags2 = MF2_FEETCLIPPED;  // without FOOTCLIPS the flag is cleared by any move

    ASSERT_TRUE(P_AttemptMove(wader, 150 * U, 64 * U));
    EXPECT_TRUE(wader->flags2 & MF2_FEETCLIPPED);
    ASSERT_TRUE(P_AttemptMove(wader, 100 * U, 64 * U));
    EXPECT_FALSE(wader->flags2 & MF2_FEETCLIPPED);
    ASSERT_TRUE(P_AttemptMove(other, 150 * U, 20 * U));
    EXPECT_FALSE(other->flags2 & MF2_FEETCLIPPED);
}

}  // namespace
