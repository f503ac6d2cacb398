// The second game's information widgets through its program in a window on
// a virtual display: the statistics, time, coordinates and speed lines with
// the health of a monster in the crosshair; the demo timer and progress bar
// of a played demo, over its level, its intermission and its finale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "display/neighbour_services.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

// The width of a text in the fixture's small font: each glyph overlaps the
// next by a column, a blank is 5.
int Width(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c == ' ' ? 5 : fixture::VelmoraFontGlyphWidth(c) - 1;
    return width;
}

// The shown colour of the small font's glyphs through text translation n.
uint32_t Text(int n)
{
    return Shown(text_translations[n][fixture::kVelmoraSmallFontColour]);
}

void LoadTranslations()
{
    fixture::AddGameData({}, fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL"));
    R_InitTextTranslations();
}

// Text in colour n starts at column x on row y (its glyphs' top row): the
// column before it is not that colour.
void ExpectTextAt(const fixture::Image &shot, const std::string &what, int x, int y, int n)
{
    EXPECT_EQ(FramePixel(shot, x, y), Text(n)) << what << " at " << x << "," << y;
    EXPECT_NE(FramePixel(shot, x - 1, y), Text(n)) << what << " starts at " << x;
    EXPECT_NE(FramePixel(shot, x, y - 1), Text(n)) << what << " tops at " << y;
}

// The demo bar's length in a screenshot (whose pixels carry no alpha): its
// white bottom row and black row above it, the rest of both rows neither.
int BarLength(const fixture::Image &shot)
{
    constexpr uint32_t kWhite = 0x00FFFFFFu, kBlack = 0;
    int length = 0;
    while (length < 320 && FramePixel(shot, length, 199) == kWhite)
        ++length;
    for (int x = 0; x < 320; ++x)
    {
        EXPECT_EQ(FramePixel(shot, x, 198) == kBlack, x < length) << x;
        EXPECT_EQ(FramePixel(shot, x, 199) == kWhite, x < length) << x;
    }
    return length;
}

// A demo of E1M`map` for player 1 alone: `tics` records, the first
// `walking` of them walking forward.
fixture::Bytes Demo(int map, int tics, int walking)
{
    fixture::Bytes demo = {2, 1, uint8_t(map), 1, 0, 0, 0};
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {uint8_t(t < walking ? 25 : 0), 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

LevelData LitRooms()
{
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 255;
    level.things[0] = {64, 64, 0, 1, 7};
    return level;
}

}  // namespace

// A golem (80 hit points) stands ahead in the next room, facing away and
// deaf, so it stays where the player aims. With the widgets on in the
// small font at screen size 10 and the left edge 0: the kills line at y
// 146 ("K " 0 of 1 in translation 9, items and secrets 0 of 0 in 12), the
// level time at 136, the coordinates at 76, 86, 96, the speed ending at x
// 160 on row 136, and the golem's name and health centred at y 10 and 20.
TEST(VelmoraInfoWidgetsProgram, StatisticsSpeedAndTheTargetsHealth)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    LevelData level = LitRooms();
    level.things.push_back({200, 64, 0, 68, 7 | 8});
    std::vector<fixture::Lump> sprites;
    for (char frame = 'A'; frame <= 'U'; ++frame)
        sprites.push_back({std::string("MUMM") + frame + "0", fixture::SolidPicture(8, 8, 5, 4, 8)});
    const std::string data = velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, {}, sprites);
    const Played played = velmora_run::Play(
        data, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, {fixture::Pause("1"), fixture::TakeShot()},
        "widget_enable 1\nwidget_font 0\nwidget_scheme 1\nwidget_kis 1\nwidget_time 1\nwidget_coords 1\n"
        "widget_speed 1\nwidget_health 2\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 1u) << result.out << result.err;
    const fixture::Image &shot = played.shots[0];
    LoadTranslations();

    // "K 0/1 I 0/0 S 0/0": labels in 30, the kills not begun in 9, the
    // items and secrets with nothing to count in 12.
    int x = 0;
    ExpectTextAt(shot, "K", x, 146, 30);
    x += Width("K ");
    ExpectTextAt(shot, "kills", x, 146, 9);
    x += Width("0/1");
    ExpectTextAt(shot, "I", x + 5, 146, 30);
    x += Width(" I ");
    ExpectTextAt(shot, "items", x, 146, 12);
    x += Width("0/0");
    ExpectTextAt(shot, "S", x + 5, 146, 30);
    x += Width(" S ");
    ExpectTextAt(shot, "secrets", x, 146, 12);

    ExpectTextAt(shot, "TIME", 0, 136, 30);
    ExpectTextAt(shot, "level time", Width("TIME "), 136, 32);

    ExpectTextAt(shot, "X", 0, 76, 30);
    ExpectTextAt(shot, "x 64", Width("X: "), 76, 12);
    EXPECT_EQ(FramePixel(shot, Width("X: 64"), 76), Text(12)) << "64 ends";
    EXPECT_NE(FramePixel(shot, Width("X: 64") + 1, 76), Text(12));
    ExpectTextAt(shot, "Y", 0, 86, 30);
    ExpectTextAt(shot, "y 64", Width("Y: "), 86, 12);
    ExpectTextAt(shot, "ANG", 0, 96, 30);
    ExpectTextAt(shot, "angle 0", Width("ANG: "), 96, 12);

    // "SPD:" ends at 160, " 0" starts there (its blank first).
    ExpectTextAt(shot, "SPD", 160 - Width("SPD:"), 136, 30);
    EXPECT_EQ(FramePixel(shot, 160, 136), Text(30)) << "the label's last column";
    ExpectTextAt(shot, "speed", 165, 136, 12);

    // Full health: translation 12; "GOLEM" and "80/80" centred on 160.
    ExpectTextAt(shot, "GOLEM", 160 - Width("GOLEM") / 2, 10, 12);
    EXPECT_EQ(FramePixel(shot, 160 - Width("GOLEM") / 2 + Width("GOLEM"), 10), Text(12));
    EXPECT_NE(FramePixel(shot, 160 - Width("GOLEM") / 2 + Width("GOLEM") + 1, 10), Text(12));
    ExpectTextAt(shot, "80/80", 160 - Width("80/80") / 2, 20, 12);
    EXPECT_EQ(FramePixel(shot, 160 - Width("80/80") / 2 + Width("80/80"), 20), Text(12));
    EXPECT_NE(FramePixel(shot, 160 - Width("80/80") / 2 + Width("80/80") + 1, 20), Text(12));
}

// A demo of 320 tics standing still, played with the timer and the bar on:
// in every frame the bar is as many columns long as tics were played (the
// screen being 320 wide), black over white on the last two rows, and the
// timer of those tics ("00:SS.HH" in the small font, translation 32) starts
// at x 257 on row 10 and is as wide as its text; the frame count is a line
// below it.
TEST(VelmoraInfoWidgetsProgram, TheDemoTimerAndProgressBarOfAPlayback)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    fixture::WriteBytes(home.File("still.lmp"), Demo(1, 320, 0));
    const std::string data = velmora_run::WriteGameData(home, {{"E1M1", LitRooms()}});
    const Played played = velmora_run::Play(data, {"-playdemo", home.File("still"), "-nomouse"},
                                            {fixture::Pause("1.5"), fixture::TakeShot(), fixture::Pause("1"),
                                             fixture::TakeShot()},
                                            "widget_enable 1\nwidget_font 0\ndemo_timer 1\ndemo_bar 1\nvid_showfps 1\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 2u) << result.out << result.err;
    LoadTranslations();

    std::vector<int> lengths;
    for (const fixture::Image &shot : played.shots)
    {
        const int length = BarLength(shot);
        lengths.push_back(length);
        ASSERT_GT(length, 0) << result.out << result.err;
        ASSERT_LT(length, 320);

        // The played tics as the timer writes them.
        char text[16];
        snprintf(text, sizeof(text), "%02i:%05.02f", length / 2100, double(length % 2100) / 35.0);
        ExpectTextAt(shot, text, 257, 10, 32);
        const int right = 257 + Width(text);
        EXPECT_EQ(FramePixel(shot, right, 10), Text(32)) << text << " ends at " << right;
        EXPECT_NE(FramePixel(shot, right + 1, 10), Text(32)) << text << " ends at " << right;

        // The frame count goes a line lower under the timer: "FPS" ends at
        // x 313 on row 20.
        EXPECT_EQ(FramePixel(shot, 313, 20), Text(34));
        EXPECT_NE(FramePixel(shot, 313, 19), Text(34));
        EXPECT_NE(FramePixel(shot, 314, 20), Text(34));
    }
    EXPECT_GT(lengths[1], lengths[0]) << "the bar grows as the demo plays";
}

// A demo of E1M8 walking east over the exit line between the rooms, then
// standing: the level ends, the last intermission of the episode shows its
// statistics for 300 tics, then the finale's text. Over both the timer and
// the bar show: on the intermission the level time (which stands still
// there), on the finale the played tics, of which the bar tells (600 tics
// over 320 columns: a column is 15/8 tics).
TEST(VelmoraInfoWidgetsProgram, TheDemoTimerAndBarOverTheIntermissionAndTheFinale)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    constexpr int kTics = 600;
    fixture::WriteBytes(home.File("exit.lmp"), Demo(8, kTics, 40));
    LevelData last = LitRooms();
    last.lines[2].special = 52;
    const std::string data = velmora_run::WriteGameData(home, {{"E1M1", LitRooms()}, {"E1M8", last}});
    const Played played = velmora_run::Play(
        data, {"-playdemo", home.File("exit"), "-nomouse"},
        {fixture::Pause("2"), fixture::TakeShot(), fixture::Pause("2"), fixture::TakeShot(), fixture::Pause("5"),
         fixture::TakeShot(), fixture::Pause("1.5"), fixture::TakeShot()},
        "widget_enable 1\nwidget_font 0\ndemo_timer 1\ndemo_bar 1\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 4u) << result.out << result.err;
    LoadTranslations();
    const uint32_t statistics = Shown(fixture::kVelmoraStatsFlatColour);
    const uint32_t finale = Shown(fixture::kVelmoraFinaleFlatColour + 1);

    int intermissions = 0, finales = 0, level_time_right = -1;
    for (const fixture::Image &shot : played.shots)
    {
        const uint32_t backdrop = FramePixel(shot, 5, 100);
        if (backdrop != statistics && backdrop != finale)
            continue;  // still the level
        SCOPED_TRACE(backdrop == statistics ? "intermission" : "finale");
        const int length = BarLength(shot);
        ASSERT_GT(length, 0);
        ASSERT_LT(length, 320);
        EXPECT_EQ(FramePixel(shot, 257, 10), Text(32));
        EXPECT_NE(FramePixel(shot, 256, 10), Text(32));
        int right = 257;
        while (right < 319 && FramePixel(shot, right + 1, 10) == Text(32))
            ++right;
        if (backdrop == statistics)
        {
            ++intermissions;
            // The same level time in each shot, under a second of walking.
            if (level_time_right < 0)
                level_time_right = right;
            EXPECT_EQ(right, level_time_right);
            EXPECT_LT(length, 320 * 340 / kTics);
            continue;
        }
        ++finales;
        // The timer's tics are among those the bar's length stands for.
        bool matched = false;
        std::string candidates;
        for (int tics = 0; tics <= kTics; ++tics)
        {
            if (tics * 320 / kTics != length)
                continue;
            char text[16];
            snprintf(text, sizeof(text), "%02i:%05.02f", tics / 2100, double(tics % 2100) / 35.0);
            candidates += std::string(text) + " ";
            matched = matched || right == 257 + Width(text);
        }
        EXPECT_TRUE(matched) << "the timer ends at " << right << "; the bar of " << length << " stands for "
                             << candidates;
    }
    EXPECT_GE(intermissions, 1) << result.out << result.err;
    EXPECT_GE(finales, 1) << result.out << result.err;
}
