// The second game's traces: the aim's window and target, the hitscan's
// first hit with its puffs and blood, puffs on walls, sky walls and floors,
// the use trace, blast damage with its wall and bosses, and the refit of
// things when a sector's height changes, with crushing.
#include <gtest/gtest.h>

#include <algorithm>

#include "velmora/play/aiming.h"
#include "velmora/play/collision.h"
#include "velmora/play/doors.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/player.h"
#include "velmora/play/standin_hooks.h"

namespace {

using fixture::U;

// Things of this type shoot, use lines or stand at the centre of a blast, and those of kOther are
// what they meet. The worked numbers below rest on a height of 56 and a radius of 16.
constexpr int32_t kMover = fixture::kFixtureType;
constexpr int32_t kOther = fixture::kSecondType;
// Serves as the plain puff, in contrast to 57 and 61, which rise, and 67, which becomes another
// type on a thing.
constexpr int32_t kPuff = 152;

// Each type gets a state of its own, 1103 to 1112 for those in the list. The tests call this after
// the rooms are loaded and before their first Spawn.
void WriteTypes()
{
    fixture::WriteFixtureType(kMover, 1100);
    fixture::WriteFixtureType(kOther, 1101);
    fixture::WriteFixtureType(kPuff, 1102);
    int32_t state = 1103;
    for (const int32_t type : {17, 57, 61, 67, 68, 95, 96, 133, 135, 140})
        fixture::WriteFixtureType(type, state++);
}

// Without z the thing stands on the floor. Spawning takes a draw from the play random numbers, so
// tests that count draws set play_random_index after their last Spawn.
MapObject *Spawn(int32_t type, fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x, y, z, type, false);
}

// Puffs, blood and drops are made inside the tested code, which hands back no pointer to them, so
// the tests find them by type.
std::vector<MapObject *> OfType(int32_t type)
{
    std::vector<MapObject *> out;
    for (MapObject *m : fixture::MapObjects())
        if (m->type == type)
            out.push_back(m);
    return out;
}

// The state of a trace eastward from (64, 64) over 1024 units, with the
// shooter's shot 36 units up (height 56: half of it and 8 units more).
void SetUpTrace(MapObject *shooter, fixed_t slope)
{
    // A trace callback reads these globals. Setting them by hand lets a test call PTR_AimAtThing
    // or PTR_ShootLine with one chosen intercept and no walk through the map.
    shoot_thing = shooter;
    // Has to equal the length of the trace set below: a fraction times this range is the distance
    // by which heights are divided, such as 8192 / 65536 x 1024 = 128.
    attack_range = 1024 * U;
    shoot_z = 36 * U;
    // The window is 0.625 units up or down for each unit of distance, 40960 / 65536.
    top_slope = 40960;
    bottom_slope = -40960;
    aim_slope = slope;
    aim_target = nullptr;
    aim_record = false;
    trace = DivLine{64 * U, 64 * U, 1024 * U, 0};
}

// The fraction is in fixed point, 65536 being the whole trace. is_line tells which member of
// object is set, so the two have to agree.
Intercept ThingAt(fixed_t fraction, MapObject *thing)
{
    Intercept in{};
    in.fraction = fraction;
    in.is_line = 0;
    in.object.thing = thing;
    return in;
}

Intercept LineAt(fixed_t fraction, Line *line)
{
    Intercept in{};
    in.fraction = fraction;
    in.is_line = 1;
    in.object.line = line;
    return in;
}

// ----------------------------------------------------------------------
// Aiming
// ----------------------------------------------------------------------

// A thing met at fraction 1/8 of 1024 units: 128 units away.
struct AimThingCase
{
    const char *what;
    int32_t type;
    uint32_t flags;
    fixed_t z;
    bool hit;
    // Middle of the part of the thing that lies inside the window, compared for a hit only: (10240
    // - 18432) / 2 = -4096 in the first case, (40960 + 32768) / 2 = 36864 in the second.
    fixed_t slope;
};

const AimThingCase aim_thing_cases[] = {
    // Top (56 - 36) / 128 = 10240, bottom -36 / 128 = -18432.
    {"a thing on the floor: the middle of its own slopes", kOther, MF_SHOOTABLE, 0, true, -4096},
    // Top 120 / 128 is cut to 40960; bottom 64 / 128 = 32768.
    {"a high thing: its top cut by the window", kOther, MF_SHOOTABLE, 100 * U, true, 36864},
    // Bottom 164 / 128 is above the window.
    {"a thing over the window", kOther, MF_SHOOTABLE, 200 * U, false, 0},
    // Top -124 / 128 is below the window.
    {"a thing under the window", kOther, MF_SHOOTABLE, -160 * U, false, 0},
    {"a pod is passed", 17, MF_SHOOTABLE, 0, false, 0},
    {"a thing that cannot be shot is passed", kOther, MF_SOLID, 0, false, 0},
};

