// The third game's collision checks: stepping onto low things, ledges and
// blasted bodies, the special lines a check records (in order, at most
// eight), missiles against their own kind, rippers and lightning, blasted
// bodies hitting creatures, wall slides, the spawn-spot test and the re-fit
// of things after a sector moved, with crushing.
#include <gtest/gtest.h>

#include <vector>

#include "motion_fixture.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"

namespace {

using fixture::U;

// Index into mobjinfo. Its radius is 20, which gives the box of 44 to 84 round x = 64 used further
// down, and its height is 64. The start and end points of the moves below depend on both.
constexpr int32_t kCentaur = 283;
constexpr int32_t kWide = 288;  // radius 32
constexpr int32_t kCrate = 391;
constexpr int32_t kMissile = 300;
// The state row that a test rewrites to last for good (tics -1, itself as the next state), so that
// a missile which explodes has somewhere to stay.
constexpr int32_t kDeathState = 2810;

// The limit is 24 units: crates of 20 and 24 are stepped onto, one of 25 holds the player. The
// centaur meets the same crate at every height and is refused even at 20, so the step up belongs
// to players alone.
TEST(SarvoCollision, APlayerStepsOntoALowThingThatIsNoPlayer)
{
    struct Case
    {
        int32_t crate_height;
        bool moved;
    } cases[] = {{20, true}, {24, true}, {25, false}};
    for (const Case &c : cases)
    {
        // The row is set before the crates are spawned, so both are made with this case's height.
        fixture::TableRows rows;
        rows.Thing(kCrate, fixture::ThingRow(16, c.crate_height, MF_SOLID, 0));
        fixture::LoadMotionRooms();
        P_SpawnMobj(80 * U, 64 * U, ONFLOORZ, kCrate);
        MapObject *player = fixture::SpawnPlayerBody(40 * U, 64 * U);
        EXPECT_EQ(P_TryMove(player, 50 * U, 64 * U), c.moved) << c.crate_height;
        EXPECT_EQ(player->x, c.moved ? 50 * U : 40 * U);
        // A creature is held by the same crate.
        MapObject *creature = P_SpawnMobj(40 * U, 110 * U, ONFLOORZ, kCentaur);
        // The centres end 80 - 46 = 34 apart, less than the radii 20 + 16 = 36, so the boxes
        // overlap. At the start they are 40 apart and clear of each other.
        P_SpawnMobj(80 * U, 110 * U, ONFLOORZ, kCrate);
        EXPECT_FALSE(P_TryMove(creature, 46 * U, 110 * U));
        EXPECT_NE(move_check.blocking_thing, nullptr);
    }
}

// The centaur goes from x = 100, where its box ends at 120, to x = 120, where the box reaches 140
// and hangs over the east sector. A difference of 24 is allowed both up and down. At 25 down,
// being blasted, MF_DROPOFF or MF_FLOAT each lifts the ban.
TEST(SarvoCollision, LedgesStopWalkersButNotTheBlastedOrTheDropping)
{
    struct Case
    {
        int16_t east_floor;
        uint32_t flags, flags2;
        bool moved;
    } cases[] = {
        {-24, 0, 0, true},
        {-25, 0, 0, false},
        {-25, 0, MF2_BLASTED, true},
        {-25, MF_DROPOFF, 0, true},
        {-25, MF_FLOAT, 0, true},
        // A step up of 24 is climbed; of 25 is not.
        {24, 0, 0, true},
        {25, 0, 0, false},
    };
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms([&](fixture::SarvoLevel &level) { level.geometry.sectors[1].floor = c.east_floor; });
        MapObject *mo = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kCentaur);
        // The flags are added to the spawned thing and not to its table row, so they bear on the
        // move alone.
        mo->flags |= c.flags;
        mo->flags2 |= c.flags2;
        EXPECT_EQ(P_TryMove(mo, 120 * U, 64 * U), c.moved) << c.east_floor << " " << c.flags << " " << c.flags2;
        // The check keeps the higher of the two floors as floor_z and the lower as drop_off_z.
        // With the east floor at -25 these are 0 and -25, with it at 25 they are 25 and 0. They
        // are filled in for refused moves too.
        EXPECT_EQ(move_check.floor_z, c.east_floor > 0 ? c.east_floor * U : 0);
        EXPECT_EQ(move_check.drop_off_z, c.east_floor < 0 ? c.east_floor * U : 0);
    }
}

