// The second game's bosses and chickens: the sorcerer's attacks by health,
// its rise into the second form, the second form's teleports, spells and
// summons, its death loop; the bosses' deaths that open the way out; a
// chicken's morph time and its turning back (or failing to).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/play/play_maths.h"
#include "velmora/play/monster_fixture.h"

namespace {

using fixture::U;
using fixture::Action;
using fixture::OfType;
using fixture::RunAction;

// A solid post of the plain fixture type.
MapObject *Post(fixed_t x)
{
    // The post shares y 64 with the spots and bodies the tests place, so its x alone decides
    // whether it stands in something's way.
    MapObject *post = P_SpawnMobj(x, 64 * U, ONFLOORZ, fixture::kSecondType, false);
    post->flags |= MF_SOLID;
    return post;
}

// ----------------------------------------------------------------------
// The sorcerer's first form
// ----------------------------------------------------------------------

TEST(VelmoraBossActions, TheSorcerersAttackByHealth)
{
    // The table walks both thresholds from each side. The last two rows show scratch1 as a
    // one-time mark: at 32 with 0 the attack repeats and sets it to 1, and at 32 with 1 it does
    // not repeat and clears it to 0.
    struct Case
    {
        const char *what;
        int32_t health;
        int64_t scratch1;
        size_t missiles;
        bool again;
        int64_t scratch1_after;
    } const cases[] = {
        // 100 hit points: above 66 one fireball; at most 66 three; below 33
        // every second attack comes again at once.
        {"67: one", 67, 0, 1, false, 0},
        {"66: three", 66, 0, 3, false, 0},
        {"33: three, not yet again", 33, 0, 3, false, 0},
        {"32: three and again", 32, 0, 3, true, 1},
        {"32, just attacked again: not a third time", 32, 1, 3, false, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world and level for each case keep the missiles and draws of one case out of the
        // counts of the next.
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        MapObject *actor = fixture::SpawnMonster(133);
        actor->health = c.health;
        actor->scratch1 = c.scratch1;
        actor->target = fixture::SpawnPlayerBody(0, 600 * U, 64 * U);
        world.AllDraws(0);
        RunAction(A_SorcererAttack, actor);
        const auto missiles = fixture::Missiles();
        ASSERT_EQ(missiles.size(), c.missiles);
        for (const MapObject *m : missiles)
            EXPECT_EQ(m->type, 134);
        // When no second attack follows, the action leaves the state alone, so the actor is still
        // in its spawn row. Only the repeat moves it, to row 1000.
        EXPECT_EQ(actor->state, &states[c.again ? 1000 : fixture::kSpawnRow]);
        EXPECT_EQ(actor->scratch1, c.scratch1_after);
        // The attack draws nothing itself; each fireball's spawn draws its
        // last look.
        EXPECT_EQ(world.DrawsMade(), int32_t(c.missiles));
    }
}

// Pain sets scratch1 to 20 and each hurt chase uses up one. While it lasts, a chase step is 3 tics
// shorter, before the cut that skill 4 makes.
TEST(VelmoraBossActions, TheSorcererHurtChasesFaster)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
    MapObject *actor = fixture::SpawnMonster(133);
    actor->target = fixture::SpawnPlayerBody(0, 600 * U, 64 * U);
    actor->flags |= MF_JUSTATTACKED;  // the chase stops early
    game_skill = 4;
    RunAction(A_SorcererPain, actor);
    EXPECT_EQ(actor->scratch1, 20);
    ASSERT_EQ(world.calls.sounds.size(), 1u);
    EXPECT_EQ(world.calls.sounds[0].sound, 27);
    actor->tics = 10;
    RunAction(A_SorcererChase, actor);
    EXPECT_EQ(actor->scratch1, 19);
    EXPECT_EQ(actor->tics, 4);  // 10 - 3, then halved at skill 4: 7 - 3
    // With the count at 0 the 3 tics are no longer taken off and only the skill 4 cut is left: 10
    // - 5 = 5.
    actor->scratch1 = 0;
    actor->tics = 10;
    RunAction(A_SorcererChase, actor);
    EXPECT_EQ(actor->tics, 5);
}

TEST(VelmoraBossActions, TheSorcererRisesIntoItsSecondForm)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
    MapObject *actor = fixture::SpawnMonster(133);
    // The rise spawns type 135 by itself, so that type has to be filled in before the action runs.
    fixture::WriteMonsterType(135);
    // Facing west while the target stands to the east tells an angle copied from the first form
    // apart from one turned towards the target.
    actor->angle = ANG180;
    actor->target = fixture::SpawnPlayerBody(0, 600 * U, 64 * U);
    killed_monsters = 5;
    RunAction(A_SorcererRise, actor);
    // Both forms end up at the same x, so the first one must stop being solid or it would hold the
    // second one fast.
    EXPECT_FALSE(actor->flags & MF_SOLID);
    const auto second = OfType(135);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->state, &states[1029]);
    EXPECT_EQ(second[0]->angle, ANG180);
    EXPECT_EQ(second[0]->target, actor->target);
    EXPECT_EQ(second[0]->x, actor->x);
    // The rise takes one kill back, 5 to 4, because a live boss stands on the level again.
    EXPECT_EQ(killed_monsters, 4);
}

