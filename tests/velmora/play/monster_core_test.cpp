// The second game's monster behaviour: the direction search with its dead
// zone and the order its random draws give, walking steps (floating, opening
// doors), melee reach, looking for players (in front, all around, shadowed
// ones, a dead player's monsters turning on each other), hearing through
// sound-blocking lines, and the chase's attack choice.
#include <gtest/gtest.h>

#include "engine/play/play_maths.h"
#include "velmora/play/collision.h"
#include "velmora/play/monster_fixture.h"

namespace {

using fixture::U;

// Spawns a monster standing on the floor under the given point, so a level must be loaded first.
// No angle is passed, and the sight cases rely on the new monster facing east: a player at a
// larger x is in front of it, one at a smaller x behind.
MapObject *Monster(fixed_t x, fixed_t y, int32_t type = fixture::kMonsterType)
{
    return P_SpawnMobj(x, y, ONFLOORZ, type, false);
}

// A thing that is only a point to aim at: no flags, nothing collides with it.
MapObject *Mark(fixed_t x, fixed_t y)
{
    // The tests add MF_SOLID to turn such a thing into an obstacle. As it cannot be shot, a chase
    // gives it up as a target, while the direction search, melee reach and facing accept it.
    return P_SpawnMobj(x, y, ONFLOORZ, fixture::kSecondType, false);
}

// ----------------------------------------------------------------------
// The direction search
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, TheDeadZoneIsTenUnits)
{
    // Each row moves the target along x alone, so no y direction is ever wished and the x dead
    // zone decides by itself. At exactly 10 units no direction is wished at all and the search
    // loop picks one; one fraction further and the monster walks straight there.
    struct Case
    {
        const char *what;
        fixed_t dx;
        int32_t direction;
        // A straight step covers 8 units, while a diagonal one covers 8 x 47000 fractions on each
        // axis, about 5.74 units.
        fixed_t x, y;  // after the step, from (100, 64)
        // A direct hit costs two draws, the order and the move count. Falling through to the
        // search loop adds one in between for the loop's direction, which makes three.
        int32_t draws;
    } const cases[] = {
        // No direction wished: the even second draw tries south-east first.
        {"exactly 10 units east: no x direction", 10 * U, DI_SOUTHEAST, 100 * U + 8 * 47000, 64 * U - 8 * 47000, 3},
        {"one fraction more: east", 10 * U + 1, DI_EAST, 108 * U, 64 * U, 2},
        {"exactly 10 units west: no x direction", -10 * U, DI_SOUTHEAST, 100 * U + 8 * 47000, 64 * U - 8 * 47000, 3},
        {"one fraction more west: west", -10 * U - 1, DI_WEST, 92 * U, 64 * U, 2},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        actor->target = Mark(100 * U + c.dx, 64 * U);
        // With no old direction there is no turnaround to exclude and no earlier heading to fall
        // back on, so the result comes from the wished directions or the search loop.
        actor->move_dir = DI_NODIR;
        // The value 2 serves each draw: it is not above 200, so the axis order stays as it is, it
        // is even, so the loop starts at south-east, and it becomes the move count checked below.
        world.AllDraws(2);
        P_NewChaseDir(actor);
        EXPECT_EQ(actor->move_dir, c.direction);
        EXPECT_EQ(actor->x, c.x);
        EXPECT_EQ(actor->y, c.y);
        EXPECT_EQ(actor->move_count, 2);
        EXPECT_EQ(world.DrawsMade(), c.draws);
    }
}

TEST(VelmoraMonsterCore, ADrawAbove200TriesTheYDirectionFirst)
{
    // The target lies north-east, far more east than north; a solid thing
    // blocks the diagonal step but neither the east nor the north one.
    struct Case
    {
        // The limit is strict: 200 keeps the larger axis first and 201 swaps the two.
        int draw;
        int32_t direction;
    } const cases[] = {{200, DI_EAST}, {201, DI_NORTH}, {255, DI_NORTH}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 40 * U);
        // The thing is 37 units off on both axes, and two things collide when they are too close
        // on both at once. The diagonal step leaves about 31.3 units on each axis and is blocked.
        // The east step leaves 29 and 37, the north step 37 and 29, so one axis stays clear and
        // both succeed.
        MapObject *block = Mark(137 * U, 77 * U);
        block->flags |= MF_SOLID;
        // 100 units east and 20 north: both lie beyond the dead zone of 10, so both directions are
        // wished. As east is the larger distance, the draw alone can put north first.
        actor->target = Mark(200 * U, 60 * U);
        actor->move_dir = DI_NODIR;
        world.AllDraws(c.draw);
        P_NewChaseDir(actor);
        EXPECT_EQ(actor->move_dir, c.direction);
        EXPECT_EQ(world.DrawsMade(), 2);  // the order, the move count
    }
}

