/*
 * Follows wall switches from the texture list to the flip back: switch_list is built from the
 * built-in table or a SWITCHES lump, a use flips a texture and may start a mover, and a button
 * counts down to the old texture. Most tests set up one line of the three-room strip by hand, call
 * P_UseLineSpecial and read what it leaves in globals: side textures, buttons, sector movers,
 * game_action and the recorded sounds. Because that state is global, each test has its own
 * process. specials::Load must come before the line is set up, since it loads the level, builds
 * the switch list and clears the recordings.
 */
#include <gtest/gtest.h>

#include <string>

#include "karn/flow/game_actions.h"
#include "karn/flow/sound_control.h"
#include "karn/play/sector_specials.h"
#include "karn/play/specials_fixture.h"
#include "support/recorded_calls.h"

namespace {

// Texture numbers of the fixture: AADUMMY, WALL, SKY1, then the pairs.
constexpr int16_t WALL = 1, SW1GRAY = 3, SW2GRAY = 4, SW1METAL = 5, SW2METAL = 6, SW1EXIT = 7, SW2EXIT = 8;

// The search resumes one character after each match, so overlapping matches would count too; the
// patterns used here cannot overlap themselves.
int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// A slot is in use while its timer is not zero, so this counts the flips back still to come.
// button_count is the size of the list, not the number in use: it is 16 right after a load.
int RunningButtons()
{
    int n = 0;
    for (int32_t i = 0; i < button_count; ++i)
        n += buttons[i].timer != 0;
    return n;
}

// Three rooms; room 2 is tagged 5, room 1 tagged 1. The switch is room 0's
// top wall.
fixture::LevelData SwitchLevel()
{
    // A switch finds its room by tag: 5 leads to room 2 and 1 to room 1, while the 9 used in some
    // cases matches no sector.
    fixture::LevelData level = specials::Strip(3);
    level.sectors[2].tag = 5;
    level.sectors[1].tag = 1;
    return level;
}

Side *FrontSide(const Line *line)
{
    return &sides[line->side_num[0]];
}

}  // namespace

TEST(Switches, TheBuiltInPairsThatTheDataHas)
{
    fixture::InFreshLevelProcess([&] {
        // Capturing starts before the load because P_InitSwitchList runs inside it and prints its
        // warnings there.
        testing::internal::CaptureStderr();
        specials::Load(SwitchLevel());
        const std::string err = testing::internal::GetCapturedStderr();
        // Registered data: the first two editions' rows; in table order
        // the exit, gray and metal pairs are the ones the textures hold.
        ASSERT_EQ(switch_pair_count, 3);
        // A pair takes two entries, SW1 then SW2, and -1 ends the list, so three pairs make seven
        // entries.
        const int32_t expected[] = {SW1EXIT, SW2EXIT, SW1GRAY, SW2GRAY, SW1METAL, SW2METAL, -1};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(switch_list[i], expected[i]) << i;
        EXPECT_NE(err.find("P_InitSwitchList: could not add SW1BRCOM(-1)/SW2BRCOM(-1)\n"), std::string::npos);
        EXPECT_NE(err.find("P_InitSwitchList: could not add SW1WOOD(-1)/SW2WOOD(-1)\n"), std::string::npos);
        EXPECT_EQ(err.find("SW1PANEL"), std::string::npos) << "third-edition rows are not tried";
        // A row that is tried either joins the list or prints one warning, so 26 warnings and 3
        // pairs account for 29 rows.
        EXPECT_EQ(Count(err, "P_InitSwitchList: could not add"), 26);
        EXPECT_EQ(button_count, 16);
    });
}

