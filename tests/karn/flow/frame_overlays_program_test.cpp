// End to end on a virtual display: what the first game's frame display draws
// over the level, read off the program's screenshots. The data's small font
// is solid blocks, one palette colour per character, so that a text's place,
// glyphs and colour translation show pixel for pixel. The runs are at
// vid_resolution 2: a virtual pixel is a 2 x 2 block of the 640 x 400
// screenshot, a screen pixel is one pixel of it.
#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <string>
#include <vector>

#include "display/colour_helpers.h"
#include "karn/flow/level_names.h"
#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

constexpr int kScale = 2;  // vid_resolution of the runs
constexpr int kNoTranslation = -1;

struct Expect
{
    fixture::Bytes playpal;
    explicit Expect(const fixture::WadBuilder &data) : playpal(fixture::LumpData(data, "PLAYPAL")) {}

    // The colour a palette index shows as through text translation n.
    uint32_t Colour(int index, int translation) const
    {
        if (translation != kNoTranslation)
            index = V_TranslateColorHSV(playpal.data(), translation, index, 1);
        return fixture::ShownColour(fixture::PaletteColour(playpal, index));
    }
};

// Where each glyph of a text lies in the small font: characters outside
// "!".."_" (after upper case) advance 4 columns and draw nothing.
struct Glyph
{
    int x, width, character;
};
std::vector<Glyph> Layout(const std::string &text, int x)
{
    std::vector<Glyph> out;
    for (unsigned char ch : text)
    {
        const int c = toupper(ch);
        if (c < 33 || c > 95)
        {
            x += 4;
            continue;
        }
        out.push_back({x, fixture::SmallFontGlyphWidth(c), c});
        x += fixture::SmallFontGlyphWidth(c);
    }
    return out;
}
int TextWidth(const std::string &text)
{
    int width = 0;
    for (unsigned char ch : text)
        width += (toupper(ch) < 33 || toupper(ch) > 95) ? 4 : fixture::SmallFontGlyphWidth(toupper(ch));
    return width;
}

// Virtual pixel (x, y) of the shot differs from the colour: the first such
// pixel is written into `first`.
int VirtualPixelDiffers(const fixture::Image &shot, int x, int y, uint32_t want, std::string *first)
{
    int count = 0;
    for (int dx = 0; dx < kScale; ++dx)
        for (int dy = 0; dy < kScale; ++dy)
        {
            const int sx = x * kScale + dx, sy = y * kScale + dy;
            if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height)
                return 1;
            const uint32_t got = shot.At(sx, sy);
            if (got != want)
            {
                if (first->empty())
                {
                    char line[96];
                    snprintf(line, sizeof(line), "virtual %d,%d got %06X want %06X", x, y, got, want);
                    *first = line;
                }
                ++count;
            }
        }
    return count;
}

// Every pixel of every glyph of the text at virtual (x, y) in translation n;
// returns the differing pixels, the first described in `first`.
int TextDiffers(const fixture::Image &shot, const Expect &e, const std::string &text, int x, int y,
                int translation, std::string *first)
{
    int count = 0;
    for (const Glyph &g : Layout(text, x))
        for (int c = 0; c < g.width; ++c)
            for (int r = 0; r < 7; ++r)
                count += VirtualPixelDiffers(shot, g.x + c, y + r,
                                             e.Colour(fixture::ScreenTestGlyphColour(g.character), translation), first);
    return count;
}

#define EXPECT_TEXT(shot, e, text, x, y, translation)                                   \
    do                                                                                 \
    {                                                                                  \
        std::string merid_first;                                                       \
        EXPECT_EQ(TextDiffers(shot, e, text, x, y, translation, &merid_first), 0)      \
            << "\"" << (text) << "\" at " << (x) << "," << (y) << ": " << merid_first; \
    } while (0)

// The opaque pixels of two of the crosshair shapes, as (column, row, index).
struct CrossPixel
{
    int column, row, index;
};
const std::vector<CrossPixel> kSmallPlus = {{2, 3, 90}, {3, 2, 90}, {3, 3, 83}, {3, 4, 90}, {4, 3, 90}};
const std::vector<CrossPixel> kRing = {{1, 2, 90}, {1, 3, 83}, {1, 4, 90}, {2, 1, 90}, {2, 5, 90}, {3, 1, 83},
                                       {3, 5, 83}, {4, 1, 90}, {4, 5, 90}, {5, 2, 90}, {5, 3, 83}, {5, 4, 90}};