TEST(VelmoraAiming, TheAimsWindowAndItsSlope)
{
    for (const AimThingCase &c : aim_thing_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        // The planes at -300 and 400 leave room for the things placed at -160 and 200.
        fixture::LoadRooms({fixture::Room{-300, 400}, fixture::Room{-300, 400}});
        WriteTypes();
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        MapObject *thing = Spawn(c.type, 192 * U, 64 * U, c.z);
        thing->flags = c.flags;
        SetUpTrace(shooter, 0);
        Intercept in = ThingAt(8192, thing);
        // The callback answers whether the trace goes on, so a target gives false and a thing that
        // is passed gives true.
        EXPECT_EQ(PTR_AimAtThing(&in), !c.hit);
        EXPECT_EQ(aim_target, c.hit ? thing : nullptr);
        if (c.hit)
        {
            EXPECT_EQ(aim_slope, c.slope);
        }
        // The shooter stands at the start of its own trace and must not stop it.
        Intercept self = ThingAt(100, shooter);
        EXPECT_TRUE(PTR_AimAtThing(&self));
    }
}

// The joint at x 128 is met at fraction 1/16: 64 units away.
struct AimLineCase
{
    const char *what;
    int16_t right_floor, right_ceiling;
    bool goes_on;
    // The window after the line was met; it starts as -40960 to 40960.
    fixed_t bottom, top;
};

// A plane equal on both sides is not used at all: the floor at 0 would give -36 / 64 = -36864,
// which is above the window's bottom, yet the bottom stays -40960. A closed opening ends the aim
// and leaves the window as it was.
const AimLineCase aim_line_cases[] = {
    // (64 - 36) / 64.
    {"a step raises the bottom", 64, 128, true, 28672, 40960},
    // (40 - 36) / 64.
    {"a low ceiling lowers the top", 0, 40, true, -40960, 4096},
    {"both", 40, 60, true, 4096, 24576},
    {"a closed opening stops the aim", 64, 64, false, -40960, 40960},
    {"equal planes leave the window", 0, 128, true, -40960, 40960},
};

TEST(VelmoraAiming, OpeningsNarrowTheWindow)
{
    for (const AimLineCase &c : aim_line_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{c.right_floor, c.right_ceiling}});
        WriteTypes();
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        SetUpTrace(shooter, 0);
        Intercept in = LineAt(4096, &lines[0]);
        EXPECT_EQ(PTR_AimAtThing(&in), c.goes_on);
        EXPECT_EQ(bottom_slope, c.bottom);
        EXPECT_EQ(top_slope, c.top);
    }
}

TEST(VelmoraAiming, AWallStopsTheAim)
{
    fixture::WorldGuard guard;
    std::vector<fixture::Joint> joints(1);
    // With neither flag the joint becomes a solid wall at x 128, between the shooter at 64 and the
    // target at 192.
    joints[0].two_sided = false;
    joints[0].second_side = false;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, joints);
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    MapObject *target = Spawn(kOther, 192 * U, 64 * U);
    target->flags = MF_SHOOTABLE;
    // The answer is 0 both for no target and for a level aim, so aim_target has to be checked to
    // tell them apart.
    EXPECT_EQ(P_AimLine(shooter, 0, 1024 * U, false), 0);
    EXPECT_EQ(aim_target, nullptr);
}

TEST(VelmoraAiming, TheAimPassesPodsAndFindsTheFirstTarget)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}, fixture::Room{}});
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    // Makes the shooter itself a possible target, so the calls below also show that it is passed.
    shooter->flags = MF_SHOOTABLE;

    EXPECT_EQ(P_AimLine(shooter, 0, 1024 * U, false), 0);
    EXPECT_EQ(aim_target, nullptr);
    EXPECT_EQ(shoot_z, 36 * U);

    // The pod is nearer than both targets and could be shot, so only its type lets the aim go by.
    MapObject *pod = Spawn(17, 130 * U, 64 * U);
    pod->flags = MF_SHOOTABLE;
    MapObject *first = Spawn(kOther, 200 * U, 64 * U);
    first->flags = MF_SHOOTABLE;
    MapObject *second = Spawn(kOther, 300 * U, 64 * U);
    second->flags = MF_SHOOTABLE;
    const fixed_t slope = P_AimLine(shooter, 0, 1024 * U, false);
    EXPECT_EQ(aim_target, first);
    EXPECT_EQ(slope, aim_slope);
    // Both are about 136 units off: top 20 / 136, bottom -36 / 136.
    EXPECT_LT(slope, 0);
    // The middle is about (9637 - 17348) / 2 = -3855. The limits leave some play for the exact
    // place where the trace meets the thing.
    EXPECT_GT(slope, -4096 - 200);
}