TEST(VelmoraMonsterCore, TheTurnaroundComesLast)
{
    // Walled in on three sides (a box of solid things) but for the way back.
    fixture::MonsterWorld world;
    // The solid things stand 33 units off, just clear of the actor where it spawns. A step of 8
    // units toward one of them brings it into collision, so it needs no real walls.
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    for (fixed_t dx : {-33, 0, 33})
        for (fixed_t dy : {-33, 0, 33})
            if ((dx != 0 || dy != 0) && dx != -33)
                Mark((100 + dx) * U, (64 + dy) * U)->flags |= MF_SOLID;
    // The two western corners close the diagonals and leave the gap at (67, 64) open. A step west
    // keeps the corners 33 units away in y, which still passes, while a diagonal step to the west
    // ends about 27 units from a corner on both axes.
    Mark(67 * U, 31 * U)->flags |= MF_SOLID;
    Mark(67 * U, 97 * U)->flags |= MF_SOLID;
    actor->target = Mark(300 * U, 64 * U);
    actor->move_dir = DI_EAST;  // turnaround: west, the only way out
    // An odd draw runs the search loop the other way round from the dead zone cases. The loop
    // finds nothing in either order, as the turnaround is left out of it and tried when all else
    // has failed.
    world.AllDraws(1);
    P_NewChaseDir(actor);
    EXPECT_EQ(actor->move_dir, DI_WEST);
    EXPECT_EQ(actor->x, 92 * U);
    EXPECT_EQ(world.DrawsMade(), 3);  // the order, the search order, the move count
}

TEST(VelmoraMonsterCore, NoTargetIsFatal)
{
    fixture::VelmoraFreshDeathTests fresh;
    // The world is built inside the statement, which runs in the child process, so the parent's
    // level globals are not touched. The actor is given no target, and the message must match, so
    // a crash for another reason does not pass.
    EXPECT_DEATH(
        {
            fixture::MonsterWorld world;
            fixture::LoadWideRooms({fixture::Room{}}, 256);
            MapObject *actor = Monster(100 * U, 64 * U);
            P_NewChaseDir(actor);
        },
        "P_NewChaseDir: called with no target");
}

// ----------------------------------------------------------------------
// Steps
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, AFloaterBlockedByAStepRisesFourUnits)
{
    // The step to x 116 reaches into the next room, whose floor of 64 is too high to climb. A
    // floater answers by changing its height by 4 units instead of moving, and that counts as a
    // successful step.
    fixture::MonsterWorld world;
    // The next room's opening, 64 to 120, just fits the height of 56.
    fixture::LoadRooms({fixture::Room{0, 200}, fixture::Room{64, 120}});
    MapObject *actor = Monster(108 * U, 64 * U);
    actor->flags |= MF_FLOAT;
    actor->move_dir = DI_EAST;
    // The move count is the low four bits of the draw: 0x3B gives 0xB, or 11. The high bits are
    // set to show that they are masked off.
    world.Draws({0x3B});
    EXPECT_TRUE(P_TryStep(actor));
    EXPECT_EQ(actor->x, 108 * U);
    EXPECT_EQ(actor->z, 4 * U);
    // The flag marks a height change made by the step itself. A later step that really moves
    // clears it again, as the next test shows.
    EXPECT_TRUE(actor->flags & MF_INFLOAT);
    EXPECT_EQ(actor->move_count, 0xB);

    // Too high for the opening: it sinks toward the spot's floor.
    actor->z = 100 * U;
    // At z 100 the top is at 156, above the opening's ceiling of 120, so the step is still
    // blocked. The actor is now above the floor of 64, so the same 4 units are taken off instead
    // of added.
    EXPECT_TRUE(P_TryStep(actor));
    EXPECT_EQ(actor->z, 96 * U);

    // A walker fails, and so does a floater without room for its height.
    actor->flags &= ~MF_FLOAT;
    // At z 96 the top, 152, is still over the ceiling of 120, so the step stays blocked. Without
    // MF_FLOAT no change of height is tried and, with no special line to use, the step fails.
    EXPECT_FALSE(P_TryStep(actor));
}

TEST(VelmoraMonsterCore, AStepLandsAWalkerOnItsFloor)
{
    // The actor starts 10 units up and marked as floating. A step that succeeds must put a thing
    // without MF_FLOAT back on the floor and clear the mark, or it would walk on through the air.
    fixture::MonsterWorld world;
    fixture::LoadRooms({fixture::Room{0, 200}});
    MapObject *actor = Monster(64 * U, 64 * U);
    actor->z = 10 * U;
    actor->flags |= MF_INFLOAT;
    actor->move_dir = DI_NORTH;
    EXPECT_TRUE(P_TryStep(actor));
    EXPECT_EQ(actor->y, 72 * U);
    EXPECT_EQ(actor->z, 0);
    EXPECT_FALSE(actor->flags & MF_INFLOAT);
    // No direction means no step: the call fails at once, which callers take as a sign to choose a
    // new direction.
    actor->move_dir = DI_NODIR;
    EXPECT_FALSE(P_TryStep(actor));
}

