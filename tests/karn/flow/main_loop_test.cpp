#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/neighbour_services.h"
#include "display/drawing_fixture.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/finale.h"
#include "karn/flow/main_loop.h"
#include "karn/render/view_setup.h"

namespace {

// The title page: every pixel's palette index follows from its position, so
// the drawn frame can be checked pixel by pixel against the page itself.
int PageIndex(int x, int y)
{
    return (x * 3 + y) & 255;
}

void AddTitleData()
{
    static bool added = false;
    if (added)
        return;
    std::vector<std::vector<int>> columns(320, std::vector<int>(200));
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            columns[size_t(x)][size_t(y)] = PageIndex(x, y);
    fixture::AddGameData({{"TITLEPIC", fixture::Picture(columns)}, {"FLOOR4_8", fixture::Flat(3)}});
    added = true;
}

class MainLoopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        AddTitleData();
        fixture::ResetGameFlow();
        system_variables.vid_resolution = 1;
        system_variables.vid_screenwipe = 0;
        system_variables.vid_uncapped_fps = 0;
        single_tic_mode = 1;  // the frame's network pump does nothing
        view_size_changed = 0;
        frame_callback = nullptr;
        clean_shot_pending = 0;
        // A finale test earlier in the run may leave the cast call on.
        finale.stage = 0;
    }
    void TearDown() override
    {
        single_tic_mode = 0;
        fixture::ResetGameFlow();
    }
};

TEST_F(MainLoopTest, TitlePageIsDrawnFullScreen)
{
    fixture::Screen screen(1);
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "TITLEPIC");
    D_DrawFrame();
    int wrong = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            wrong += screen.At(x, y) != palette_colors[PageIndex(x, y)];
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn_game_state, gs_title);
}

TEST_F(MainLoopTest, MissingPageIsSkippedWithOneWarning)
{
    fixture::Screen screen(1);
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "CREDIT");
    testing::internal::CaptureStderr();
    D_DrawFrame();
    D_DrawFrame();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Warning: picture CREDIT not found; it is not shown.\n");
    EXPECT_EQ(screen.At(5, 5), 0xFF102030u);
}

TEST_F(MainLoopTest, ScreenOfEachState)
{
    struct Case
    {
        int32_t state;
        int32_t tic;
        int32_t wipe_setting;
        int32_t previous;
        const char *calls;
    } cases[] = {
        {gs_level, 0, 0, gs_level, ""},
        {gs_level, 5, 0, gs_level, "status bar draw\n"},
        {gs_level, 5, 0, gs_title, "status bar draw\n"},
        {gs_level, 5, 1, gs_title, "wipe start\nstatus bar draw\n"},
        // The intermission and finale draw through their own modules.
        {gs_intermission, 5, 1, gs_intermission, ""},
        {gs_finale, 5, 0, gs_level, ""},
    };
    for (const auto &c : cases)
    {
        fixture::Screen screen(1);
        StandinClearCalls();
        game_state = c.state;
        gametic = c.tic;
        system_variables.vid_screenwipe = c.wipe_setting;
        wipe_game_state = drawn_game_state = c.previous;
        D_DrawFrame();
        EXPECT_STREQ(standin_calls, c.calls) << c.state << " " << c.tic << " " << c.previous;
        EXPECT_EQ(wipe_game_state, c.state);
    }
}

}  // namespace