TEST(SarvoCollision, AFlyingBodyIsTurnedBackFromCeilingsAndDrops)
{
    fixture::LoadMotionRooms([](fixture::SarvoLevel &level) {
        level.geometry.sectors[1].ceiling = 70;
        level.geometry.sectors[1].floor = -40;
    });
    MapObject *high = P_SpawnMobj(100 * U, 64 * U, 0, kCentaur);
    high->flags2 |= MF2_FLY;
    high->flags |= MF_NOGRAVITY;
    // The top is at 10 + 64 = 74, above the east ceiling of 70. The gap there is 110 high, so the
    // body would fit lower down: the move is refused, and a downward momentum of 8 brings it there
    // over the next tics.
    high->z = 10 * U;
    EXPECT_FALSE(P_TryMove(high, 120 * U, 64 * U));
    EXPECT_EQ(high->momentum_z, -8 * U);
}

// Kept at file scope because the callback given to P_BlockLinesIterator captures nothing. It must
// be cleared before each walk.
std::vector<Line *> walked;

TEST(SarvoCollision, TheSpecialLinesTouchedAreRecordedInOrderUpToEight)
{
    struct Case
    {
        int count;
        int32_t recorded;
    } cases[] = {{3, 3}, {8, 8}, {9, 8}, {12, 8}};
    for (const Case &c : cases)
    {
        fixture::LoadRoomOfSpecialLines(c.count, 50);
        // The box (44 to 84) touches every line from x = 50 on.
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, kCentaur);
        // More than eight special lines do not make the check fail; those past the eighth are
        // simply not recorded.
        ASSERT_TRUE(P_CheckPosition(mo, 64 * U, 64 * U));
        ASSERT_EQ(special_line_count, c.recorded) << c.count;
        // The box lies in one blockmap cell: the first lines of its list.
        walked.clear();
        // The iterator skips lines already stamped with the current valid_count, and
        // P_CheckPosition has just stamped these. Without a new count the walk would find none of
        // them.
        ++valid_count;
        const int32_t column = (64 * U - bmap_origin_x) >> MAPBLOCKSHIFT;
        const int32_t row = (64 * U - bmap_origin_y) >> MAPBLOCKSHIFT;
        // Both x edges of the box must fall in the centre's column. If the box spanned two
        // columns, the recorded order would be made up of several cells' lists and could not be
        // compared with this one.
        ASSERT_EQ(column, (44 * U - bmap_origin_x) >> MAPBLOCKSHIFT);
        ASSERT_EQ(column, (84 * U - bmap_origin_x) >> MAPBLOCKSHIFT);
        P_BlockLinesIterator(column, row, [](Line *line) {
            // The room's plain walls are in the same list but are not recorded, so they are left
            // out here as well.
            if (line->special != 0)
                walked.push_back(line);
            return true;
        });
        ASSERT_EQ(int32_t(walked.size()), c.count);
        for (int32_t i = 0; i < c.recorded; ++i)
            EXPECT_EQ(special_lines[i], walked[size_t(i)]) << i;
        // A completed move has worked through the list.
        ASSERT_TRUE(P_TryMove(mo, 65 * U, 64 * U));
        // The count ends at -1 and not 0, so it must not be read as a size once a move is done.
        EXPECT_EQ(special_line_count, -1);
    }
}

// The shot starts 30 units from its fellow, just clear of the radii 8 + 20 = 28, and the move to x
// = 80 brings it within 20. A thing of the shooter's own kind stops the missile but takes no
// damage, while one of another kind is hurt.
TEST(SarvoCollision, AMissileOfTheShootersKindExplodesOnItsFellowWithoutHarm)
{
    fixture::TableRows rows;
    rows.State(kDeathState, {SPR_TNT1, 0, -1, nullptr, kDeathState, 0, 0});
    rows.Thing(kMissile, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, 0, 100, 0, 4, kDeathState));
    fixture::LoadMotionRooms();
    MapObject *shooter = P_SpawnMobj(30 * U, 64 * U, ONFLOORZ, kCentaur);
    MapObject *fellow = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kCentaur);
    MapObject *other = P_SpawnMobj(100 * U, 20 * U, ONFLOORZ, kWide);
    MapObject *shot = P_SpawnMobj(70 * U, 64 * U, 20 * U, kMissile);
    // A missile's target is the thing that fired it. Both the free passage through the shooter and
    // the comparison of kinds go by this field.
    shot->target = shooter;
    const int32_t index = play_random_index;
    // The shooter itself is passed.
    EXPECT_TRUE(P_CheckPosition(shot, 35 * U, 64 * U));
    EXPECT_FALSE(P_TryMove(shot, 80 * U, 64 * U));
    EXPECT_EQ(move_check.blocking_thing, fellow);
    EXPECT_EQ(fellow->health, mobjinfo[kCentaur].spawnhealth);
    // An unmoved index shows that no damage was even rolled, which the health alone could not tell
    // from a roll without effect.
    EXPECT_EQ(play_random_index, index);
    EXPECT_FALSE(P_TryMove(shot, 80 * U, 20 * U));
    EXPECT_EQ(move_check.blocking_thing, other);
    EXPECT_LT(other->health, mobjinfo[kWide].spawnhealth);
}

