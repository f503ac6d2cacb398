/*
 * Checks what sector and line specials do, both when a level loads and on later tics. Typically a
 * test builds a small strip of rooms, sets special numbers and tags on it, loads it, then calls
 * P_PlayerInSpecialSector, P_TickSpecials or a whole P_RunTic and compares the globals these
 * change. Sectors, players, level_time and play_random_index are shared state, so the tables of
 * cases set what they depend on before each call. Apart from the death test, the bodies run
 * through fixture::InFreshLevelProcess. The last test folds a long scripted run into one hash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/sound_control.h"
#include "engine/play/lights.h"
#include "karn/play/sector_specials.h"
#include "karn/play/specials_fixture.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "sound/sound.h"
#include "karn/flow/messages.h"
#include "karn/flow/game_responder.h"
#include "support/recorded_calls.h"

namespace {

// The light or door effect that acts on the sector, as "strobe 15 sync",
// "strobe 35", "flash", "glow", "flicker" or "door 4 dir 2 ...", "" for none.
std::string EffectIn(int sector)
{
    // Every match is appended, not just the first, so a sector with two effects gives a joined
    // text that equals neither expected one.
    std::string found;
    // The thinkers form a ring with thinker_ring itself as the head, so coming back to its
    // address, not a null pointer, ends the walk.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        // The function pointer is what tells the kind of thinker. The cast to the full type is
        // valid only after this comparison has matched.
        if (th->function == P_StrobeFlashThinker)
        {
            // The strobe's first count can come from a random draw, so only whether it is exactly
            // 1 goes into the text, not the number.
            const StrobeFlash *f = reinterpret_cast<StrobeFlash *>(th);
            if (f->sector == &sectors[sector])
                found += "strobe " + std::to_string(f->dark_time) + (f->count == 1 ? " count 1" : " count >1");
        }
        else if (th->function == P_LightFlashThinker)
        {
            if (reinterpret_cast<LightFlash *>(th)->sector == &sectors[sector])
                found += "flash";
        }
        else if (th->function == P_GlowThinker)
        {
            if (reinterpret_cast<Glow *>(th)->sector == &sectors[sector])
                found += "glow";
        }
        else if (th->function == P_FireFlickerThinker)
        {
            if (reinterpret_cast<FireFlicker *>(th)->sector == &sectors[sector])
                found += "flicker";
        }
        else if (th->function == P_DoorThinker)
        {
            // Speed and top height are fixed point and are shifted down to whole units; the wait
            // and the countdown are printed as stored.
            const DoorMover *d = reinterpret_cast<DoorMover *>(th);
            if (d->sector == &sectors[sector])
                found += "door " + std::to_string(d->type) + " dir " + std::to_string(d->direction) + " speed " +
                         std::to_string(d->speed >> FRACBITS) + " top " + std::to_string(d->top_height >> FRACBITS) +
                         " wait " + std::to_string(d->top_wait) + " count " + std::to_string(d->top_countdown);
        }
    }
    return found;
}

// The search goes on one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(SectorSpecials, WhatTheLevelLoadMakesOfEachSpecial)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int16_t special;
            int32_t version;
            const char *effect;  // in room 1
            int16_t special_after;
            // Counted while loading: special 9 adds one to the level's total before any player has
            // entered the sector.
            int32_t secrets;
            bool mover;  // room 1 has an active mover
        };
        const int32_t v19 = version_1_9;
        const Case cases[] = {
            {1, v19, "flash", 0, 0, false},
            // The strobe itself clears the special; 4 gets it back.
            {2, v19, "strobe 15 count >1", 0, 0, false},
            {3, v19, "strobe 35 count >1", 0, 0, false},
            {4, v19, "strobe 15 count >1", 4, 0, false},
            {8, v19, "glow", 0, 0, false},
            {9, v19, "", 9, 1, false},
            {10, v19, "door 0 dir 0 speed 2 top 0 wait 0 count 1050", 0, 0, true},
            {12, v19, "strobe 35 count 1", 0, 0, false},
            {13, v19, "strobe 15 count 1", 0, 0, false},
            // The neighbours' lowest ceiling is 128: the door opens to 124.
            {14, v19, "door 4 dir 2 speed 2 top 124 wait 150 count 10500", 0, 0, true},
            {17, v19, "flicker", 0, 0, false},
            {17, int32_t(version_1_2), "", 17, 0, false},
            {5, v19, "", 5, 0, false},
            {11, v19, "", 11, 0, false},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "special " << c.special << " version " << c.version);
            // Room 1 is the middle one of three, so effects that look at neighbouring light or
            // ceilings find a room on either side.
            fixture::LevelData level = specials::Strip(3);
            level.sectors[1].special = c.special;
            // The strobes start from a dark neighbour so their count draw
            // cannot give 1 by chance: table entries 1 to 3 are 8, 109, 220.
            level.sectors[0].light = 96;
            fixture::PrepareLevel(specials::Archive(level));
            // The version has to be set before G_LoadLevel, which spawns the effects: special 17
            // becomes a flicker under version_1_9 but stays an inert 17 under version_1_2.
            game_version = c.version;
            G_LoadLevel();
            EXPECT_EQ(EffectIn(1), c.effect);
            EXPECT_EQ(sectors[1].special, c.special_after);
            EXPECT_EQ(level_totals.secrets, c.secrets);
            EXPECT_EQ(sectors[1].special_data != nullptr, c.mover);
        }
    });
}

TEST(SectorSpecials, ScrollingWallsAndSkyLines)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = specials::Strip(3);
        level.lines[specials::TopWall(0)].special = 48;
        level.lines[specials::TopWall(1)].special = 85;
        level.lines[specials::BottomWall(1)].special = 48;
        level.lines[specials::BottomWall(2)].special = 271;
        level.lines[specials::BottomWall(2)].tag = 3;
        level.sectors[0].tag = 3;
        level.sectors[2].tag = 3;
        // A start away from 0 shows that special 85 moves the offset from where the level put it,
        // and downwards: 10 - 3 tics = 7.
        level.sides[level.lines[specials::TopWall(1)].front].x_offset = 10;
        specials::Load(level);
        // Specials 48 and 85 both enter the scrolling list, giving three lines, while
        // P_CountScrollLines counts only the two with special 48. Special 271 is in neither
        // number.
        EXPECT_EQ(scrolling_line_count, 3);
        EXPECT_EQ(P_CountScrollLines(), 2);
        for (int t = 0; t < 3; ++t)
            P_TickSpecials();
        auto offset = [](int32_t line) { return sides[lines[line].side_num[0]].texture_offset; };
        EXPECT_EQ(offset(specials::TopWall(0)), 3 * FRACUNIT);
        EXPECT_EQ(offset(specials::TopWall(1)), 7 * FRACUNIT);
        EXPECT_EQ(offset(specials::BottomWall(1)), 3 * FRACUNIT);
        EXPECT_EQ(sides[lines[specials::TopWall(1)].side_num[0]].base_texture_offset, 7 * FRACUNIT);
        const uint32_t sky = 0x80000000u | uint32_t(specials::BottomWall(2));
        EXPECT_EQ(sectors[0].sky_line, sky);
        EXPECT_EQ(sectors[1].sky_line, 0u);
        EXPECT_EQ(sectors[2].sky_line, sky);
    });
}

// 16384 scrolling lines fit; one more stops, counting the lines of
// special 48 (every other one here).
static void SpawnOnScrollingLines(int32_t count)
{
    // Static, because the global lines pointer still refers to this storage after the function
    // returns and the caller reads through it.
    static std::vector<Line> fake(16385);
    for (size_t i = 0; i < fake.size(); ++i)
    {
        fake[i] = {};
        fake[i].special = i % 2 ? 85 : 48;
    }
    lines = fake.data();
    numlines = count;
    // With no sectors the spawn has only the lines to go through, so the fake lines need no level
    // around them.
    numsectors = 0;
    P_SpawnSpecials();
}

TEST(SectorSpecials, SixteenThousandScrollingLinesFit)
{
    fixture::InFreshLevelProcess([&] {
        SpawnOnScrollingLines(16384);
        EXPECT_EQ(scrolling_line_count, 16384);
        EXPECT_EQ(scrolling_lines[16383], &lines[16383]);
    });
}

TEST(SectorSpecialsDeathTest, OneScrollingLineTooMany)
{
    fixture::FreshDeathTests fresh;
    // The limit is on all scrolling lines, but the message counts only special 48. Those are the
    // even indexes 0 to 16384, which makes 8193 of the 16385 lines.
    EXPECT_EXIT(
        {
            fixture::SetArgs({"p", "-nogui"});
            SpawnOnScrollingLines(16385);
        },
        testing::ExitedWithCode(255),
                fixture::Literal("Too many scrolling wall linedefs (8193)! (Vanilla limit is 64)"));
}

TEST(SectorSpecials, DamagingFloors)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *what;
            int16_t special;
            bool suit;
            bool freeze;
            int32_t time;         // level time
            // The index moves on before the table is read: 0 leads to entry 1, and 255 wraps round
            // to entry 0.
            int32_t random_index;  // play index before
            int32_t health_after;
            int32_t draws;  // by the suit's leak; -1: damage draws too
        };
        // Damage falls on level times divisible by 32, so 0, 32 and 64 hurt while 33 and 5 do not.
        // On specials 4 and 16 the suit's draw comes before that test and before the freeze test,
        // which is why the harmless suited cases still cost one draw.
        const Case cases[] = {
            {"5", 5, false, false, 0, 0, 90, -1},
            {"5 between damage tics", 5, false, false, 33, 0, 100, 0},
            {"5 with the suit", 5, true, false, 0, 0, 100, 0},
            {"5 frozen", 5, false, true, 0, 0, 100, 0},
            {"7", 7, false, false, 64, 0, 95, -1},
            {"16", 16, false, false, 0, 0, 80, -1},
            {"4", 4, false, false, 0, 0, 80, -1},
            // Entry 1 is 8: the suit holds.
            {"16 with the suit, draw 8", 16, true, false, 0, 0, 100, 1},
            // Entry 0 is 0: the suit leaks.
            {"16 with the suit, draw 0", 16, true, false, 0, 255, 80, -1},
            {"16 with the suit between damage tics", 16, true, false, 5, 255, 100, 1},
            {"4 with the suit, draw 0", 4, true, false, 32, 255, 80, -1},
            {"16 with the suit, frozen", 16, true, true, 0, 255, 100, 1},
        };
        specials::Load(specials::Strip(2));
        Player *p = &players[0];
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            sectors[0].special = c.special;
            // Health is held both by the player and by the body, and the two have to start out
            // equal.
            p->health = p->mo->health = 100;
            p->powers[PW_IRONFEET] = c.suit ? 100 : 0;
            freeze_mode = c.freeze;
            level_time = c.time;
            play_random_index = c.random_index;
            P_PlayerInSpecialSector(p);
            EXPECT_EQ(p->health, c.health_after);
            if (c.draws >= 0)
            {
                // The mask keeps the difference right across the wrap: from 255 to 0 it gives (0 -
                // 255) & 255 = 1 draw.
                EXPECT_EQ((play_random_index - c.random_index) & 255, c.draws);
            }
        }
        // The last case left the freeze on, so it is cleared for the checks that follow.
        freeze_mode = 0;
        // A suited player on 16 draws every tic.
        p->powers[PW_IRONFEET] = 1000;
        sectors[0].special = 16;
        play_random_index = 0;
        // level_time is itself the loop variable, as the check reads it. Only times 0 and 32 are
        // damage tics here, yet 64 draws are expected, one for each call.
        for (level_time = 0; level_time < 64; ++level_time)
            P_PlayerInSpecialSector(p);
        EXPECT_EQ(play_random_index, 64);
        // Off the floor nothing happens at all.
        p->mo->z = 8 * FRACUNIT;
        play_random_index = 0;
        P_PlayerInSpecialSector(p);
        EXPECT_EQ(play_random_index, 0);
    });
}

TEST(SectorSpecials, TheExitSector)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t health;
            int32_t time;
            bool freeze;
            int32_t health_after;
            bool exits;
        };
        // A hit takes 20, and health of 10 or less ends the level: 30 falls to 10 and exits, 31
        // falls to 11 and does not. The case at time 1 exits unhurt, so the health test is not
        // tied to damage tics. Unlike the other damaging floors, this one also hurts under the
        // freeze.
        const Case cases[] = {
            {30, 0, false, 10, true},  {31, 0, false, 11, false}, {10, 1, false, 10, true},
            {30, 0, true, 10, true},   {50, 31, false, 50, false},
        };
        specials::Load(specials::Strip(2));
        Player *p = &players[0];
        sectors[0].special = 11;
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "health " << c.health << " time " << c.time);
            p->health = p->mo->health = c.health;
            // God mode is on at the start, so the expected loss of health also shows that it is
            // removed before the damage is dealt. The second flag shows that the other cheats are
            // kept.
            p->cheats = CF_GODMODE | CF_NOCLIP;
            level_time = c.time;
            freeze_mode = c.freeze;
            game_action = ga_nothing;
            // Starting from 1 makes the check below meaningful: the exit has to clear the flag
            // itself.
            secret_exit = 1;
            P_PlayerInSpecialSector(p);
            EXPECT_EQ(p->health, c.health_after);
            EXPECT_EQ(p->cheats, CF_NOCLIP) << "god mode is taken away";
            EXPECT_EQ(game_action, c.exits ? ga_completed : ga_nothing);
            if (c.exits)
            {
                EXPECT_EQ(secret_exit, 0);
            }
        }
        freeze_mode = 0;
    });
}

TEST(SectorSpecials, Secrets)
{
    fixture::InFreshLevelProcess([&] {
        // A module that plays nothing and finds a lump for every row but the
        // two named here; the secret's sound depends on what it finds.
        static int32_t missing_rows[2];
        // The lambdas serve as plain function pointers and cannot capture anything; they reach
        // missing_rows only because it is static.
        static SoundModule silent = {
            nullptr,
            0,
            [](int32_t) { return true; },
            [] {},
            [](SfxInfo *sfx) {
                // The distance from the start of sound_table is the sound's row number. A result
                // of -1 reports that no lump was found.
                const int32_t row = int32_t(sfx - sound_table);
                return row == missing_rows[0] || row == missing_rows[1] ? -1 : 1;
            },
            [] {},
            [](int, int, int) {},
            [](SfxInfo *, int, int, int, int) { return 1; },
            [](int) {},
            [](int) { return false; },
            nullptr,
        };
        struct Case
        {
            const char *what;
            int32_t revealed;
            const SoundModule *module;
            // Row 0 fills the unused places. It is neither of the two sounds looked for here, 114
            // and its substitute 93, so {0, 0} leaves both available.
            int32_t missing[2];
            const char *message;
            const char *centre;
            const char *sound;
        };
        const Case cases[] = {
            {"silently", 0, nullptr, {0, 0}, nullptr, nullptr, ""},
            {"as a message", 1, nullptr, {0, 0}, "A secret is revealed!", nullptr, "sound 114\n"},
            {"in the centre", 2, nullptr, {0, 0}, nullptr, "A secret is revealed!", "sound 114\n"},
            {"a module with the secret sound", 1, &silent, {0, 0}, "A secret is revealed!", nullptr, "sound 114\n"},
            {"a module without it", 1, &silent, {114, 0}, "A secret is revealed!", nullptr, "sound 93\n"},
            {"a module with neither", 2, &silent, {114, 93}, nullptr, "A secret is revealed!", ""},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            specials::Load(specials::Strip(2));
            Player *p = &players[0];
            p->message = nullptr;
            p->centre_message = nullptr;
            // A notice shown as a message sets the lock to 1, so it is cleared here to keep one
            // case from affecting the next.
            message_lock = 0;
            sectors[0].special = 9;
            system_variables.gp_revealed_secrets = c.revealed;
            sound_module = c.module;
            missing_rows[0] = c.missing[0];
            missing_rows[1] = c.missing[1];
            // The count is compared with its value just before the call, and it has to rise by one
            // even when the secret is found silently.
            const int32_t found = p->secret_count;
            P_PlayerInSpecialSector(p);
            EXPECT_EQ(p->secret_count, found + 1);
            EXPECT_EQ(sectors[0].special, 0) << "found once";
            EXPECT_EQ(sectors[0].prior_special, 9);
            // EXPECT_STREQ takes null pointers: two nulls are equal, and a null never equals a
            // text, so unwanted notices are caught as well.
            EXPECT_STREQ(p->message, c.message);
            EXPECT_STREQ(p->centre_message, c.centre);
            // The notice is drawn gold wherever it shows.
            ASSERT_NE(text_translations[23], nullptr);
            if (c.message != nullptr)
            {
                EXPECT_EQ(p->message_time, 140);
                EXPECT_EQ(message_lock, 1);
                EXPECT_EQ(p->message_color, text_translations[23]);
            }
            if (c.centre != nullptr)
            {
                EXPECT_EQ(p->centre_message_time, 87);
                EXPECT_EQ(p->centre_message_color, text_translations[23]);
            }
            // The whole record is compared, so an extra sound fails the case just as a missing one
            // does.
            EXPECT_EQ(std::string(recorded_calls), c.sound);
        }
        sound_module = nullptr;
        S_StopAllChannels();
        system_variables.gp_revealed_secrets = 0;
        message_lock = 0;
    });
}

// Four calls give three reports. The repeat in sector 0 is silent, but coming back to it after
// sector 1 reports 99 again, so the memory does not outlast a change of sector.
TEST(SectorSpecials, AnUnknownSpecialIsReportedOncePerSector)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(specials::Strip(2));
        Player *p = &players[0];
        sectors[0].special = 99;
        sectors[1].special = 98;
        testing::internal::CaptureStderr();
        P_PlayerInSpecialSector(p);
        P_PlayerInSpecialSector(p);
        // The check finds the player's sector through the body's subsector, so changing the
        // pointer is enough; the position stays as it was.
        p->mo->subsector = &subsectors[1];
        P_PlayerInSpecialSector(p);
        p->mo->subsector = &subsectors[0];
        P_PlayerInSpecialSector(p);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "P_PlayerInSpecialSector: unknown special 99\n"
                  "P_PlayerInSpecialSector: unknown special 98\n"
                  "P_PlayerInSpecialSector: unknown special 99\n");
    });
}

TEST(SectorSpecials, TheLevelTimerAndTheFuzzPosition)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(specials::Strip(2));
        level_timer = 1;
        // The count runs 3, 2, 1, 0 over three ticks, and the level is completed on the tick that
        // reaches 0.
        level_time_count = 3;
        P_TickSpecials();
        P_TickSpecials();
        EXPECT_EQ(game_action, ga_nothing);
        P_TickSpecials();
        EXPECT_EQ(game_action, ga_completed);
        // The timer is switched off because the steps below go on calling P_TickSpecials.
        level_timer = 0;
        game_action = ga_nothing;

        // The position moves on only when nothing else moved it since the
        // last tic.
        struct Step
        {
            int32_t set;  // -1: leave as it is
            int32_t after;
        };
        // A value set from outside survives one tick unchanged and moves on from the next: 7 stays
        // 7, then gives 8 and 9. The position runs from 0 to 49, so 49 is followed by 0.
        const Step steps[] = {{7, 7}, {-1, 8}, {-1, 9}, {20, 20}, {-1, 21}, {49, 49}, {-1, 0}};
        P_TickSpecials();
        fuzz_position = 0;
        P_TickSpecials();  // now 1, stored
        for (const Step &s : steps)
        {
            if (s.set >= 0)
                fuzz_position = s.set;
            P_TickSpecials();
            EXPECT_EQ(fuzz_position, s.after) << s.set;
        }
    });
}

TEST(SectorSpecials, UseAndTagWarnings)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(specials::Strip(3));
        // A line without a tag searches the untagged sectors and says so
        // on every search.
        Line *line = &lines[specials::TopWall(1)];
        line->tag = 0;
        testing::internal::CaptureStderr();
        // The search begins after the given sector, so -1 covers the level from sector 0, and
        // passing the last result back finds the next match.
        EXPECT_EQ(P_FindSectorFromLineTag(line, -1), 0);
        EXPECT_EQ(P_FindSectorFromLineTag(line, 0), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Count(err, "P_FindSectorFromLineTag: Linedef 3 without tag\n"), 2) << err;
    });
}

// A level with a special of every family: light sectors, a damaging floor
// and a secret, walk-over lines across the strip (a lift, a lowering floor,
// a door, lights, a crusher), scrolling walls, a teleport back to the start
// and switches used on a schedule. The player walks east, is sent back and
// walks again; an imp comes the other way.
static uint64_t RunEverySpecial(int tics)
{
    fixture::LevelData level = specials::Strip(8);
    const int16_t sector_specials[8] = {0, 1, 3, 8, 5, 9, 17, 12};
    for (int i = 0; i < 8; ++i)
    {
        level.sectors[i].special = sector_specials[i];
        // Tags are the room's index plus one, which leaves 0 for untagged. A line tag of 5 below
        // therefore means room 4.
        level.sectors[i].tag = int16_t(i + 1);
        level.sectors[i].light = int16_t(96 + 20 * i);
    }
    // This floor is raised so that the line with special 19 and tag 5 has something to lower.
    level.sectors[4].floor = 16;
    // Room 6 starts closed. The door line with special 2 and tag 7 has to open it before the
    // player can pass through to the rooms beyond.
    level.sectors[6].ceiling = 0;
    struct Special
    {
        int32_t line;
        int16_t special, tag;
    };
    const Special line_specials[] = {
        {specials::RightLine(0), 88, 4},  {specials::RightLine(1), 19, 5}, {specials::RightLine(2), 2, 7},
        {specials::RightLine(3), 12, 6},  {specials::RightLine(4), 17, 8}, {specials::RightLine(5), 73, 2},
        {specials::RightLine(6), 97, 1},  {specials::TopWall(0), 48, 0},   {specials::TopWall(1), 85, 0},
        {specials::BottomWall(0), 63, 1}, {specials::BottomWall(2), 138, 3}, {specials::TopWall(3), 62, 4},
    };
    for (const Special &s : line_specials)
    {
        level.lines[s.line].special = s.special;
        level.lines[s.line].tag = s.tag;
    }
    // These are the three walls used on the schedule below. With a switch texture on them, a use
    // can change the picture, which the hash takes in through the sides' middle textures and the
    // button timers.
    for (int32_t wall : {specials::BottomWall(0), specials::BottomWall(2), specials::TopWall(3)})
        level.sides[level.lines[wall].front].mid = "SW1GRAY";
    level.things = {{64, 64, 0, 1, 7}, {32, 96, 0, 14, 7}, {960, 64, 180, 3001, 7}};
    // The load draws for the light effects: every run starts from the same
    // place in the table.
    M_ClearRandom();
    specials::Load(level);
    system_variables.gp_revealed_secrets = 1;

    // Enough health to outlast the imp and the floor on the way.
    Player *p = &players[0];
    p->health = p->mo->health = 1000;
    // Each pair is a tic and the wall used on it. BottomWall(0) is used again only 20 tics after
    // its use at 400, so a use soon after another is covered too.
    const int32_t uses[][2] = {{50, specials::BottomWall(0)},  {200, specials::BottomWall(2)},
                               {260, specials::TopWall(3)},    {400, specials::BottomWall(0)},
                               {420, specials::BottomWall(0)}, {600, specials::BottomWall(2)},
                               {800, specials::TopWall(3)}};
    for (int t = 0; t < tics; ++t)
    {
        // Setting the momentum anew on every tic keeps the player pushing east whatever friction,
        // walls or the teleport did to it on the tic before.
        p->mo->momentum_x = 3 * FRACUNIT;
        // The use is called directly on the wall's front side, so it does not depend on where the
        // player stands or faces.
        for (const auto &use : uses)
            if (use[0] == t)
                P_UseLineSpecial(p->mo, &lines[use[1]], 0);
        // The player think runs the sector check of the player's sector.
        P_RunTic();
        // Any action requested during the tic is dropped here, so it cannot take effect in the
        // next one and break off the run.
        game_action = ga_nothing;
    }
    system_variables.gp_revealed_secrets = 0;
    message_lock = 0;

    uint64_t hash = 1469598103934665603ull;
    // Each value is XORed in and the result multiplied, wrapping at 64 bits. The order of the
    // values therefore matters, and the loops below have to keep theirs for the pinned number to
    // hold.
    auto mix = [&](int64_t v) {
        hash ^= static_cast<uint64_t>(v);
        hash *= 1099511628211ull;
    };
    // The mover enters only as present or absent. Its address could differ between two equal runs
    // and would spoil the hash.
    for (int32_t i = 0; i < numsectors; ++i)
        for (int64_t v : {int64_t(sectors[i].floor_height), int64_t(sectors[i].ceiling_height),
                          int64_t(sectors[i].light_level), int64_t(sectors[i].special),
                          int64_t(sectors[i].special_data != nullptr)})
            mix(v);
    for (int32_t i = 0; i < numsides; ++i)
        for (int64_t v : {int64_t(sides[i].top_texture), int64_t(sides[i].mid_texture),
                          int64_t(sides[i].bottom_texture), int64_t(sides[i].texture_offset)})
            mix(v);
    for (int32_t i = 0; i < numlines; ++i)
        mix(lines[i].special);
    // Only map objects are taken from the ring. Lights and movers are left out here, since what
    // they do already shows in the sector values above.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != P_MobjThinker)
            continue;
        const MapObject *mo = reinterpret_cast<MapObject *>(th);
        for (int64_t v : {int64_t(mo->type), int64_t(mo->x), int64_t(mo->y), int64_t(mo->z), int64_t(mo->health)})
            mix(v);
    }
    for (int32_t i = 0; i < button_count; ++i)
        mix(buttons[i].timer);
    mix(p->secret_count);
    // The random index shows extra or missing draws even where no object or sector has changed
    // yet.
    mix(play_random_index);
    return hash;
}

TEST(SectorSpecials, ScriptedRunOfEverySpecialReplaysExactly)
{
    fixture::InFreshLevelProcess([&] {
        // 1000 tics reach past the last scheduled use at 800. Running twice in one process shows
        // state that a first run leaves behind; the fixed number further down shows changes that
        // affect both runs alike.
        const uint64_t first = RunEverySpecial(1000);
        const uint64_t second = RunEverySpecial(1000);
        EXPECT_EQ(first, second);
        // Pinned: any change of a mover, light, texture, thing or draw
        // changes it (the level's imp looks, wakes and chases).
        EXPECT_EQ(first, 1443363207435875358ull);
    });
}
