// The second game's intermission in process: its numbers drawn into a frame
// buffer from fixture glyphs of one colour each, its phases tic by tic with
// the presses that cut them short, the deathmatch winners and the level
// names. The whole screens through the running program are in
// level_flow_program_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "velmora/flow/lump_directory_fixture.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/intermission.h"
#include "velmora/flow/ticker_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/standin_hooks.h"

namespace {

// Half of a 12-pixel number cell, so a centred digit has three free pixels on either side; the
// expected columns in the tables below rest on this width.
constexpr int kGlyphWidth = 6;
// Must differ from the palette colours 33 to 90, or NoGlyph would take an untouched pixel for a
// glyph.
constexpr uint32_t kBackground = 0xFF102030u;

// The big font's glyph of character c is 6 x 12 of palette index c, so a
// drawn digit tells itself by its colour.
std::vector<fixture::Lump> GlyphLumps()
{
    std::vector<fixture::Lump> lumps = {{"FONTB_S", {}}};
    // '!' (33) becomes FONTB01, '0' (48) FONTB16 and 'Z' (90) FONTB58. NoGlyph goes through the
    // same range, so the two loops must change together.
    for (int c = 33; c <= 90; ++c)
    {
        char name[9];
        snprintf(name, sizeof(name), "FONTB%02d", c - 32);
        lumps.push_back({name, fixture::SolidPicture(kGlyphWidth, 12, uint8_t(c))});
    }
    lumps.push_back({"FONTB_E", {}});
    lumps.push_back({"FONTA_S", {}});
    lumps.push_back({"FONTA01", fixture::SolidPicture(4, 7, 1)});
    lumps.push_back({"FONTA_E", {}});
    return lumps;
}

// A one-player registered game that has just finished E1M1 and goes on to E1M2. The constructor
// sets only globals: a test changes what it needs and then calls IN_Start itself, since the kind,
// the times and the totals are worked out there. Members are built in the order written and
// destroyed in reverse after the destructor's body, so the guard goes last.
struct IntermissionFixture
{
    fixture::TickerGuard guard;
    fixture::Screen screen{1, 0, kBackground};
    fixture::CallRecorder calls;

    IntermissionFixture()
    {
        fixture::EmptyVelmoraLumpDirectory();
        fixture::WadBuilder pictures(false);
        fixture::AddVelmoraScreenPictures(pictures);
        std::vector<fixture::Lump> lumps = GlyphLumps();
        for (const fixture::Lump &l : pictures.lumps())
            lumps.push_back(l);
        fixture::AddGameData(lumps);
        fixture::OnlyPlayerOne();
        net_game = 0;
        deathmatch_mode = 0;
        demo_playback = demo_recording = 0;
        game_mode = mode_registered;
        game_episode = 1;
        game_map = 2;
        previous_map = 1;
        episode_end = 0;
        // Times count in tics, 35 to the second: 75 seconds are 1:15, and the 3725 below are 3600
        // + 120 + 5.
        level_time = 35 * 75;  // 1:15
        total_level_time = 35 * 3725;  // 1:02:05
    }
    ~IntermissionFixture()
    {
        // A test that runs the intermission to its end has already cleared the flag; only one that
        // leaves it midway is stopped here.
        if (intermission.active)
            IN_Stop();
        // Leaving the intermission sets GA_WORLDDONE or GA_VICTORY, which must not reach the next
        // test.
        game_action = 0;
        fixture::EmptyVelmoraLumpDirectory();
    }

    // The colour drawn at a frame pixel, as the palette index of a glyph.
    uint32_t Glyph(int c) const { return palette_colors[c]; }
    uint32_t At(int x, int y) { return screen.At(x, y); }
    // No glyph there: the background, or a glyph's drop shadow on it.
    bool NoGlyph(uint32_t pixel) const
    {
        for (int c = 33; c <= 90; ++c)
            if (pixel == Glyph(c))
                return false;
        return true;
    }

