// The second game's monster and thing actions: what each changes, with the
// random draws in the order each makes them — the attacks of the common
// monsters (close and far), the effects and their spawns, deaths, corpses,
// pods, and the things of the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/play/play_maths.h"
#include "velmora/play/aiming.h"
#include "velmora/play/monster_fixture.h"

namespace {

using fixture::U;
using fixture::Action;
using fixture::OfType;
using fixture::RunAction;

// Sounds as (origin code, number): 'a' the actor, 'n' no origin, 'o' another.
std::vector<std::pair<char, int32_t>> Sounds(const fixture::MonsterWorld &world, MapObject *actor)
{
    // The codes take the place of pointers because the expected lists are written before any world
    // or actor exists. The order of the recorded calls is kept, so a comparison also fails when
    // the right sounds come in the wrong order.
    std::vector<std::pair<char, int32_t>> out;
    for (const auto &s : world.calls.sounds)
        out.push_back({s.origin == actor ? 'a' : s.origin == nullptr ? 'n' : 'o', s.sound});
    return out;
}

using SoundList = std::vector<std::pair<char, int32_t>>;

// ----------------------------------------------------------------------
// Attacks of the common monsters
// ----------------------------------------------------------------------

struct AttackCase
{
    const char *what;
    Action action;
    int32_t type;
    // The test adds this to x = 100 units, where the monster stands: 40 puts the target at x =
    // 140, within reach of a blow, and 400 puts it at x = 500, out of reach.
    fixed_t distance;  // to the target, due east
    // Bytes planted where the next draws will read them. A row may plant a byte that the action
    // must leave unread: the far gargoyle lists 11 yet expects 0 draws.
    std::vector<int> draws;
    // With 0 the test demands that no damage call was recorded at all, so a blow that does 0
    // damage cannot be written as a row.
    int32_t damage;     // 0: no blow
    // Compared with the whole list of missiles in the world, so one too many, one missing or two
    // swapped will fail the row.
    std::vector<int32_t> missiles;  // types launched, in order
    SoundList sounds;
    // The action's own draws; one more for each missile: its spawn draws its
    // last look (no target here has SHADOW, so no launch draws a spread);
    // and one more for a blow: the target lives, and the damage draws its
    // pain chance.
    int32_t draws_made;
};

// Many rows come in pairs on both sides of a limit: the warrior's axe turns from red to green
// between draws 39 and 40, and the second form casts its spells at 47 but throws a ball at 48.
// Damage is worked from the planted byte: draw 2 with dice(3) gives (2 + 1) x 3 = 9, and the
// sabreclaw's 13 gives 3 + 13 mod 7 = 3 + 6 = 9.
const AttackCase attack_cases[] = {
    // Dice: ((draw AND 7) + 1) x n.
    {"warrior close: dice(3)", A_WarriorAttack, 129, 40 * U, {2}, 9, {}, {{'a', 52}}, 2},
    {"warrior far, draw 40: the green axe", A_WarriorAttack, 129, 400 * U, {40}, 0, {131}, {{'a', 23}}, 2},
    {"warrior far, draw 39: the red axe", A_WarriorAttack, 129, 400 * U, {39}, 0, {132}, {{'a', 23}}, 2},
    {"warrior ghost far: the red axe, no draw", A_WarriorAttack, 130, 400 * U, {255}, 0, {132}, {{'a', 23}}, 1},
    {"gargoyle close: 5 + (draw AND 7)", A_GargoyleMeleeAttack, 124, 40 * U, {11}, 8, {}, {{'a', 23}}, 2},
    {"gargoyle far: only the sound", A_GargoyleMeleeAttack, 124, 400 * U, {11}, 0, {}, {{'a', 23}}, 0},
    {"fire gargoyle close", A_GargoyleFireAttack, 125, 40 * U, {9}, 6, {}, {{'a', 23}}, 2},
    {"fire gargoyle far: a fireball", A_GargoyleFireAttack, 125, 400 * U, {9}, 0, {128}, {{'a', 23}}, 1},
    {"golem close: dice(2), then its blow", A_GolemAttack, 102, 40 * U, {0}, 2, {}, {{'a', 23}, {'a', 30}}, 2},
    {"golem miss", A_GolemAttack, 102, 400 * U, {0}, 0, {}, {{'a', 23}, {'a', 29}}, 0},
    {"nitrogolem close: dice(2)", A_NitrogolemAttack, 103, 40 * U, {7}, 16, {}, {}, 2},
    {"nitrogolem far: a seeking skull", A_NitrogolemAttack, 103, 400 * U, {7}, 0, {107}, {}, 1},
    {"weredragon close: dice(3)", A_WeredragonAttack, 108, 40 * U, {1}, 6, {}, {{'a', 23}}, 2},
    {"weredragon far", A_WeredragonAttack, 108, 400 * U, {1}, 0, {109}, {{'a', 23}}, 1},
    {"ophidian's first shot", A_OphidianAttack1, 113, 40 * U, {}, 0, {114}, {{'a', 23}}, 1},
    {"ophidian's second shot", A_OphidianAttack2, 113, 400 * U, {}, 0, {115}, {{'a', 23}}, 1},
    {"sabreclaw close: 3 + draw mod 7", A_SabreclawAttack, 121, 40 * U, {13}, 9, {}, {{'a', 23}}, 2},
    {"sabreclaw far", A_SabreclawAttack, 121, 400 * U, {13}, 0, {}, {{'a', 23}}, 0},
    {"disciple close: dice(4)", A_DiscipleAttack, 122, 40 * U, {3}, 16, {}, {{'a', 23}}, 2},
    {"disciple far: three bolts", A_DiscipleAttack, 122, 400 * U, {}, 0, {123, 123, 123}, {{'a', 23}}, 3},
    {"chicken close: 1 + (draw AND 1)", A_ChickenAttack, 100, 40 * U, {1}, 2, {}, {}, 2},
    {"chicken far", A_ChickenAttack, 100, 400 * U, {1}, 0, {}, {}, 0},
    {"maulotaur swing: dice(4)", A_MaulotaurMeleeAttack, 140, 40 * U, {4}, 20, {}, {{'a', 20}}, 2},
    {"maulotaur swing missing", A_MaulotaurMeleeAttack, 140, 400 * U, {4}, 0, {}, {{'a', 20}}, 0},
    {"maulotaur fire close: dice(5)", A_MaulotaurMissileAttack, 140, 40 * U, {0}, 5, {}, {{'a', 63}}, 2},
    {"maulotaur fire far: five fireballs", A_MaulotaurMissileAttack, 140, 400 * U, {}, 0,
     {141, 141, 141, 141, 141}, {{'a', 63}, {'o', 63}}, 5},
    {"iron lich close: dice(6)", A_IronLichAttack, 116, 40 * U, {5}, 36, {}, {}, 2},
    {"sorcerer close: dice(8)", A_SorcererAttack, 133, 40 * U, {7}, 64, {}, {{'a', 23}}, 2},
    {"sorcerer at full health: one fireball", A_SorcererAttack, 133, 400 * U, {}, 0, {134}, {{'a', 23}}, 1},
    {"second form close: dice(20), heard everywhere", A_Sorcerer2Attack, 135, 40 * U, {0}, 20, {}, {{'n', 23}}, 2},
    {"second form at full health, draw 48: a ball", A_Sorcerer2Attack, 135, 400 * U, {48}, 0, {136},
     {{'n', 23}}, 2},
    {"second form at full health, draw 47: two spells", A_Sorcerer2Attack, 135, 400 * U, {47}, 0, {138, 138},
     {{'n', 23}}, 3},
};

// Each row gets a fresh world with the monster at x = 100 and a player's body due east of it, then
// runs the action once and compares the number of draws, the blow, the missiles and the sounds.
// The draw count matters as much as the results, because one draw more or fewer shifts whatever is
// drawn afterwards.
TEST(VelmoraMonsterActions, AttacksOfTheMonsters)
{
    for (const AttackCase &c : attack_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        MapObject *actor = fixture::SpawnMonster(c.type);
        // Given to the monster in every row, so that the check for type 122 at the end of the loop
        // has a flag to see cleared. The target does not get it, which keeps the draw counts of
        // the table right.
        actor->flags |= MF_SHADOW;
        actor->scratch1 = 1000;  // a chicken's morph time: far from turning back
        MapObject *target = fixture::SpawnPlayerBody(0, 100 * U + c.distance, 64 * U);
        actor->target = target;
        // Turned north while the target is due east, so the attack cannot rely on the monster
        // already facing the right way.
        actor->angle = ANG90;
        // This must follow the spawns, which make draws of their own: DrawsMade counts from here,
        // and the index read on the next line has to be the one the action will start from.
        world.Draws({});
        // The index is raised before each write, so the first byte lands one place after the
        // current index, where the next draw looks. The AND with 0xFF wraps the place round the
        // 256 entries of the table.
        int32_t index = play_random_index;
        for (int v : c.draws)
            const_cast<uint8_t *>(random_table)[(++index) & 0xFF] = uint8_t(v);
        RunAction(c.action, actor);
        EXPECT_EQ(world.DrawsMade(), c.draws_made);
        if (c.damage != 0)
        {
            // An ASSERT rather than an EXPECT, because the lines below read element 0 and must not
            // run when the list is empty.
            ASSERT_EQ(world.calls.damage.size(), 1u);
            EXPECT_EQ(world.calls.damage[0].target, target);
            // A close blow names the monster as both inflictor and source, as no missile lies
            // between it and the target.
            EXPECT_EQ(world.calls.damage[0].inflictor, actor);
            EXPECT_EQ(world.calls.damage[0].source, actor);
            EXPECT_EQ(world.calls.damage[0].damage, c.damage);
        }
        else
        {
            EXPECT_TRUE(world.calls.damage.empty());
        }
        std::vector<int32_t> launched;
        for (const MapObject *m : fixture::Missiles())
            launched.push_back(m->type);
        EXPECT_EQ(launched, c.missiles);
        EXPECT_EQ(Sounds(world, actor), c.sounds);
        // The disciple comes out of its shadow to attack.
        if (c.type == 122)
        {
            EXPECT_FALSE(actor->flags & MF_SHADOW);
        }
    }
}

// With no target each of these actions must do nothing: no draw, no missile, no sound and no
// change of state. The check for a target therefore has to come before the first draw and before
// the attack sound. The two ophidian attacks are left out because they do change the state; the
// next test covers them.
TEST(VelmoraMonsterActions, AttacksNeedATarget)
{
    const Action actions[] = {A_WarriorAttack,        A_GargoyleMeleeAttack,  A_GargoyleFireAttack,
                              A_GolemAttack,          A_NitrogolemAttack,     A_WeredragonAttack,
                              A_SabreclawAttack,      A_DiscipleAttack,       A_MaulotaurMeleeAttack,
                              A_MaulotaurMissileAttack, A_MaulotaurFloorFireAttack, A_IronLichAttack,
                              A_SorcererAttack,       A_Sorcerer2Attack,      A_MaulotaurDecideAttack};
    for (Action action : actions)
    {
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        // One general type runs all fifteen actions, so the early return may not depend on the
        // monster being of the type that normally makes the attack.
        MapObject *actor = fixture::SpawnMonster(fixture::kMonsterType);
        // Called after the spawn, so that the draws made by spawning are not counted against the
        // action.
        world.AllDraws(0);
        RunAction(action, actor);
        EXPECT_EQ(world.DrawsMade(), 0);
        EXPECT_TRUE(fixture::Missiles().empty());
        EXPECT_TRUE(world.calls.sounds.empty());
        EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);
    }
}

