// End to end on a virtual display: the first game's program opens the
// automap on a fixture level with TAB and takes a screenshot; the map area
// of the picture is the picture this test draws from the level's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game_data/iwad_table.h"
#include "karn/flow/level_names.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// The fixture palette's colour of index i: (i, 255 - i, 7i mod 256).
uint32_t FixtureColour(int i)
{
    return uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 7) & 255);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        if (d < -3 || d > 3)
            return false;
    }
    return true;
}

}  // namespace

TEST(AutomapProgram, OpenMapMatchesTheLevelsLines)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // MAP02: the two rooms with every line already on the map, the right
    // room's floor 16 units up, the player at (64, 100).
    fixture::LevelData level = fixture::TwoRooms();
    for (fixture::LevelLine &l : level.lines)
        l.flags |= 0x100;
    level.sectors[1].floor = 16;
    level.things[0].y = 100;
    fixture::WadBuilder data = fixture::MinimalMainData();
    fixture::AddLevel(data, "MAP02", level);
    fixture::TempDir cwd, home, empty, config, shots;
    data.WriteTo(cwd.File("karn2.wad"));
    // No messages: the first screenshot's "screen shot" line would lie over
    // the map.
    fixture::WriteTextFile(config.File("k.ini"), "vid_aspect_ratio_correct 0\nvid_resolution 2\nvid_diskicon 0\nvid_fullscreen 0\n"
                                                 "vid_window_width 640\nvid_window_height 400\n"
                                                 "screenshots_format \"png\"\nvid_screenwipe 0\nmsg_show 0\n");
    const std::vector<std::string> args = {"-nogui", "-iwad", "karn2.wad", "-config", config.File("k.ini"),
                                           "-warp", "2", "-nosound", "-shotdir", shots.path()};
    const std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                                 {"HOME", home.path()}};
    // A first screenshot shows that the program takes keys; then the map
    // opens and the second one is of the map.
    const fixture::WindowRun run =
        fixture::RunInWindow("merid-karn", args,
                             {fixture::TakeShot(), fixture::PressKey("Tab"), fixture::Pause("1"), fixture::TakeShot()},
                             shots.path(), env, cwd.path());
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    ASSERT_EQ(run.shots.size(), 2u) << run.result.err;
    const fixture::Image image = fixture::ReadPng(run.shots[1]);
    ASSERT_EQ(image.width, 640) << image.height;
    ASSERT_EQ(image.height, 400);

    // The level spans 256 x 128 units, 2^20 x 2^19 in 1/4096 units; the
    // frame is 640 x 336. The whole level fits at min(640 << 32 >> 20,
    // 336 << 32 >> 19) = 2621440; the map opens at 1/0.7 of it,
    // FixedDiv(2621440, 45875) = 3744930, whose inverse is 1146; the window
    // is 640 x 1146 by 336 x 1146, centred on the player.
    const int64_t scale = 3744930, inverse = 1146;
    const int64_t m_x = (int64_t(64) << 12) - 640 * inverse / 2;
    const int64_t m_y = (int64_t(100) << 12) - 336 * inverse / 2;
    auto px = [&](int x) { return int(((int64_t(x) << 12) - m_x) * scale >> 32); };
    auto py = [&](int y) { return 336 - int(((int64_t(y) << 12) - m_y) * scale >> 32); };
    // In view: the left wall (column 91), the step between the rooms
    // (column 548, colour 64) and the top walls (row 69), each cut at the
    // frame's edges; the one-sided walls (176) are drawn last, so the
    // corner they share with the step is theirs.
    ASSERT_EQ(px(0), 91);
    ASSERT_EQ(px(128), 548);
    ASSERT_EQ(py(128), 69);
    std::map<std::pair<int, int>, int> want_index;
    auto run_line = [&](int x1, int y1, int x2, int y2, int index) {
        for (int x = std::max(0, std::min(px(x1), px(x2))); x <= std::min(639, std::max(px(x1), px(x2))); ++x)
            for (int y = std::max(0, std::min(py(y1), py(y2))); y <= std::min(335, std::max(py(y1), py(y2))); ++y)
                want_index[{x, y}] = index;
    };
    run_line(128, 0, 128, 128, 64);
    run_line(0, 0, 256, 0, 176);
    run_line(0, 128, 256, 128, 176);
    run_line(0, 0, 0, 128, 176);
    run_line(256, 0, 256, 128, 176);
    // The player's arrow (colour 209) lies within 21 units of the player;
    // the level-name line is rows 320 .. 335.
    const int64_t reach = 22 * scale * 4096 / (int64_t(1) << 32) + 2;
    auto near_player = [&](int x, int y) { return std::abs(x - px(64)) <= reach && std::abs(y - py(100)) <= reach; };
    // Presentation may move a channel by a unit or two: the colours are
    // taken from the picture, and each must be near its palette colour.
    const uint32_t background = image.At(0, 0), wall = image.At(px(0), 200), step = image.At(px(128), 200);
    EXPECT_TRUE(Near(background, FixtureColour(0))) << std::hex << background;
    EXPECT_TRUE(Near(wall, FixtureColour(176))) << std::hex << wall;
    EXPECT_TRUE(Near(step, FixtureColour(64))) << std::hex << step;
    int checked = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 320; ++y)
        {
            if (near_player(x, y))
                continue;
            const auto found = want_index.find({x, y});
            const uint32_t want = found == want_index.end() ? background : found->second == 64 ? step : wall;
            ASSERT_EQ(image.At(x, y), want) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 150000);
    // The arrow is there.
    int arrow = 0;
    for (int x = px(64) - 30; x <= px(64) + 30; ++x)
        for (int y = py(100) - 30; y <= py(100) + 30; ++y)
            arrow += Near(image.At(x, y), FixtureColour(209));
    EXPECT_GT(arrow, 10);
}