TEST(VelmoraMonsterCore, AStepBlockedAtASpecialLineUsesIt)
{
    // The next room's floor is 64 units up, so the line blocks the walker. Giving that line a
    // special turns the failed step into a use of the line.
    fixture::MonsterWorld world;
    fixture::LoadRooms({fixture::Room{0, 200}, fixture::Room{64, 200}});
    lines[0].special = 1;
    MapObject *actor = Monster(108 * U, 64 * U);
    actor->move_dir = DI_EAST;
    world.Draws({5});
    // Using the line counts as success though the actor stays where it is. The direction is
    // cleared, and the move count is still drawn, here 5.
    EXPECT_TRUE(P_TryStep(actor));
    EXPECT_EQ(actor->move_dir, DI_NODIR);
    EXPECT_EQ(actor->x, 108 * U);
    EXPECT_EQ(actor->move_count, 5);
    // Working through the lines the step touched runs the count down past zero, so it ends at -1
    // and not at 0.
    EXPECT_EQ(special_line_count, -1);
    // Used: the door behind the line starts to open.
    ASSERT_NE(lines[0].back_sector, nullptr);
    EXPECT_NE(lines[0].back_sector->special_data, nullptr);
}

// ----------------------------------------------------------------------
// Melee reach
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, MeleeReach)
{
    // The reach is strictly less than 64 units, while the height comparison allows equality: an
    // actor 56 tall at z 0 still reaches feet at exactly 56. The targets stand in plain sight at
    // the same y, so dx is the whole distance.
    struct Case
    {
        const char *what;
        fixed_t dx, target_z;
        bool in_reach;
    } const cases[] = {
        {"one fraction short of 64 units", 64 * U - 1, 0, true},
        {"64 units", 64 * U, 0, false},
        {"target's feet at the actor's top", 30 * U, 56 * U, true},
        {"target's feet above the actor's top", 30 * U, 56 * U + 1, false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{0, 200}}, 256);
        MapObject *actor = Monster(100 * U, 64 * U);
        // Asked before a target is set: having none must give a plain no and not a crash.
        EXPECT_FALSE(P_InMeleeRange(actor));
        actor->target = Mark(100 * U + c.dx, 64 * U);
        actor->target->z = c.target_z;
        EXPECT_EQ(P_InMeleeRange(actor), c.in_reach);
    }
    // Below: the actor's feet above the target's top.
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{0, 200}}, 256);
    MapObject *actor = Monster(100 * U, 64 * U);
    actor->target = Mark(120 * U, 64 * U);
    // The mirror of the height cases above. The target stands at z 0 and is 56 tall, so an actor
    // at 56 just reaches it and one fraction higher does not. At 20 units the distance cannot
    // decide the result.
    actor->z = 56 * U + 1;
    EXPECT_FALSE(P_InMeleeRange(actor));
    actor->z = 56 * U;
    EXPECT_TRUE(P_InMeleeRange(actor));
}

// ----------------------------------------------------------------------
// Looking for players
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, ADeadSinglePlayerMakesMonstersFightTheOnesTheySee)
{
    // Two rooms 1400 units wide with a wall between.
    struct Case
    {
        // The chance is drawn for each candidate in range, and a draw below 16 skips it. With 15
        // both candidates are skipped and nothing is found.
        int draw;
        bool found;
    } const cases[] = {{16, true}, {15, false}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.draw);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 1400, {fixture::Joint{false, false, false}});
        MapObject *far = Monster(10 * U, 64 * U);        // 1290 units: out of range, no draw
        // The chance is drawn before the line of sight is checked, so this one costs a draw though
        // it can never be chosen. It has to be spawned before the visible one: the search stops at
        // the first success, and the expected two draws include this one.
        MapObject *hidden = Monster(1500 * U, 64 * U);   // 200 units behind the wall
        MapObject *seen = Monster(1200 * U, 64 * U);     // 100 units, in sight
        MapObject *actor = Monster(1300 * U, 64 * U);
        MapObject *dying = Monster(1250 * U, 64 * U);    // no health: no draw
        dying->health = 0;
        // The dead player lies in the same room and sees the actor, which the search requires
        // before it looks at other monsters.
        fixture::SpawnPlayerBody(0, 1350 * U, 64 * U);
        players[0].health = 0;
        world.AllDraws(c.draw);
        EXPECT_EQ(P_LookForPlayers(actor, false), c.found);
        EXPECT_EQ(actor->target, c.found ? seen : nullptr);
        // The hidden and the seen monster draw once each. A third draw would mean that the
        // distant, the dying or the searching monster itself had been considered.
        EXPECT_EQ(world.DrawsMade(), 2);
        (void)far;
        (void)hidden;
    }
}

TEST(VelmoraMonsterCore, ADeadPlayerWhoCannotSeeTheMonsterStopsTheSearch)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 512, {fixture::Joint{false, false, false}});
    // A victim in plain sight of the actor. With draws of 255 it would be chosen, so the result of
    // no target and no draw shows that the search ends before it looks at candidates.
    Monster(200 * U, 64 * U);
    MapObject *actor = Monster(100 * U, 64 * U);
    fixture::SpawnPlayerBody(0, 700 * U, 64 * U);
    players[0].health = 0;
    world.AllDraws(255);
    EXPECT_FALSE(P_LookForPlayers(actor, true));
    EXPECT_EQ(world.DrawsMade(), 0);
}