// Without a target both ophidian shots send the actor to row 763 instead of launching. The first
// run lets that row's own action follow at once; the second run switches it off to show the row
// itself.
TEST(VelmoraMonsterActions, TheOphidianWithoutATargetChases)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = fixture::SpawnMonster(113);
    RunAction(A_OphidianAttack1, actor);
    // Row 763 runs the chase, which finds nobody and goes back to the spawn row.
    EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);
    // Sets the starting condition again for the second shot, whatever the chase of the first run
    // did with the target.
    actor->target = nullptr;
    // With its action gone, row 763 no longer runs the chase when it is entered, so the actor
    // stays there and the row can be compared directly.
    states[763].action = nullptr;
    RunAction(A_OphidianAttack2, actor);
    EXPECT_EQ(actor->state, &states[763]);
    EXPECT_TRUE(fixture::Missiles().empty());
}

// The later missiles of a fan take their angle and climb from the first one, not from the target.
// If the first explodes as it is launched, the rest must not be launched at all. Both outcomes are
// run for each monster.
TEST(VelmoraMonsterActions, FansOfMissilesFollowTheFirstOne)
{
    struct Case
    {
        const char *what;
        Action action;
        // The health matters for the sorcerer: at full health the table above expects a single
        // fireball, while at 66 it throws three.
        int32_t type, health;
        // Angles are unsigned, with a whole turn at 2^32, so 0u - 0x4000000u is a turn to the
        // right by wrapping. 0x4000000 is 1/64 of a turn (5.625 degrees), 0x2000000 half of that,
        // and 0x3000000 is 3/256 of a turn (about 4.2 degrees). The order of the list is the order
        // of launching.
        std::vector<uint32_t> offsets;  // from the first missile's angle
    } const cases[] = {
        {"disciple", A_DiscipleAttack, 122, 100, {0x4000000u, 0u - 0x4000000u}},
        {"maulotaur", A_MaulotaurMissileAttack, 140, 100,
         {0u - 0x4000000u, 0x4000000u, 0u - 0x2000000u, 0x2000000u}},
        {"hurt sorcerer", A_SorcererAttack, 133, 66, {0u - 0x3000000u, 0x3000000u}},
    };
    for (const auto &c : cases)
    {
        for (bool explodes : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (explodes ? ", first explodes" : ""));
            fixture::MonsterWorld world;
            // The first missile explodes when the monster stands against a
            // wall between it and its target: it does not fit where it starts.
            fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 1024, {fixture::Joint{false, false, false}});
            // Rooms are 1024 wide, so x = 1007 leaves 17 units to the closed joint, too little for
            // the missile's starting place. At x = 100 the way is clear.
            MapObject *actor = fixture::SpawnMonster(c.type, explodes ? 1007 * U : 100 * U);
            actor->health = c.health;
            // The target's y is 264 / 4 = 66 units against the monster's 64, so the line between
            // them is not exactly east. The angle check below then compares a real angle and not
            // simply 0.
            MapObject *target = fixture::SpawnPlayerBody(0, explodes ? 1500 * U : 500 * U, 264 * U / 4);
            actor->target = target;
            RunAction(c.action, actor);
            const auto missiles = fixture::Missiles();
            // One missile when the first explodes, otherwise the first and one for each offset: 3
            // for the disciple and the hurt sorcerer, 5 for the maulotaur.
            ASSERT_EQ(missiles.size(), explodes ? 1u : 1u + c.offsets.size());
            EXPECT_EQ(fixture::Exploded(missiles[0]), explodes);
            const uint32_t first = missiles[0]->angle;
            EXPECT_EQ(first, R_AngleBetweenPoints(actor->x, actor->y, target->x, target->y));
            // The loop is skipped when the first missile exploded, as there is then no second
            // element to read.
            for (size_t i = 0; !explodes && i < c.offsets.size(); ++i)
            {
                EXPECT_EQ(missiles[i + 1]->angle, first + c.offsets[i]);
                // The first climbs 0 (both stand on the floor); the others
                // climb as it does.
                EXPECT_EQ(missiles[i + 1]->momentum_z, 0);
            }
        }
    }
}

// The attack table checks only that a skull is launched; this checks that it carries its target in
// scratch slot 1. A_FireSkullSeek reads its tracer from that slot, as the Seekers test shows, so a
// skull without it would have nothing to follow.
TEST(VelmoraMonsterActions, TheNitrogolemSkullSeeksItsTarget)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 1024);
    MapObject *actor = fixture::SpawnMonster(103);
    actor->target = fixture::SpawnPlayerBody(0, 500 * U, 64 * U);
    RunAction(A_NitrogolemAttack, actor);
    const auto skulls = OfType(107);
    ASSERT_EQ(skulls.size(), 1u);
    EXPECT_EQ(P_ScratchObject(skulls[0], 1), actor->target);
}

// Both the swing and the floor fire must strike when the target is near, and a struck player's
// view drops by 16 units. The target stands 40 units away (140 - 100).
TEST(VelmoraMonsterActions, TheMaulotaurKnocksAPlayersViewDown)
{
    for (Action action : {A_MaulotaurMeleeAttack, A_MaulotaurFloorFireAttack})
    {
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 1024);
        MapObject *actor = fixture::SpawnMonster(140);
        actor->target = fixture::SpawnPlayerBody(0, 140 * U, 64 * U);
        world.Draws({1});
        RunAction(action, actor);
        EXPECT_EQ(players[0].view_height_delta, -16 * U);
        ASSERT_EQ(world.calls.damage.size(), 1u);
        // The one planted draw gives 1 + 1 = 2 on the die: 2 x 4 = 8 for the swing, 2 x 5 = 10 for
        // the floor fire.
        EXPECT_EQ(world.calls.damage[0].damage, action == A_MaulotaurMeleeAttack ? 8 : 10);
    }
}

// The far floor fire may be repeated once. A draw below 192 with scratch2 still 0 sends the
// maulotaur to row 1109 and marks scratch2 with 1; with the mark set, even a draw of 0 does not
// repeat it. A_MaulotaurDecideAttack sets the mark back to 0 when it chooses fire again.
TEST(VelmoraMonsterActions, TheMaulotaurFloorFire)
{
    struct Case
    {
        int draw;
        // The mark that the repeat has been used: 0 allows one, 1 forbids it.
        int64_t scratch2;
        bool again;
    } const cases[] = {{191, 0, true}, {192, 0, false}, {0, 1, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 1024);
        MapObject *actor = fixture::SpawnMonster(140);
        actor->target = fixture::SpawnPlayerBody(0, 500 * U, 64 * U);
        actor->scratch2 = c.scratch2;
        world.AllDraws(c.draw);
        RunAction(A_MaulotaurFloorFireAttack, actor);
        const auto missiles = fixture::Missiles();
        ASSERT_EQ(missiles.size(), 1u);
        EXPECT_EQ(missiles[0]->type, 142);
        ASSERT_EQ(world.calls.sounds.size(), 1u);
        EXPECT_EQ(world.calls.sounds[0].sound, 62);
        // The sound comes from the flame and not from the maulotaur, so it is compared with the
        // thing of type 142.
        EXPECT_EQ(world.calls.sounds[0].origin, OfType(142).at(0));
        EXPECT_EQ(actor->state, &states[c.again ? 1109 : fixture::kSpawnRow]);
        EXPECT_EQ(actor->scratch2, c.again ? 1 : c.scratch2);
        // The count is 2 for the marked row as well, so the chance is drawn before the mark is
        // looked at. Testing the mark first would save a draw and shift the ones that follow.
        EXPECT_EQ(world.DrawsMade(), 2);  // the chance, the fire's spawn (its last look)
    }
}