// ----------------------------------------------------------------------
// The second form
// ----------------------------------------------------------------------

TEST(VelmoraBossActions, TheSecondFormTeleportsByHealth)
{
    // The table entry is health / 12 in whole numbers, and the boss teleports when the draw is
    // below that entry. 95 / 12 = 7 jumps on 15 but not on 16, so entry 7 is 16; 11 / 12 = 0 jumps
    // on 191 but not on 192. Entry 8 is 0, which no draw can be below.
    struct Case
    {
        const char *what;
        int32_t health;
        int draw;
        bool teleports;
    } const cases[] = {
        // 100 hit points: eighths of 12.
        {"full health: entry 8 is 0", 100, 0, false},
        {"96: entry 8", 96, 0, false},
        {"95: entry 7, draw 15", 95, 15, true},
        {"95: entry 7, draw 16", 95, 16, false},
        {"11: entry 0, draw 191", 11, 191, true},
        {"11: entry 0, draw 192", 11, 192, false},
        {"24: entry 2, draw 119", 24, 119, true},
        {"48: entry 4, draw 64", 48, 64, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        SpotXYAngle spots[1] = {{800 * U, 64 * U, ANG90}};
        boss_spots = spots;
        boss_spot_count = 1;
        MapObject *actor = fixture::SpawnMonster(135);
        actor->health = c.health;
        // The same value serves the choice to teleport and the search for a spot. With a single
        // spot the search lands on it whatever the draw is.
        world.AllDraws(c.draw);
        RunAction(A_Sorcerer2Decide, actor);
        // The spot is 700 units from the start at x 100, well past the least distance, so a boss
        // that did not move chose to stay.
        EXPECT_EQ(actor->x, c.teleports ? 800 * U : 100 * U);
    }
    // Without boss spots: no draw.
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
    MapObject *actor = fixture::SpawnMonster(135);
    // Health 1 with draw 0 would teleport if there were a spot. No draw at all shows that the spot
    // count is looked at first, which keeps the random numbers in step on levels without spots.
    actor->health = 1;
    world.AllDraws(0);
    RunAction(A_Sorcerer2Decide, actor);
    EXPECT_EQ(world.DrawsMade(), 0);
}

TEST(VelmoraBossActions, TheTeleportGoesToASpotAtLeast128UnitsAway)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
    // From (100, 64): spot 0 is 127 units away, spot 1 exactly 128, spot 2 far.
    SpotXYAngle spots[3] = {{227 * U, 64 * U, ANG45}, {228 * U, 64 * U, ANG90}, {900 * U, 64 * U, ANG180}};
    boss_spots = spots;
    boss_spot_count = 3;
    // Draw 2 starts at spot 0, refuses it at 127 units and goes on to spot 1, where 128 is just
    // enough. Draw 0 starts at spot 1 and takes it, and draw 1 starts at spot 2.
    struct Case
    {
        int draw;  // the search starts at spot (draw + 1) mod 3
        fixed_t x;
        uint32_t angle;
    } const cases[] = {{2, 228 * U, ANG90}, {0, 228 * U, ANG90}, {1, 900 * U, ANG180}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        MapObject *actor = fixture::SpawnMonster(135);
        // Height and momentum start away from 0 so that the checks below can see the teleport put
        // the boss on the floor and stop it.
        actor->z = 30 * U;
        actor->momentum_x = U;
        // One world serves all three cases, so the sounds of the case before have to go before two
        // are counted.
        world.calls.sounds.clear();
        world.Draws({c.draw});
        P_SorcererTeleport(actor);
        EXPECT_EQ(actor->x, c.x);
        EXPECT_EQ(actor->z, 0);
        EXPECT_EQ(actor->angle, c.angle);
        EXPECT_EQ(actor->momentum_x, 0);
        EXPECT_EQ(actor->state, &states[1047]);
        // Fades from earlier cases may still be in the list, so the last one is taken. It marks
        // the place the boss left, at its old height of 30.
        MapObject *fade = OfType(139).back();
        EXPECT_EQ(fade->x, 100 * U);
        EXPECT_EQ(fade->z, 30 * U);
        ASSERT_EQ(world.calls.sounds.size(), 2u);
        EXPECT_EQ(world.calls.sounds[0].origin, fade);
        EXPECT_EQ(world.calls.sounds[0].sound, 97);
        EXPECT_EQ(world.calls.sounds[1].origin, actor);
        EXPECT_EQ(world.calls.sounds[1].sound, 97);
        // Draws 2 and 0 both end on spot 1. A boss left standing there would block the next one
        // from arriving.
        P_RemoveMobj(actor);
    }
    // Every spot near: it stays.
    boss_spot_count = 1;
    // Only spot 0 at x 227 is left, 3 units away. The search has to give up after one round
    // instead of looking on forever, and it leaves place and state untouched.
    MapObject *actor = fixture::SpawnMonster(135, 230 * U);
    P_SorcererTeleport(actor);
    EXPECT_EQ(actor->x, 230 * U);
    EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);
}