TEST(VelmoraMonsterCore, PlayersBehindAreSeenOnlyAllAroundOrNear)
{
    // The actor stands at x 100 and faces east. A player at 30 is 70 units behind and unseen, one
    // at 37 is 63 units behind and noticed as near. Looking all around drops the check on the
    // angle.
    struct Case
    {
        const char *what;
        fixed_t x;
        bool all_around, found;
    } const cases[] = {
        {"in front", 300 * U, false, true},
        {"behind", 30 * U, false, false},
        {"behind, all around", 30 * U, true, true},
        {"behind within 64 units", 37 * U, false, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        MapObject *body = fixture::SpawnPlayerBody(1, c.x, 64 * U);
        EXPECT_EQ(P_LookForPlayers(actor, c.all_around), c.found);
        EXPECT_EQ(actor->target, c.found ? body : nullptr);
    }
}

TEST(VelmoraMonsterCore, NotTargetsAndTheDeadAreNotSeen)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    fixture::SpawnPlayerBody(1, 200 * U, 64 * U);
    fixture::SpawnPlayerBody(2, 210 * U, 64 * U);
    // Both bodies stand in front in an open room and the look goes all around, so the cheat and
    // the lack of health are the only reasons to pass them over.
    players[1].cheats = CF_NOTARGET;
    players[2].health = 0;
    EXPECT_FALSE(P_LookForPlayers(actor, true));
    EXPECT_EQ(actor->target, nullptr);
}

TEST(VelmoraMonsterCore, ShadowedPlayers)
{
    // Two checks in a row: a shadowed player beyond 128 units that moves slower than 5 units is
    // never seen, and no draw is spent. Otherwise one draw decides, and it must be at least 225.
    // The unseen rows use a draw of 255, which would succeed if it were asked for.
    struct Case
    {
        const char *what;
        fixed_t x, momentum;
        int draw;
        bool found;
        int32_t draws;
    } const cases[] = {
        {"far and still: unseen without a draw", 300 * U, 0, 255, false, 0},
        {"far, moving 5 units: a draw of 224 fails", 300 * U, 5 * U, 224, false, 1},
        {"far, moving 5 units: a draw of 225 sees", 300 * U, 5 * U, 225, true, 1},
        {"128 units, still: a draw", 228 * U, 0, 225, true, 1},
        {"129 units, still: unseen", 229 * U, 0, 255, false, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        MapObject *body = fixture::SpawnPlayerBody(1, c.x, 64 * U);
        body->flags |= MF_SHADOW;
        body->momentum_x = c.momentum;
        world.AllDraws(c.draw);
        EXPECT_EQ(P_LookForPlayers(actor, false), c.found);
        EXPECT_EQ(world.DrawsMade(), c.draws);
    }
}

// ----------------------------------------------------------------------
// Hearing
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, NoiseCrossesOneSoundBlockingLine)
{
    // Four rooms: open, blocking, blocking; a fifth behind a closed door.
    fixture::MonsterWorld world;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}, fixture::Room{}, fixture::Room{}});
    // Noise passes freely from room 0 to room 1. The line from 1 to 2 and the line from 2 to 3
    // both block sound, and a noise gets through one such line but not a second.
    lines[1].flags |= ML_SOUNDBLOCK;
    lines[2].flags |= ML_SOUNDBLOCK;
    MapObject *body = fixture::SpawnPlayerBody(0, 64 * U, 64 * U);
    const int32_t count_before = valid_count;
    P_NoiseAlert(&players[0]);
    // One alert raises the count once, however many sectors it floods, since the count marks the
    // sectors already visited in this pass.
    EXPECT_EQ(valid_count, count_before + 1);
    EXPECT_EQ(noise_maker, body);
    // A sector reached freely holds 1, one reached through a blocking line holds 2. The last room
    // is never reached, so its entry is not compared.
    const int32_t traversed[4] = {1, 1, 2, 0};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sectors[i].sound_target, i < 3 ? body : nullptr);
        if (i < 3)
        {
            EXPECT_EQ(sectors[i].sound_traversed, traversed[i]);
        }
    }
}

TEST(VelmoraMonsterCore, ClosedOpeningsAndNotTargetsMakeNoNoise)
{
    {
        fixture::MonsterWorld world;
        // The middle room has its ceiling on its floor, so the opening to it has no height. The
        // noise enters neither that room nor the open one behind it.
        fixture::LoadRooms({fixture::Room{}, fixture::Room{0, 0}, fixture::Room{}});
        MapObject *body = fixture::SpawnPlayerBody(0, 64 * U, 64 * U);
        P_NoiseAlert(&players[0]);
        EXPECT_EQ(sectors[0].sound_target, body);
        EXPECT_EQ(sectors[1].sound_target, nullptr);
        EXPECT_EQ(sectors[2].sound_target, nullptr);
    }
    {
        fixture::MonsterWorld world;
        fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
        fixture::SpawnPlayerBody(0, 64 * U, 64 * U);
        players[0].cheats = CF_NOTARGET;
        const int32_t count_before = valid_count;
        P_NoiseAlert(&players[0]);
        // The count is unchanged, so the alert returns before the flood begins and not merely
        // without storing a target.
        EXPECT_EQ(valid_count, count_before);
        EXPECT_EQ(sectors[0].sound_target, nullptr);
    }
}