// SWITCHES is outside input: whole records only, names of at most 8
// characters, no reading past the end.
TEST(Switches, SwitchesLumpRecords)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(SwitchLevel());
        // A record is 20 bytes: the first name in bytes 0 to 8, the second in 9 to 17, then the
        // episode as a 16-bit number, low byte first. The buffer starts zeroed and a name is cut
        // at 9 bytes, so a shorter name ends in zeros while one of nine has no terminator.
        auto record = [](const std::string &off, const std::string &on, int16_t episode) {
            fixture::Bytes b(20, 0);
            memcpy(b.data(), off.data(), std::min<size_t>(off.size(), 9));
            memcpy(b.data() + 9, on.data(), std::min<size_t>(on.size(), 9));
            b[18] = uint8_t(episode & 0xFF);
            b[19] = uint8_t(episode >> 8);
            return b;
        };
        auto join = [](std::initializer_list<fixture::Bytes> parts) {
            fixture::Bytes all;
            for (const fixture::Bytes &p : parts)
                all.insert(all.end(), p.begin(), p.end());
            return all;
        };
        const fixture::Bytes gray = record("SW1GRAY", "SW2GRAY", 1);
        const fixture::Bytes end = record("", "", 0);
        const fixture::Bytes metal = record("SW1METAL", "SW2METAL", 1);
        // Both names are whole and only the episode's high byte is missing, so a reader that took
        // the torn record would wrongly add the metal pair.
        const fixture::Bytes torn_metal(metal.begin(), metal.begin() + 19);
        struct Case
        {
            const char *what;
            fixture::Bytes lump;
            int32_t mode;
            std::vector<int32_t> list;
        };
        // The episode number says which edition a record needs: 2 is dropped under shareware but
        // kept under retail, 3 is dropped under registered but kept under commercial. When no
        // record is kept, the list is just its closing -1. SW1METALX still finds SW1METAL, because
        // the ninth character does not count.
        const Case cases[] = {
            {"shorter than a record", fixture::Bytes(gray.begin(), gray.begin() + 19), mode_registered, {-1}},
            {"one record, no end record", gray, mode_registered, {SW1GRAY, SW2GRAY, -1}},
            {"a record and a torn one", join({gray, torn_metal}), mode_registered, {SW1GRAY, SW2GRAY, -1}},
            {"reading stops at the end record", join({gray, end, metal}), mode_registered,
             {SW1GRAY, SW2GRAY, -1}},
            {"names fill all nine bytes", record("SW1METALX", "SW2METALY", 1), mode_registered,
             {SW1METAL, SW2METAL, -1}},
            {"third edition under registered data", record("SW1GRAY", "SW2GRAY", 3), mode_registered, {-1}},
            {"third edition under commercial data", record("SW1GRAY", "SW2GRAY", 3), mode_commercial,
             {SW1GRAY, SW2GRAY, -1}},
            {"second edition under shareware", record("SW1GRAY", "SW2GRAY", 2), mode_shareware, {-1}},
            {"second edition under retail", record("SW1GRAY", "SW2GRAY", 2), mode_retail, {SW1GRAY, SW2GRAY, -1}},
            {"an unknown texture is skipped", join({record("SW1NONE", "SW2GRAY", 1), gray, end}), mode_registered,
             {SW1GRAY, SW2GRAY, -1}},
        };
        // Static storage keeps the directory object alive after the lambda returns, and serial
        // gives each case its own file, so an archive added earlier is not overwritten.
        static fixture::TempDir dir;
        int serial = 0;
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            fixture::WadBuilder wad(false);
            wad.Add("SWITCHES", c.lump);
            const std::string path = wad.WriteTo(dir.File("switches" + std::to_string(serial++) + ".wad"));
            // Archives pile up from case to case, so the newest SWITCHES lump has to win. The hash
            // table is rebuilt after the archive is added and before the list is read, so that
            // lookups by name take in the new lump.
            ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
            W_BuildHashTable();
            game_mode = c.mode;
            testing::internal::CaptureStderr();
            P_InitSwitchList();
            const std::string err = testing::internal::GetCapturedStderr();
            std::vector<int32_t> list;
            // Copies up to and including the first -1, which is the only thing that stops the
            // loop. The empty() test keeps back() from being called on an empty vector in the
            // first round.
            for (int i = 0; list.empty() || list.back() != -1; ++i)
                list.push_back(switch_list[i]);
            EXPECT_EQ(list, c.list);
            // The division drops the closing -1: three entries give one pair, a lone -1 gives
            // none.
            EXPECT_EQ(switch_pair_count, int32_t(c.list.size() / 2));
            // A pair needs both textures: SW2GRAY exists as number 4, but SW1NONE gives -1, so the
            // whole record is skipped and reading goes on with the next.
            if (std::string(c.what) == "an unknown texture is skipped")
            {
                EXPECT_EQ(err, "P_InitSwitchList: could not add SW1NONE(-1)/SW2GRAY(4)\n");
            }
        }
    });
}