TEST(SarvoCollision, ARipperPassesThroughEveryShootableThingAndBleedsIt)
{
    fixture::TableRows rows;
    rows.Thing(kMissile, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, MF2_RIPPER, 100, 0, 2));
    fixture::LoadMotionRooms();
    MapObject *first = P_SpawnMobj(150 * U, 40 * U, ONFLOORZ, kCentaur);
    MapObject *second = P_SpawnMobj(150 * U, 80 * U, ONFLOORZ, kWide);
    MapObject *shot = P_SpawnMobj(120 * U, 60 * U, 20 * U, kMissile);
    // At y = 60 the shot lies 20 from both centres, inside 8 + 20 and 8 + 32, so a single move
    // meets the two of them. A hit that ended the search would leave the second unhurt.
    EXPECT_TRUE(P_TryMove(shot, 150 * U, 60 * U));
    EXPECT_EQ(shot->x, 150 * U);
    EXPECT_LT(first->health, mobjinfo[kCentaur].spawnhealth);
    EXPECT_LT(second->health, mobjinfo[kWide].spawnhealth);
    // Each bleeds a drop with half the ripper's momentum.
    const auto drops = fixture::ThingsOfType(272);
    ASSERT_EQ(drops.size(), 2u);
    // The shot is moved by P_TryMove and has no momentum of its own, so half of it is 0.
    EXPECT_EQ(drops[0]->momentum_x, 0);
}

TEST(SarvoCollision, LightningZapsThroughThingsUntilItsHealthIsSpent)
{
    fixture::TableRows rows;
    MobjInfo &row = rows.Thing(255, fixture::ThingRow(8, 8, MF_MISSILE | MF_NOGRAVITY, 0));
    // The bolt's health counts its zaps: the first takes it from 2 to 1 and lets it on, the second
    // takes it to 0 and makes the check fail.
    row.spawnhealth = 2;
    fixture::LoadMotionRooms();
    MapObject *centaur = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kCentaur);
    MapObject *bolt = P_SpawnMobj(70 * U, 64 * U, 20 * U, 255);
    bolt->momentum_x = 32 * U;
    // The zap's own push is the damage's; this is the collision's alone.
    bolt->flags2 |= MF2_NOTHRUST;
    level_time = 1;
    EXPECT_TRUE(P_CheckPosition(bolt, 80 * U, 64 * U));
    EXPECT_EQ(centaur->health, mobjinfo[kCentaur].spawnhealth - 9);
    // A sixteenth of the bolt's momentum is passed on: 32 / 16 = 2.
    EXPECT_EQ(centaur->momentum_x, 2 * U);
    EXPECT_EQ(bolt->health, 1);
    // special1 holds the thing struck, as a pointer stored in an integer.
    EXPECT_EQ(bolt->special1, reinterpret_cast<intptr_t>(centaur));
    // The second zap spends it: blocked.
    EXPECT_FALSE(P_CheckPosition(bolt, 80 * U, 64 * U));
    EXPECT_EQ(bolt->health, 0);
}

// The shove and the harm are separate. The creature takes over the full momentum in both cases,
// but is hurt at 4 units a tic and not at 3. The body is blocked either way.
TEST(SarvoCollision, ABlastedBodyShovesTheCreatureItHits)
{
    struct Case
    {
        fixed_t momentum;
        bool hurt;
    } cases[] = {{4 * U, true}, {3 * U, false}};
    for (const Case &c : cases)
    {
        fixture::LoadMotionRooms();
        MapObject *blasted = P_SpawnMobj(60 * U, 64 * U, ONFLOORZ, kCentaur);
        MapObject *hit = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kWide);
        // The hit's own push is the damage's; this is the collision's shove alone.
        blasted->flags2 |= MF2_BLASTED | MF2_NOTHRUST;
        blasted->momentum_x = c.momentum;
        EXPECT_FALSE(P_CheckPosition(blasted, 70 * U, 64 * U));
        EXPECT_EQ(hit->momentum_x, c.momentum);
        // The mass of 120 deals 120 / 100 + 1 = 2.
        EXPECT_EQ(hit->health, mobjinfo[kWide].spawnhealth - (c.hurt ? 2 : 0));
    }
}