// Covers the choice between charge, floor fire and merely facing the target. The distance and
// height checks come before the draws: a choice ruled out by distance makes no draw, and its byte
// passes to the next choice.
TEST(VelmoraMonsterActions, TheMaulotaurDecides)
{
    struct Case
    {
        const char *what;
        fixed_t distance, target_z;
        std::vector<int> draws;
        const char *outcome;  // "charge", "fire" or "face"
        // At 64 units the charge is out of range, so the first byte decides the fire and the count
        // is 1. At 100 units a failed charge has used one byte, so the fire reads the second and
        // the count is 2.
        int32_t draws_made;
    } const cases[] = {
        {"100 units, draw 149: charge", 100 * U, 0, {149}, "charge", 1},
        {"100 units, draw 150, then 219: floor fire", 100 * U, 0, {150, 219}, "fire", 2},
        {"100 units, draws 150 and 220: face", 100 * U, 0, {150, 220}, "face", 2},
        {"64 units: too near to charge", 64 * U, 0, {0, 0}, "fire", 1},
        {"512 units: too far to charge", 512 * U, 0, {0}, "fire", 1},
        {"576 units: too far for fire", 576 * U, 0, {0}, "face", 0},
        {"target's top above the maulotaur's", 100 * U, 50 * U, {0}, "face", 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 250}}, 1024);
        fixture::WriteMonsterType(140);
        // Set between writing the type and spawning, which is why this test does not use
        // SpawnMonster. At 100 units tall the maulotaur's top is above that of a player on the
        // floor, but below that of a player raised by 50 units.
        mobjinfo[140].height = 100 * U;
        MapObject *actor = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, 140, false);
        MapObject *target = fixture::SpawnPlayerBody(0, 100 * U + c.distance, 64 * U);
        // Raised after the spawn, as the body is placed on the floor. The raised row expects 0
        // draws, so the height rules out the floor fire as well as the charge.
        target->z = c.target_z;
        actor->target = target;
        actor->angle = ANG90;
        // A value that none of the outcomes would write: choosing fire must turn it into 0, and
        // the other two must leave 5.
        actor->scratch2 = 5;
        world.Draws({});
        int32_t i = play_random_index;
        for (int v : c.draws)
            const_cast<uint8_t *>(random_table)[(++i) & 0xFF] = uint8_t(v);
        RunAction(A_MaulotaurDecideAttack, actor);
        EXPECT_EQ(world.DrawsMade(), c.draws_made);
        // At least one, not exactly one, because the row entered next may run an action with
        // sounds of its own. The maulotaur's own sound must still come first.
        ASSERT_GE(world.calls.sounds.size(), 1u);
        EXPECT_EQ(world.calls.sounds[0].sound, 61);
        const std::string outcome = c.outcome;
        EXPECT_EQ(actor->angle, 0u);  // faced in every case
        if (outcome == "charge")
        {
            // The charge writes state, tics and sprite straight into the actor without running the
            // action of row 1110. The checks on scratch1 and on the puffs below prove it: a trail
            // step taken now would have lowered the count and left a puff.
            EXPECT_EQ(actor->state, &states[1110]);
            EXPECT_EQ(actor->tics, 2);
            EXPECT_EQ(actor->sprite, states[1110].sprite);
            EXPECT_TRUE(actor->flags & MF_SKULLFLY);
            // 13 units a tic along the angle, worked out from the same table entries as the code
            // under test, so the check does not assume exact values of 13 and 0 for the two parts.
            EXPECT_EQ(actor->momentum_x, FixedMul(13 * U, FineCosine[0]));
            EXPECT_EQ(actor->momentum_y, FixedMul(13 * U, FineSine[0]));
            EXPECT_EQ(actor->scratch1, 17);  // the trail action did not run
            EXPECT_TRUE(OfType(88).empty());
        }
        else if (outcome == "fire")
        {
            EXPECT_EQ(actor->state, &states[1106]);
            // Cleared so that the floor fire that follows may use its one repeat.
            EXPECT_EQ(actor->scratch2, 0);
        }
        else
        {
            EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);
            EXPECT_EQ(actor->scratch2, 5);
        }
    }
}

// scratch1 counts the steps left in the charge. With 2 set, the first two runs each leave a puff
// and lower the count to 0. The third finds 0, so it ends the charge: the skull-fly flag goes, the
// actor returns to its see row and no third puff appears.
TEST(VelmoraMonsterActions, TheMaulotaurChargeTrail)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = fixture::SpawnMonster(140);
    actor->flags |= MF_SKULLFLY;
    actor->scratch1 = 2;
    RunAction(A_MaulotaurChargeTrail, actor);
    RunAction(A_MaulotaurChargeTrail, actor);
    EXPECT_EQ(actor->scratch1, 0);
    const auto puffs = OfType(88);
    ASSERT_EQ(puffs.size(), 2u);
    EXPECT_EQ(puffs[0]->momentum_z, 2 * U);
    EXPECT_EQ(puffs[0]->x, actor->x);
    EXPECT_TRUE(actor->flags & MF_SKULLFLY);
    RunAction(A_MaulotaurChargeTrail, actor);
    EXPECT_FALSE(actor->flags & MF_SKULLFLY);
    EXPECT_EQ(actor->state, &states[fixture::kSeeRow]);
    EXPECT_EQ(OfType(88).size(), 2u);
}