TEST(Switches, UsingLines)
{
    fixture::InFreshLevelProcess([&] {
        enum User
        {
            PLAYER,
            MONSTER
        };
        struct Case
        {
            int16_t special;
            // 1 is the flag of the strip's one-sided walls; 0x21 adds 0x20, the bit that makes a
            // line refuse monsters.
            uint16_t flags;
            int16_t tag;
            User user;
            int32_t side;
            int16_t top, mid, bottom;  // before
            // 1 means the use was accepted, not that anything moved: a switch with tag 9 returns 1
            // and changes nothing. 0 means the use was refused.
            int32_t result;
            int16_t top_after, mid_after, bottom_after;
            int16_t special_after;
            const char *mover;  // in room 2
            // Flips back still pending, one for each texture position that flipped. Here only 63
            // and 138 leave any, and both keep their special.
            int buttons;
            int click_sounds;  // "swtchn"
            int exit_sounds;   // "swtchx"
            int32_t action;
        };
        // The first row, read across: special 103, flags 1, tag 5, used by the player from side 0
        // with SW1GRAY in the middle. It returns 1, the middle becomes SW2GRAY, the special drops
        // to 0, room 2 gets a door of type 3, no button runs, one click sounds and no level exit
        // is asked for. WALL belongs to no pair, so it must come through unchanged.
        const Case cases[] = {
            // One-shot: flips, starts, uses up the special.
            {103, 1, 5, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW2GRAY, WALL, 0, "door 3", 0, 1, 0, ga_nothing},
            // Partners work both ways.
            {103, 1, 5, PLAYER, 0, WALL, SW2GRAY, WALL, 1, WALL, SW1GRAY, WALL, 0, "door 3", 0, 1, 0, ga_nothing},
            // A button keeps its special and registers a flip back.
            {63, 1, 5, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW2GRAY, WALL, 63, "door 0", 1, 1, 0, ga_nothing},
            // Top and bottom both flip: two buttons, one sound.
            {63, 1, 5, PLAYER, 0, SW1GRAY, WALL, SW1METAL, 1, SW2GRAY, WALL, SW2METAL, 63, "door 0", 2, 1, 0,
             ga_nothing},
            // Nothing free to start: the switch and special stay.
            {103, 1, 9, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW1GRAY, WALL, 103, "", 0, 0, 0, ga_nothing},
            {62, 1, 9, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW1GRAY, WALL, 62, "", 0, 0, 0, ga_nothing},
            // The light buttons flip whatever happened.
            {138, 1, 9, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW2GRAY, WALL, 138, "", 1, 1, 0, ga_nothing},
            // The exit switch flips with its own sound, then ends the level.
            {11, 1, 0, PLAYER, 0, WALL, SW1EXIT, WALL, 1, WALL, SW2EXIT, WALL, 0, "", 0, 0, 1, ga_completed},
            {51, 1, 0, PLAYER, 0, WALL, SW1EXIT, WALL, 1, WALL, SW2EXIT, WALL, 0, "", 0, 1, 0, ga_completed},
            // Refused uses.
            {103, 1, 5, PLAYER, 1, WALL, SW1GRAY, WALL, 0, WALL, SW1GRAY, WALL, 103, "", 0, 0, 0, ga_nothing},
            {124, 1, 5, PLAYER, 1, WALL, SW1GRAY, WALL, 1, WALL, SW1GRAY, WALL, 124, "", 0, 0, 0, ga_nothing},
            {103, 1, 5, MONSTER, 0, WALL, SW1GRAY, WALL, 0, WALL, SW1GRAY, WALL, 103, "", 0, 0, 0, ga_nothing},
            {1, 0x21, 5, MONSTER, 0, WALL, SW1GRAY, WALL, 0, WALL, SW1GRAY, WALL, 1, "", 0, 0, 0, ga_nothing},
            // Numbers without a use action: accepted, nothing happens.
            {2, 1, 5, PLAYER, 0, WALL, SW1GRAY, WALL, 1, WALL, SW1GRAY, WALL, 2, "", 0, 0, 0, ga_nothing},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "special " << c.special << " side " << c.side << " user " << c.user
                                            << " mid " << c.mid);
            // Loading afresh for each case undoes the flipped textures, used-up specials and
            // movers of the case before it.
            specials::Load(SwitchLevel());
            Line *line = &lines[specials::TopWall(0)];
            line->special = c.special;
            line->flags = c.flags;
            line->tag = c.tag;
            Side *side = FrontSide(line);
            side->top_texture = c.top;
            side->mid_texture = c.mid;
            side->bottom_texture = c.bottom;
            // Chosen after the load, since the player's object and the imp both have to belong to
            // the level just loaded.
            MapObject *user = c.user == PLAYER ? players[0].mo : motion::Spawn(MT_IMP, 64, 100);
            EXPECT_EQ(P_UseLineSpecial(user, line, c.side), c.result);
            EXPECT_EQ(side->top_texture, c.top_after);
            EXPECT_EQ(side->mid_texture, c.mid_after);
            EXPECT_EQ(side->bottom_texture, c.bottom_after);
            EXPECT_EQ(line->special, c.special_after);
            EXPECT_EQ(specials::MoverIn(2), c.mover);
            EXPECT_EQ(RunningButtons(), c.buttons);
            // The recording holds sound numbers: 23 is swtchn and 24 is swtchx. The newline in the
            // pattern keeps 23 from matching the start of a longer number.
            EXPECT_EQ(Count(recorded_calls, "sound 23\n"), c.click_sounds) << recorded_calls;
            EXPECT_EQ(Count(recorded_calls, "sound 24\n"), c.exit_sounds);
            EXPECT_EQ(game_action, c.action);
            // An exit case leaves ga_completed behind; clearing it keeps the next case's check
            // independent of this one.
            game_action = ga_nothing;
        }
    });
}