TEST(VelmoraAiming, ARecordedAimFillsTheNotice)
{
    struct NoticeCase
    {
        const char *what;
        int32_t type;
        int32_t tics;
        bool shootable;
        int32_t health;
        bool in_death_state;
        // notice is false when nothing of the notice may change. countdown_only counts only when
        // notice is true: the text stays and just the tics go to 0. stops is the callback's answer
        // turned round.
        bool notice, countdown_only, stops;
        const char *text;
    };
    // The player and the thing in a lasting state still stop the aim, but write no notice. The two
    // dead things differ only in their state: in the first death state the thing ends the notice,
    // one state later the trace passes it.
    const NoticeCase cases[] = {
        {"a gargoyle in the sights", 124, 4, true, 30, false, true, false, true, "GARGOYLE"},
        {"a type without a name", kOther, 4, true, 30, false, true, false, true, ""},
        {"a player fills nothing", 97, 4, true, 30, false, false, false, true, ""},
        {"a thing in a lasting state fills nothing", 124, -1, true, 30, false, false, false, true, ""},
        {"a monster just killed ends the notice", 124, 4, false, 0, true, true, true, true, ""},
        {"a corpse past its first death state is passed", 124, 4, false, 0, false, false, false, false, ""},
    };
    for (const NoticeCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
        WriteTypes();
        // WriteTypes leaves out these two types. Their states begin at 1130, clear of the rows it
        // uses.
        fixture::WriteFixtureType(124, 1130);
        fixture::WriteFixtureType(97, 1131);
        // Two death states in a row: 1132 is the type's first and leads to 1133, so a case can
        // place a dead thing in either.
        states[1132] = MobjState{4, 0, 6, nullptr, 1133, 0, 0};
        states[1133] = MobjState{4, 1, 6, nullptr, 0, 0, 0};
        mobjinfo[124].death_state = 1132;
        mobjinfo[124].spawn_health = 80;
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        MapObject *thing = Spawn(c.type, 192 * U, 64 * U);
        thing->flags = c.shootable ? MF_SHOOTABLE : MF_CORPSE;
        thing->health = c.health;
        thing->tics = c.tics;
        if (c.health <= 0)
            thing->state = &states[c.in_death_state ? 1132 : 1133];
        SetUpTrace(shooter, 0);
        // Has to follow SetUpTrace, which switches the recording off.
        aim_record = true;
        Player *console = &players[console_player];
        // The notice is kept in the console player, so the whole player is copied here and put
        // back at the end of the case.
        const Player saved = *console;
        // The checks with EXPECT_EQ compare this by address and not by its letters, so an equal
        // pointer shows that the notice text was not set.
        static const char untouched[] = "untouched";
        console->counter_notice = untouched;
        console->counter_notice_values[0] = console->counter_notice_values[1] = -1;
        console->counter_notice_tics = 7;
        Intercept in = ThingAt(8192, thing);
        EXPECT_EQ(PTR_AimAtThing(&in), !c.stops);
        if (!c.notice)
        {
            EXPECT_EQ(console->counter_notice, untouched);
            EXPECT_EQ(console->counter_notice_tics, 7);
        }
        else if (c.countdown_only)
        {
            EXPECT_EQ(console->counter_notice, untouched);
            EXPECT_EQ(console->counter_notice_tics, 0);
            EXPECT_EQ(aim_target, nullptr);
        }
        else
        {
            EXPECT_STREQ(console->counter_notice, c.text);
            EXPECT_EQ(console->counter_notice_values[0], 30);
            // The second value is the starting health of the type: the gargoyle shows 30 of 80,
            // the fixture type 30 of 100.
            EXPECT_EQ(console->counter_notice_values[1], c.type == 124 ? 80 : 100);
            EXPECT_EQ(console->counter_notice_tics, 35);
        }
        *console = saved;
    }
}

// 133 and 135 share one name. A type without a name gives an empty text and not null, so the
// caller can use the result as it is.
TEST(VelmoraAiming, NoticeNames)
{
    EXPECT_STREQ(P_CounterNoticeName(102), "GOLEM");
    EXPECT_STREQ(P_CounterNoticeName(122), "DISCIPLE OF D'SPARIL");
    EXPECT_STREQ(P_CounterNoticeName(133), "D'SPARIL");
    EXPECT_STREQ(P_CounterNoticeName(135), "D'SPARIL");
    EXPECT_STREQ(P_CounterNoticeName(140), "MAULOTAUR");
    EXPECT_STREQ(P_CounterNoticeName(97), "");
    EXPECT_STREQ(P_CounterNoticeName(17), "");
}

// ----------------------------------------------------------------------
// Hitscan shots
// ----------------------------------------------------------------------

// A thing met at fraction 1/8 (128 units): the hit point is 10 units short,
// fraction 8192 - 640, at x 64 + 118 = 182, z 36 with a level shot.
struct ShotThingCase
{
    const char *what;
    int32_t puff;
    int32_t damage;
    uint32_t flags;
    // Upward speed of the puff; 52428 is 0.8 x 65536 cut to a whole number.
    fixed_t puff_momentum_z;
    // Blood needs damage as well as a thing without MF_NOBLOOD: in the last case the thing could
    // bleed, but the damage is 0.
    bool bleeds;
};