TEST(VelmoraBossActions, TheSecondFormCastsMoreWhenHurt)
{
    // The spells come when the draw is below 48, or below 96 once health is under half of 100.
    // Exactly 50 still counts as the healthy half.
    struct Case
    {
        int32_t health;
        int draw;
        bool spells;
    } const cases[] = {{50, 48, false}, {50, 47, true}, {49, 95, true}, {49, 96, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        MapObject *actor = fixture::SpawnMonster(135);
        actor->health = c.health;
        // Facing north with the target due east separates the two attacks: the spells follow the
        // facing, the single missile follows the target.
        actor->angle = ANG90;
        actor->target = fixture::SpawnPlayerBody(0, 600 * U, 64 * U);
        world.Draws({c.draw});
        RunAction(A_Sorcerer2Attack, actor);
        if (c.spells)
        {
            const auto missiles = fixture::Missiles();
            ASSERT_EQ(missiles.size(), 2u);
            EXPECT_EQ(missiles[0]->type, 138);
            // The pair leaves 45 degrees to either side of the facing: 90 - 45 = 45 and 90 + 45 =
            // 135.
            EXPECT_EQ(missiles[0]->angle, ANG45);
            EXPECT_EQ(missiles[0]->momentum_z, U / 2);
            EXPECT_EQ(missiles[1]->angle, ANG90 + ANG45);
        }
        else
        {
            const auto missiles = fixture::Missiles();
            ASSERT_EQ(missiles.size(), 1u);
            EXPECT_EQ(missiles[0]->type, 136);
            // Launched at the target due east, not along the boss's facing.
            EXPECT_EQ(missiles[0]->angle, 0u);
        }
    }
}

TEST(VelmoraBossActions, TheSpellSummonsADiscipleWhereOneFits)
{
    for (bool blocked : {false, true})
    {
        SCOPED_TRACE(blocked);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
        // Both types are needed up front, one for the spell spawned here and one for the disciple
        // the action spawns.
        fixture::WriteMonsterType(138);
        fixture::WriteMonsterType(122);
        mobjinfo[122].height = 60 * U;
        MapObject *spell = P_SpawnMobj(300 * U, 64 * U, 40 * U, 138, false);
        // The plain assignment drops every other flag, solidity included, so the spell cannot
        // block the disciple that appears on its own spot.
        spell->flags = MF_MISSILE;
        spell->momentum_x = 5 * U;
        if (blocked)
            Post(310 * U);
        killed_monsters = 3;
        RunAction(A_SummonDisciple, spell);
        const auto disciples = OfType(122);
        if (blocked)
        {
            // A summons that finds no room must leave no trace: no disciple, no change to the kill
            // count, and the spell flies on as a missile to try again later.
            EXPECT_TRUE(disciples.empty());
            EXPECT_EQ(spell->momentum_x, 5 * U);
            EXPECT_TRUE(spell->flags & MF_MISSILE);
            EXPECT_EQ(killed_monsters, 3);
            continue;
        }
        ASSERT_EQ(disciples.size(), 1u);
        // The disciple is centred on the spell's height and not stood on the floor.
        EXPECT_EQ(disciples[0]->z, 10 * U);  // 40 - 60 / 2
        EXPECT_EQ(spell->momentum_x, 0);
        // After a summons that works the spell is used up: it stops, enters its death row and is
        // no longer a missile.
        EXPECT_EQ(spell->state, &states[fixture::kDeathRow]);
        EXPECT_FALSE(spell->flags & MF_MISSILE);
        const auto fogs = OfType(55);
        ASSERT_EQ(fogs.size(), 1u);
        EXPECT_EQ(fogs[0]->x, 300 * U);
        ASSERT_EQ(world.calls.sounds.size(), 1u);
        EXPECT_EQ(world.calls.sounds[0].origin, fogs[0]);
        EXPECT_EQ(world.calls.sounds[0].sound, 97);
        // The new disciple can be killed too, so one kill is taken back, 3 to 2.
        EXPECT_EQ(killed_monsters, 2);
    }
}

TEST(VelmoraBossActions, TheDeathLoopComesBackSixTimes)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 1024);
    MapObject *boss = fixture::SpawnMonster(135);
    MapObject *minion = fixture::SpawnMonster(fixture::kMonsterType, 300 * U);
    // Of the things on the level only the living minion may be hit. The monster with health 0, the
    // post and the boss itself, already below 0, are passed over.
    MapObject *dead = fixture::SpawnMonster(fixture::kMonsterType, 400 * U);
    dead->health = 0;
    MapObject *decoration = Post(500 * U);
    boss->health = -5;
    RunAction(A_SorcererKillMinions, boss);
    EXPECT_EQ(boss->scratch1, 7);
    ASSERT_EQ(world.calls.damage.size(), 1u);
    EXPECT_EQ(world.calls.damage[0].target, minion);
    EXPECT_EQ(world.calls.damage[0].inflictor, nullptr);
    EXPECT_EQ(world.calls.damage[0].source, nullptr);
    EXPECT_EQ(world.calls.damage[0].damage, 10000);
    (void)decoration;

    // The count starts at 7 and drops before it is tested: calls one to six leave 6 down to 1 and
    // go back to row 1056, the seventh leaves 0 and lets the death go on.
    int loops = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Moving the boss to another row first means that row 1056 after the call was set by that
        // call and is not left from the round before.
        P_SetMobjState(boss, fixture::kSeeRow);
        RunAction(A_SorcererDeathLoop, boss);
        loops += boss->state == &states[1056];
    }
    EXPECT_EQ(loops, 6);
    EXPECT_EQ(boss->scratch1, 0);
}