int CrosshairDiffers(const fixture::Image &shot, const Expect &e, const std::vector<CrossPixel> &shape, int x, int y,
                     int translation, std::string *first)
{
    int count = 0;
    for (const CrossPixel &p : shape)
        count += VirtualPixelDiffers(shot, x + p.column, y + p.row, e.Colour(p.index, translation), first);
    return count;
}

fixture::WindowRun RunOverlays(const fixture::WadBuilder &data, const std::string &config,
                       const std::vector<std::string> &options, const std::vector<fixture::WindowStep> &steps)
{
    const fixture::WindowRun run = fixture::RunScreenTest(data, config, options, steps);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    EXPECT_EQ(run.shots.size(), 2u) << run.result.err;
    return run;
}

// The first shot is taken after the level has shown for a while (so it is
// a frame on show, within the four seconds of a message set at the level's
// start); the second half a second later, when the screenshot's own message
// "screen shot" has replaced it.
std::vector<fixture::WindowStep> LateShots()
{
    return {fixture::Pause("1.5"), fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot()};
}

}  // namespace

// -testcontrols (which takes no screenshot key: the X screen is read): its
// message at the top left; the mouse speed box in screen pixels 130 to 11
// columns from the right edge, rows 15 to 23; the small plus crosshair over
// the full view.
TEST(FrameOverlaysProgram, TestControlsMessageSpeedBoxAndCrosshair)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const fixture::WadBuilder data = fixture::ScreenTestMainData(true, true);
    const Expect e(data);
    // Accelerated mouse: the box marks the threshold 40 columns in.
    const std::string config = fixture::ScreenTestConfig(kScale, 11) +
                               "xhair_draw 2\nxhair_color 0\nmouse_acceleration 2.0\nmouse_threshold 10\n";
    const fixture::WindowRun run =
        RunOverlays(data, config, {"-warp", "1", "1", "-testcontrols"},
                    {fixture::Pause("1.5"), fixture::GrabScreen(), fixture::Pause("0.5"), fixture::GrabScreen()});
    ASSERT_EQ(run.shots.size(), 2u);
    const fixture::Image first = fixture::ReadWindowGrab(run.shots[0]);
    const fixture::Image second = fixture::ReadWindowGrab(run.shots[1]);
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 400);
    ASSERT_EQ(second.width, 640);

    for (const fixture::Image *shot : {&first, &second})
    {
        SCOPED_TRACE(shot == &first ? "first grab" : "second grab");
        // The level's first four seconds show the message.
        EXPECT_TEXT(*shot, e, "Press escape to quit.", 0, 0, kNoTranslation);
        // Crosshair 2 at virtual (157, 97) through translation 9.
        std::string where;
        EXPECT_EQ(CrosshairDiffers(*shot, e, kSmallPlus, 157, 97, 9, &where), 0) << where;

        // The box: columns 510..629 and rows 15..23 of the 640-wide screen.
        const int left = 640 - 130, right = 640 - 11;
        int outline = 0, inside = 0, mark = 0;
        for (int x = left; x <= right; ++x)
            for (int y = 15; y <= 23; ++y)
            {
                if (y == 19)
                    continue;  // the speed bar's row, below
                const uint32_t got = shot->At(x, y);
                const bool edge = x == left || x == right || y == 15 || y == 23;
                if (edge)
                    outline += got != 0x555555u;
                else if (x == left + 40)
                    mark += got != 0xFF0000u;
                else
                    inside += got != 0x777777u;
            }
        EXPECT_EQ(outline, 0);
        EXPECT_EQ(inside, 0);
        EXPECT_EQ(mark, 0);
        // Row 19: the bar from the box's left column, white for its first 40
        // columns, yellow beyond; the box as above where it ends; the mark.
        int bar = 0;
        while (bar < 119)
        {
            const uint32_t got = shot->At(left + bar, 19);
            const uint32_t want = bar == 40 ? 0xFF0000u : bar < 40 ? 0xFFFFFFu : 0xFFFF00u;
            if (got != want)
                break;
            ++bar;
        }
        int row_19 = 0;
        for (int x = left + bar; x <= right; ++x)
        {
            const uint32_t want = x == left || x == right ? 0x555555u : x == left + 40 ? 0xFF0000u : 0x777777u;
            row_19 += shot->At(x, 19) != want;
        }
        EXPECT_EQ(row_19, 0) << "row 19 after a bar of " << bar;
        // Nothing of the box beyond its edges.
        EXPECT_NE(shot->At(left - 1, 19), 0x555555u);
        EXPECT_NE(shot->At(right + 1, 19), 0x555555u);
        EXPECT_NE(shot->At(left + 5, 14), 0x555555u);
        EXPECT_NE(shot->At(left + 5, 24), 0x555555u);
    }
}