TEST(VelmoraMonsterCore, TheNotTargetCheatMakesMonstersForgetPlayers)
{
    fixture::MonsterWorld world;
    fixture::LoadRooms({fixture::Room{}, fixture::Room{}});
    MapObject *body = fixture::SpawnPlayerBody(0, 64 * U, 64 * U);
    MapObject *hunter = Monster(100 * U, 64 * U);
    MapObject *brawler = Monster(200 * U, 64 * U);
    hunter->target = body;
    // The brawler hunts another monster and not the player, so its target must survive the
    // forgetting.
    brawler->target = hunter;
    // The noise leaves the body as sound target in both sectors. Those have to be cleared too, or
    // a monster that looks later would wake to the forgotten player.
    P_NoiseAlert(&players[0]);
    P_ForgetPlayerTargets(&players[0]);  // no cheat: nothing
    EXPECT_EQ(hunter->target, body);
    players[0].cheats = CF_NOTARGET;
    P_ForgetPlayerTargets(&players[0]);
    EXPECT_EQ(hunter->target, nullptr);
    EXPECT_EQ(brawler->target, hunter);
    EXPECT_EQ(sectors[0].sound_target, nullptr);
    EXPECT_EQ(sectors[1].sound_target, nullptr);
}

// ----------------------------------------------------------------------
// Look
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, AnAmbushMonsterHearsAShooterItCannotSee)
{
    // The shooter stands behind a wall, so an ambush monster that hears it does not wake for it
    // and looks for players in front instead. The heard shooter has been stored as target by then,
    // and it stays there when that look finds nobody.
    struct Case
    {
        const char *what;
        bool second_player;
        fixed_t second_x;
        bool wakes;
    } const cases[] = {
        {"nobody in front: the shooter stays its target", false, 0, false},
        {"a player behind is not seen", true, 30 * U, false},
        {"a player in front is chosen", true, 200 * U, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 256, {fixture::Joint{false, false, false}});
        MapObject *actor = Monster(100 * U, 64 * U);
        actor->flags |= MF_AMBUSH;
        actor->threshold = 5;
        MapObject *shooter = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
        MapObject *second = c.second_player ? fixture::SpawnPlayerBody(1, c.second_x, 64 * U) : nullptr;
        // Set by hand, as the wall would keep a real noise out of this room.
        sectors[0].sound_target = shooter;
        A_Look(actor, nullptr, nullptr);
        // The threshold is cleared before the look decides anything, so it drops to 0 in the
        // sleeping rows as well.
        EXPECT_EQ(actor->threshold, 0);
        EXPECT_EQ(actor->target, c.wakes ? second : shooter);
        EXPECT_EQ(actor->state, &states[c.wakes ? fixture::kSeeRow : fixture::kSpawnRow]);
        ASSERT_EQ(world.calls.sounds.size(), c.wakes ? 1u : 0u);
        if (c.wakes)
        {
            EXPECT_EQ(world.calls.sounds[0].origin, actor);
            EXPECT_EQ(world.calls.sounds[0].sound, 22);
        }
    }
}

// Without the ambush flag a noise alone is enough: the shooter is behind a wall, yet the monster
// wakes. A boss plays its alert sound without an origin, so the sound has no place and is heard
// everywhere.
TEST(VelmoraMonsterCore, LookWakesOnANoiseAndBossesAreHeardEverywhere)
{
    for (bool boss : {false, true})
    {
        SCOPED_TRACE(boss);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 256, {fixture::Joint{false, false, false}});
        MapObject *actor = Monster(100 * U, 64 * U);
        if (boss)
            actor->flags2 |= MF2_BOSS;
        MapObject *shooter = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
        sectors[0].sound_target = shooter;
        A_Look(actor, nullptr, nullptr);
        EXPECT_EQ(actor->target, shooter);
        EXPECT_EQ(actor->state, &states[fixture::kSeeRow]);
        ASSERT_EQ(world.calls.sounds.size(), 1u);
        EXPECT_EQ(world.calls.sounds[0].origin, boss ? nullptr : actor);
    }
}

TEST(VelmoraMonsterCore, ANoiseOfANotTargetStopsTheLook)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    MapObject *shooter = fixture::SpawnPlayerBody(0, 200 * U, 64 * U);
    // This player is in front and visible and would be chosen by an ordinary look. That no target
    // is set shows that the look ends at the cheating noise maker and does not go on to search.
    fixture::SpawnPlayerBody(1, 300 * U, 64 * U);
    players[0].cheats = CF_NOTARGET;
    sectors[0].sound_target = shooter;
    A_Look(actor, nullptr, nullptr);
    EXPECT_EQ(actor->target, nullptr);
    EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);
}