const ShotThingCase shot_thing_cases[] = {
    {"a plain puff and blood", kPuff, 10, MF_SHOOTABLE, 0, true},
    {"a puff that rises 1 unit", 57, 10, MF_SHOOTABLE, U, true},
    {"a puff that rises 0.8 unit", 61, 10, MF_SHOOTABLE, 52428, true},
    {"NOBLOOD: no blood", kPuff, 10, MF_SHOOTABLE | MF_NOBLOOD, 0, false},
    {"a shot of no damage makes only the puff", kPuff, 0, MF_SHOOTABLE, 0, false},
};

TEST(VelmoraHitscan, AThingHitGetsThePuffBloodAndDamage)
{
    for (const ShotThingCase &c : shot_thing_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
        WriteTypes();
        // A puff's sound comes from its type, so the number written here has to turn up in the
        // recorded call.
        mobjinfo[c.puff].attack_sound = 33;
        // Neighbouring draws from this table differ by 1, so a difference of two draws in a row is
        // -1 and the places and speeds below can be worked out.
        random_table = fixture::RampRandomTable();
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        MapObject *thing = Spawn(kOther, 192 * U, 64 * U);
        thing->flags = c.flags;
        SetUpTrace(shooter, 0);
        puff_type = c.puff;
        hitscan_damage = c.damage;
        // Set after the spawns, which draw too. The index moves on before the table is read, so
        // the shot's first draw is entry 11.
        play_random_index = 10;

        Intercept in = ThingAt(8192, thing);
        EXPECT_FALSE(PTR_ShootLine(&in));
        const std::vector<MapObject *> puffs = OfType(c.puff);
        ASSERT_EQ(puffs.size(), 1u);
        // Draws 11 and 12: -1 x 1024 of height; 13 is the puff's spawn.
        EXPECT_EQ(puffs[0]->x, 182 * U);
        EXPECT_EQ(puffs[0]->y, 64 * U);
        EXPECT_EQ(puffs[0]->z, 36 * U - 1024);
        EXPECT_EQ(puffs[0]->momentum_z, c.puff_momentum_z);
        EXPECT_EQ(puffs[0]->interp_state, -1);
        ASSERT_EQ(calls.sounds.size(), 1u);
        EXPECT_EQ(calls.sounds[0].origin, puffs[0]);
        EXPECT_EQ(calls.sounds[0].sound, 33);

        const std::vector<MapObject *> blood = OfType(96);
        ASSERT_EQ(blood.size(), c.bleeds ? 1u : 0u);
        if (c.bleeds)
        {
            // Draw 14 is below 192, 15 its spawn, (16, 17) and (18, 19);
            // 20 is the hit's pain chance.
            EXPECT_EQ(blood[0]->x, 182 * U);
            EXPECT_EQ(blood[0]->z, 36 * U);
            EXPECT_EQ(blood[0]->target, thing);
            // Draw 16 less draw 17 is -1, times 512; draws 18 and 19 give the same for y.
            EXPECT_EQ(blood[0]->momentum_x, -512);
            EXPECT_EQ(blood[0]->momentum_y, -512);
            EXPECT_EQ(blood[0]->momentum_z, 2 * U);
            // The final index pins the number of draws: one added or dropped anywhere between the
            // puff and the damage would show here.
            EXPECT_EQ(play_random_index, 20);
        }
        if (c.damage != 0)
        {
            ASSERT_EQ(calls.damage.size(), 1u);
            EXPECT_EQ(calls.damage[0].target, thing);
            // A hitscan has no missile, so the shooter is both the inflictor and the source.
            EXPECT_EQ(calls.damage[0].inflictor, shooter);
            EXPECT_EQ(calls.damage[0].source, shooter);
            EXPECT_EQ(calls.damage[0].damage, 10);
        }
        else
        {
            EXPECT_TRUE(calls.damage.empty());
            // Without damage the draws end with the puff: two for its height and one for its
            // spawn.
            EXPECT_EQ(play_random_index, 13);
        }
    }
}

TEST(VelmoraHitscan, TheBlastersPuffOnAThing)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    MapObject *thing = Spawn(kOther, 192 * U, 64 * U);
    thing->flags = MF_SHOOTABLE | MF_NOBLOOD;
    SetUpTrace(shooter, 0);
    // On a thing this type is replaced: the hit makes one object of type 68 and none of 67.
    puff_type = 67;
    hitscan_damage = 0;
    Intercept in = ThingAt(8192, thing);
    EXPECT_FALSE(PTR_ShootLine(&in));
    EXPECT_TRUE(OfType(67).empty());
    const std::vector<MapObject *> hits = OfType(68);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->x, 182 * U);
    // Exactly the height of the shot. No draw moves this puff up or down, so the test needs no
    // prepared random table.
    EXPECT_EQ(hits[0]->z, 36 * U);
    ASSERT_EQ(calls.sounds.size(), 1u);
    EXPECT_EQ(calls.sounds[0].origin, hits[0]);
    EXPECT_EQ(calls.sounds[0].sound, 125);
}