// With the status bar: the centred message (the -testcontrols one, read
// off the X screen), the frame-rate and clock lines in the top right corner,
// the level name over the view and the ring crosshair coloured by health
// (100: translation 12), 16 rows higher.
TEST(FrameOverlaysProgram, CentredMessageFrameRateClockLevelNameAndHealthCrosshair)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const fixture::WadBuilder data = fixture::ScreenTestMainData(true, true);
    const Expect e(data);
    const std::string config = fixture::ScreenTestConfig(kScale, 10) +
                               "widget_enable 1\nwidget_font 0\nvid_showfps 1\nmsg_local_time 1\nmsg_alignment 2\n"
                               "widget_levelname 1\nxhair_draw 4\nxhair_color 1\n";
    const fixture::WindowRun run = RunOverlays(data, config, {"-warp", "1", "1", "-testcontrols"},
                                               {fixture::Pause("1.5"), fixture::GrabScreen(), fixture::Pause("0.5"),
                                                fixture::GrabScreen()});
    ASSERT_EQ(run.shots.size(), 2u);
    const fixture::Image shot = fixture::ReadWindowGrab(run.shots[0]);
    ASSERT_EQ(shot.width, 640);

    const std::string message = "Press escape to quit.";
    EXPECT_TEXT(shot, e, message, 160 - TextWidth(message) / 2, 0, kNoTranslation);

    // "FPS" ends at column 313 of row 9, 4 columns after the count.
    const int fps_x = 313 - TextWidth("FPS");
    EXPECT_EQ(fps_x, 301);
    EXPECT_TEXT(shot, e, "FPS", fps_x, 9, 34);
    int digits_at_end = 0;
    for (char d = '0'; d <= '9'; ++d)
    {
        std::string ignored;
        int differs = 0;
        for (int r = 0; r < 7; ++r)
            differs += VirtualPixelDiffers(shot, fps_x - 5, 9 + r, e.Colour(fixture::ScreenTestGlyphColour(d), 34),
                                           &ignored);
        digits_at_end += differs == 0;
    }
    EXPECT_GE(digits_at_end, 1) << "the count's last digit ends 4 columns before \"FPS\"";

    // The clock on the next line, "H:MM AM" or "H:MM PM", ending at 313.
    const int m_x = 313 - fixture::SmallFontGlyphWidth('M');
    EXPECT_TEXT(shot, e, "M", m_x, 18, 30);
    std::string a_first, p_first;
    const int a = TextDiffers(shot, e, "A", m_x - fixture::SmallFontGlyphWidth('A'), 18, 30, &a_first);
    const int p = TextDiffers(shot, e, "P", m_x - fixture::SmallFontGlyphWidth('P'), 18, 30, &p_first);
    EXPECT_TRUE(a == 0 || p == 0) << a_first << " / " << p_first;

    // The level name on row 160 from column 0, in the font's own colours
    // with widget_scheme 1, in capitals as all HUD text.
    const std::string name = G_LevelName(0, 1, 1);
    ASSERT_FALSE(name.empty());
    std::string name_first;
    EXPECT_EQ(TextDiffers(shot, e, name, 0, 160, kNoTranslation, &name_first), 0) << name << ": " << name_first;

    std::string where;
    EXPECT_EQ(CrosshairDiffers(shot, e, kRing, 157, 81, 12, &where), 0) << where;
}