// The gargoyle charges on a draw of 64 or less. On 65 or more it goes to its see row, as it does
// without a target, when no draw is made at all.
TEST(VelmoraMonsterActions, TheGargoyleCharge)
{
    struct Case
    {
        bool target;
        int draw;
        bool charges;
    } const cases[] = {{true, 64, true}, {true, 65, false}, {false, 0, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        MapObject *actor = fixture::SpawnMonster(124);
        // 340 - 100 = 240 units away, a whole multiple of the speed of 12, so the flight takes
        // exactly 20 steps and the climb below can be worked out by hand.
        if (c.target)
            actor->target = fixture::SpawnPlayerBody(0, 340 * U, 64 * U);
        world.AllDraws(c.draw);
        RunAction(A_GargoyleCharge, actor);
        // The target is looked for before the draw, so a gargoyle without one leaves the random
        // sequence where it was.
        EXPECT_EQ(world.DrawsMade(), c.target ? 1 : 0);
        EXPECT_EQ((actor->flags & MF_SKULLFLY) != 0, c.charges);
        if (c.charges)
        {
            EXPECT_EQ(actor->momentum_x, FixedMul(12 * U, FineCosine[0]));
            EXPECT_EQ(actor->momentum_y, FixedMul(12 * U, FineSine[0]));
            // 28 units up over 240 / 12 = 20 steps: 1835008 / 20.
            EXPECT_EQ(actor->momentum_z, 91750);
            EXPECT_EQ(Sounds(world, actor), (SoundList{{'a', 23}}));
        }
        else
        {
            EXPECT_EQ(actor->state, &states[fixture::kSeeRow]);
        }
    }
}

// Each limit is tested with the draw on either side of it, and 512 units still counts as near. The
// near and far tables differ only in their limits, so draw 149 gives fire at 512 units but ice at
// 513.
TEST(VelmoraMonsterActions, TheIronLichChoosesByDistanceAndDraw)
{
    struct Case
    {
        fixed_t distance;
        int draw;
        int32_t missile;
    } const cases[] = {
        // Within 512 units: ice below 50, fire below 150, else the whirlwind.
        {512 * U, 49, 117},
        {512 * U, 50, 119},
        {512 * U, 149, 119},
        {512 * U, 150, 120},
        // Farther: ice below 150, fire below 200.
        {513 * U, 149, 117},
        {513 * U, 150, 119},
        {513 * U, 199, 119},
        {513 * U, 200, 120},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.distance / U << " units, draw " << c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        MapObject *actor = fixture::SpawnMonster(116);
        MapObject *target = fixture::SpawnPlayerBody(0, 100 * U + c.distance, 64 * U);
        actor->target = target;
        world.Draws({c.draw});
        RunAction(A_IronLichAttack, actor);
        const auto missiles = fixture::Missiles();
        // Stops the row when nothing was launched, as element 0 is read next.
        ASSERT_GE(missiles.size(), 1u);
        EXPECT_EQ(missiles[0]->type, c.missile);
        if (c.missile == 117)
        {
            EXPECT_EQ(missiles.size(), 1u);
            EXPECT_EQ(Sounds(world, actor), (SoundList{{'a', 70}}));
        }
        else if (c.missile == 120)
        {
            const auto winds = OfType(120);
            ASSERT_EQ(winds.size(), 1u);
            EXPECT_EQ(winds[0]->z, 0);  // launched 32 up, then 32 down
            // The whirlwind's tracer, kept in the same slot that A_WhirlwindSeek reads.
            EXPECT_EQ(P_ScratchObject(winds[0], 1), target);
            // The wait before the whirlwind's next sound. A_WhirlwindSeek takes 3 off at each run,
            // so the first of these sounds does not come at once.
            EXPECT_EQ(winds[0]->scratch2, 50);
            // The whirlwind's life, lowered by 3 at each run of A_WhirlwindSeek: 233 runs leave 1,
            // and the next takes it to -2 and ends it.
            EXPECT_EQ(winds[0]->health, 700);
            EXPECT_EQ(Sounds(world, actor), (SoundList{{'a', 71}}));
        }
        else
        {
            const auto fires = OfType(119);
            // The base and five flames above it, all of one type. The base comes first because it
            // was launched first, so the loop below starts at 1.
            ASSERT_EQ(fires.size(), 6u);
            EXPECT_EQ(fires[0]->state, &states[833]);
            for (int i = 1; i < 6; ++i)
            {
                // Health here counts the rises left, not life. A_FireColumnRise takes one away and
                // lifts the flame 9 units each time, so flame 1 rises 2 x 9 = 18 units and flame 5
                // rises 10 x 9 = 90, which spreads the five into a column.
                EXPECT_EQ(fires[i]->health, 2 * i);
                // A flame does no damage while it is rising; A_FireColumnRise gives it the damage
                // of its type when its count reaches 0.
                EXPECT_EQ(fires[i]->damage, 0);
                EXPECT_EQ(fires[i]->target, actor);
                EXPECT_EQ(fires[i]->momentum_x, fires[0]->momentum_x);
                EXPECT_EQ(fires[i]->angle, fires[0]->angle);
                // Spawned where the base is, then moved by the spawn check's
                // half momentum.
                EXPECT_EQ(fires[i]->x, fires[0]->x + (fires[0]->momentum_x >> 1));
                EXPECT_EQ(fires[i]->z, fires[0]->z + (fires[0]->momentum_z >> 1));
            }
            EXPECT_EQ(Sounds(world, actor), (SoundList{{'a', 69}}));
        }
    }
}

// When the base explodes at its launch, the lich must stop there: no flames above it and no column
// sound. The draw of 150 at more than 512 units chooses the fire.
TEST(VelmoraMonsterActions, AFireColumnThatExplodesAtOnceBuildsNothing)
{
    fixture::MonsterWorld world;
    // The lich stands against a wall between it and its target, so the
    // base does not fit where it starts.
    fixture::LoadWideRooms({fixture::Room{0, 200}, fixture::Room{0, 200}}, 1024, {fixture::Joint{false, false, false}});
    MapObject *actor = fixture::SpawnMonster(116, 1007 * U);
    actor->target = fixture::SpawnPlayerBody(0, 1700 * U, 64 * U);
    world.Draws({150});
    RunAction(A_IronLichAttack, actor);
    const auto missiles = fixture::Missiles();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_TRUE(fixture::Exploded(missiles[0]));
    // Only the base, exploded in its death frames: no column was built.
    EXPECT_NE(missiles[0]->state, &states[833]);
    EXPECT_EQ(OfType(119).size(), 1u);
    // Other sounds, such as that of an explosion, are allowed; only number 69, the sound of a
    // column that was built, must be missing.
    for (const auto &sound : world.calls.sounds)
        EXPECT_NE(sound.sound, 69);
}

// ----------------------------------------------------------------------
// Effects that spawn things
// ----------------------------------------------------------------------

TEST(VelmoraMonsterActions, AxeDripBlood)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *axe = fixture::SpawnMonster(132);
    axe->z = 40 * U;
    // y pair 10 - 4, x pair 1 - 9, the spawn's own draw, momentum pairs.
    world.Draws({10, 4, 1, 9, 0, 20, 5, 3, 7});
    RunAction(A_AxeDripBlood, axe);
    EXPECT_EQ(world.DrawsMade(), 9);
    const auto blood = OfType(95);
    ASSERT_EQ(blood.size(), 1u);
    // The first pair of draws moves the drop in y and the second in x. Here x gets 1 - 9 = -8
    // steps of 2048, a quarter of a unit to the west. Drawing x first would swap the two offsets.
    EXPECT_EQ(blood[0]->x, 100 * U - 8 * 2048);
    EXPECT_EQ(blood[0]->y, 64 * U + 6 * 2048);
    EXPECT_EQ(blood[0]->z, 40 * U);
    // The momentum pairs come after the spawn's own draw, x first this time: 20 - 5 = 15 and 3 - 7
    // = -4, each times 1024.
    EXPECT_EQ(blood[0]->momentum_x, 15 * 1024);
    EXPECT_EQ(blood[0]->momentum_y, -4 * 1024);
    EXPECT_TRUE(blood[0]->flags2 & MF2_LOWGRAVITY);
}

// A first draw below 65 leaves no puff and ends the action after that one draw. At 65 a puff
// appears, moved by three pairs: 5 - 3 = 2 in z, 1 - 4 = -3 in y and 9 - 5 = 4 in x, each times
// 1024.
TEST(VelmoraMonsterActions, FireballTrailPuff)
{
    for (int first : {64, 65})
    {
        SCOPED_TRACE(first);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *ball = fixture::SpawnMonster(109);
        ball->z = 50 * U;
        // Pairs for z, y and x: 2, -3, 4.
        world.Draws({first, 5, 3, 1, 4, 9, 5});
        RunAction(A_FireballTrailPuff, ball);
        const auto puffs = OfType(112);
        if (first < 65)
        {
            EXPECT_TRUE(puffs.empty());
            EXPECT_EQ(world.DrawsMade(), 1);
            continue;
        }
        ASSERT_EQ(puffs.size(), 1u);
        EXPECT_EQ(puffs[0]->z, 50 * U + 2 * 1024);
        EXPECT_EQ(puffs[0]->y, 64 * U - 3 * 1024);
        EXPECT_EQ(puffs[0]->x, 100 * U + 4 * 1024);
        // The chance, three pairs and the puff's spawn: 1 + 6 + 1. Only seven bytes are planted,
        // because nothing here depends on the value of the eighth.
        EXPECT_EQ(world.DrawsMade(), 8);
    }
}

// The burst throws two chunks, types 126 and 127, and then looks at scratch1. The mark 666, which
// A_GargoyleXDeath leaves there, sends the gargoyle on to row 942; without it the state stays as
// it was.
TEST(VelmoraMonsterActions, GargoyleExplode)
{
    for (int64_t mark : {0, 666})
    {
        SCOPED_TRACE(mark);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *gargoyle = fixture::SpawnMonster(124);
        gargoyle->scratch1 = mark;
        // Each chunk: its spawn draw, then the x and y pairs.
        world.Draws({0, 9, 1, 1, 9, 0, 2, 4, 4, 2});
        RunAction(A_GargoyleExplode, gargoyle);
        EXPECT_EQ(world.DrawsMade(), 10);
        const auto first = OfType(126), second = OfType(127);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        // For the first chunk the x pair is 9 - 1 = 8 and the y pair 1 - 9 = -8; for the second
        // they are 2 - 4 = -2 and 4 - 2 = 2. The rise of 9 units a tic is fixed and makes no draw.
        EXPECT_EQ(first[0]->momentum_x, 8 * 1024);
        EXPECT_EQ(first[0]->momentum_y, -8 * 1024);
        EXPECT_EQ(first[0]->momentum_z, 9 * U);
        EXPECT_EQ(second[0]->momentum_x, -2 * 1024);
        EXPECT_EQ(second[0]->momentum_y, 2 * 1024);
        EXPECT_EQ(second[0]->momentum_z, 9 * U);
        EXPECT_EQ(gargoyle->state, &states[mark == 666 ? 942 : fixture::kSpawnRow]);
    }
}

// Two ways to fall are covered. The violent death hangs the gargoyle in the air without gravity
// until A_GargoyleCheckCrash gives gravity back; the plain one runs A_GargoyleDeathFall. Both go
// to row 938, but not before the body is on the floor.
TEST(VelmoraMonsterActions, GargoyleDeaths)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *gargoyle = fixture::SpawnMonster(124);
    gargoyle->z = 30 * U;
    RunAction(A_GargoyleXDeath, gargoyle);
    EXPECT_FALSE(gargoyle->flags & MF_SOLID);
    EXPECT_TRUE(gargoyle->flags & MF_NOGRAVITY);
    EXPECT_TRUE(gargoyle->flags2 & MF2_FOOTCLIPS);
    // The mark that A_GargoyleExplode looks for later, which ties this death to row 942.
    EXPECT_EQ(gargoyle->scratch1, 666);
    RunAction(A_GargoyleCheckCrash, gargoyle);
    EXPECT_FALSE(gargoyle->flags & MF_NOGRAVITY);
    EXPECT_EQ(gargoyle->state, &states[fixture::kSpawnRow]);  // still in the air

    // Otherwise the action of row 938 would run as the row is entered and could move the gargoyle
    // on before the state is compared.
    states[938].action = nullptr;  // watch the row only
    gargoyle->z = 0;
    RunAction(A_GargoyleCheckCrash, gargoyle);
    EXPECT_EQ(gargoyle->state, &states[938]);

    MapObject *other = fixture::SpawnMonster(124, 300 * U);
    // The smallest height above the floor, 1/65536 of a unit: even this counts as still in the
    // air.
    other->z = 1;
    RunAction(A_GargoyleDeathFall, other);
    EXPECT_FALSE(other->flags & MF_SOLID);
    EXPECT_TRUE(other->flags2 & MF2_FOOTCLIPS);
    EXPECT_EQ(other->state, &states[fixture::kSpawnRow]);
    other->z = 0;
    RunAction(A_GargoyleDeathFall, other);
    EXPECT_EQ(other->state, &states[938]);
}