// ----------------------------------------------------------------------
// Chase
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, ChaseTurnsFortyFiveDegreesTowardItsDirection)
{
    // The angle is first cut down to a multiple of 45 degrees, then moved by at most one such step
    // toward the direction. The sign of the difference picks the side: 0x30000000 is cut to
    // 0x20000000, which lies below north at 0x40000000, so 45 degrees are added.
    struct Case
    {
        uint32_t angle;
        int32_t direction;
        uint32_t expected;
    } const cases[] = {
        {0x30000000u, DI_NORTH, ANG90},          // rounded down to 45, then up
        {0xF0000000u, DI_EAST, 0},               // 315 (rounded) turns up through 0
        {ANG180, DI_EAST, ANG180 + ANG45},       // a half turn reads as negative: up
        {ANG90 + 5, DI_NORTH, ANG90},            // only the rounding
        {0x12345678u, DI_NODIR, 0x12345678u},    // no direction: untouched
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.angle);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        actor->target = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
        // This flag with skill 4 makes the chase return before it can choose a new direction or
        // attack, so the angle seen below is the work of the turn alone.
        actor->flags |= MF_JUSTATTACKED;
        game_skill = 4;  // so the chase stops after the turn
        actor->angle = c.angle;
        actor->move_dir = c.direction;
        A_Chase(actor, nullptr, nullptr);
        EXPECT_EQ(actor->angle, c.expected);
    }
}

TEST(VelmoraMonsterCore, AtSkill4AJustAttackedMonsterKeepsItsDirection)
{
    for (int32_t skill : {3, 4})
    {
        SCOPED_TRACE(skill);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        actor->target = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
        actor->flags |= MF_JUSTATTACKED;
        actor->move_dir = DI_NORTHWEST;
        // 135 degrees is north-west, the same as the direction, so the turn has nothing to do.
        actor->angle = 3 * ANG45;
        actor->tics = 9;
        game_skill = skill;
        // A draw of 0 keeps the x axis first, so below skill 4 the new direction is straight east.
        // Its two draws are the order and the move count.
        world.AllDraws(0);
        A_Chase(actor, nullptr, nullptr);
        EXPECT_FALSE(actor->flags & MF_JUSTATTACKED);
        if (skill == 4)
        {
            EXPECT_EQ(actor->move_dir, DI_NORTHWEST);
            EXPECT_EQ(world.DrawsMade(), 0);
            EXPECT_EQ(actor->tics, 5);  // 9 - 9 / 2
        }
        else
        {
            EXPECT_EQ(actor->move_dir, DI_EAST);  // straight at the target
            EXPECT_EQ(world.DrawsMade(), 2);
            EXPECT_EQ(actor->tics, 9);
        }
    }
}

// The floor of 3 can also lengthen a state: 1 - 0 = 1 becomes 3. From 7 on the halving shows, as 7
// - 3 = 4 and 10 - 5 = 5.
TEST(VelmoraMonsterCore, AtSkill4ShortStatesLastThreeTics)
{
    // tics - tics / 2, at least 3.
    const int32_t cases[][2] = {{1, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 4}, {10, 5}};
    for (const auto &c : cases)
    {
        const int32_t tics = c[0];
        SCOPED_TRACE(tics);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 512);
        MapObject *actor = Monster(100 * U, 64 * U);
        actor->target = fixture::SpawnPlayerBody(0, 400 * U, 64 * U);
        actor->flags |= MF_JUSTATTACKED;
        actor->tics = tics;
        game_skill = 4;
        A_Chase(actor, nullptr, nullptr);
        EXPECT_EQ(actor->tics, c[1]);
    }
}

TEST(VelmoraMonsterCore, WithoutATargetTheChaseLooksAroundOrGoesBackToItsSpawnState)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    // Put into its chase state first, so that the return to the spawn state shows as a change.
    P_SetMobjState(actor, fixture::kSeeRow);
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->state, &states[fixture::kSpawnRow]);

    // A target that can no longer be shot: a player behind is found all around.
    MapObject *corpse = Mark(300 * U, 64 * U);
    actor->target = corpse;
    // 70 units behind, too far to be noticed by a look to the front. That it is found shows that
    // the chase looks all around, and it then stays in its chase state.
    MapObject *body = fixture::SpawnPlayerBody(0, 30 * U, 64 * U);
    P_SetMobjState(actor, fixture::kSeeRow);
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->target, body);
    EXPECT_EQ(actor->state, &states[fixture::kSeeRow]);
}

// At 50 units the target is within reach. The reaction time and the threshold count down by one
// before the attack is chosen, and a reaction time that is still 2 does not hold back a close
// attack as it does a far one.
TEST(VelmoraMonsterCore, ChaseMeleeWhenInReach)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    actor->target = fixture::SpawnPlayerBody(0, 150 * U, 64 * U);
    actor->reaction_time = 3;
    actor->threshold = 1;
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->state, &states[fixture::kMeleeRow]);
    EXPECT_EQ(actor->reaction_time, 2);
    EXPECT_EQ(actor->threshold, 0);
    ASSERT_EQ(world.calls.sounds.size(), 1u);
    EXPECT_EQ(world.calls.sounds[0].sound, 23);
}

