// The second game's finale in process: the presses that complete the text
// and turn to the pictures, tic by tic, the automatic turn of network games
// and demos, and the scroll of the third episode's pictures drawn into a
// frame buffer. The screens through the running program are in
// screens_program_test.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "display/input.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "velmora/flow/lump_directory_fixture.h"
#include "support/screen_test_data.h"
#include "velmora/flow/finale.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/ticker_fixture.h"

namespace {

// Drives the finale's ticker, drawer and event handler directly, without a main loop. A fixture
// loads made-up lumps, sets the game's globals and starts the finale; each test then feeds it
// button bytes one tic at a time and reads back finale.stage, finale.count, the wipe state or
// pixels of the fixture's screen. The game's state is global, so the order matters: the
// constructor clears the network and demo flags, and a test that needs one sets it afterwards.
// Ticks move the count and drawing shows the picture for that count, so the picture tests call
// F_Drawer themselves.
constexpr uint8_t kPause = 129;

struct FinaleFixture
{
    // Declared first, so destroyed last: the guard outlives the screen, and the destructor's body
    // runs before either goes.
    fixture::TickerGuard guard;
    fixture::Screen screen{1};
    // Read before the constructor's body runs, so it holds the value from before F_StartFinale and
    // the test's own changes.
    int32_t wipe_before = wipe_game_state;

    explicit FinaleFixture(int32_t episode = 1)
    {
        fixture::EmptyVelmoraLumpDirectory();
        fixture::WadBuilder pictures(false);
        fixture::AddVelmoraMenuFonts(pictures);
        fixture::AddVelmoraScreenPictures(pictures);
        pictures.Add("TITLE", fixture::LumpData(fixture::VelmoraMainData(), "TITLE"));
        fixture::AddGameData(pictures.lumps());
        fixture::OnlyPlayerOne();
        system_variables.vid_resolution = 1;
        net_game = 0;
        demo_playback = demo_recording = 0;
        paused = 0;
        MenuActive = 0;
        game_mode = mode_registered;
        game_episode = episode;
        // Comes last, so that the finale starts with the lumps, the game mode and the episode
        // already in place.
        F_StartFinale();
    }
    ~FinaleFixture()
    {
        wipe_game_state = wipe_before;
        fixture::EmptyVelmoraLumpDirectory();
    }