// The first draw sets the number of globs: none below 128, one from 128 to 240, two above 240.
// Each glob then uses six draws of its own.
TEST(VelmoraMonsterActions, PodPain)
{
    struct Case
    {
        int draw;
        size_t globs;
    } const cases[] = {{127, 0}, {128, 1}, {240, 1}, {241, 2}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *pod = fixture::SpawnMonster(17);
        // Each glob: spawn, x pair (6), y pair (-2), the rise draw 3.
        world.Draws({c.draw, 0, 8, 2, 1, 3, 3, 0, 8, 2, 1, 3, 3});
        RunAction(A_PodPain, pod);
        const auto globs = OfType(18);
        ASSERT_EQ(globs.size(), c.globs);
        for (MapObject *g : globs)
        {
            EXPECT_EQ(g->z, 48 * U);
            // The glob names the pod as its target, the field in which missiles keep the thing
            // that launched them.
            EXPECT_EQ(g->target, pod);
            EXPECT_EQ(g->momentum_x, 6 * 512);
            EXPECT_EQ(g->momentum_y, -2 * 512);
            // Half a unit and 3 x 512: 32768 + 1536 = 34304, with no pair taken, so a glob always
            // starts upwards.
            EXPECT_EQ(g->momentum_z, U / 2 + 3 * 512);
        }
        EXPECT_EQ(world.DrawsMade(), 1 + 6 * int32_t(c.globs));
    }
}

// Follows one generator through its whole count. scratch1 of the generator holds how many of its
// pods are standing, and scratch slot 2 of a pod holds its generator. A_MakePod raises the count
// and A_PodRemove lowers it, so the two must agree on these slots.
TEST(VelmoraMonsterActions, PodsAndTheirGenerator)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *generator = fixture::SpawnMonster(19);
    // Without its flags the generator is not solid, so it does not block the pod that is made on
    // the same spot.
    generator->flags = 0;
    // The pod's spawn draw, then the thrust's angle: 64 x 2^24 = a quarter turn.
    world.Draws({0, 64});
    RunAction(A_MakePod, generator);
    auto pods = OfType(17);
    ASSERT_EQ(pods.size(), 1u);
    EXPECT_EQ(pods[0]->state, &states[103]);
    // The thrust is 9 / 2 = 4.5 units a tic in the drawn direction, here north, so nearly all of
    // it lands in y.
    EXPECT_EQ(pods[0]->momentum_x, FixedMul(9 * U / 2, FineCosine[ANG90 >> ANGLETOFINESHIFT]));
    EXPECT_EQ(pods[0]->momentum_y, FixedMul(9 * U / 2, FineSine[ANG90 >> ANGLETOFINESHIFT]));
    EXPECT_EQ(P_ScratchObject(pods[0], 2), generator);
    EXPECT_EQ(generator->scratch1, 1);
    EXPECT_EQ(Sounds(world, generator), (SoundList{{'o', 115}}));
    EXPECT_EQ(world.DrawsMade(), 2);

    // A pod in the way: the next one does not fit and is removed.
    pods[0]->flags |= MF_SOLID;
    RunAction(A_MakePod, generator);
    EXPECT_EQ(OfType(17).size(), 1u);
    // The pod that did not fit must not be counted, or the generator would reach its limit with
    // fewer pods standing.
    EXPECT_EQ(generator->scratch1, 1);

    // Freeze mode: the draw, no thrust.
    P_RemoveMobj(pods[0]);
    freeze_mode = 1;
    world.Draws({0, 64});
    RunAction(A_MakePod, generator);
    pods = OfType(17);
    ASSERT_EQ(pods.size(), 1u);
    // Freeze mode drops the thrust but not the draw for its angle: the count below is still 2, so
    // the random sequence runs on as it does without freeze mode.
    EXPECT_EQ(pods[0]->momentum_y, 0);
    EXPECT_EQ(world.DrawsMade(), 2);
    EXPECT_EQ(generator->scratch1, 2);

    // Removing pods counts down, not below 0.
    RunAction(A_PodRemove, pods[0]);
    EXPECT_EQ(generator->scratch1, 1);
    // A_PodRemove changes the count and leaves the pod in the world, which is why the same pod can
    // run it three times: 2 to 1, 1 to 0, then 0 stays 0.
    RunAction(A_PodRemove, pods[0]);
    RunAction(A_PodRemove, pods[0]);
    EXPECT_EQ(generator->scratch1, 0);

    // A pod whose frames wrote a number where its generator stands (a
    // patch may give it such frames) leaves every generator alone.
    generator->scratch1 = 5;
    // The last number lies 3 bytes below the generator's real address, so being close to an object
    // must not be enough. The stored value may be used as a pointer only once it is known to match
    // an object exactly.
    for (int64_t number : {int64_t(1), int64_t(-3), reinterpret_cast<intptr_t>(generator) - 3})
    {
        pods[0]->scratch2 = number;
        RunAction(A_PodRemove, pods[0]);
        EXPECT_EQ(generator->scratch1, 5) << number;
    }
    // The exact address is accepted again, which shows that the three refusals above came from the
    // value and not from the pod.
    pods[0]->scratch2 = reinterpret_cast<intptr_t>(generator);
    RunAction(A_PodRemove, pods[0]);
    EXPECT_EQ(generator->scratch1, 4);

    // Sixteen made: no more.
    generator->scratch1 = 16;
    world.AllDraws(0);
    RunAction(A_MakePod, generator);
    // The limit is looked at before anything is spawned, so a full generator makes no draw.
    EXPECT_EQ(world.DrawsMade(), 0);
    EXPECT_EQ(OfType(17).size(), 1u);
}

// A dead chicken (health 0 or less) sheds 5 + (draw AND 3) feathers: draw 6 gives 5 + 2 = 7, draw
// 3 gives 5 + 3 = 8. A living one sheds two on a draw below 32 and otherwise one.
TEST(VelmoraMonsterActions, ChickenFeathers)
{
    struct Case
    {
        int32_t health;
        int draw;
        size_t feathers;
    } const cases[] = {{0, 6, 7}, {-5, 3, 8}, {10, 31, 2}, {10, 32, 1}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *chicken = fixture::SpawnMonster(100);
        chicken->health = c.health;
        world.AllDraws(c.draw);
        RunAction(A_ChickenFeathers, chicken);
        const auto feathers = OfType(101);
        ASSERT_EQ(feathers.size(), c.feathers);
        for (MapObject *f : feathers)
        {
            EXPECT_EQ(f->z, 20 * U);
            EXPECT_EQ(f->target, chicken);
            // Every draw has the same value, so each pair cancels to 0 and only the rise is left
            // to show the draw.
            EXPECT_EQ(f->momentum_x, 0);
            EXPECT_EQ(f->momentum_z, U + c.draw * 512);
            // The starting frame is one of eight rows from 651 on: draw 6 gives 657, draw 31 gives
            // 651 + 7 = 658.
            EXPECT_EQ(f->state, &states[651 + (c.draw & 7)]);
        }
        // The count; each feather's spawn, two pairs, rise and frame.
        EXPECT_EQ(world.DrawsMade(), 1 + 7 * int32_t(c.feathers));
    }
}

// Four effects share one world with its floor at 16, so that heights taken from the thing and
// heights taken from the floor come out different.
TEST(VelmoraMonsterActions, SparksSoulsAndGlitter)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{16, 200}}, 512);
    MapObject *ball = fixture::SpawnMonster(136);
    ball->z = 60 * U;
    world.AllDraws(3);
    RunAction(A_Sorcerer2Sparks, ball);
    const auto sparks = OfType(137);
    ASSERT_EQ(sparks.size(), 2u);
    for (MapObject *s : sparks)
    {
        EXPECT_EQ(s->z, 60 * U);
        EXPECT_EQ(s->momentum_x, 0);
        EXPECT_EQ(s->momentum_z, U + 3 * 256);
    }
    // Six draws for each of the two sparks: its spawn, two momentum pairs and its rise.
    EXPECT_EQ(world.DrawsMade(), 2 * 6);

    MapObject *golem = fixture::SpawnMonster(102);
    golem->z = 16 * U;
    RunAction(A_GolemSoulRise, golem);
    const auto souls = OfType(106);
    ASSERT_EQ(souls.size(), 1u);
    // The soul starts 10 units above the golem, which stands on the floor at 16.
    EXPECT_EQ(souls[0]->z, 26 * U);
    EXPECT_EQ(souls[0]->momentum_z, U);

    // The two actions differ in the glitter they make: the first gives type 53, the second type
    // 54.
    for (Action action : {A_SpawnTeleGlitter1, A_SpawnTeleGlitter2})
    {
        MapObject *source = fixture::SpawnMonster(action == A_SpawnTeleGlitter1 ? 52 : 53, 200 * U);
        // Set well above the floor, so the glitter would appear at 90 if its height were taken
        // from the source.
        source->z = 90 * U;
        // y: (40 AND 31) - 16 = -8; x: (20 AND 31) - 16 = 4.
        world.Draws({40, 20});
        RunAction(action, source);
        const auto glitter = OfType(action == A_SpawnTeleGlitter1 ? 53 : 54);
        ASSERT_EQ(glitter.size(), 1u);
        EXPECT_EQ(glitter[0]->x, 204 * U);
        EXPECT_EQ(glitter[0]->y, 56 * U);
        EXPECT_EQ(glitter[0]->z, 16 * U);  // the sector's floor
        EXPECT_EQ(glitter[0]->momentum_z, U / 4);
        EXPECT_EQ(world.DrawsMade(), 3);
    }
}