    // One tic with these buttons down for player 1. Tics in a row with a button down count as one
    // press, so a second press needs a tic without it in between.
    void Tic(uint8_t buttons = 0)
    {
        players[0].command.buttons = buttons;
        IN_Ticker();
    }
    void Tics(int n)
    {
        for (int i = 0; i < n; ++i)
            Tic();
    }
};

// ---------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------

struct Shown
{
    int x;  // the glyph's left column
    char c;
};

TEST(VelmoraIntermissionNumbers, DigitsSitCentredInTwelvePixelCells)
{
    struct Case
    {
        // The number of 12-pixel cells. A value too big for them shows as nines (1000 in three as
        // 999, 42 in one as 9), and a single digit in two cells gets a leading 0 at the first
        // cell's left edge.
        int32_t value, digits;
        std::vector<Shown> glyphs;
    };
    // Cells from x 100: a 6-wide digit centred in a cell starts 3 in.
    const Case cases[] = {
        {5, 3, {{127, '5'}}},
        {42, 3, {{115, '4'}, {127, '2'}}},
        {123, 3, {{103, '1'}, {115, '2'}, {127, '3'}}},
        {105, 3, {{103, '1'}, {112, '0'}, {127, '5'}}},  // the inner 0 not centred
        {1000, 3, {{103, '9'}, {115, '9'}, {127, '9'}}},
        {-5, 3, {{115, '-'}, {127, '5'}}},
        {-150, 3, {{103, '-'}, {115, '9'}, {127, '9'}}},  // capped at minus 99
        {7, 2, {{100, '0'}, {115, '7'}}},
        {42, 1, {{103, '9'}}},
        {0, 3, {{127, '0'}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.digits));
        IntermissionFixture f;
        // The intermission is not started here, so the test caches the pictures itself and
        // releases them at the end of each case.
        IN_LoadUnloadPics(IN_CachePic);
        IN_DrawNumber(c.value, 100, 50, c.digits);
        // The character expected in each frame column, -1 for none. For 42 in three cells the
        // cells start at 100, 112 and 124: the first stays empty, '4' fills 115 to 120 and '2' 127
        // to 132.
        std::vector<int> expected(200, -1);
        for (const Shown &g : c.glyphs)
            for (int x = g.x; x < g.x + kGlyphWidth; ++x)
                expected[size_t(x)] = g.c;
        // The three cells end at column 135; the margin on both sides catches a digit drawn
        // outside them.
        for (int x = 90; x < 140; ++x)
        {
            // The third row of glyphs drawn from y 50, which are 12 high.
            const uint32_t pixel = f.At(x, 52);
            if (expected[size_t(x)] < 0)
                EXPECT_TRUE(f.NoGlyph(pixel)) << "x " << x;
            else
                EXPECT_EQ(pixel, f.Glyph(expected[size_t(x)])) << "x " << x << " " << char(expected[size_t(x)]);
        }
        IN_LoadUnloadPics(IN_ReleasePic);
    }
}

TEST(VelmoraIntermissionNumbers, TimesStandAtFixedColumns)
{
    // Hours, minutes and seconds are two-cell numbers from x 155, 189 and 223, so 5 seconds put
    // '0' at 223 and '5' at 238, while the '3' of 30 is centred at 226. Zero hours drop out with
    // their colon; zero minutes drop out too, but the colon before the seconds stays.
    struct Case
    {
        int32_t h, m, s;
        std::vector<Shown> glyphs;
    };
    const Case cases[] = {
        {1, 2, 5, {{155, '0'}, {170, '1'}, {181, ':'}, {189, '0'}, {204, '2'}, {215, ':'}, {223, '0'}, {238, '5'}}},
        {0, 12, 30, {{192, '1'}, {204, '2'}, {215, ':'}, {226, '3'}, {238, '0'}}},
        {0, 7, 9, {{204, '7'}, {215, ':'}, {223, '0'}, {238, '9'}}},
        {0, 0, 41, {{215, ':'}, {226, '4'}, {238, '1'}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + ":" + std::to_string(c.s));
        IntermissionFixture f;
        IN_Start();
        IN_DrawTime(50, c.h, c.m, c.s);
        std::vector<int> expected(320, -1);
        for (const Shown &g : c.glyphs)
            for (int x = g.x; x < g.x + kGlyphWidth; ++x)
                expected[size_t(x)] = g.c;
        for (int x = 150; x < 250; ++x)
        {
            const uint32_t pixel = f.At(x, 52);
            if (expected[size_t(x)] < 0)
                EXPECT_TRUE(f.NoGlyph(pixel)) << "x " << x;
            else
                EXPECT_EQ(pixel, f.Glyph(expected[size_t(x)])) << "x " << x << " " << char(expected[size_t(x)]);
        }
    }
}

TEST(VelmoraIntermissionNumbers, BigTextAdvancesByTheGlyphLessOneAndEightForABlank)
{
    IntermissionFixture f;
    IN_Start();
    IN_DrawBigText("A B", 10, 50);
    // A at 10..15, the blank 8 wide from 15, B at 23..28.
    EXPECT_EQ(f.At(10, 52), f.Glyph('A'));
    EXPECT_EQ(f.At(14, 52), f.Glyph('A'));
    EXPECT_EQ(f.At(23, 52), f.Glyph('B'));
    EXPECT_EQ(f.At(28, 52), f.Glyph('B'));
    EXPECT_EQ(f.At(31, 52), kBackground) << "past B and its shadow";
}

// ---------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------

TEST(VelmoraIntermissionNames, TheTitleWithoutItsPrefix)
{
    struct Case
    {
        // IN_LevelName takes only the map and reads the episode from game_episode, so each case
        // sets that global first. An episode or map without a name gives an empty string, not
        // null.
        int32_t episode, map;
        const char *title;
    };
    const Case cases[] = {
        {1, 1, "THE DOCKS"},  {1, 8, "HELL'S MAW"},         {3, 9, "THE AQUIFER"}, {5, 5, "HYDRATYR"},
        {6, 1, ""},           {6, 4, ""},                   {7, 1, ""},            {2, 0, ""},
    };
    fixture::TickerGuard guard;
    for (const Case &c : cases)
    {
        game_episode = c.episode;
        EXPECT_STREQ(IN_LevelName(c.map), c.title) << c.episode << " " << c.map;
    }
}

// ---------------------------------------------------------------------
// Phases
// ---------------------------------------------------------------------

TEST(VelmoraIntermissionPhases, StatisticsThenTheFinishedLevelThenTheNextOne)
{
    IntermissionFixture f;
    IN_Start();
    // The state stays -1 until the first tic, which enters the statistics as state 0.
    EXPECT_EQ(intermission.state, -1);
    EXPECT_EQ(intermission.kind, 0);
    EXPECT_EQ(intermission.minutes, 1);
    EXPECT_EQ(intermission.seconds, 15);
    EXPECT_EQ(intermission.total_hours, 1);
    EXPECT_EQ(intermission.total_minutes, 2);
    EXPECT_EQ(intermission.total_seconds, 5);
    f.Tic();
    EXPECT_EQ(intermission.state, 0);
    // The phase lasts through 300 further tics and the next one moves on; the finished level's
    // phase below does the same with 200.
    f.Tics(300);
    EXPECT_EQ(intermission.state, 0) << "300 tics of statistics";
    f.Tic();
    EXPECT_EQ(intermission.state, 1);
    f.Tics(200);
    EXPECT_EQ(intermission.state, 1);
    f.Tic();
    EXPECT_EQ(intermission.state, 2);
    f.Tics(5000);
    EXPECT_EQ(intermission.state, 2) << "the next level waits for a press";
    EXPECT_EQ(game_action, 0);
    // Without a press state 2 would never end here. The press leads to state 3, a wait of ten
    // tics, and only its last tic clears the active flag and sets the game action.
    f.Tic(BT_USE);
    EXPECT_EQ(intermission.state, 3);
    f.Tics(9);
    EXPECT_EQ(intermission.active, 1);
    f.Tic();
    EXPECT_EQ(intermission.active, 0) << "ten tics of waiting";
    EXPECT_EQ(game_action, GA_WORLDDONE);
}

TEST(VelmoraIntermissionPhases, PressesCutThePhasesShort)
{
    struct Case
    {
        const char *name;
        int32_t episode, final_level;
        // A press (1) or a tic without (0), in order.
        std::vector<int> presses;
        // A state of -2 is the table's own mark for an intermission that has ended; its time is
        // then not compared.
        int32_t state, time, action;  // after them
    };
    // The time is 1 after the first tic, and a press that completes the table sets it to 150. In
    // "then the map" it runs 1, 150, 151, 152, and the second press goes from state 0 straight to
    // 2, passing over the finished level's phase.
    const Case cases[] = {
        // The first press in the first 150 tics only completes the table.
        {"complete", 1, 0, {0, 0, 1}, 0, 150, 0},
        {"held counts once", 1, 0, {0, 1, 1, 1, 1}, 0, 153, 0},
        {"then the map", 1, 0, {0, 1, 0, 1}, 2, 152, 0},
        {"then leaving", 1, 0, {0, 1, 0, 1, 0, 1}, 3, 154, 0},
        // After the episode's last level: victory at the second press.
        {"final", 2, 1, {0, 1, 0, 1}, -2, 0, GA_VICTORY},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        IntermissionFixture f;
        game_episode = c.episode;
        episode_end = c.final_level;
        // Comes after the episode and the final-level flag are set, so that the intermission
        // starts with the case's values.
        IN_Start();
        for (int press : c.presses)
            f.Tic(press ? BT_ATTACK : 0);
        EXPECT_EQ(game_action, c.action);
        if (c.state == -2)
        {
            EXPECT_EQ(intermission.active, 0);
            continue;
        }
        EXPECT_EQ(intermission.state, c.state);
        EXPECT_EQ(intermission.time, c.time);
    }
}

TEST(VelmoraIntermissionPhases, APressPlaysTheDoorSoundOnlyWhenItMovesOn)
{
    IntermissionFixture f;
    IN_Start();
    f.Tic();
    f.Tic(BT_USE);
    EXPECT_TRUE(f.calls.sounds.empty()) << "completing the table is silent";
    // Lets go of the button; without this tic the next BT_USE would be the same press still held
    // and no sound would play.
    f.Tic();
    f.Tic(BT_USE);
    ASSERT_EQ(f.calls.sounds.size(), 1u);
    EXPECT_EQ(f.calls.sounds[0].sound, sfx_dorcls);
    EXPECT_EQ(f.calls.sounds[0].origin, nullptr);
}

TEST(VelmoraIntermissionPhases, LateEpisodesWithoutTheirMapsWaitLongerThenLeave)
{
    IntermissionFixture f;
    game_mode = mode_retail;
    game_episode = 4;
    game_map = 3;
    previous_map = 2;
    IN_Start();
    EXPECT_EQ(intermission.custom_maps, 0) << "the fixture has no MAPE4 and MAPE5";
    f.Tic();
    // The first tic has already entered state 0, so these are the whole 1200 of the longer wait,
    // against 300 in the other episodes.
    f.Tics(1200);
    EXPECT_EQ(intermission.state, 0) << "1200 tics of statistics";
    f.Tic();
    EXPECT_EQ(intermission.state, 3) << "no map to show";
    f.Tics(9);
    EXPECT_EQ(intermission.active, 1);
    f.Tic();
    EXPECT_EQ(game_action, GA_WORLDDONE);
}

TEST(VelmoraIntermissionPhases, LateEpisodesWithoutTheirMapsNameTheNextLevelUnderTheTimes)
{
    struct Case
    {
        int32_t mode, episode;
        int time_row, total_row;
        bool next_name;
    };
    const Case cases[] = {
        {mode_retail, 4, 120, 140, true},
        {mode_retail, 5, 120, 140, true},
        {mode_registered, 3, 150, 170, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.episode);
        IntermissionFixture f;
        game_mode = c.mode;
        game_episode = c.episode;
        game_map = 3;
        previous_map = 2;
        IN_Start();
        // Past the 150 to which a press would set the time, so the table is complete, and still
        // well inside the statistics phase.
        f.Tics(151);
        IN_Drawer();
        EXPECT_EQ(f.At(86, c.time_row + 2), f.Glyph('T')) << "TIME";
        EXPECT_EQ(f.At(86, c.total_row + 2), f.Glyph('T')) << "TOTAL";
        const uint32_t flat = palette_colors[fixture::kVelmoraStatsFlatColour];
        // The third row of the usual TIME line at y 150. With the times moved up to 120 and 140,
        // the lower one ends at row 151 and leaves the bare flat here.
        EXPECT_EQ(f.At(86, 152) == flat, c.next_name) << "the times moved up";
        if (c.next_name)
        {
            // Row 170 has nothing else then: the name, centred.
            int name = 0;
            // The flat is ruled out separately, because NoGlyph knows only the glyph colours and
            // the flat's own palette index may be one of them. With glyphs 6 wide, a count above
            // 20 needs at least four letters.
            for (int x = 0; x < 320; ++x)
                name += !f.NoGlyph(f.At(x, 172)) && f.At(x, 172) != flat;
            EXPECT_GT(name, 20) << "the next level's name at y 170";
        }
    }
}

TEST(VelmoraIntermissionPhases, TheFinalIntermissionEndsWithTheStatistics)
{
    IntermissionFixture f;
    episode_end = 1;
    game_map = 8;
    previous_map = 8;
    IN_Start();
    // One tic to enter the statistics and their 300. The next tic ends the intermission at once,
    // with neither map phases nor the ten tics of waiting.
    f.Tics(301);
    EXPECT_EQ(intermission.active, 1);
    f.Tic();
    EXPECT_EQ(intermission.active, 0);
    EXPECT_EQ(game_action, GA_VICTORY);
}

TEST(VelmoraIntermissionPhases, NothingIsDrawnBeforeTheFirstTic)
{
    IntermissionFixture f;
    IN_Start();
    IN_Drawer();
    // ASSERT stops at the first wrong pixel instead of reporting the whole frame.
    for (uint32_t pixel : f.screen.pixels)
        ASSERT_EQ(pixel, kBackground);
    f.Tic();
    IN_Drawer();
    EXPECT_EQ(f.At(0, 0), palette_colors[fixture::kVelmoraStatsFlatColour]) << "the statistics' flat";
}

// Each text the widget font writes, as "x,y text translation".
std::string widget_texts;
void RecordWidgetText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    widget_texts += std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(translation) + "\n";
}

// Over every phase of a played demo: the level time with hundredths at the
// top right (demo_timer 1) and the bar of the demo's played share (demo_bar)
// on the last two rows; nothing of them outside a demo.
TEST(VelmoraIntermissionPhases, APlayedDemoShowsItsTimerAndBar)
{
    IntermissionFixture f;
    // The fixture restores neither the settings nor the text hook nor the demo's tic counts, so
    // the test puts them back itself at its end.
    const SystemVariables saved = system_variables;
    const auto saved_draw = hud_draw_text;
    hud_draw_text = RecordWidgetText;
    system_variables.demo_timer = 1;
    system_variables.demo_bar = 1;
    system_variables.widget_font = 1;
    IN_Start();
    f.Tic();
    // Half of the demo is played, so the bar fills 160 of the 320 columns: 159 is its last white
    // one, in row 199 under a black row 198.
    demo_tics_played = 175;
    demo_tics_total = 350;
    for (int phase = 0; phase < 3; ++phase)
    {
        SCOPED_TRACE(phase);
        ASSERT_EQ(intermission.state, phase);
        widget_texts.clear();
        demo_playback = 1;
        IN_Drawer();
        // The level time of 2625 tics divided by 35 is 75 seconds, with no hundredths left over.
        EXPECT_EQ(widget_texts, "272,10 01:15.00 32\n");
        EXPECT_EQ(f.At(159, 198), 0xFF000000u);
        EXPECT_EQ(f.At(159, 199), 0xFFFFFFFFu);
        EXPECT_NE(f.At(160, 199), 0xFFFFFFFFu);
        demo_playback = 0;
        widget_texts.clear();
        IN_Drawer();
        EXPECT_EQ(widget_texts, "");
        EXPECT_NE(f.At(0, 199), 0xFFFFFFFFu);
        // Runs the current phase out and one tic into the next: 301 for the statistics, 201 for
        // the finished level. After the last round state 2 simply stays.
        f.Tics(phase == 0 ? 301 : 201);
    }
    demo_tics_played = demo_tics_total = 0;
    hud_draw_text = saved_draw;
    system_variables = saved;
}

TEST(VelmoraIntermissionPhases, AnOpenMenuHoldsTheIntermissionBeforeItsFirstTic)
{
    IntermissionFixture f;
    IN_Start();
    // RunTicAsIs runs a tic of the whole game instead of IN_Ticker alone, so the game state must
    // say that an intermission is on.
    game_state = GS_INTERMISSION;
    MenuActive = 1;
    fixture::RunTicAsIs();
    fixture::RunTicAsIs();
    EXPECT_EQ(intermission.state, -1);
    MenuActive = 0;
    fixture::RunTicAsIs();
    EXPECT_EQ(intermission.state, 0);
}

// ---------------------------------------------------------------------
// Deathmatch
// ---------------------------------------------------------------------

TEST(VelmoraIntermissionDeathmatch, TheHighestTotalsWinUnlessEveryoneTies)
{
    struct Case
    {
        const char *name;
        std::vector<int> present;  // slots in the game
        int frags[4][4];
        int totals[4];
        // One bit for each slot: 1 is slot 0, 3 is slots 0 and 1, 8 is slot 3. In "negative total"
        // the three slots at 0 beat -150 and give 2 + 4 + 8 = 14; three winners are not as many as
        // the two players present, so it is no tie.
        uint32_t winners;
    };
    const Case cases[] = {
        {"one leads", {0, 1}, {{0, 3}, {1, 0}}, {3, 1, 0, 0}, 1u},
        {"two share the lead", {0, 1, 2}, {{0, 2}, {2, 0}, {0, 1}}, {2, 2, 1, 0}, 3u},
        {"all tie", {0, 1}, {{0, 2}, {2, 0}}, {2, 2, 0, 0}, 0u},
        // Every present player below zero: the absent slot's 0 is best.
        {"absent slot wins", {0, 1, 2}, {{-1}, {0, -2}, {0, 0, -1}}, {-1, -2, -1, 0}, 8u},
        // As many absent winners as players present count as a tie.
        {"absent slots tie", {0, 1}, {{-1, 0}, {0, -2}}, {-1, -2, 0, 0}, 0u},
        {"negative total", {0, 1}, {{-150, 0}, {0, 0}}, {-150, 0, 0, 0}, 14u},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        IntermissionFixture f;
        net_game = 1;
        deathmatch_mode = 1;
        for (int i = 0; i < 4; ++i)
        {
            // Clears the slot and writes the whole frag row even for absent players, since their
            // totals are compared too. A total is the plain sum of the row, the player's own
            // column included.
            player_in_game[i] = 0;
            for (int j = 0; j < 4; ++j)
                players[i].frags[j] = c.frags[i][j];
        }
        for (int i : c.present)
            player_in_game[i] = 1;
        IN_Start();
        EXPECT_EQ(intermission.kind, 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(intermission.total_frags[i], c.totals[i]) << i;
        EXPECT_EQ(intermission.winners, c.winners);
        IN_Stop();
    }
}

TEST(VelmoraIntermissionDeathmatch, ANegativeTotalShowsAsMinusNinetyNine)
{
    IntermissionFixture f;
    net_game = 1;
    deathmatch_mode = 1;
    player_in_game[1] = 1;
    players[0].frags[0] = -150;
    IN_Start();
    f.Tics(20);
    ASSERT_EQ(intermission.state, 0);
    ASSERT_EQ(intermission.time, 20);
    IN_Drawer();
    // Player 1's row at y 55, its total from x 263: minus, 9, 9 (winners
    // blink only while time AND 16 is set; at 20 it is, but player 1 is no
    // winner).
    EXPECT_EQ(f.At(267, 67), f.Glyph('-'));
    EXPECT_EQ(f.At(279, 67), f.Glyph('9'));
    EXPECT_EQ(f.At(291, 67), f.Glyph('9'));
}

TEST(VelmoraIntermissionCooperative, PercentagesOfTheLevelTotals)
{
    IntermissionFixture f;
    // A net game with deathmatch_mode left at 0 by the fixture is cooperative, kind 1.
    net_game = 1;
    player_in_game[1] = 1;
    total_kills = 8;
    total_items = 0;
    total_secrets = 3;
    players[0].kills = 6;
    players[0].secrets = 1;
    players[1].kills = 2;
    players[1].secrets = 3;
    IN_Start();
    EXPECT_EQ(intermission.kind, 1);
    // 6 of 8 kills are 75 percent; 1 of 3 secrets is 33, the fraction cut off. A level total of 0
    // gives 0.
    EXPECT_EQ(intermission.kill_percent[0], 75);
    EXPECT_EQ(intermission.kill_percent[1], 25);
    EXPECT_EQ(intermission.bonus_percent[0], 0) << "no items in the level";
    EXPECT_EQ(intermission.secret_percent[0], 33);
    EXPECT_EQ(intermission.secret_percent[1], 100);
}

}  // namespace