// ----------------------------------------------------------------------
// Bosses' deaths
// ----------------------------------------------------------------------

TEST(VelmoraBossActions, ABossDeathLowersTheFloorsTagged666)
{
    // The add-on row lowers the floor although its type is no boss and another of its kind lives,
    // so that map skips both checks. Elsewhere the type must fit the episode, the map must be 8
    // and no other of the type may be alive; from episode 2 on the remaining monsters die as well.
    struct Case
    {
        const char *what;
        int32_t episode, map, type;
        bool addon, other_alive, lowers, kills;
    } const cases[] = {
        {"episode 1 map 8, the lich", 1, 8, 116, false, false, true, false},
        {"another lich alive", 1, 8, 116, false, true, false, false},
        {"map 7", 1, 7, 116, false, false, false, false},
        {"episode 1, the maulotaur", 1, 8, 140, false, false, false, false},
        {"episode 2, the maulotaur: the others die", 2, 8, 140, false, false, true, true},
        {"episode 3, the second form", 3, 8, 135, false, false, true, true},
        {"episode 4, the lich", 4, 8, 116, false, false, true, true},
        {"episode 5, the maulotaur", 5, 8, 140, false, false, true, true},
        {"episode 6: no boss", 6, 8, 140, false, false, false, false},
        {"add-on data, episode 2 map 4, anything", 2, 4, fixture::kMonsterType, true, true, true, false},
        {"without the add-on data, episode 2 map 4", 2, 4, 140, false, false, false, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        // The tagged floor stands at 64 beside one at 0, which gives it somewhere to sink to.
        fixture::Room tagged{64, 200};
        tagged.tag = 666;
        fixture::LoadWideRooms({fixture::Room{0, 200}, tagged}, 512);
        game_episode = c.episode;
        game_map = c.map;
        addon_data_set = c.addon;
        MapObject *boss = fixture::SpawnMonster(c.type);
        boss->health = 0;
        MapObject *other = fixture::SpawnMonster(c.type, 200 * U);
        // The second boss is on the level in every case. With -1 it is a corpse, which must not
        // hold the floor back.
        other->health = c.other_alive ? 10 : -1;
        // This type differs from that of every boss in the table, the add-on row's kMonsterType
        // included, so it never counts as another living boss.
        MapObject *monster = fixture::SpawnMonster(fixture::kMonsterType + 1, 300 * U);
        monster->flags |= MF_COUNTKILL;
        RunAction(A_BossDeath, boss);
        // No tics run here, so the floor has not moved yet. A mover attached to the tagged sector,
        // and none on the untagged one, shows what the action started.
        EXPECT_EQ(sectors[1].special_data != nullptr, c.lowers);
        EXPECT_EQ(sectors[0].special_data, nullptr);
        bool monster_hit = false;
        for (const auto &d : world.calls.damage)
            monster_hit = monster_hit || (d.target == monster && d.damage == 10000 && d.source == nullptr);
        EXPECT_EQ(monster_hit, c.kills);
    }
}

// ----------------------------------------------------------------------
// Chickens
// ----------------------------------------------------------------------

TEST(VelmoraBossActions, AChickenCountsDownItsMorphTime)
{
    // Each action takes its own number of tics off the morph time. From 100 even the largest, 18,
    // leaves 82, so no chicken turns back here.
    struct Case
    {
        Action action;
        int32_t tics;
    } const cases[] = {{A_ChickenLook, 10}, {A_ChickenChase, 3}, {A_ChickenPain, 10}, {A_ChickenAttack, 18}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.tics);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
        MapObject *chicken = fixture::SpawnMonster(100);
        chicken->scratch1 = 100;
        // scratch2 holds the type the chicken turns back into.
        chicken->scratch2 = fixture::kMonsterType;
        RunAction(c.action, chicken);
        EXPECT_EQ(chicken->scratch1, 100 - c.tics);
        EXPECT_EQ(OfType(fixture::kMonsterType).size(), 0u);
        if (c.action == A_ChickenPain)
        {
            ASSERT_EQ(world.calls.sounds.size(), 1u);
            EXPECT_EQ(world.calls.sounds[0].sound, 27);
        }
    }
}