// Health serves as a clock, raised by 1 at each run. From 35 on, momentum also grows by half each
// time: 1000 becomes 1500.
TEST(VelmoraMonsterActions, TeleGlitterSpeedsUpAfter35Tics)
{
    struct Case
    {
        int32_t health;
        // The odd values fix the rounding towards 0: 3 becomes 4 and -3 becomes -4. Halving -3
        // with a right shift would give -2, and so -5.
        fixed_t momentum, expected;
    } const cases[] = {{34, 1000, 1000}, {35, 1000, 1500}, {40, -3, -4}, {40, 3, 4}};
    for (const auto &c : cases)
    {
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *glitter = fixture::SpawnMonster(53);
        glitter->health = c.health;
        glitter->momentum_z = c.momentum;
        RunAction(A_AccelerateTeleGlitter, glitter);
        EXPECT_EQ(glitter->health, c.health + 1);
        EXPECT_EQ(glitter->momentum_z, c.expected);
    }
}

// The three gizmo types share one kind of orb, type 47, and pick its look by state. A type that is
// none of the three must end with no orb in the world.
TEST(VelmoraMonsterActions, KeyGizmosGetTheirOrbs)
{
    struct Case
    {
        int32_t type, state;
    } const cases[] = {{44, 182}, {45, 183}, {46, 184}, {fixture::kMonsterType, 0}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.type);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *gizmo = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, c.type, false);
        RunAction(A_InitKeyGizmo, gizmo);
        const auto orbs = OfType(47);
        if (c.state == 0)
        {
            // Spawned and removed in the same tic.
            EXPECT_TRUE(orbs.empty());
            continue;
        }
        ASSERT_EQ(orbs.size(), 1u);
        EXPECT_EQ(orbs[0]->z, 60 * U);
        EXPECT_EQ(orbs[0]->state, &states[c.state]);
    }
}

TEST(VelmoraMonsterActions, Volcanoes)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *volcano = fixture::SpawnMonster(48);
    world.Draws({200});
    RunAction(A_VolcanoSetTimer, volcano);
    // 200 AND 127 = 72, so the volcano waits 105 + 72 = 177 tics. The wait runs from 105 to 232.
    EXPECT_EQ(volcano->tics, 105 + (200 & 127));

    // 5 mod 3 + 1 = 3 balls; each: spawn, angle 64 (a quarter turn), rise 2.
    world.Draws({5, 0, 64, 2, 0, 64, 2, 0, 64, 2});
    RunAction(A_VolcanoBlast, volcano);
    const auto balls = OfType(49);
    ASSERT_EQ(balls.size(), 3u);
    for (MapObject *b : balls)
    {
        // Spawned 44 units up, then moved by the spawn check's half momentum.
        EXPECT_EQ(b->z, 44 * U + ((5 * U / 2 + 2 * 1024) >> 1));
        EXPECT_EQ(b->x, volcano->x + (b->momentum_x >> 1));
        EXPECT_EQ(b->target, volcano);
        EXPECT_EQ(b->angle, ANG90);
        EXPECT_EQ(b->momentum_x, FineCosine[ANG90 >> ANGLETOFINESHIFT]);
        EXPECT_EQ(b->momentum_y, FineSine[ANG90 >> ANGLETOFINESHIFT]);
        EXPECT_EQ(b->momentum_z, 5 * U / 2 + 2 * 1024);
    }
    // One draw for the number of balls and three for each ball: 1 + 3 x 3 = 10.
    EXPECT_EQ(world.DrawsMade(), 10);
    EXPECT_EQ(world.calls.sounds.size(), 3u);
    EXPECT_EQ(world.calls.sounds[0].sound, 118);
    EXPECT_EQ(world.calls.sounds[0].origin, balls[0]);

    // The impact on the floor lifts the ball 28 units and throws four shards.
    // It lands away from the volcano, so that the shards fly free (the ball
    // itself is no obstacle: a missile, not solid).
    MapObject *ball = balls[0];
    ball->x = 300 * U;
    ball->z = 0;
    ball->flags2 |= MF2_LOWGRAVITY;
    // Two draws for each shard: its spawn, then the rise of 1 that gives the extra 512 below. The
    // directions are fixed and make no draw.
    world.Draws({0, 1, 0, 1, 0, 1, 0, 1});
    RunAction(A_VolcanoBallImpact, ball);
    EXPECT_EQ(ball->z, 28 * U);
    EXPECT_TRUE(ball->flags & MF_NOGRAVITY);
    EXPECT_FALSE(ball->flags2 & MF2_LOWGRAVITY);
    EXPECT_EQ(blast_damage, 25);
    EXPECT_EQ(blast_centre, ball);
    // The blast is credited to the ball's own target, the volcano, while the shards below name the
    // ball.
    EXPECT_EQ(blast_source, volcano);
    const auto shards = OfType(50);
    ASSERT_EQ(shards.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(shards[i]->angle, i * ANG90);
        EXPECT_EQ(shards[i]->target, ball);
        // 45875 is 0.7 of a unit in fixed point. The four shards fly a quarter turn apart,
        // starting east.
        EXPECT_EQ(shards[i]->momentum_x, FixedMul(45875, FineCosine[(i * ANG90) >> ANGLETOFINESHIFT]));
        EXPECT_EQ(shards[i]->momentum_z, U + 512);
    }
    // Above the floor: not lifted.
    ball->z = 50 * U;
    RunAction(A_VolcanoBallImpact, ball);
    EXPECT_EQ(ball->z, 50 * U);
}

// The ball breaks into eight shards, 45 degrees apart, that make up a full circle. They take over
// the ball's target, the lich, so their hits are credited to it and not to the broken ball.
TEST(VelmoraMonsterActions, IceBallShatter)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    // The ball keeps its own row: a missile, which the shards pass.
    MapObject *ball = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, 117, false);
    MapObject *lich = fixture::SpawnMonster(116, 300 * U);
    ball->target = lich;
    ball->z = 30 * U;
    RunAction(A_IceBallShatter, ball);
    const auto shards = OfType(118);
    ASSERT_EQ(shards.size(), 8u);
    // Read from the type's row rather than written as a number, so the test still holds if the
    // shard's speed is changed there.
    const fixed_t speed = mobjinfo[118].speed;
    for (uint32_t i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(shards[i]->angle, i * ANG45);
        EXPECT_EQ(shards[i]->target, lich);
        // Moved by the spawn check's half momentum.
        EXPECT_EQ(shards[i]->z, 30 * U + (-39321 >> 1));
        EXPECT_EQ(shards[i]->x, ball->x + (shards[i]->momentum_x >> 1));
        EXPECT_EQ(shards[i]->momentum_x, FixedMul(speed, FineCosine[(i * ANG45) >> ANGLETOFINESHIFT]));
        EXPECT_EQ(shards[i]->momentum_y, FixedMul(speed, FineSine[(i * ANG45) >> ANGLETOFINESHIFT]));
        EXPECT_EQ(shards[i]->momentum_z, -39321);
    }
}

// Each run lifts the flame 9 units and takes 1 off its health, which counts the rises left. When
// the count reaches 0 the flame takes the damage of its type and goes to row 833, the row of the
// column's base.
TEST(VelmoraMonsterActions, FireColumnRise)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *fire = fixture::SpawnMonster(119);
    // A number of the test's own, so the check at the end can tell that the damage was read from
    // the type and not left over in the flame.
    mobjinfo[119].damage = 7;
    fire->health = 2;
    fire->damage = 0;
    RunAction(A_FireColumnRise, fire);
    EXPECT_EQ(fire->health, 1);
    EXPECT_EQ(fire->z, 9 * U);
    EXPECT_EQ(fire->damage, 0);
    RunAction(A_FireColumnRise, fire);
    EXPECT_EQ(fire->health, 0);
    EXPECT_EQ(fire->z, 18 * U);
    EXPECT_EQ(fire->damage, 7);
    EXPECT_EQ(fire->state, &states[833]);
}

// The moving fire is pulled down to the floor at 8 and leaves a flame near its path: 4 - 1 = 3
// steps in y and 1 - 6 = -5 in x, each step 1024. The flame takes over the fire's target, so its
// hits count for the maulotaur.
TEST(VelmoraMonsterActions, FloorFireSpread)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{8, 200}}, 512);
    // The fire keeps its own row: a missile, which the new flame passes.
    MapObject *fire = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, 142, false);
    MapObject *maulotaur = fixture::SpawnMonster(140, 300 * U);
    fire->target = maulotaur;
    fire->z = 30 * U;
    // y pair 4 - 1, x pair 1 - 6, the flame's spawn draw.
    world.Draws({4, 1, 1, 6, 0});
    RunAction(A_FloorFireSpread, fire);
    EXPECT_EQ(fire->z, 8 * U);
    const auto flames = OfType(143);
    ASSERT_EQ(flames.size(), 1u);
    EXPECT_EQ(flames[0]->x, 100 * U - 5 * 1024);
    EXPECT_EQ(flames[0]->y, 64 * U + 3 * 1024);
    EXPECT_EQ(flames[0]->z, 8 * U);
    EXPECT_EQ(flames[0]->target, maulotaur);
    // One raw unit, 1/65536 of a map unit: the flame all but stands still, yet its momentum is not
    // 0.
    EXPECT_EQ(flames[0]->momentum_x, 1);
    EXPECT_FALSE(fixture::Exploded(flames[0]));
    EXPECT_EQ(world.DrawsMade(), 5);
}

