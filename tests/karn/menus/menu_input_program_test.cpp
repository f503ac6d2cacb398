// End to end on a virtual display: a controller held in one direction moves
// the menu cursor of the running program at the gamepad repeat delay. The
// SDL spy plays a virtual controller into the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/sdl_spy.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// The cursor pictures, solid blocks of one colour, so that the screenshot
// shows where the cursor is.
constexpr int kCursorColour = 250;

fixture::WadBuilder DataWithCursor()
{
    fixture::WadBuilder data = fixture::ScreenTestMainData();
    data.Add("M_SKULL1", fixture::SolidPicture(16, 16, kCursorColour))
        .Add("M_SKULL2", fixture::SolidPicture(16, 16, kCursorColour));
    return data;
}

// The main menu rows (of the six of the first edition) whose cursor place,
// 32 pixels left of the page's x 97 and 5 above each 16-pixel row from y 64,
// holds the whole cursor picture.
std::vector<int> CursorRows(const fixture::Image &shot, uint32_t colour)
{
    std::vector<int> rows;
    const int scale = shot.width / 320;
    if (scale < 1 || shot.height != 200 * scale)
        return rows;
    for (int row = 0; row < 6; ++row)
    {
        bool whole = true;
        for (int y = (59 + 16 * row) * scale; y < (75 + 16 * row) * scale && whole; ++y)
            for (int x = 65 * scale; x < 81 * scale && whole; ++x)
                whole = shot.At(x, y) == colour;
        if (whole)
            rows.push_back(row);
    }
    return rows;
}

struct HoldCase
{
    const char *name;
    int hold_tics;  // how long the stick is held down
    int row;        // where the cursor then stands
};

// A stick pushed down gives the menu its down key and holds the controller
// off for 5 tics: the tic loop reads the controller again only when the
// time is past that, 6 tics after the read that moved the cursor. Held for
// 4 tics the stick moves the cursor once; held for 9, twice (the reads of
// its first tic and of 6 tics later). Read every tic instead, it would move
// the cursor 4 and 9 rows (row 4 and row 3 of the six).
const HoldCase kHolds[] = {
    {"FourTics", 4, 1},
    {"NineTics", 9, 2},
};

class MenuInputProgram : public ::testing::TestWithParam<HoldCase>
{
};

// The controller's START button (button 6, `joybtn_menu_activate`) opens the
// main menu over the title page, the cursor on its first row; 35 tics later
// the stick is pushed fully down for the case's tics and let go.
TEST_P(MenuInputProgram, HeldStickMovesTheCursorAtTheRepeatDelay)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const HoldCase &hold = GetParam();
    const fixture::WadBuilder data = DataWithCursor();
    const uint32_t colour =
        fixture::ShownColour(fixture::PaletteColour(fixture::LumpData(data, "PLAYPAL"), kCursorColour));
    fixture::TempDir folder;
    const std::string log = folder.File("spy.log");
    const std::string steps =
        "35 64 0 0; 2 0 0 0; 35 0 0 32767; " + std::to_string(hold.hold_tics) + " 0 0 0";
    const std::vector<fixture::WindowStep> window = {fixture::Pause("4"), fixture::TakeShot(),
                                                     fixture::PressKey("Escape"), fixture::Pause("0.5")};
    const fixture::WindowRun run = fixture::RunScreenTestIn(
        folder.path(), data, fixture::ScreenTestConfig(1, 10) + "gamepad_enable 1\n", {}, window, "karn.wad",
        fixture::SdlSpyEnvironment(log, {{"MERID_SDL_SPY_JOYSTICK", steps}}));
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
    // Every step of the controller was played before the screenshot.
    const std::vector<std::string> played = fixture::SdlSpyLines(log);
    std::vector<std::string> pad;
    for (const std::string &line : played)
        if (line.rfind("joystick", 0) == 0)
            pad.push_back(line);
    const std::vector<std::string> want_pad = {"joystick 64 0 0", "joystick 0 0 0", "joystick 0 0 32767",
                                               "joystick 0 0 0"};
    ASSERT_EQ(pad, want_pad) << run.result.out;
    EXPECT_EQ(CursorRows(fixture::ReadPng(run.shots[0]), colour), std::vector<int>{hold.row}) << run.result.out;
}

INSTANTIATE_TEST_SUITE_P(Holds, MenuInputProgram, ::testing::ValuesIn(kHolds),
                         [](const ::testing::TestParamInfo<HoldCase> &info) { return std::string(info.param.name); });

}  // namespace