TEST(VelmoraBossActions, AChickenTurnsBackWhereItsMonsterFits)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *chicken = fixture::SpawnMonster(100);
    chicken->flags &= ~MF_SOLID;
    // One look costs 10 tics, so this call brings the morph time to exactly 0 and sets off the
    // change.
    chicken->scratch1 = 10;
    chicken->scratch2 = 102;
    // The enemy is due east, so an angle of 270 on the golem can only have been carried over from
    // the chicken.
    chicken->angle = ANG270;
    MapObject *enemy = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
    chicken->target = enemy;
    fixture::WriteMonsterType(102);
    RunAction(A_ChickenLook, chicken);
    // Parked: the row 1 action put it above the ceiling.
    EXPECT_EQ(chicken->state, &states[1]);
    // The ceiling is at 200, and the old body waits 4 units above it, out of the new monster's
    // way.
    EXPECT_EQ(chicken->z, 204 * U);
    const auto golems = OfType(102);
    ASSERT_EQ(golems.size(), 1u);
    EXPECT_EQ(golems[0]->x, 100 * U);
    EXPECT_EQ(golems[0]->angle, ANG270);
    EXPECT_EQ(golems[0]->target, enemy);
    EXPECT_EQ(golems[0]->state, &states[fixture::kSpawnRow]);  // the look did not run
    const auto fogs = OfType(55);
    ASSERT_EQ(fogs.size(), 1u);
    EXPECT_EQ(fogs[0]->z, 32 * U);
    ASSERT_EQ(world.calls.sounds.size(), 1u);
    EXPECT_EQ(world.calls.sounds[0].origin, fogs[0]);
    EXPECT_EQ(world.calls.sounds[0].sound, 97);
}