// A demo 30 seconds long: the progress bar on the last two rows of the
// screen, black over white, from column 0 over the part played; the demo
// timer moves the frame-rate line down to row 18.
TEST(FrameOverlaysProgram, DemoBarAndFrameRateBelowTheDemoTimer)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::WadBuilder data = fixture::ScreenTestMainData(true, true);
    const int tics = 35 * 30;
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < tics; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    data.Add("BARDEMO", demo);
    const Expect e(data);
    const std::string config = fixture::ScreenTestConfig(kScale, 11) +
                               "widget_enable 1\nwidget_font 0\nvid_showfps 1\ndemo_bar 1\ndemo_timer 1\n";
    const fixture::WindowRun run = RunOverlays(data, config, {"-playdemo", "BARDEMO"}, LateShots());
    ASSERT_EQ(run.shots.size(), 2u);
    for (const std::string &path : run.shots)
    {
        const fixture::Image shot = fixture::ReadPng(path);
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 400);
        int black = 0, white = 0;
        while (black < 640 && shot.At(black, 398) == 0x000000u)
            ++black;
        while (white < 640 && shot.At(white, 399) == 0xFFFFFFu)
            ++white;
        // Some seconds of the 30 played: a bar, shorter than the screen.
        EXPECT_GT(black, 0);
        EXPECT_LT(black, 640 / 2);
        EXPECT_EQ(white, black);
        // Nothing black or white on those rows beyond the bar.
        int beyond = 0;
        for (int x = black; x < 640; ++x)
            beyond += shot.At(x, 398) == 0x000000u || shot.At(x, 399) == 0xFFFFFFu;
        EXPECT_EQ(beyond, 0);
        EXPECT_TEXT(shot, e, "FPS", 313 - TextWidth("FPS"), 18, 34);
    }
}

// Title demo 1 picks up a health bonus on its first tic and ends two tics
// later, while the bonus tint is on: the title page that follows is shown
// untinted, as before the demo.
TEST(FrameOverlaysProgram, TintEndsWithTheLevel)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    fixture::WadBuilder data = fixture::ScreenTestMainData();
    // The bonus 20 units behind the player, out of sight, within reach of
    // its first step.
    fixture::LevelData level = fixture::ScreenTestLevel();
    level.things.push_back({20, 64, 0, 2014, 7});
    fixture::AddLevel(data, "E1M1", level);
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        demo.insert(demo.end(), {25, 0, 0, 0});
    demo.push_back(0x80);
    data.Add("DEMO1", demo);
    // The page after the first demo: the title picture again.
    data.Add("CREDIT", fixture::LumpData(data, "TITLEPIC"));

    const fixture::Bytes playpal = fixture::LumpData(data, "PLAYPAL");
    fixture::Image want = fixture::BlankImage(640, 400);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
            want.Set(x, y, fixture::ShownColour(fixture::PaletteColour(playpal, fixture::ScreenTestTitlePixel(x / 2, y / 2))));

    // The title page shows 170 tics (under 5 seconds), then the demo, then
    // the credit page for 200 tics.
    const fixture::WindowRun run = RunOverlays(data, fixture::ScreenTestConfig(kScale, 10), {},
                                               {fixture::Pause("1"), fixture::GrabScreen(), fixture::Pause("6.5"),
                                                fixture::GrabScreen()});
    ASSERT_EQ(run.shots.size(), 2u);
    for (const std::string &path : run.shots)
    {
        SCOPED_TRACE(path);
        const fixture::Image shot = fixture::ReadWindowGrab(path);
        ASSERT_EQ(shot.width, 640);
        const fixture::ImageDifference d = fixture::CompareImages(shot, want);
        EXPECT_EQ(d.count, 0) << d.first;
    }
}

// The line of fire: with a barrel straight ahead of the player the small
// plus turns to translation 21 (xhair_color 2); turned away from it, the
// trace finds nothing and the crosshair is translation 9 again.
TEST(FrameOverlaysProgram, CrosshairShowsATargetInTheLineOfFire)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::WadBuilder base = fixture::ScreenTestMainData(true, true);
    const Expect e(base);
    struct Case
    {
        const char *name;
        int16_t angle;  // the player's facing: 0 at the barrel, 90 away
        int translation;
    };
    const Case cases[] = {{"facing the barrel", 0, 21}, {"turned away", 90, 9}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same data with a barrel (two frames of sprite) 56 units in
        // front of the player's start.
        fixture::LevelData level = fixture::ScreenTestLevel();
        level.things[0].angle = c.angle;
        level.things.push_back({96, 64, 0, 2035, 7});
        const fixture::WadBuilder data = fixture::ScreenTestDataWith(
            base, level, {},
            {{"BAR1A0", fixture::SolidPicture(8, 16, 60, 4, 16)}, {"BAR1B0", fixture::SolidPicture(8, 16, 61, 4, 16)}});
        const std::string config = fixture::ScreenTestConfig(kScale, 11) + "xhair_draw 2\nxhair_color 2\n";
        const fixture::WindowRun run = RunOverlays(data, config, {"-warp", "1", "1"}, fixture::ShotsOfAShownFrame());
        ASSERT_EQ(run.shots.size(), 2u);
        const fixture::Image shot = fixture::ReadPng(run.shots[1]);
        std::string where;
        EXPECT_EQ(CrosshairDiffers(shot, e, kSmallPlus, 157, 97, c.translation, &where), 0) << where;
    }
}