TEST(VelmoraMonsterCore, TheChanceOfAFarAttack)
{
    // The attack happens when the draw is at least the adjusted distance, so the rows come in
    // pairs around each limit. The largest distance, 900 - 64 = 836, is cut to 200, which leaves
    // even the furthest monster a chance.
    struct Case
    {
        const char *what;
        int32_t type;
        bool melee;
        fixed_t distance;
        int32_t reaction_time, move_count, skill;
        uint32_t flags;
        int draw;
        bool attacks;
        int32_t draws;  // 1: the chance drawn; 0: attack without one
    } const cases[] = {
        // 264 units: 264 - 64 = 200.
        {"melee monster, 264 units, draw 199", fixture::kMonsterType, true, 264 * U, 0, 0, 2, 0, 199, false, 1},
        {"melee monster, 264 units, draw 200", fixture::kMonsterType, true, 264 * U, 0, 0, 2, 0, 200, true, 1},
        // Without a close attack 128 more comes off: 72.
        {"no close attack, draw 71", fixture::kMonsterType, false, 264 * U, 0, 0, 2, 0, 71, false, 1},
        {"no close attack, draw 72", fixture::kMonsterType, false, 264 * U, 0, 0, 2, 0, 72, true, 1},
        // The gargoyle halves it: 100.
        {"gargoyle, draw 99", 124, true, 264 * U, 0, 0, 2, 0, 99, false, 1},
        {"gargoyle, draw 100", 124, true, 264 * U, 0, 0, 2, 0, 100, true, 1},
        // Capped at 200.
        {"far away, draw 200", fixture::kMonsterType, true, 900 * U, 0, 0, 2, 0, 200, true, 1},
        {"far away, draw 199", fixture::kMonsterType, true, 900 * U, 0, 0, 2, 0, 199, false, 1},
        // Just hit: at once.
        {"just hit", fixture::kMonsterType, true, 900 * U, 0, 0, 2, MF_JUSTHIT, 0, true, 0},
        // The reaction time counts down first.
        {"reaction time 1 reaches 0", fixture::kMonsterType, true, 264 * U, 1, 0, 2, 0, 200, true, 1},
        {"reaction time 2", fixture::kMonsterType, true, 264 * U, 2, 0, 2, 0, 255, false, 0},
        {"moving steps left", fixture::kMonsterType, true, 264 * U, 0, 3, 2, MF_JUSTHIT, 255, false, 0},
        {"moving steps left at skill 4", fixture::kMonsterType, true, 264 * U, 0, 3, 4, MF_JUSTHIT, 255, true, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 1024);
        // The type's row is written before the changes to its melee state and sound and before the
        // spawn, so the monster lives by the changed row.
        fixture::WriteMonsterType(c.type);
        if (!c.melee)
            mobjinfo[c.type].melee_state = 0;
        // Without an active sound the walk after a refused attack makes no draw for it.
        mobjinfo[c.type].active_sound = 0;
        MapObject *actor = Monster(100 * U, 64 * U, c.type);
        actor->target = fixture::SpawnPlayerBody(0, 100 * U + c.distance, 64 * U);
        actor->reaction_time = c.reaction_time;
        // Below skill 4 a monster with steps left does not consider a far attack at all, not even
        // when just hit. At skill 4 the steps left do not matter.
        actor->move_count = c.move_count;
        actor->move_dir = DI_EAST;
        actor->flags |= c.flags;
        game_skill = c.skill;
        world.Draws({c.draw});
        A_Chase(actor, nullptr, nullptr);
        EXPECT_EQ(actor->state == &states[fixture::kMissileRow], c.attacks);
        EXPECT_EQ((actor->flags & MF_JUSTATTACKED) != 0, c.attacks);
        // The mask binds before the logical and, so the flag must be gone in the rows that attack,
        // and the others are not checked. The row with steps left below skill 4 never reaches the
        // code that would clear it.
        EXPECT_FALSE(actor->flags & MF_JUSTHIT && c.attacks);
        if (c.attacks)
        {
            // Compared for attacks alone: a monster that does not attack may go on to choose a
            // direction, which makes draws of its own.
            EXPECT_EQ(world.DrawsMade(), c.draws);
        }
    }
}

TEST(VelmoraMonsterCore, ChaseWalksItsStepsWithoutANewCount)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 1024);
    mobjinfo[fixture::kMonsterType].active_sound = 0;
    MapObject *actor = Monster(100 * U, 64 * U);
    actor->target = fixture::SpawnPlayerBody(0, 900 * U, 64 * U);
    actor->move_dir = DI_EAST;
    // With steps left, the chase neither tries a far attack nor chooses a direction. It takes one
    // step and counts down, so no draw is made.
    actor->move_count = 4;
    world.AllDraws(255);
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->x, 108 * U);
    EXPECT_EQ(actor->move_count, 3);
    EXPECT_EQ(world.DrawsMade(), 0);
    // With the count run out, a new direction (and count) is chosen.
    actor->move_count = 0;
    // The 2 has to suit several draws. It refuses the far attack, where 792 - 64 = 728 is capped
    // at 200, it keeps the x axis first, so the walk goes on east, and it becomes the new move
    // count.
    world.AllDraws(2);
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->x, 116 * U);
    EXPECT_EQ(actor->move_count, 2);
}