TEST(VelmoraBossActions, AChickenThatCannotTurnBackRetriesAsAFreshChicken)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 512);
    MapObject *chicken = fixture::SpawnMonster(100);
    chicken->flags = MF_SHOOTABLE | MF_COUNTKILL;  // not solid: only the post is in the way
    // A chase step costs 3 tics, so the time runs out in this very call.
    chicken->scratch1 = 3;
    chicken->scratch2 = 102;
    chicken->health = 7;
    chicken->angle = ANG90;
    MapObject *enemy = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
    chicken->target = enemy;
    // The post is 10 units from the chicken, close enough to overlap the golem that would take its
    // place.
    Post(110 * U);
    fixture::WriteMonsterType(102);
    RunAction(A_ChickenChase, chicken);
    EXPECT_EQ(chicken->state, &states[1]);
    // The golem that did not fit must not stay behind.
    EXPECT_TRUE(OfType(102).empty());
    auto chickens = OfType(100);
    // The list runs in spawn order: the parked old chicken first, then its replacement.
    ASSERT_EQ(chickens.size(), 2u);
    MapObject *fresh = chickens[1];
    EXPECT_EQ(fresh->x, 100 * U);
    EXPECT_EQ(fresh->health, 7);
    EXPECT_EQ(fresh->angle, ANG90);
    // Flags and health come from the old chicken, not from the type, so what happened to it before
    // the try is kept.
    EXPECT_EQ(fresh->flags, MF_SHOOTABLE | MF_COUNTKILL);
    EXPECT_EQ(fresh->target, enemy);
    // The replacement waits another 175 tics before it tries again and still remembers type 102.
    EXPECT_EQ(fresh->scratch1, 175);
    EXPECT_EQ(fresh->scratch2, 102);
    for (const auto &sound : world.calls.sounds)
        EXPECT_NE(sound.sound, 97);  // no teleport fog
}

}  // namespace