namespace {

// A screen for two 640 x 400 windows, one above the other.
int RunUnderTallScreen(const std::string &test_name)
{
    return fixture::RunTestUnderXvfbWithScreenFile(test_name, "648x848x24");
}

// The grabs of a window run that show the text at virtual (x, y).
int GrabsShowing(const fixture::WindowRun &run, const Expect &e, const std::string &text, int x, int y,
                 std::string *first)
{
    int showing = 0;
    for (const std::string &path : run.shots)
    {
        const fixture::Image shot = fixture::ReadWindowGrab(path);
        if (shot.width != 640)
            continue;
        showing += TextDiffers(shot, e, text, x, y, kNoTranslation, first) == 0;
    }
    return showing;
}

}  // namespace

// A network game of two programs on 127.0.0.1, each in its own window: the
// joining player (player 2) presses the chat key and types "hi": the line
// being typed shows at virtual row 10 from column 0, in capitals, with the
// cursor glyph after it. Enter sends it to all: the message "Indigo: HI"
// shows at the top of both players' screens.
TEST(FrameOverlaysProgram, ChatLineWhileTypingAndTheSentLineOnBothNodes)
{
    MERID_RUN_TEST_UNDER_XVFB_THROUGH(RunUnderTallScreen);
    const fixture::WadBuilder base = fixture::ScreenTestMainData(true, true);
    fixture::LevelData level = fixture::ScreenTestLevel();
    level.things.push_back({40, 96, 0, 2, 7});  // the second player's start
    const fixture::WadBuilder data = fixture::ScreenTestDataWith(base, level);
    const Expect e(data);
    const std::string config = fixture::ScreenTestConfig(kScale, 11) + "vid_window_position_x 1\n";
    const std::string port = std::to_string(fixture::FreeLoopbackPort());

    // The host's window below the joiner's; it only shows what comes, grabbed
    // now and then until after the joiner has sent its line and left.
    fixture::TempDir host_folder, joiner_folder;
    std::vector<fixture::WindowStep> host_steps = {fixture::Pause("2")};
    for (int i = 0; i < 24; ++i)
        host_steps.insert(host_steps.end(), {fixture::GrabScreen(), fixture::Pause("0.5")});
    fixture::WindowRun host;
    std::thread host_thread([&] {
        host = fixture::RunScreenTestIn(host_folder.path(), data, config + "vid_window_position_y 440\n",
                                        {"-server", "-nodes", "2", "-port", port, "-warp", "1", "1"}, host_steps);
    });
    // Both windows show once the game has begun; the joiner's then takes
    // the keyboard focus again, which the host's driver may have taken.
    const fixture::WindowRun joiner = fixture::RunScreenTestIn(
        joiner_folder.path(), data, config + "vid_window_position_y 1\n", {"-connect", "127.0.0.1:" + port},
        {fixture::Pause("1"), fixture::Focus(), fixture::TakeShot(), fixture::PressKey("t"), fixture::PressKey("h"), fixture::PressKey("i"),
         fixture::Pause("0.5"), fixture::GrabScreen(), fixture::PressKey("Return"), fixture::Pause("0.5"),
         fixture::GrabScreen()});
    host_thread.join();

    EXPECT_EQ(joiner.result.exit_code, 0) << joiner.result.out << joiner.result.err;
    EXPECT_EQ(host.result.exit_code, 0) << host.result.out << host.result.err;
    ASSERT_EQ(joiner.shots.size(), 3u) << joiner.result.err;
    const fixture::Image typing = fixture::ReadWindowGrab(joiner.shots[1]);
    const fixture::Image sent = fixture::ReadWindowGrab(joiner.shots[2]);
    ASSERT_EQ(typing.width, 640);
    ASSERT_EQ(sent.width, 640);
    EXPECT_TEXT(typing, e, "HI_", 0, 10, kNoTranslation);
    EXPECT_TEXT(sent, e, "Indigo: HI", 0, 0, kNoTranslation);
    // Once sent, the line is no longer being typed.
    std::string first;
    EXPECT_NE(TextDiffers(sent, e, "HI_", 0, 10, kNoTranslation, &first), 0);

    std::string host_first;
    EXPECT_GE(GrabsShowing(host, e, "Indigo: HI", 0, 0, &host_first), 1) << host_first;
}