TEST(VelmoraMonsterCore, ActiveSounds)
{
    // The first draw must be below 3 for any sound. For the disciple a second one chooses: below
    // 128 the alert sound, from 128 on the action sound. The row for the second form plays without
    // an origin.
    struct Case
    {
        const char *what;
        int32_t type;
        std::initializer_list<int> draws;
        bool plays;
        bool at_actor;
        int32_t sound;
        int32_t draws_made;
    } const cases[] = {
        {"draw 3: silent", fixture::kMonsterType, {3}, false, false, 0, 1},
        {"draw 2: the action sound", fixture::kMonsterType, {2}, true, true, 26, 1},
        {"disciple, second draw 127: its alert sound", 122, {2, 127}, true, true, 22, 2},
        {"disciple, second draw 128: its action sound", 122, {2, 128}, true, true, 26, 2},
        {"the boss's second form: heard everywhere", 135, {0}, true, false, 26, 1},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::MonsterWorld world;
        fixture::LoadWideRooms({fixture::Room{}}, 1024);
        fixture::WriteMonsterType(c.type);
        MapObject *actor = Monster(100 * U, 64 * U, c.type);
        actor->target = fixture::SpawnPlayerBody(0, 900 * U, 64 * U);
        actor->move_dir = DI_EAST;
        // Steps are left, so no far attack or new direction is drawn for, and the counted draws
        // all belong to the sound.
        actor->move_count = 4;
        world.Draws(c.draws);
        A_Chase(actor, nullptr, nullptr);
        EXPECT_EQ(world.DrawsMade(), c.draws_made);
        ASSERT_EQ(world.calls.sounds.size(), c.plays ? 1u : 0u);
        if (c.plays)
        {
            EXPECT_EQ(world.calls.sounds[0].sound, c.sound);
            EXPECT_EQ(world.calls.sounds[0].origin, c.at_actor ? actor : nullptr);
        }
    }
}

TEST(VelmoraMonsterCore, InNetworkGamesAMonsterThatLostSightLooksAgain)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}, fixture::Room{}}, 512, {fixture::Joint{false, false, false}});
    mobjinfo[fixture::kMonsterType].active_sound = 0;
    MapObject *actor = Monster(100 * U, 64 * U);
    actor->target = fixture::SpawnPlayerBody(0, 700 * U, 64 * U);
    // 200 units in front and in view, while the present target is behind the wall. In a network
    // game losing sight makes the chase look for another player before it walks.
    MapObject *near = fixture::SpawnPlayerBody(1, 300 * U, 64 * U);
    actor->move_dir = DI_EAST;
    actor->move_count = 4;
    net_game = 1;
    A_Chase(actor, nullptr, nullptr);
    EXPECT_EQ(actor->target, near);
    // With four steps left to the east it would have stood at 108, so the chase returned as soon
    // as it had a new target.
    EXPECT_EQ(actor->x, 100 * U);  // found: no step this tic
}

// ----------------------------------------------------------------------
// Facing and pain
// ----------------------------------------------------------------------

TEST(VelmoraMonsterCore, FaceTarget)
{
    // Without a target the call leaves everything alone, the angle as well as the ambush flag.
    // With one it clears the flag and turns at once to the exact angle, 0 for due east, without
    // the chase's 45 degree steps.
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    actor->flags |= MF_AMBUSH;
    actor->angle = 12345;
    A_FaceTarget(actor, nullptr, nullptr);
    EXPECT_EQ(actor->angle, 12345u);
    EXPECT_TRUE(actor->flags & MF_AMBUSH);

    actor->target = Mark(300 * U, 64 * U);
    A_FaceTarget(actor, nullptr, nullptr);
    EXPECT_EQ(actor->angle, 0u);
    EXPECT_FALSE(actor->flags & MF_AMBUSH);

    // Shadowed: (first draw - second) x 2^21 off.
    actor->target->flags |= MF_SHADOW;
    // The order of the two draws counts: 3 - 10 = -7, while the other way round the aim would be
    // off to the other side. The unsigned angle wraps below 0, and 7 x 2^21 is about 1.2 degrees.
    world.Draws({3, 10});
    A_FaceTarget(actor, nullptr, nullptr);
    EXPECT_EQ(actor->angle, 0u - 7u * (1u << 21));
    EXPECT_EQ(world.DrawsMade(), 2);
}

TEST(VelmoraMonsterCore, PainPlaysThePainSound)
{
    fixture::MonsterWorld world;
    fixture::LoadWideRooms({fixture::Room{}}, 512);
    MapObject *actor = Monster(100 * U, 64 * U);
    A_Pain(actor, nullptr, nullptr);
    // A sound number of 0 means none: the second call adds nothing, so one sound remains from the
    // two calls.
    mobjinfo[fixture::kMonsterType].pain_sound = 0;
    A_Pain(actor, nullptr, nullptr);
    ASSERT_EQ(world.calls.sounds.size(), 1u);
    EXPECT_EQ(world.calls.sounds[0].origin, actor);
    EXPECT_EQ(world.calls.sounds[0].sound, 27);
}

}  // namespace