// Runs the skull and the whirlwind against tracers placed directly north while they face east. The
// whirlwind also counts down two things, 3 at a time: its life in health and the wait for its next
// sound in scratch2.
TEST(VelmoraMonsterActions, Seekers)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    // Each tracer stands a quarter turn to the left: above the threshold
    // (0xA000000), so the turn is halved to 0x20000000 and capped at the
    // seeker's largest turn.
    MapObject *skull = fixture::SpawnMonster(107);
    skull->angle = 0;
    MapObject *prey = fixture::SpawnMonster(fixture::kMonsterType, 100 * U, 120 * U);
    skull->scratch1 = P_ObjectScratch(prey);
    RunAction(A_FireSkullSeek, skull);
    // The skull's limit is 0x14000000, 20/256 of a turn or about 28 degrees, below the halved
    // angle of 45 degrees. The whirlwind's limit of 0x1E000000, about 42 degrees, also lies below
    // it.
    EXPECT_EQ(skull->angle, 0x14000000u);

    MapObject *wind = fixture::SpawnMonster(120, 300 * U);
    wind->angle = 0;
    MapObject *victim = fixture::SpawnMonster(fixture::kMonsterType, 300 * U, 120 * U);
    wind->scratch1 = P_ObjectScratch(victim);
    wind->health = 100;
    wind->scratch2 = 2;
    world.Draws({40});
    RunAction(A_WhirlwindSeek, wind);
    EXPECT_EQ(wind->health, 97);
    // The wait of 2 falls below 0 after taking off 3, so the sound plays and a new wait is drawn:
    // 58 + 8 = 66.
    EXPECT_EQ(wind->scratch2, 58 + (40 & 31));
    EXPECT_EQ(Sounds(world, wind), (SoundList{{'a', 71}}));
    EXPECT_EQ(wind->angle, 0x1E000000u);

    // A shadowed tracer is not followed; the sound waits its time.
    victim->flags |= MF_SHADOW;
    wind->angle = 0;
    RunAction(A_WhirlwindSeek, wind);
    // No sound this time, only the countdown: 66 - 3 = 63.
    EXPECT_EQ(wind->scratch2, 58 + (40 & 31) - 3);
    EXPECT_EQ(wind->angle, 0u);

    // Its life runs out.
    wind->health = 2;
    // Set by hand so that there is a flag and, on the next line, a momentum for the end of the
    // whirlwind to clear.
    wind->flags |= MF_MISSILE;
    wind->momentum_x = U;
    RunAction(A_WhirlwindSeek, wind);
    EXPECT_EQ(wind->health, -1);
    EXPECT_EQ(wind->momentum_x, 0);
    EXPECT_EQ(wind->state, &states[fixture::kDeathRow]);
    EXPECT_FALSE(wind->flags & MF_MISSILE);
}

// Flight sounds belong to the missile, while the sorcerer's are played with no origin. Type 132,
// the red axe, has no flight sound, so the action must stay silent for it rather than play number
// 0.
TEST(VelmoraMonsterActions, MissileFlightSounds)
{
    struct Case
    {
        Action action;
        int32_t type;
        int32_t sound;  // 0: none
        char origin;
    } const cases[] = {
        {A_MissileFlightSound, 107, 34, 'a'},   {A_MissileFlightSound, 131, 51, 'a'},
        {A_MissileFlightSound, 132, 0, 'a'},    {A_FlameSound, fixture::kMonsterType, 69, 'a'},
        {A_SorcererSound1, 133, 75, 'n'},       {A_Sorcerer2Sound2, 135, 76, 'n'},
        {A_SorcererDeathSound1, 135, 81, 'n'},  {A_SorcererDeathSound2, 135, 82, 'n'},
        {A_SorcererDeathSound3, 135, 83, 'n'},  {A_Sorcerer2Sound1, 135, 77, 'n'},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.sound);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        // Spawned directly and not through SpawnMonster, so the thing keeps its type's own row.
        MapObject *actor = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, c.type, false);
        RunAction(c.action, actor);
        const SoundList expected = c.sound == 0 ? SoundList{} : SoundList{{c.origin, c.sound}};
        EXPECT_EQ(Sounds(world, actor), expected);
    }
}

// Ambient sounds go through a channel of their own: they must show up in world.ambient and leave
// the list of ordinary sounds empty. Type 158 makes none.
TEST(VelmoraMonsterActions, AmbientThings)
{
    struct Case
    {
        int32_t type, sound;
    } const cases[] = {{159, 130}, {160, 129}, {158, 0}};
    for (const auto &c : cases)
    {
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, c.type, false);
        RunAction(A_ThingAmbientSound, actor);
        ASSERT_EQ(world.ambient.size(), c.sound ? 1u : 0u);
        if (c.sound)
        {
            EXPECT_EQ(world.ambient[0].origin, actor);
            EXPECT_EQ(world.ambient[0].sound, c.sound);
        }
        EXPECT_TRUE(world.calls.sounds.empty());
    }
}

// The damage depends on the type: 128 unless it has a case of its own, 24 for type 142, and 80 +
// (draw AND 31) for type 136, where 40 gives 80 + 8 = 88. The blast is credited to the exploding
// thing's target.
TEST(VelmoraMonsterActions, Explode)
{
    struct Case
    {
        int32_t type;
        int draw;
        int32_t damage;
        // The explosion's own draws and one for the blast's damage to the
        // exploding thing itself (shootable here, at the centre): the damage
        // draws its pain chance, or its death frame's tics when it dies.
        int32_t draws;
    } const cases[] = {{15, 0, 128, 1}, {136, 40, 80 + 8, 2}, {142, 0, 24, 1}, {17, 0, 128, 1}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.type);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *actor = fixture::SpawnMonster(c.type);
        MapObject *owner = fixture::SpawnMonster(fixture::kMonsterType, 300 * U);
        actor->target = owner;
        actor->flags |= MF_SHADOW;
        actor->z = 10 * U;
        world.AllDraws(c.draw);
        RunAction(A_Explode, actor);
        EXPECT_EQ(blast_damage, c.damage);
        EXPECT_EQ(blast_centre, actor);
        EXPECT_EQ(blast_source, owner);
        EXPECT_EQ(world.DrawsMade(), c.draws);
        // Type 15 alone is lifted, 10 + 32 = 42 units, and comes out of its shadow; the others
        // keep both height and flag.
        EXPECT_EQ(actor->z, c.type == 15 ? 42 * U : 10 * U);
        EXPECT_EQ((actor->flags & MF_SHADOW) == 0, c.type == 15);
    }
}

// ----------------------------------------------------------------------
// Deaths and corpses
// ----------------------------------------------------------------------

TEST(VelmoraMonsterActions, Scream)
{
    struct Case
    {
        const char *what;
        int32_t type;
        // Goes into scratch1. For a player's body 9 picks sound 93 before the health is looked at,
        // while 10 lets the health decide.
        int64_t blow;
        // Used for type 97 once the blow has not decided: -49 keeps the plain sound, -50 to -99
        // gives 94, and -100 gives 92.
        int32_t health;
        char origin;
        int32_t sound;
    } const cases[] = {
        {"player, a blow of 9 whatever the health", 97, 9, -200, 'a', 93},
        {"player, -50", 97, 10, -50, 'a', 94},
        {"player, -99", 97, 10, -99, 'a', 94},
        {"player, -100", 97, 10, -100, 'a', 92},
        {"player, -49", 97, 10, -49, 'a', 25},
        {"chicken player: everywhere", 99, 0, 0, 'n', 25},
        {"sorcerer: everywhere", 133, 0, 0, 'n', 25},
        {"maulotaur: everywhere", 140, 0, 0, 'n', 25},
        {"others: on the actor", 102, 0, 0, 'a', 25},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = fixture::SpawnMonster(c.type);
        actor->scratch1 = c.blow;
        actor->health = c.health;
        RunAction(A_Scream, actor);
        EXPECT_EQ(Sounds(world, actor), (SoundList{{c.origin, c.sound}}));
    }
}