TEST(VelmoraHitscan, ThingsOutsideTheShotArePassed)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{-300, 400}, fixture::Room{-300, 400}});
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    SetUpTrace(shooter, 0);
    puff_type = kPuff;
    hitscan_damage = 5;
    // Its bottom 64 units above the shot; its top 1 unit below it.
    for (const fixed_t z : {100 * U, -21 * U})
    {
        MapObject *thing = Spawn(kOther, 192 * U, 64 * U, z);
        thing->flags = MF_SHOOTABLE;
        Intercept in = ThingAt(8192, thing);
        EXPECT_TRUE(PTR_ShootLine(&in)) << z;
    }
    Intercept self = ThingAt(10, shooter);
    EXPECT_TRUE(PTR_ShootLine(&self));
    EXPECT_TRUE(calls.damage.empty());
    EXPECT_TRUE(OfType(kPuff).empty());
}

TEST(VelmoraHitscan, TheShotHitsTheFirstThingOnly)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}, fixture::Room{}});
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    shooter->flags = MF_SHOOTABLE;
    // The farther thing is spawned first, so hitting things in the order of their creation would
    // give the wrong target.
    MapObject *far = Spawn(kOther, 300 * U, 64 * U);
    far->flags = MF_SHOOTABLE;
    MapObject *near = Spawn(kOther, 200 * U, 64 * U);
    near->flags = MF_SHOOTABLE;
    puff_type = kPuff;
    P_FireHitscan(shooter, 0, 1024 * U, 0, 7);
    ASSERT_EQ(calls.damage.size(), 1u);
    EXPECT_EQ(calls.damage[0].target, near);
    EXPECT_EQ(calls.damage[0].damage, 7);
    const std::vector<MapObject *> puffs = OfType(kPuff);
    ASSERT_EQ(puffs.size(), 1u);
    // 10 units short of where the trace meets the near thing's diagonal,
    // through its centre.
    EXPECT_GT(puffs[0]->x, 189 * U);
    EXPECT_LT(puffs[0]->x, 191 * U);

    // Feet in a liquid: the shot starts 10 units lower.
    shooter->flags2 |= MF2_FEETCLIPPED;
    // Only the starting height of this second shot is checked: 36 - 10 = 26.
    P_FireHitscan(shooter, 0, 1024 * U, 0, 7);
    EXPECT_EQ(shoot_z, 26 * U);
}

// An east wall met at fraction 1/16 (64 units): 4 units short is fraction
// 4096 - 256, x 64 + 60 = 124.
TEST(VelmoraHitscan, PuffsOnWallsAndSkyWalls)
{
    struct WallCase
    {
        const char *what;
        bool sky;
        fixed_t shot_z;
        bool puff;
    };
    // The third case makes no puff, but the checks of the door below run for it too: the line's
    // special has to act before the sky swallows the shot.
    const WallCase cases[] = {
        {"a wall under a ceiling", false, 36 * U, true},
        {"a wall under a sky, below it", true, 36 * U, true},
        {"above a sky ceiling no puff", true, 130 * U, false},
        {"above a plain ceiling the puff is still made", false, 130 * U, true},
    };
    for (const WallCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{0, 128, "FLOOR1"}});
        WriteTypes();
        random_table = fixture::RampRandomTable();
        // The room's own ceiling picture is declared to be the sky, so the level needs no real sky
        // flat.
        sky_flat = c.sky ? sectors[0].ceiling_pic : -1;
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        SetUpTrace(shooter, 0);
        // Replaces the 36 units from SetUpTrace, so it has to come after that call.
        shoot_z = c.shot_z;
        puff_type = kPuff;
        lines[3].special = 46;  // the east wall
        play_random_index = 0;
        Intercept in = LineAt(4096, &lines[3]);
        EXPECT_FALSE(PTR_ShootLine(&in));
        // The shot line acted: its door (kind 3, every sector of tag 0)
        // opens the room, though the shooter is no player.
        ASSERT_NE(sectors[0].special_data, nullptr);
        // special_data is an untyped pointer; the cast holds because a mover begins with its
        // Thinker.
        EXPECT_EQ(static_cast<Thinker *>(sectors[0].special_data)->function, P_DoorThinker);
        const std::vector<MapObject *> puffs = OfType(kPuff);
        ASSERT_EQ(puffs.size(), c.puff ? 1u : 0u);
        if (c.puff)
        {
            EXPECT_EQ(puffs[0]->x, 124 * U);
            EXPECT_EQ(puffs[0]->z, c.shot_z - 1024);
            // Two draws for the height and one for the spawn; opening the door takes none.
            EXPECT_EQ(play_random_index, 3);
        }
        sky_flat = -1;
    }
}