// The automap shows the level's title at the foot of the map in the small
// font; the fixture font's glyphs are solid blocks of palette index = the
// character, so the title's top row of pixels spells the characters the
// font has (those from '!' to '_'; others leave a gap). The second
// edition's maps 31 and 32 show their own titles, not "UNKNOWN LEVEL".
TEST(AutomapProgram, MapsThirtyOneAndThirtyTwoShowTheirTitles)
{
    MERID_RUN_TEST_UNDER_XVFB();
    for (const int map : {31, 32})
    {
        SCOPED_TRACE("MAP" + std::to_string(map));
        fixture::WadBuilder data = fixture::MinimalMainData();
        fixture::AddLevel(data, "MAP" + std::to_string(map), fixture::TwoRooms());
        fixture::TempDir cwd, home, empty, config, shots;
        data.WriteTo(cwd.File("karn2.wad"));
        fixture::WriteTextFile(config.File("k.ini"),
                               "vid_aspect_ratio_correct 0\nvid_resolution 2\nvid_diskicon 0\nvid_fullscreen 0\n"
                               "vid_window_width 640\nvid_window_height 400\nscreenshots_format \"png\"\n"
                               "vid_screenwipe 0\nmsg_show 0\nmsg_text_shadows 0\nwidget_scheme 1\n");
        const std::vector<std::string> args = {"-nogui", "-iwad", "karn2.wad", "-config", config.File("k.ini"),
                                               "-warp", std::to_string(map), "-nosound", "-shotdir", shots.path()};
        const std::map<std::string, std::string> env{
            {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
        const fixture::WindowRun run = fixture::RunInWindow(
            "merid-karn", args,
            {fixture::TakeShot(), fixture::PressKey("Tab"), fixture::Pause("1"), fixture::TakeShot()}, shots.path(),
            env, cwd.path());
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        ASSERT_EQ(run.shots.size(), 2u) << run.result.err;
        const fixture::Image image = fixture::ReadPng(run.shots[1]);
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 400);

        // Row 160 of the 320 x 200 screen, doubled: each glyph of width
        // 3 + c mod 5 covers twice that many pixels.
        std::string shown;
        for (int x = 0; x < 640;)
        {
            int glyph = -1;
            for (int c = 33; c <= 95 && glyph < 0; ++c)
                if (Near(image.At(x, 320), FixtureColour(c)) && !Near(image.At(x, 320), FixtureColour(c - 1)) &&
                    !Near(image.At(x, 320), FixtureColour(c + 1)))
                    glyph = c;
            if (glyph < 0)
            {
                ++x;
                continue;
            }
            int run_length = 0;
            while (x + run_length < 640 && image.At(x + run_length, 320) == image.At(x, 320))
                ++run_length;
            shown.append(size_t(run_length / (2 * (3 + glyph % 5))), char(glyph));
            x += run_length;
        }
        // The font's characters of the map's title, whatever words it has,
        // in capitals as the automap draws them.
        std::string visible;
        for (const char *p = G_LevelName(mission_karn2, 1, map); *p != '\0'; ++p)
        {
            const int c = toupper(static_cast<unsigned char>(*p));
            if (c >= 33 && c <= 95)
                visible += char(c);
        }
        EXPECT_NE(shown, "UNKNOWNLEVEL");
        EXPECT_EQ(shown, visible);
        EXPECT_NE(shown.find(std::to_string(map)), std::string::npos) << shown;
    }
}