TEST(Switches, GruntingLinesOnlyGruntWhenInTheWay)
{
    fixture::InFreshLevelProcess([&] {
        for (int16_t special : {24, 46, 47, 48, 85})
        {
            SCOPED_TRACE(special);
            specials::Load(SwitchLevel());
            // A wall is in the way; the open line between rooms is not.
            Line *wall = &lines[specials::TopWall(0)];
            Line *open = &lines[specials::RightLine(0)];
            wall->special = special;
            open->special = special;
            // The recordings are not cleared between the two uses, so a count that stays at 1
            // shows the open line made no sound. Both uses still return 1.
            EXPECT_EQ(P_UseLineSpecial(players[0].mo, wall, 0), 1);
            EXPECT_EQ(Count(recorded_calls, "sound 34\n"), 1);
            EXPECT_EQ(P_UseLineSpecial(players[0].mo, open, 0), 1);
            EXPECT_EQ(Count(recorded_calls, "sound 34\n"), 1);
            EXPECT_EQ(wall->special, special);
        }
    });
}

TEST(Switches, ButtonsFlipBackAfterASecond)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *what;
            int32_t line;
            int16_t tag;
            bool already_sounding;
            int click_sounds;  // when the button flips back
        };
        // Tag 5 puts the door in room 2, away from the top wall, which has no second side. In the
        // second case tag 1 puts it in room 1, directly behind the line that carries the switch.
        const Case cases[] = {
            {"a wall switch", specials::TopWall(0), 5, false, 1},
            // Its own door still moves behind it: the flip back is silent.
            {"a switch on the door's line", specials::RightLine(0), 1, false, 0},
            {"its sound is already playing", specials::TopWall(0), 5, true, 0},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(c.what);
            specials::Load(SwitchLevel());
            Line *line = &lines[c.line];
            line->special = 63;
            line->tag = c.tag;
            FrontSide(line)->mid_texture = SW1GRAY;
            ASSERT_EQ(P_UseLineSpecial(players[0].mo, line, 0), 1);
            ASSERT_EQ(FrontSide(line)->mid_texture, SW2GRAY);
            // The press's own click has ended; the case may hold the button's
            // origin on a channel with the click once more.
            S_StopAllChannels();
            // The channel gets row 23 and the line's own sound_origin, the same origin a button
            // notes for its line, so the flip back meets its own click already playing.
            if (c.already_sounding)
                sound_channels[0] = SoundChannel{&sound_table[23], &line->sound_origin, 0, 0};
            // Runs t from 1 to 34, which is 34 tics. The 35th is called by itself after the
            // recordings are cleared, so the count below takes in only what the flip back plays.
            for (int t = 1; t < 35; ++t)
                P_TickSpecials();
            EXPECT_EQ(FrontSide(line)->mid_texture, SW2GRAY) << "still on after 34 tics";
            ClearRecordedCalls();
            P_TickSpecials();
            EXPECT_EQ(FrontSide(line)->mid_texture, SW1GRAY);
            EXPECT_EQ(Count(recorded_calls, "sound 23\n"), c.click_sounds);
            EXPECT_EQ(RunningButtons(), 0);
            // Releases the channel filled by hand, whose origin points at a line of this level,
            // before the next case loads another.
            S_StopAllChannels();
        }
    });
}