TEST(SarvoCollision, APlayerRunningIntoAWallSlidesAlongIt)
{
    fixture::LoadMotionRooms();
    MapObject *player = fixture::SpawnPlayerBody(64 * U, 100 * U);
    // Northeast into the north wall at y = 128.
    player->momentum_x = 8 * U;
    player->momentum_y = 16 * U;
    ASSERT_TRUE(P_XYMovement(player));
    // The north wall runs along x, so the slide drops the whole y part of the momentum and keeps
    // the player moving east.
    EXPECT_EQ(player->momentum_y, 0);
    EXPECT_GT(player->x, 64 * U);
    EXPECT_LE(player->y + player->radius, 128 * U);
    EXPECT_GT(player->y, 100 * U);

    // Into the corner: two slides, then a step along one axis.
    fixture::LoadMotionRooms();
    MapObject *cornered = fixture::SpawnPlayerBody(230 * U, 100 * U);
    cornered->momentum_x = 16 * U;
    cornered->momentum_y = 16 * U;
    ASSERT_TRUE(P_XYMovement(cornered));
    // Only the bounds are checked: the body may touch either wall but must not cross it.
    EXPECT_LE(cornered->x + cornered->radius, 256 * U);
    EXPECT_LE(cornered->y + cornered->radius, 128 * U);
}

// The first index from which the next draw is below (or not below) the
// bound.
int32_t IndexDrawing(bool below, int bound)
{
    // The random table has 256 entries, so these starts cover every possible next draw.
    for (int32_t start = 0; start < 256; ++start)
        if ((fixture::Draw(start, 1) < bound) == below)
            return start;
    // 0 is also the answer when no index fits, so the bound needs table values on both sides of
    // it.
    return 0;
}

// The spirit is never blocked; what it meets decides the rest. One draw below 96 of 256 makes it
// attack, for 12 on a plain creature. A boss takes only 3 and costs the spirit 6 of its own
// health, 100 to 94. A reflective boss sends it back at its shooter.
TEST(SarvoCollision, TheHolySpiritAttacksWhatItPassesThrough)
{
    struct Case
    {
        const char *what;
        bool attacks;  // the first draw below 96
        bool player;
        uint32_t flags2;
        int32_t spirit_health;
    } cases[] = {
        {"creature, no attack", false, false, 0, 100},
        {"creature, attacked", true, false, 0, 100},
        {"boss, attacked", true, false, MF2_BOSS, 94},
        {"reflective boss turns it", false, false, MF2_BOSS | MF2_REFLECTIVE, 100},
    };
    for (const Case &c : cases)
    {
        fixture::TableRows rows;
        rows.Thing(246, fixture::ThingRow(8, 8, MF_SKULLFLY | MF_NOGRAVITY, 0));
        fixture::LoadMotionRooms();
        MapObject *shooter = P_SpawnMobj(20 * U, 20 * U, ONFLOORZ, kCentaur);
        MapObject *thing = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, kCentaur);
        thing->flags2 |= c.flags2;
        MapObject *spirit = P_SpawnMobj(70 * U, 64 * U, 20 * U, 246);
        spirit->target = shooter;
        const int32_t start = IndexDrawing(c.attacks, 96);
        play_random_index = start;
        EXPECT_TRUE(P_CheckPosition(spirit, 80 * U, 64 * U)) << c.what;
        EXPECT_EQ(spirit->health, c.spirit_health) << c.what;
        const bool reflected = (c.flags2 & MF2_REFLECTIVE) != 0;
        EXPECT_EQ(thing->health < mobjinfo[kCentaur].spawnhealth, c.attacks) << c.what;
        if (c.attacks && !(c.flags2 & MF2_BOSS))
        {
            EXPECT_EQ(thing->health, mobjinfo[kCentaur].spawnhealth - 12);
        }
        if (c.attacks && (c.flags2 & MF2_BOSS))
        {
            EXPECT_EQ(thing->health, mobjinfo[kCentaur].spawnhealth - 3);
        }
        if (!c.attacks)
        {
            // Reflection is settled before the draw, so it uses no random byte, while a decision
            // not to attack uses one. Moving the draw ahead of that test would shift the random
            // sequence and put demos out of step.
            EXPECT_EQ(play_random_index, start + (reflected ? 0 : 1)) << c.what;
        }
        // Reflection swaps the roles: the boss becomes the spirit's owner and the old shooter its
        // prey in special1. Otherwise the owner stays and the thing met becomes the prey.
        EXPECT_EQ(spirit->target, reflected ? thing : shooter) << c.what;
        EXPECT_EQ(spirit->special1, reinterpret_cast<intptr_t>(reflected ? shooter : thing)) << c.what;
    }
}