// The body first stops being solid, then drops what its type allows, each drop on its own chance.
// The order of the drops is part of the test: the lich's sure item comes before its rare one, but
// the maulotaur's rare one comes first.
TEST(VelmoraMonsterActions, DeathDropItems)
{
    struct Drop
    {
        int32_t type, count;
    };
    struct Case
    {
        int32_t type;
        // One value serves the chances, the momentum pairs and the rise alike, so the limits can
        // be read from pairs of rows: 84 drops and 85 does not, 51 and 52 for the rare items, 4
        // and 5 for the disciple's.
        int draw;  // every draw
        std::vector<Drop> drops;
    } const cases[] = {
        {102, 84, {{147, 3}}},  {103, 84, {{147, 3}}},  {104, 84, {{147, 3}}},  {105, 84, {{147, 3}}},
        {102, 85, {}},          {108, 84, {{151, 10}}}, {113, 84, {{155, 5}}},
        {116, 51, {{157, 10}, {10, 0}}},                {116, 52, {{157, 10}}},
        {121, 84, {{153, 20}}}, {122, 4, {{157, 10}, {9, 0}}},               {122, 5, {{157, 10}}},
        {129, 84, {{151, 5}}},  {130, 84, {{151, 5}}},  {140, 51, {{12, 0}, {155, 10}}},
        {140, 52, {{155, 10}}}, {97, 0, {}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " draw " << c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *actor = fixture::SpawnMonster(c.type);
        actor->z = 10 * U;
        // New things are added at the end of the list, so the drops are the elements from this
        // place on, in the order they were made.
        const size_t before = fixture::MapObjects().size();
        world.AllDraws(c.draw);
        RunAction(A_DeathDropItems, actor);
        EXPECT_FALSE(actor->flags & MF_SOLID);
        const auto all = fixture::MapObjects();
        ASSERT_EQ(all.size(), before + c.drops.size());
        for (size_t i = 0; i < c.drops.size(); ++i)
        {
            MapObject *item = all[before + i];
            EXPECT_EQ(item->type, c.drops[i].type);
            // The amount a dropped item holds is kept in its health; 0 is expected for the items
            // that carry no amount of their own.
            EXPECT_EQ(item->health, c.drops[i].count);
            EXPECT_EQ(item->z, 10 * U + 28 * U);
            EXPECT_EQ(item->momentum_x, 0);
            EXPECT_EQ(item->momentum_z, 5 * U + c.draw * 1024);
            EXPECT_TRUE(item->flags & MF_DROPPED);
        }
    }
}

// The player moves from the body to the flying skull. The links must change on both sides: the
// skull points to the player, the player to the skull, and the body to nobody. Health and angle go
// along so that the view carries on from the skull.
TEST(VelmoraMonsterActions, SkullPop)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *body = fixture::SpawnPlayerBody(0, 100 * U, 64 * U);
    body->health = -30;
    body->angle = ANG90;
    // Any value but 0 will do, so that the reset below can be seen.
    players[0].look = 40;
    // Spawn draw, x pair 3, y pair -1, rise 10.
    world.Draws({0, 5, 2, 2, 3, 10});
    RunAction(A_SkullPop, body);
    EXPECT_FALSE(body->flags & MF_SOLID);
    const auto skulls = OfType(98);
    ASSERT_EQ(skulls.size(), 1u);
    MapObject *skull = skulls[0];
    EXPECT_EQ(skull->z, 48 * U);
    EXPECT_EQ(skull->momentum_x, 3 * 512);
    EXPECT_EQ(skull->momentum_y, -1 * 512);
    // 2 units and 10 x 64: 131072 + 640 = 131712.
    EXPECT_EQ(skull->momentum_z, 2 * U + 10 * 64);
    EXPECT_EQ(skull->player, &players[0]);
    EXPECT_EQ(body->player, nullptr);
    EXPECT_EQ(skull->health, -30);
    EXPECT_EQ(skull->angle, ANG90);
    EXPECT_EQ(players[0].object, skull);
    EXPECT_EQ(players[0].look, 0);
    EXPECT_EQ(players[0].damage_count, 32);
}

// The skull leaves its flight for row 625 only when it is on the floor, a height of 1 being still
// too high. After that both it and the burned body wait for the mark 666 in scratch2 before they
// go to their last rows.
TEST(VelmoraMonsterActions, SkullsAndBurnedBodiesEnd)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *skull = fixture::SpawnMonster(98);
    skull->z = 1;
    RunAction(A_CheckSkullFloor, skull);
    EXPECT_EQ(skull->state, &states[fixture::kSpawnRow]);
    skull->z = 0;
    RunAction(A_CheckSkullFloor, skull);
    EXPECT_EQ(skull->state, &states[625]);
    RunAction(A_CheckSkullDone, skull);
    EXPECT_EQ(skull->state, &states[625]);
    skull->scratch2 = 666;
    RunAction(A_CheckSkullDone, skull);
    EXPECT_EQ(skull->state, &states[626]);

    MapObject *burned = fixture::SpawnMonster(97, 300 * U);
    RunAction(A_CheckBurnGone, burned);
    EXPECT_EQ(burned->state, &states[fixture::kSpawnRow]);
    burned->scratch2 = 666;
    RunAction(A_CheckBurnGone, burned);
    EXPECT_EQ(burned->state, &states[619]);
}

// The object is taken out of play without being removed: it cannot be hit, does not block or fall,
// and stands 4 units above the ceiling at 200. It also gives up its player.
TEST(VelmoraMonsterActions, ParkObject)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *body = fixture::SpawnPlayerBody(0, 100 * U, 64 * U);
    body->flags |= MF_SKULLFLY | MF_FLOAT | MF_SHOOTABLE | MF_SOLID;
    body->flags2 |= MF2_LOWGRAVITY | MF2_THINGPASS | MF2_FOOTCLIPS;
    body->momentum_x = body->momentum_y = body->momentum_z = U;
    RunAction(A_ParkObject, body);
    EXPECT_EQ(body->flags & (MF_SKULLFLY | MF_FLOAT | MF_SHOOTABLE | MF_SOLID), 0u);
    EXPECT_EQ(body->flags & (MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY), MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY);
    // Low gravity and passing through things are cleared one by one, so the unrelated foot-clip
    // flag has to survive.
    EXPECT_EQ(body->flags2, uint32_t(MF2_FOOTCLIPS));
    EXPECT_EQ(body->z, 204 * U);
    EXPECT_EQ(body->momentum_x | body->momentum_y | body->momentum_z, 0);
    EXPECT_EQ(body->player, nullptr);
}

// The queue holds 32 corpses and its count keeps running, so the place used is the count modulo
// 32. The 33rd corpse has number 32, which falls on place 0 again: the corpse lying there is
// removed first and the new one takes its place.
TEST(VelmoraMonsterActions, The33rdPlayerCorpseRemovesTheFirst)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    std::vector<MapObject *> corpses;
    for (int i = 0; i < 33; ++i)
    {
        corpses.push_back(fixture::SpawnMonster(97, (20 + 10 * i) * U));
        RunAction(A_AddPlayerCorpse, corpses.back());
    }
    EXPECT_EQ(body_queue_count, 33);
    EXPECT_EQ(body_queue[0], corpses[32]);
    EXPECT_EQ(body_queue[1], corpses[1]);
    EXPECT_TRUE(P_ThinkerIsRemoved(&corpses[0]->thinker)) << "the first corpse is removed";
    EXPECT_FALSE(P_ThinkerIsRemoved(&corpses[1]->thinker));
    const auto left = OfType(97);
    EXPECT_EQ(left.size(), 32u);
}

// Two actions of the disciple turn it towards its target and set or clear the shadow;
// A_DiscipleShadowOff clears the flag and must leave the angle alone. The angle is put back to
// north before each run so that a turn can be seen.
TEST(VelmoraMonsterActions, HiddenThingsAndShadows)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = fixture::SpawnMonster(122);
    RunAction(A_HideThing, actor);
    EXPECT_TRUE(actor->flags2 & MF2_HIDDEN);
    RunAction(A_UnHideThing, actor);
    EXPECT_FALSE(actor->flags2 & MF2_HIDDEN);

    actor->target = fixture::SpawnMonster(fixture::kMonsterType, 300 * U);
    actor->angle = ANG90;
    RunAction(A_DiscipleFaceShadowOn, actor);
    EXPECT_TRUE(actor->flags & MF_SHADOW);
    EXPECT_EQ(actor->angle, 0u);
    actor->angle = ANG90;
    RunAction(A_DiscipleFaceShadowOff, actor);
    EXPECT_FALSE(actor->flags & MF_SHADOW);
    EXPECT_EQ(actor->angle, 0u);
    actor->flags |= MF_SHADOW;
    actor->angle = ANG90;
    RunAction(A_DiscipleShadowOff, actor);
    EXPECT_FALSE(actor->flags & MF_SHADOW);
    EXPECT_EQ(actor->angle, ANG90);
}

}  // namespace

namespace {

// Patch files can put any action on any state: every action of the table
// runs on a plain thing, alone and with a target beside it, without a fault
// (but the removed phoenix action, whose one answer is a fatal error).
TEST(VelmoraMonsterActions, EveryActionOfTheTableRunsOnAnyThing)
{
    // Each action is kept once, though many rows share one. The list is filled before the first
    // world of this test is made, as tests write to the states table.
    std::vector<fixture::Action> actions;
    for (int32_t i = 0; i < NUMSTATES; ++i)
    {
        const fixture::Action a = states[i].action;
        if (a != nullptr && a != A_RemovedPhoenixAction && std::find(actions.begin(), actions.end(), a) == actions.end())
            actions.push_back(a);
    }
    // Guards against passing for nothing: with an empty or nearly empty table the loops below
    // would hardly run.
    EXPECT_GE(actions.size(), 100u);
    for (bool with_target : {false, true})
    {
        for (fixture::Action action : actions)
        {
            fixture::MonsterWorld world;
            fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
            game_map = 8;
            MapObject *thing = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, fixture::kSecondType, false);
            if (with_target)
                thing->target = fixture::SpawnPlayerBody(0, 140 * U, 64 * U);
            // No result is checked: the test passes when each action returns for a thing that was
            // never meant to run it. Every action gets a new world, so one cannot leave behind
            // anything in the room that trips the next.
            fixture::RunAction(action, thing);
        }
    }
}

}  // namespace