namespace {

// The screen-test data with E1M1 ending at its walk-over line between the
// rooms (the player at x 120 facing it) and an E1M2 whose player faces the
// wall away from it; the demo of E1M1 walks at turbo speed (forward 60) in
// the tics listed, presses fire at 30, 45 and 60 (through the tally, onto
// E1M2) and stands otherwise.
struct TurboRun
{
    fixture::WindowRun window;
    std::string trace;
};
TurboRun RunTurboDemo(const std::vector<int> &fast_tics)
{
    fixture::LevelData first = fixture::ScreenTestLevel();
    first.lines[2].special = 52;
    first.things[0].x = 120;
    fixture::WadBuilder data = fixture::ScreenTestDataWith(fixture::ScreenTestMainData(true, true), first);
    fixture::LevelData second = fixture::ScreenTestLevel();
    second.things[0].angle = 180;
    fixture::AddLevel(data, "E1M2", second);
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int tic = 0; tic < 35 * 20; ++tic)
    {
        uint8_t forward = 0, buttons = 0;
        for (int t : fast_tics)
            forward = t == tic ? 60 : forward;
        if (tic == 30 || tic == 45 || tic == 60)
            buttons = 1;
        demo.insert(demo.end(), {forward, 0, 0, buttons});
    }
    demo.push_back(0x80);
    data.Add("TURBO", demo);
    std::vector<fixture::WindowStep> steps;
    for (int i = 0; i < 20; ++i)
        steps.insert(steps.end(), {fixture::GrabScreen(), fixture::Pause("0.5")});
    fixture::TempDir folder;
    TurboRun run;
    run.window = fixture::RunScreenTestIn(folder.path(), data, fixture::ScreenTestConfig(kScale, 11),
                                          {"-playdemo", "TURBO", "-tracedemo", folder.File("trace.txt")}, steps);
    run.trace = fixture::ReadTextFile(folder.File("trace.txt"));
    return run;
}

// The demo tic at which the level time starts again (E1M2's first tic); -1
// when it never does.
int SecondLevelStart(const std::string &trace)
{
    int previous = -1;
    size_t at = 0;
    while ((at = trace.find("tic ", at)) != std::string::npos)
    {
        int tic = 0, level_time = 0;
        if (sscanf(trace.c_str() + at, "tic %d level_time=%d", &tic, &level_time) == 2)
        {
            if (previous >= 0 && level_time < previous)
                return tic;
            previous = level_time;
        }
        at += 4;
    }
    return -1;
}

}  // namespace

// The turbo notice for player 1 comes at the game tics that are multiples of
// 128. A player marked for a turbo move in E1M1 and then taken on to E1M2
// (well before tic 128) by the level load is no longer marked: no notice
// shows. The same move made on E1M2 before tic 128 does show it, so the
// grabs cover the tic of the notice.
TEST(FrameOverlaysProgram, TurboMarkIsClearedByTheLevelLoad)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const Expect e(fixture::ScreenTestMainData(true, true));
    const std::string notice = "Green:  is turbo!";
    // The walk starts a few tics in: the notice is given at game tics that
    // are multiples of 128, and the demo's first tic can be game tic 0 or 1
    // as the program's start goes, so a mark made at once could be given
    // on the first level.
    std::vector<int> walk;
    for (int tic = 4; tic < 14; ++tic)
        walk.push_back(tic);

    const TurboRun cleared = RunTurboDemo(walk);
    EXPECT_EQ(cleared.window.result.exit_code, 0) << cleared.window.result.err;
    const int start = SecondLevelStart(cleared.trace);
    EXPECT_GT(start, 10);
    EXPECT_LT(start, 110);
    std::string first;
    EXPECT_EQ(GrabsShowing(cleared.window, e, notice, 0, 0, &first), 0);

    std::vector<int> walk_and_move = walk;
    walk_and_move.push_back(110);
    const TurboRun shown = RunTurboDemo(walk_and_move);
    EXPECT_EQ(shown.window.result.exit_code, 0) << shown.window.result.err;
    EXPECT_EQ(SecondLevelStart(shown.trace), start);
    EXPECT_GE(GrabsShowing(shown.window, e, notice, 0, 0, &first), 1) << first;
}