TEST(SarvoCollision, AWalkerShovesAPushableThingByAQuarterOfItsMomentum)
{
    fixture::TableRows rows;
    rows.Thing(395, fixture::ThingRow(10, 20, MF_SOLID | MF_SHOOTABLE, MF2_PUSHABLE));
    fixture::LoadMotionRooms();
    MapObject *pot = P_SpawnMobj(100 * U, 64 * U, ONFLOORZ, 395);
    MapObject *walker = P_SpawnMobj(60 * U, 64 * U, ONFLOORZ, kCentaur);
    walker->momentum_x = 12 * U;
    walker->momentum_y = -4 * U;
    // The boxes meet at a distance of 28, under 20 + 10, so the walker is refused, yet the pot
    // still gains a quarter of its momentum: 12 / 4 = 3 and -4 / 4 = -1.
    EXPECT_FALSE(P_TryMove(walker, 72 * U, 64 * U));
    EXPECT_EQ(pot->momentum_x, 3 * U);
    EXPECT_EQ(pot->momentum_y, -U);
    walker->flags2 |= MF2_CANNOTPUSH;
    EXPECT_FALSE(P_TryMove(walker, 72 * U, 64 * U));
    // Still 3: with MF2_CANNOTPUSH the second bump adds nothing.
    EXPECT_EQ(pot->momentum_x, 3 * U);
}

TEST(SarvoCollision, ASpawnSpotTestTouchesNothing)
{
    fixture::TableRows rows;
    rows.Thing(392, fixture::ThingRow(8, 8, MF_SPECIAL, 0));
    fixture::LoadMotionRooms();
    MapObject *player = fixture::SpawnPlayerBody(64 * U, 64 * U);
    P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, 392);
    // The item on the same spot does not make it unfit. The player must come out with MF_PICKUP
    // still set, or he could no longer collect things after the test.
    EXPECT_TRUE(P_TestMobjLocation(player));
    EXPECT_TRUE(player->flags & MF_PICKUP);
    player->z = 65 * U;  // its top above the ceiling
    EXPECT_FALSE(P_TestMobjLocation(player));
    player->z = -U;
    EXPECT_FALSE(P_TestMobjLocation(player));
    P_SpawnMobj(70 * U, 64 * U, ONFLOORZ, kCentaur);
    // Back on the floor, so that the centaur 6 units away is the only reason left to refuse the
    // spot.
    player->z = 0;
    EXPECT_FALSE(P_TestMobjLocation(player));
}

TEST(SarvoCollision, ALoweredCeilingCrushesEveryFourthTic)
{
    fixture::LoadMotionRooms();
    MapObject *victim = P_SpawnMobj(40 * U, 40 * U, ONFLOORZ, kCentaur);
    sectors[0].ceiling_height = 40 * U;
    level_time = 1;
    // True means that something no longer fits: the centaur is 64 high and the gap 40. In tic 1
    // this is only reported and its ceiling_z brought up to date; the harm waits for a tic
    // divisible by 4.
    EXPECT_TRUE(P_ChangeSector(&sectors[0], 10));
    EXPECT_EQ(victim->health, mobjinfo[kCentaur].spawnhealth);
    EXPECT_EQ(victim->ceiling_z, 40 * U);
    EXPECT_TRUE(fixture::ThingsOfType(272).empty());
    level_time = 4;
    EXPECT_TRUE(P_ChangeSector(&sectors[0], 10));
    EXPECT_EQ(victim->health, mobjinfo[kCentaur].spawnhealth - 10);
    const auto blood = fixture::ThingsOfType(272);
    ASSERT_EQ(blood.size(), 1u);
    // Blood appears at half the victim's height: 64 / 2 = 32.
    EXPECT_EQ(blood[0]->z, 32 * U);
    // The blood's are the last five draws: its spawn, then x, then y.
    const int32_t start = play_random_index - 5;
    EXPECT_EQ(blood[0]->momentum_x, (fixture::Draw(start, 2) - fixture::Draw(start, 3)) * 4096);
    EXPECT_EQ(blood[0]->momentum_y, (fixture::Draw(start, 4) - fixture::Draw(start, 5)) * 4096);
    // A crush of 0 only reports.
    EXPECT_TRUE(P_ChangeSector(&sectors[0], 0));
    EXPECT_EQ(victim->health, mobjinfo[kCentaur].spawnhealth - 10);
}