TEST(VelmoraHitscan, AWallBetweenTwoSkiesGetsACosmeticPuff)
{
    for (const fixed_t shot_z : {36 * U, 130 * U})
    {
        SCOPED_TRACE(shot_z == 36 * U ? "below the skies" : "above them");
        fixture::WorldGuard guard;
        // The step in front is hit: (64 - 36) / 64, and (135 - 130) / 64 for
        // the high shot, are above the level shot. The high shot passes
        // under the front sky at 200 and over the back one at 128.
        const bool high = shot_z != 36 * U;
        fixture::LoadRooms({fixture::Room{0, int16_t(high ? 200 : 128)},
                            fixture::Room{int16_t(high ? 135 : 64), 128}});
        WriteTypes();
        random_table = fixture::RampRandomTable();
        // Both rooms are built with the same ceiling picture, so this makes both of them sky.
        sky_flat = sectors[0].ceiling_pic;
        MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
        SetUpTrace(shooter, 0);
        shoot_z = shot_z;
        puff_type = kPuff;
        // The two random sequences start at different numbers, so each check shows which one was
        // drawn from.
        play_random_index = 5;
        cosmetic_random_index = 20;
        Intercept in = LineAt(4096, &lines[0]);
        EXPECT_FALSE(PTR_ShootLine(&in));
        const std::vector<MapObject *> puffs = OfType(kPuff);
        // A cosmetic puff must not use up play draws, or whatever the game decides with the
        // following draws would change.
        EXPECT_EQ(play_random_index, 5);
        if (shot_z == 36 * U)
        {
            ASSERT_EQ(puffs.size(), 1u);
            // Draws 21 and 22 of the second index, 23 the spawn's.
            EXPECT_EQ(puffs[0]->x, 124 * U);
            EXPECT_EQ(puffs[0]->z, 36 * U - 1024);
            EXPECT_EQ(cosmetic_random_index, 23);
        }
        else
        {
            // At 130 the shot is above the back sky at 128, so it ends with no puff and no draw
            // from either sequence.
            EXPECT_TRUE(puffs.empty());
            EXPECT_EQ(cosmetic_random_index, 20);
        }
        sky_flat = -1;
    }
}

TEST(VelmoraHitscan, ALevelShotGoesOnThroughEqualPlanes)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
    WriteTypes();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    SetUpTrace(shooter, 0);
    puff_type = kPuff;
    // One intercept serves all three calls. The callback reads the sector heights each time, so
    // changing the ceiling between the calls is enough.
    Intercept in = LineAt(4096, &lines[0]);
    EXPECT_TRUE(PTR_ShootLine(&in));
    // A ceiling of 40: (40 - 36) / 64 is not below the shot.
    sectors[1].ceiling_height = 40 * U;
    EXPECT_TRUE(PTR_ShootLine(&in));
    // A ceiling of 30 is.
    sectors[1].ceiling_height = 30 * U;
    EXPECT_FALSE(PTR_ShootLine(&in));
    EXPECT_EQ(OfType(kPuff).size(), 1u);
}

TEST(VelmoraHitscan, ADownwardShotPuffsWhereItMeetsTheFloor)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{-40, 128}});
    WriteTypes();
    random_table = fixture::RampRandomTable();
    MapObject *shooter = Spawn(kMover, 64 * U, 64 * U);
    // Half a unit down per unit: it passes the joint (the opening's bottom 0
    // is at (0 - 36) / 64, below the slope) and meets the east wall at 256,
    // fraction 3/16, 4 units short at fraction 12032: 188 units out, at
    // z 36 - 94 = -58, under the floor of -40. The floor is met at
    // 76 / 512 of the trace, 152 units out.
    SetUpTrace(shooter, -32768);
    puff_type = kPuff;
    // Only the wall is handed to the callback, which has to work out from the slope that the floor
    // was met earlier.
    Intercept in = LineAt(12288, &lines[6]);
    EXPECT_FALSE(PTR_ShootLine(&in));
    const std::vector<MapObject *> puffs = OfType(kPuff);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(puffs[0]->x, 216 * U);
    EXPECT_EQ(puffs[0]->y, 64 * U);
    // The draws lower the puff after it was brought back to the floor, so it ends 1024 below -40
    // units.
    EXPECT_EQ(puffs[0]->z, -40 * U - 1024);
}

// ----------------------------------------------------------------------
// Use traces
// ----------------------------------------------------------------------

