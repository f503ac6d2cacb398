/*
 * Crosses lines that carry a special number and checks what that starts, plus one floor-height
 * search on sectors built by hand. The crossing tests load a strip of rooms, write a special and a
 * tag on one line and call P_CrossLineSpecial directly, so nothing has to walk there. They then
 * read back the line, the rooms and the thinker ring. No play tic is run, so the checks see movers
 * and lights as the crossing left them. The level must be loaded before lines, sectors or map
 * objects are touched, since the tests take their pointers from it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "engine/play/lights.h"
#include "karn/play/line_specials.h"
#include "engine/play/plane_movement.h"
#include "karn/play/specials_fixture.h"

namespace {

// Picks the body that MakeCrosser supplies. A failing row prints it as a number: 0 for the player,
// 1 for the monster, 2 for the rocket.
enum Crosser
{
    PLAYER,
    MONSTER,
    ROCKET,
};

// Four rooms; room 2 is tagged 5 and room 3 (its other neighbour) is
// darker. The crossed line is the two-sided line between rooms 0 and 1.
fixture::LevelData WalkLevel()
{
    fixture::LevelData level = specials::Strip(4);
    // The one room that tag 5 reaches. The row with tag 9 matches no room at all.
    level.sectors[2].tag = 5;
    // Room 2 is expected to read 160 when nothing changes its light, so 100 next door gives the
    // special 104 row a darker value to end on.
    level.sectors[3].light = 100;
    return level;
}

// Call this only after the level is loaded: the player's body is the one already in players[0],
// while the monster and the rocket are spawned anew at 100, 100 on each call.
MapObject *MakeCrosser(Crosser who)
{
    switch (who)
    {
    case PLAYER:
        return players[0].mo;
    case MONSTER:
        return motion::Spawn(MT_IMP, 100, 100);
    case ROCKET:
        return motion::Spawn(MT_ROCKET, 100, 100);
    }
    // Reached only by a value outside the enum, since all three names return above.
    return nullptr;
}

}  // namespace

TEST(WalkOverLines, WhoTriggersWhatAndWhetherItStays)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int16_t special;
            int16_t tag;
            Crosser who;
            int32_t version;
            const char *mover;  // in room 2
            // 0 means the line was used up. An unchanged number means either a repeatable special
            // or no trigger, and the other results tell which: for a monster, 88 stays and starts
            // a plat, while 6 stays and starts nothing.
            int16_t special_after;
            int16_t light_after;  // of room 2
            int32_t action_after;
        };
        const int32_t v19 = version_1_9, v12 = version_1_2;
        const Case cases[] = {
            {2, 5, MONSTER, v19, "", 2, 160, ga_nothing},
            {2, 5, PLAYER, v19, "door 3", 0, 160, ga_nothing},
            {4, 5, MONSTER, v19, "door 0", 0, 160, ga_nothing},
            {10, 5, MONSTER, v19, "plat 1", 0, 160, ga_nothing},
            {88, 5, MONSTER, v19, "plat 1", 88, 160, ga_nothing},
            {6, 5, MONSTER, v19, "", 6, 160, ga_nothing},
            // The monsters' teleports ignore players.
            {125, 5, PLAYER, v19, "", 125, 160, ga_nothing},
            {126, 5, PLAYER, v19, "", 126, 160, ga_nothing},
            // Projectiles trigger nothing, except under the oldest version,
            // where the (refused) teleport still uses the line up.
            {39, 5, ROCKET, v19, "", 39, 160, ga_nothing},
            {97, 5, ROCKET, v19, "", 97, 160, ga_nothing},
            {39, 5, ROCKET, v12, "", 0, 160, ga_nothing},
            // The oldest version knows nothing above 98 but 104.
            {105, 5, PLAYER, v12, "", 105, 160, ga_nothing},
            {104, 5, PLAYER, v12, "", 0, 100, ga_nothing},
            {105, 5, PLAYER, v19, "door 5", 105, 160, ga_nothing},
            {110, 5, PLAYER, v19, "door 7", 0, 160, ga_nothing},
            {36, 5, PLAYER, v19, "floor 2", 0, 160, ga_nothing},
            {130, 5, PLAYER, v19, "floor 10", 0, 160, ga_nothing},
            {8, 5, PLAYER, v19, "stairs", 0, 160, ga_nothing},
            {73, 5, PLAYER, v19, "ceiling 3", 73, 160, ga_nothing},
            {141, 5, PLAYER, v19, "ceiling 5", 0, 160, ga_nothing},
            {120, 5, PLAYER, v19, "plat 4", 120, 160, ga_nothing},
            {13, 5, PLAYER, v19, "", 0, 255, ga_nothing},
            {79, 5, PLAYER, v19, "", 79, 35, ga_nothing},
            {52, 5, PLAYER, v19, "", 52, 160, ga_completed},
            {124, 5, PLAYER, v19, "", 124, 160, ga_completed},
            {52, 5, MONSTER, v19, "", 52, 160, ga_nothing},
            // A once-only special with no tagged sector is still used up.
            {36, 9, PLAYER, v19, "", 0, 160, ga_nothing},
            // Numbers without a walk-over action do nothing.
            {1, 5, PLAYER, v19, "", 1, 160, ga_nothing},
            {11, 5, PLAYER, v19, "", 11, 160, ga_nothing},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "special " << c.special << " who " << c.who << " version "
                                            << c.version);
            // Loaded anew for each row, so that a mover, a changed light or a used-up line from
            // one row cannot decide the next.
            specials::Load(WalkLevel());
            game_version = c.version;
            Line *line = &lines[specials::RightLine(0)];
            line->special = c.special;
            line->tag = c.tag;
            P_CrossLineSpecial(line, 0, MakeCrosser(c.who));
            EXPECT_EQ(specials::MoverIn(2), c.mover);
            EXPECT_EQ(line->special, c.special_after);
            EXPECT_EQ(sectors[2].light_level, c.light_after);
            EXPECT_EQ(game_action, c.action_after);
            // The player's 52 and 124 rows leave ga_completed here. Clearing it keeps that from
            // showing up in the monster's 52 row, which expects ga_nothing.
            game_action = ga_nothing;
        }
    });
}

TEST(WalkOverLines, CeilingThenFloorLeavesTheFloorWhenTheSectorIsBusy)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(WalkLevel());
        Line *line = &lines[specials::RightLine(0)];
        line->special = 40;
        line->tag = 5;
        P_CrossLineSpecial(line, 0, players[0].mo);
        EXPECT_EQ(specials::MoverIn(2), "ceiling 1");
        // Counted over the whole ring and not through room 2, so a floor mover that was started
        // beside the ceiling would still be found.
        int32_t floors = 0;
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
            floors += th->function == P_FloorThinker;
        EXPECT_EQ(floors, 0);
        // The line is used up even though only the ceiling half took effect.
        EXPECT_EQ(line->special, 0);
    });
}

TEST(WalkOverLines, BrightestNeighbourOfTheFirstTaggedSectorLightsThemAll)
{
    fixture::InFreshLevelProcess([&] {
        // Rooms 1, 3 and 5 tagged; room 1's neighbours are 200 and 40,
        // the others' are darker or brighter, which does not matter.
        fixture::LevelData level = specials::Strip(7);
        const int16_t lights[7] = {200, 120, 40, 130, 250, 110, 90};
        for (int i = 0; i < 7; ++i)
            level.sectors[i].light = lights[i];
        for (int i : {1, 3, 5})
            level.sectors[i].tag = 6;
        specials::Load(level);
        Line *line = &lines[specials::TopWall(0)];
        line->special = 12;
        line->tag = 6;
        P_CrossLineSpecial(line, 0, players[0].mo);
        std::vector<int16_t> after;
        for (int i = 0; i < 7; ++i)
            after.push_back(sectors[i].light_level);
        // Room 1 takes 200, the brighter of 200 and 40, and rooms 3 and 5 get the same. Had each
        // looked at its own neighbours, both would read 250, from room 4.
        EXPECT_EQ(after, (std::vector<int16_t>{200, 200, 40, 200, 250, 200, 90}));
    });
}

TEST(WalkOverLines, MonsterTeleportsUseUpOnlyTheOnceLine)
{
    fixture::InFreshLevelProcess([&] {
        for (int16_t special : {125, 126})
        {
            SCOPED_TRACE(special);
            fixture::LevelData level = WalkLevel();
            // A teleport landing at 320, 64. It has to be in the level data before the load.
            level.things.push_back({320, 64, 0, 14, 7});
            specials::Load(level);
            Line *line = &lines[specials::RightLine(0)];
            line->special = special;
            line->tag = 5;
            MapObject *imp = motion::Spawn(MT_IMP, 100, 100);
            P_CrossLineSpecial(line, 0, imp);
            // The imp was spawned at x 100, so 320 shows that it was really moved, not just that
            // the line was used.
            EXPECT_EQ(imp->x, 320 * FRACUNIT);
            EXPECT_EQ(line->special, special == 125 ? 0 : 126);
        }
    });
}

// A sector with 23 higher neighbours: the 22nd neighbour's floor becomes
// the bound, the 23rd is above it and warns once; the smallest listed
// floor (30) is still the answer.
TEST(WalkOverLines, NextHighestFloorPastTwentyTwoNeighbours)
{
    std::vector<Sector> others(23);
    // Sized in full at the start and never grown, because list keeps pointers into this vector and
    // centre keeps one into list.
    std::vector<Line> sides_of(23);
    std::vector<Line *> list(23);
    Sector centre = {};
    for (int i = 0; i < 23; ++i)
    {
        others[i] = {};
        // Neighbours 0 to 20 step down from 50 to 30, number 21 is 40 and number 22 is 60. The
        // smallest floor thus comes before the one that becomes the bound.
        const int32_t floor = i < 21 ? 50 - i : i == 21 ? 40 : 60;
        others[i].floor_height = floor * FRACUNIT;
        sides_of[i] = {};
        sides_of[i].flags = ML_TWOSIDED;
        sides_of[i].front_sector = &centre;
        sides_of[i].back_sector = &others[i];
        list[i] = &sides_of[i];
    }
    centre.lines = list.data();
    struct Case
    {
        int32_t line_count;
        fixed_t result;
        int warnings;
    };
    // The count cuts the same list short: 22 leaves out the last neighbour and with it the
    // warning, and 1 leaves only the floor at 50.
    const Case cases[] = {{23, 30 * FRACUNIT, 1}, {22, 30 * FRACUNIT, 0}, {1, 50 * FRACUNIT, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.line_count);
        centre.line_count = c.line_count;
        // Started and read once per case, so each count covers a single call.
        testing::internal::CaptureStderr();
        EXPECT_EQ(P_FindNextHighestFloor(&centre, 0), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        int warnings = 0;
        // The first search needs the whole message with its line end. The later ones look only for
        // its beginning, from one character past the last match, so no message is counted twice.
        for (size_t at = err.find("Sector with more than 22 adjoining sectors. Vanilla will crash here\n");
             at != std::string::npos; at = err.find("Sector with more than 22", at + 1))
            ++warnings;
        EXPECT_EQ(warnings, c.warnings) << err;
    }
}

// Walk-over 17: a slow strobe, not in sync, in every free tagged sector.
TEST(WalkOverLines, StrobeLightsSkipBusySectors)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = WalkLevel();
        level.sectors[1].tag = 5;
        specials::Load(level);
        // A line of its own starts the door, which leaves the crossed line's special intact for
        // the strobes.
        Line door_line = {};
        door_line.tag = 5;
        door_line.special = 0;
        Line *line = &lines[specials::RightLine(0)];
        line->special = 17;
        line->tag = 5;
        // Room 1 gets a door first; room 2 stays free.
        sectors[2].tag = 0;
        // Room 2's tag is cleared around this call, so the door finds only room 1. With the tag
        // back, the crossing meets one busy and one free room.
        EV_StartDoor(&door_line, 3);
        sectors[2].tag = 5;
        // A known index makes the strobe's random start count predictable.
        play_random_index = 0;
        P_CrossLineSpecial(line, 0, players[0].mo);
        int strobes = 0;
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        {
            // The ring also holds other thinkers, such as the door. The function must match before
            // the cast below, which relies on the thinker lying at the start of StrobeFlash.
            if (th->function != P_StrobeFlashThinker)
                continue;
            const StrobeFlash *s = reinterpret_cast<StrobeFlash *>(th);
            EXPECT_EQ(s->sector, &sectors[2]);
            EXPECT_EQ(s->dark_time, 35);
            // The random draw is 8, whose low three bits are 0, so the count starts at 1.
            EXPECT_EQ(s->count, (8 & 7) + 1);
            ++strobes;
        }
        EXPECT_EQ(strobes, 1);
        // One step from 0 means one draw: the busy room used up no random number.
        EXPECT_EQ(play_random_index, 1);
        EXPECT_EQ(line->special, 0);
    });
}