// None of these four counts as an obstacle, so the result is false even in a crushing tic. A
// corpse turns to gibs of no size, a corpse without blood and a dropped item are removed, and a
// thing that is neither is left as it is.
TEST(SarvoCollision, WhatNoLongerFitsByKind)
{
    fixture::TableRows rows;
    constexpr int32_t kGibs = 1582;
    rows.State(kGibs, {SPR_TNT1, 0, 6, nullptr, kGibs, 0, 0});
    rows.Thing(393, fixture::ThingRow(8, 60, 0, MF2_DROPPED));
    rows.Thing(394, fixture::ThingRow(8, 60, 0, 0));
    fixture::LoadMotionRooms();
    MapObject *corpse = P_SpawnMobj(20 * U, 20 * U, ONFLOORZ, kCentaur);
    corpse->flags |= MF_CORPSE;
    corpse->health = 0;
    MapObject *bloodless = P_SpawnMobj(60 * U, 20 * U, ONFLOORZ, kCentaur);
    bloodless->flags |= MF_CORPSE | MF_NOBLOOD;
    bloodless->health = -5;
    MapObject *dropped = P_SpawnMobj(100 * U, 20 * U, ONFLOORZ, 393);
    MapObject *decoration = P_SpawnMobj(100 * U, 100 * U, ONFLOORZ, 394);
    sectors[0].ceiling_height = 30 * U;
    level_time = 4;
    EXPECT_FALSE(P_ChangeSector(&sectors[0], 10));
    EXPECT_EQ(corpse->state, &states[kGibs]);
    EXPECT_EQ(corpse->radius, 0);
    EXPECT_EQ(corpse->height, 0);
    EXPECT_TRUE(P_ThinkerIsRemoved(&bloodless->thinker));
    EXPECT_TRUE(P_ThinkerIsRemoved(&dropped->thinker));
    EXPECT_FALSE(P_ThinkerIsRemoved(&decoration->thinker));
    // The gibs are entered once.
    corpse->tics = 77;
    EXPECT_FALSE(P_ChangeSector(&sectors[0], 10));
    EXPECT_EQ(corpse->tics, 77);
}

TEST(SarvoCollision, ThingsOnARisingFloorRideItAndKeepTheirOldPlace)
{
    fixture::LoadMotionRooms();
    MapObject *rider = P_SpawnMobj(40 * U, 40 * U, ONFLOORZ, kCentaur);
    MapObject *above = P_SpawnMobj(90 * U, 90 * U, 20 * U, kCentaur);
    level_time = 7;
    // A value other than the current tic, so that the stamp of 7 written by the re-fit can be
    // seen. old_z keeps the height from before the floor moved.
    rider->interp_tic = 3;
    sectors[0].floor_height = 8 * U;
    EXPECT_FALSE(P_ChangeSector(&sectors[0], 0));
    EXPECT_EQ(rider->z, 8 * U);
    EXPECT_EQ(rider->floor_z, 8 * U);
    EXPECT_EQ(rider->old_z, 0);
    EXPECT_EQ(rider->interp_tic, 7);
    // Off the floor: left where it hangs.
    EXPECT_EQ(above->z, 20 * U);
    // A floor that drops by less than 9 units takes the rider down; by
    // more, it leaves the rider in the air.
    sectors[0].floor_height = 0;
    P_ChangeSector(&sectors[0], 0);
    EXPECT_EQ(rider->z, 0);
    // The rider stays at 0 while its floor_z goes to -20, so it now hangs in the air and is left
    // to fall.
    sectors[0].floor_height = -20 * U;
    P_ChangeSector(&sectors[0], 0);
    EXPECT_EQ(rider->z, 0);
    EXPECT_EQ(rider->floor_z, -20 * U);
}

}  // namespace