    // The buttons stay in player one's command, which is overwritten on each call; the default 0
    // therefore releases whatever the tic before held.
    void Tic(uint8_t buttons = 0)
    {
        players[0].command.buttons = buttons;
        F_Ticker();
    }
    void Tics(int n)
    {
        for (int i = 0; i < n; ++i)
            Tic();
    }
    // What one counted press adds to finale.count: 3 tics a character and 25 more, so a text of
    // 500 characters gives 1525. It reads game_episode, which must still be the fixture's.
    int32_t TextTics() const { return 3 * int32_t(strlen(finale_texts[game_episode - 1])) + 25; }
};

TEST(VelmoraFinaleText, ClosingTextsAreOfTheirLengthAndFitTheScreen)
{
    for (const char *text : finale_texts)
    {
        const size_t length = strlen(text);
        EXPECT_GE(length, 400u) << text;
        EXPECT_LE(length, 700u) << text;
        // 6 pixels at most a glyph from x 20: lines of 48 characters fit.
        size_t line = 0;
        for (const char *p = text; *p != '\0'; ++p)
        {
            // The newline resets the length and is not counted itself. A full line ends at 20 + 48
            // * 6 = 308, inside the 320 columns.
            line = *p == '\n' ? 0 : line + 1;
            EXPECT_LE(line, 48u) << text;
            EXPECT_FALSE(*p >= 'A' && *p <= 'Z') << "lower case: " << text;
        }
    }
}

TEST(VelmoraFinaleText, PressesCompleteTheTextThenTurnToThePicture)
{
    struct Case
    {
        const char *name;
        std::vector<uint8_t> buttons;  // one a tic, after 11 quiet tics
        int32_t stage;
        int32_t count_over_text;  // count - 11 - tics given, in text lengths
    };
    const Case cases[] = {
        {"a press completes the text", {BT_ATTACK}, 0, 1},
        {"held it counts once", {BT_ATTACK, BT_ATTACK, BT_ATTACK}, 0, 1},
        {"the next press turns", {BT_ATTACK, 0, BT_USE}, 1, 2},
        {"fire and use together do both", {BT_ATTACK | BT_USE}, 1, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        FinaleFixture f;
        f.Tics(11);
        for (uint8_t b : c.buttons)
            f.Tic(b);
        EXPECT_EQ(finale.stage, c.stage);
        // A turn made by presses does not reset the count. With a text of 500 characters, one
        // press on the first tic gives 11 + 1 + 1525 = 1537, and fire with use in the same tic
        // gives 11 + 1 + 2 * 1525 = 3062.
        EXPECT_EQ(finale.count, 11 + int32_t(c.buttons.size()) + c.count_over_text * f.TextTics());
    }
}

TEST(VelmoraFinaleText, EarlyPressesAndThePauseCommandAreNotPresses)
{
    FinaleFixture f;
    f.Tics(5);
    // The sixth tic, still too early. Had the press counted, the total below would be 11 +
    // TextTics() instead of 11; the empty tic after it lets the button go.
    f.Tic(BT_ATTACK);
    f.Tic(0);
    f.Tics(4);
    EXPECT_EQ(finale.count, 11) << "no press is looked at in the first 10 tics";
    f.Tic(kPause);
    f.Tic(kPause);
    EXPECT_EQ(finale.count, 11) << "a pause tic does not count";
    EXPECT_EQ(finale.stage, 0);
    f.Tic(BT_USE);
    // The two pause tics added nothing, so this press falls on tic 12 and is the first to count.
    EXPECT_EQ(finale.count, 12 + f.TextTics());
}

TEST(VelmoraFinaleText, TheTurnToThePictureAsksForOneWipe)
{
    FinaleFixture f;
    f.Tics(11);
    f.Tic(BT_ATTACK | BT_USE);
    EXPECT_EQ(wipe_game_state, -1);
    // Puts an ordinary value back, so that a second request in the following tics would show as -1
    // again.
    wipe_game_state = GS_FINALE;
    f.Tics(3);
    EXPECT_EQ(wipe_game_state, GS_FINALE) << "once";
}

TEST(VelmoraFinaleText, NetworkGamesAndDemosTurnByThemselvesWithoutAWipe)
{
    for (int which = 0; which < 3; ++which)
    {
        SCOPED_TRACE(which);
        FinaleFixture f;
        net_game = which == 0;
        demo_recording = which == 1;
        demo_playback = which == 2;
        wipe_game_state = GS_FINALE;
        // The last count at which the text still stands. For 500 characters it is 1750, and the
        // tic that would make it 1751 turns to the picture.
        const int32_t limit = 3 * int32_t(strlen(finale_texts[0])) + 250;
        f.Tics(limit);
        EXPECT_EQ(finale.stage, 0);
        // The press rides on the very tic that turns by itself. The count of 0 checked below shows
        // that it adds no text length here, unlike a turn made by presses.
        f.Tic(BT_ATTACK);
        EXPECT_EQ(finale.stage, 1);
        EXPECT_EQ(finale.count, 0);
        f.Tics(5);
        EXPECT_EQ(wipe_game_state, GS_FINALE) << "no wipe forced";
        net_game = demo_recording = demo_playback = 0;
    }
}

// A raw FINAL1 of 64000 bytes: after 70 tics of the first picture, the
// second slides down a row every 3 tics, 200 rows, 600 tics.
TEST(VelmoraFinalePictures, TheThirdEpisodesPicturesScrollTwoHundredRows)
{
    FinaleFixture f(3);
    // Set after the constructor, which clears it. A turn by presses would leave the count at more
    // than two text lengths, far past the 70 tics at which the scroll begins.
    net_game = 1;  // the picture stage from a count of 0
    f.Tics(3 * int32_t(strlen(finale_texts[2])) + 251);
    ASSERT_EQ(finale.stage, 1);
    ASSERT_EQ(finale.count, 0);
    const uint32_t first = palette_colors[fixture::kVelmoraFinal1Colour];
    const uint32_t second = palette_colors[fixture::kVelmoraFinal2Colour];
    int32_t last_scroll_frame = -1, first_full_frame = -1;
    // One draw for each count, so a frame can be named by finale.count. The bound of 800 lies past
    // the expected 668 and ends the loop if the second picture never fills the screen;
    // first_full_frame then stays -1 and the test fails.
    for (int32_t tic = 0; tic < 800 && first_full_frame < 0; ++tic)
    {
        F_Drawer();
        // The top and bottom rows tell the phases apart: second above first is a scroll under way,
        // second in both is the end. A frame that fits no branch is not recorded.
        if (finale.count < 70)
            EXPECT_EQ(f.screen.At(160, 0), first) << finale.count;
        else if (f.screen.At(160, 199) == first && f.screen.At(160, 0) == second)
            last_scroll_frame = finale.count;
        else if (f.screen.At(160, 199) == second && f.screen.At(160, 0) == second)
            first_full_frame = finale.count;
        f.Tic();
    }
    // Steps at counts 70, 73, ..., 667; from 668 the second picture alone.
    EXPECT_EQ(last_scroll_frame, 667);
    EXPECT_EQ(first_full_frame, 668);
    EXPECT_EQ(finale.scroll_row, 200);
    EXPECT_EQ(finale.scroll_bytes, 64000);
    net_game = 0;
}

TEST(VelmoraFinalePictures, LeavingTheUnderwaterPageRestoresThePalette)
{
    FinaleFixture f(2);
    // Both colours are taken before the page is drawn, because drawing it replaces palette_colors.
    const uint32_t title_colour = palette_colors[fixture::VelmoraTitleIndex(100)];
    const uint32_t page_colour = palette_colors[fixture::kVelmoraUnderwaterColour];
    f.Tics(11);
    f.Tic(BT_ATTACK | BT_USE);
    F_Drawer();
    EXPECT_EQ(finale.underwater, 1);
    EXPECT_NE(f.screen.At(100, 100), page_colour)
        << "drawn in its own palette";
    EXPECT_EQ(f.screen.At(100, 100), palette_colors[0]) << "E2PAL is one colour";
    MenuActive = 1;
    paused = 1;
    F_Drawer();
    EXPECT_EQ(MenuActive, 0) << "the menu is closed";
    EXPECT_EQ(paused, 0) << "the pause lifted";
    InputEvent key = {0, 'a', 0, 0, 0, 0};
    game_state = GS_FINALE;
    EXPECT_EQ(F_TakesEvent(&key), 1);
    EXPECT_EQ(finale.stage, 2);
    // The key only moves the stage on; the palette and the underwater flag are checked after this
    // next draw.
    F_Drawer();
    EXPECT_EQ(finale.underwater, 0);
    EXPECT_EQ(palette_colors[fixture::VelmoraTitleIndex(100)], title_colour);
    EXPECT_EQ(f.screen.At(100, 100), title_colour) << "the title in the game's palette";
    EXPECT_EQ(F_TakesEvent(&key), 0) << "only the underwater page takes keys";
}

// Each text the widget font writes, as "x,y text translation".
std::string widget_texts;
// Stands in for hud_draw_text, a plain function pointer that can carry no state, hence the log at
// namespace scope.
void RecordWidgetText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    widget_texts += std::to_string(x) + "," + std::to_string(y) + " " + text + " " + std::to_string(translation) + "\n";
}

// Over the text and the picture of a played demo: the played tics (those
// left with demo_timerdir) with hundredths at the top right and the bar of
// the played share on the last two rows; a recording's timer shows the
// level time.
TEST(VelmoraFinalePictures, ADemoShowsItsTimerAndBarOverTheTextAndThePicture)
{
    FinaleFixture f(1);
    const SystemVariables saved = system_variables;
    const auto saved_draw = hud_draw_text;
    hud_draw_text = RecordWidgetText;
    system_variables.widget_font = 0;
    system_variables.demo_bar = 1;
    // At 35 tics a second, 70 played tics are 2 seconds and the 210 left are 6. The bar covers 320
    // * 70 / 280 = 80 columns, and the level time of 35 * 61 reads 01:01.
    demo_tics_played = 70;
    demo_tics_total = 280;
    level_time = 35 * 61;
    struct Case
    {
        int stage, playback, recording, timer, timerdir;
        const char *texts;
        int bar;
    } cases[] = {
        {0, 1, 0, 1, 0, "257,10 00:02.00 32\n", 80}, {0, 1, 0, 3, 1, "257,10 00:06.00 32\n", 80},
        {1, 1, 0, 1, 0, "257,10 00:02.00 32\n", 80}, {1, 0, 1, 2, 0, "257,10 01:01.00 32\n", 0},
        {1, 0, 1, 1, 0, "", 0},                       {1, 1, 0, 2, 0, "", 80},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " timer " << c.timer << " dir " << c.timerdir);
        finale.stage = c.stage;
        demo_playback = c.playback;
        demo_recording = c.recording;
        system_variables.demo_timer = c.timer;
        system_variables.demo_timerdir = c.timerdir;
        widget_texts.clear();
        // Wipes out the bar of the case before, so that only what this draw puts down is measured.
        for (uint32_t &pixel : f.screen.pixels)
            pixel = 0xFF102030u;
        F_Drawer();
        EXPECT_EQ(widget_texts, c.texts);
        int length = 0;
        // The bar is white on the last row and black on the one above; its length is the run of
        // columns from the left where both match.
        while (length < 320 && f.screen.At(length, 199) == 0xFFFFFFFFu && f.screen.At(length, 198) == 0xFF000000u)
            ++length;
        EXPECT_EQ(length, c.bar);
    }
    demo_playback = demo_recording = 0;
    demo_tics_played = demo_tics_total = 0;
    level_time = 0;
    // The pointer and the settings are global, so later tests would otherwise write into this log
    // and run with this test's demo options.
    hud_draw_text = saved_draw;
    system_variables = saved;
}

}  // namespace