// Rooms 32 units wide: the user at x 40 reaches the joints at 64 (line 1)
// and 96 (line 2) within 64 units.
TEST(VelmoraUse, TheUseTraceFindsOneSpecialLine)
{
    struct UseCase
    {
        const char *what;
        // Ceiling of the room between the two joints in reach; 0 shuts it.
        int16_t room2_ceiling;
        int16_t special1, special2;
        bool flip2;
        int used;  // the line used, -1 none
    };
    // The reach ends at 40 + 64 = 104, so the joints at 64 and 96 lie within it and the end of the
    // row at 128 does not.
    const UseCase cases[] = {
        {"through an open line without a special to the next", 128, 0, 1, false, 2},
        {"a closed door without a special stops it", 0, 0, 1, false, -1},
        {"the first special line is the only one", 128, 1, 1, false, 1},
        {"a special line seen from its back stops it unused", 128, 0, 1, true, -1},
    };
    for (const UseCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        std::vector<fixture::Room> rooms(4);
        rooms[2].ceiling = c.room2_ceiling;
        std::vector<fixture::Joint> joints(3);
        joints[2].flipped = c.flip2;
        fixture::LevelData level = fixture::RowOfRooms(rooms, joints, 32);
        fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level));
        // This level is loaded without LoadRooms, so the thinker list is started here, before
        // Spawn links the first thing into it.
        P_InitThinkers();
        WriteTypes();
        lines[1].special = c.special1;
        lines[2].special = c.special2;
        MapObject *user = Spawn(kMover, 40 * U, 64 * U);
        user->angle = 0;
        P_UseLines(user);
        // Set in each case, even when no line is used.
        EXPECT_EQ(use_line_user, user);
        // Special 1 opens the door behind the used line, which a monster
        // may do: only that line's back sector moves.
        const Sector *door = c.used < 0 ? nullptr : sides[lines[c.used].side_num[1]].sector;
        // With door null no sector may have a mover; otherwise just the one behind the used line
        // must have it. This also catches a second line being used by the same trace.
        for (int32_t s = 0; s < numsectors; ++s)
            EXPECT_EQ(sectors[s].special_data != nullptr, &sectors[s] == door) << "sector " << s;
    }
}

// ----------------------------------------------------------------------
// Blasts
// ----------------------------------------------------------------------

// A blast of 128 at (64, 64); the victim (radius 16) stands at x with
// max(|dx|, |dy|) - 16 units between.
struct BlastCase
{
    const char *what;
    int32_t type;
    uint32_t flags;
    fixed_t x;
    bool wall;
    int32_t damage;  // 0 none
};

// At 207 the gap is 207 - 64 - 16 = 127 and leaves 128 - 127 = 1. At 208 the gap equals the blast
// and nothing is left. At 70 the victim covers the centre: 6 - 16 is below 0 and counts as 0, so
// the whole 128 arrives.
const BlastCase blast_cases[] = {
    {"30 units off: 128 - 30", kOther, MF_SHOOTABLE, 110 * U, false, 98},
    {"on the centre: the whole blast", kOther, MF_SHOOTABLE, 70 * U, false, 128},
    {"1 unit inside the reach", kOther, MF_SHOOTABLE, 207 * U, false, 1},
    {"1 unit inside the reach, behind a wall", kOther, MF_SHOOTABLE, 207 * U, true, 0},
    {"at the reach", kOther, MF_SHOOTABLE, 208 * U, false, 0},
    {"a thing that cannot be shot", kOther, MF_SOLID, 110 * U, false, 0},
    {"the second episode's boss", 133, MF_SHOOTABLE, 110 * U, false, 0},
    {"its second form", 135, MF_SHOOTABLE, 110 * U, false, 0},
    {"the third episode's boss", 140, MF_SHOOTABLE, 110 * U, false, 0},
};

TEST(VelmoraBlast, BlastDamage)
{
    for (const BlastCase &c : blast_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        std::vector<fixture::Joint> joints(1);
        if (c.wall)
        {
            // The joint becomes a solid wall at x 128. The distance alone would still give 1 point
            // of damage, so the missing hit is due to the blocked sight.
            joints[0].two_sided = false;
            joints[0].second_side = false;
        }
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}}, joints);
        WriteTypes();
        MapObject *centre = Spawn(kMover, 64 * U, 64 * U);
        // Neither the centre nor the source may be shot. The source stands 44 units off on each
        // axis, well inside the blast, and would otherwise add a second entry to the recorded
        // damage.
        centre->flags = 0;
        MapObject *source = Spawn(kMover, 20 * U, 20 * U);
        source->flags = 0;
        MapObject *victim = Spawn(c.type, c.x, 64 * U);
        victim->flags = c.flags;
        P_RadiusAttack(centre, source, 128);
        if (c.damage == 0)
        {
            EXPECT_TRUE(calls.damage.empty());
            continue;
        }
        ASSERT_EQ(calls.damage.size(), 1u);
        EXPECT_EQ(calls.damage[0].target, victim);
        // Centre and source are two different things here, so a swap of the two arguments would
        // show.
        EXPECT_EQ(calls.damage[0].inflictor, centre);
        EXPECT_EQ(calls.damage[0].source, source);
        EXPECT_EQ(calls.damage[0].damage, c.damage);
    }
}

// ----------------------------------------------------------------------
// Sector height changes
// ----------------------------------------------------------------------