// Used again while its button runs, a switch whose action works again flips
// at once, but its running button keeps the texture it noted first.
TEST(Switches, UsingARunningButtonAgain)
{
    fixture::InFreshLevelProcess([&] {
        specials::Load(SwitchLevel());
        Line *line = &lines[specials::TopWall(0)];
        line->special = 138;
        line->tag = 5;
        FrontSide(line)->mid_texture = SW1GRAY;
        P_UseLineSpecial(players[0].mo, line, 0);
        for (int t = 0; t < 10; ++t)
            P_TickSpecials();
        // The first use ran 10 of the button's 35 tics. This one turns SW2GRAY back to SW1GRAY and
        // adds no second button, so the count stays at 1.
        P_UseLineSpecial(players[0].mo, line, 0);
        EXPECT_EQ(FrontSide(line)->mid_texture, SW1GRAY);
        EXPECT_EQ(RunningButtons(), 1);
        // A third use leaves SW2GRAY showing, so that the flip back to the noted SW1GRAY can be
        // seen when the timer runs out.
        P_UseLineSpecial(players[0].mo, line, 0);
        EXPECT_EQ(FrontSide(line)->mid_texture, SW2GRAY);
        // 25 more tics, t from 10 to 34, complete the 35 counted from the first use; the later
        // uses did not restart the timer.
        for (int t = 10; t < 35; ++t)
            P_TickSpecials();
        EXPECT_EQ(FrontSide(line)->mid_texture, SW1GRAY) << "put back 35 tics after the first use";
        EXPECT_EQ(RunningButtons(), 0);
        // The strip gives its sectors light 160, so 255 shows that the special itself worked on
        // room 2.
        EXPECT_EQ(sectors[2].light_level, 255);
    });
}

// More buttons than slots: the list doubles and keeps every one.
TEST(Switches, TheButtonListGrows)
{
    fixture::InFreshLevelProcess([&] {
        // Eight rooms give 3 * 8 + 1 = 25 lines, enough for 20 different buttons; the three-room
        // strip has only 10.
        specials::Load(specials::Strip(8));
        ASSERT_EQ(button_count, 16);
        // The 17th button finds all 16 slots taken and makes the list grow. Timers run from 5 to
        // 24, so each slot can be told apart.
        for (int32_t i = 0; i < 20; ++i)
            P_AddButton(&lines[i], SWITCH_MIDDLE, SW1GRAY, 5 + i);
        P_AddButton(&lines[3], SWITCH_MIDDLE, SW2GRAY, 99);
        EXPECT_EQ(button_count, 32);
        EXPECT_EQ(RunningButtons(), 20);
        EXPECT_EQ(buttons[3].timer, 8) << "the same line and position is not added twice";
        EXPECT_EQ(buttons[19].line, &lines[19]);
        EXPECT_EQ(buttons[19].sound_origin, &lines[19].sound_origin);
    });
}

// Monsters may open plain manual doors; a locked one lets them through to
// the door code, which does nothing for them; a secret line refuses them.
TEST(Switches, MonstersAndManualDoors)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int16_t special;
            uint16_t flags;
            int32_t result;
            const char *door;  // in room 1, behind the line
            int16_t special_after;
        };
        // Result and door come apart in the second row: 32 returns 1, yet room 1 gets no mover.
        // The third row is the first with 0x20 added, and that bit alone turns the result from 1
        // to 0.
        const Case cases[] = {
            {1, 4, 1, "door 0", 1},
            {32, 4, 1, "", 32},
            {1, 4 | 0x20, 0, "", 1},
            {31, 4, 0, "", 31},
        };
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "special " << c.special << " flags " << c.flags);
            specials::Load(SwitchLevel());
            // The line keeps tag 0 while room 1 has tag 1, so the door must be found through the
            // line's back side, not by tag.
            Line *line = &lines[specials::RightLine(0)];
            line->special = c.special;
            line->flags = c.flags;
            MapObject *imp = motion::Spawn(MT_IMP, 100, 64);
            EXPECT_EQ(P_UseLineSpecial(imp, line, 0), c.result);
            EXPECT_EQ(specials::MoverIn(1), c.door);
            EXPECT_EQ(line->special, c.special_after);
        }
    });
}