TEST(VelmoraSectorChange, CrushingHurtsOnEveryFourthTic)
{
    // Five tics in a row show the rhythm: 8 and 12 hurt, the three between them do not.
    for (const int32_t tic : {8, 9, 10, 11, 12})
    {
        SCOPED_TRACE(tic);
        fixture::WorldGuard guard;
        fixture::CallRecorder calls;
        fixture::LoadRooms({fixture::Room{0, 128}});
        WriteTypes();
        random_table = fixture::RampRandomTable();
        MapObject *thing = Spawn(kOther, 64 * U, 64 * U);
        thing->flags = MF_SHOOTABLE | MF_SOLID;
        level_time = tic;
        // 40 units are too few for the thing's 56. The plane is moved first and
        // P_SectorHeightChanged called after it, as that call refits things to the heights it
        // finds.
        sectors[0].ceiling_height = 40 * U;
        play_random_index = 0;
        // True says that something does not fit, on the tics without damage too.
        EXPECT_TRUE(P_SectorHeightChanged(&sectors[0], true));
        EXPECT_EQ(thing->ceiling_z, 40 * U);
        EXPECT_EQ(thing->z, 0);
        const bool hurts = tic % 4 == 0;
        EXPECT_EQ(calls.damage.size(), hurts ? 1u : 0u);
        const std::vector<MapObject *> drops = OfType(95);
        ASSERT_EQ(drops.size(), hurts ? 1u : 0u);
        if (hurts)
        {
            EXPECT_EQ(calls.damage[0].target, thing);
            // The damage comes from the sector, so there is no thing to name as inflictor or
            // source.
            EXPECT_EQ(calls.damage[0].inflictor, nullptr);
            EXPECT_EQ(calls.damage[0].source, nullptr);
            EXPECT_EQ(calls.damage[0].damage, 10);
            // Half the height up; the spawn's draw 1, then (2, 3), (4, 5);
            // 6 is the crush's pain chance.
            EXPECT_EQ(drops[0]->z, 28 * U);
            // Draw 2 less draw 3 is -1, times 4096; draws 4 and 5 give the same for y.
            EXPECT_EQ(drops[0]->momentum_x, -4096);
            EXPECT_EQ(drops[0]->momentum_y, -4096);
            EXPECT_EQ(play_random_index, 6);
        }
        // Without crushing nothing hurts, but it still does not fit.
        calls.damage.clear();
        EXPECT_TRUE(P_SectorHeightChanged(&sectors[0], false));
        EXPECT_TRUE(calls.damage.empty());
    }
}

TEST(VelmoraSectorChange, ThingsFollowTheirPlanes)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 200}});
    WriteTypes();
    MapObject *standing = Spawn(kOther, 40 * U, 64 * U);
    MapObject *floating = Spawn(kOther, 90 * U, 64 * U, 120 * U);
    standing->interp_tic = 0;
    // A false old height. Only if the refit stores the real one, 0, before it moves the thing can
    // the check of old_z below pass.
    standing->old_z = 77 * U;
    level_time = 6;
    sectors[0].floor_height = 16 * U;
    sectors[0].ceiling_height = 150 * U;
    // Between 16 and 150 there are 134 units, enough for 56, so nothing is reported even with
    // crushing on.
    EXPECT_FALSE(P_SectorHeightChanged(&sectors[0], true));
    EXPECT_EQ(standing->z, 16 * U);
    EXPECT_EQ(standing->floor_z, 16 * U);
    // 120 + 56 = 176 is above 150: lowered to 150 - 56.
    EXPECT_EQ(floating->z, 94 * U);
    // The old place was stored first, for the drawing of a smooth move.
    EXPECT_EQ(standing->old_z, 0);
    EXPECT_EQ(standing->interp_tic, 6);
    EXPECT_EQ(floating->old_z, 120 * U);
}

TEST(VelmoraSectorChange, CorpsesFlattenAndDroppedThingsGo)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    fixture::LoadRooms({fixture::Room{0, 128}});
    WriteTypes();
    MapObject *corpse = Spawn(kOther, 40 * U, 64 * U);
    corpse->health = 0;
    corpse->flags = MF_CORPSE;
    MapObject *dropped = Spawn(kOther, 90 * U, 64 * U);
    dropped->flags = MF_DROPPED | MF_SPECIAL;
    MapObject *decoration = Spawn(kOther, 64 * U, 100 * U);
    decoration->flags = MF_SOLID;
    // Crushing hurts on this tic, so the empty damage list at the end is not owed to the time.
    level_time = 4;
    sectors[0].ceiling_height = 30 * U;
    // None of the three fits under 30, yet the answer is false: the corpse is flattened, the
    // dropped thing removed, and the thing that cannot be shot is left alone and not counted.
    EXPECT_FALSE(P_SectorHeightChanged(&sectors[0], true));
    // The corpse keeps its place and stays in the world, but without height or radius it no longer
    // stands in the way of the ceiling.
    EXPECT_EQ(corpse->height, 0);
    EXPECT_EQ(corpse->radius, 0);
    EXPECT_EQ(corpse->x, 40 * U);
    EXPECT_FALSE(P_ThinkerIsRemoved(&corpse->thinker));
    // Removal only marks the thinker at first, so its memory can still be read here, before the
    // thinkers run again.
    EXPECT_TRUE(P_ThinkerIsRemoved(&dropped->thinker));
    EXPECT_FALSE(P_ThinkerIsRemoved(&decoration->thinker));
    EXPECT_EQ(decoration->height, 56 * U);
    EXPECT_TRUE(calls.damage.empty());
}

}  // namespace
