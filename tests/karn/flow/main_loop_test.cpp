#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/neighbour_services.h"
#include "display/drawing_fixture.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/finale.h"
#include "karn/flow/finale.h"
#include "karn/flow/intermission.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/status_bar.h"
#include "karn/render/post_effects.h"
#include "karn/render/view_setup.h"
#include "display/window.h"
#include "support/wad_builder.h"
#include "w_wad/lump_directory.h"

namespace {

// The title page: every pixel's palette index follows from its position, so
// the drawn frame can be checked pixel by pixel against the page itself.
int PageIndex(int x, int y)
{
    return (x * 3 + y) & 255;
}

void AddTitleData()
{
    // Added for every test: other tests in the same process may have emptied
    // the lump directory, or added a title page of their own, since.
    std::vector<std::vector<int>> columns(320, std::vector<int>(200));
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            columns[size_t(x)][size_t(y)] = PageIndex(x, y);
    std::vector<fixture::Lump> lumps = {{"TITLEPIC", fixture::Picture(columns)}, {"FLOOR4_8", fixture::Flat(3)}};
    lumps.push_back({"FLOOR7_2", fixture::Flat(4)});
    lumps.push_back({"BOSSBACK", fixture::SolidPicture(320, 200, 6)});
    for (const fixture::StatusBarLump &l : fixture::StatusBarLumps())
        lumps.push_back({l.name, fixture::SolidPicture(l.width, l.height, uint8_t(l.colour))});
    fixture::AddGameData(lumps);
}

class MainLoopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        AddTitleData();
        fixture::ResetGameFlow();
        ST_Init();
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

// The screen effects run over the finished frame, before it is shown, and
// ask for the whole status bar next frame: the title page with the RGB drift
// takes its red from one column to the left and its blue from one to the
// right.
TEST_F(MainLoopTest, ScreenEffectsRunOverTheFinishedFrame)
{
    fixture::Screen screen(1);
    I_CreateFrameSurface();
    CopySource = FrameBuffer;
    R_ResetPostEffects();
    game_state = gs_title;
    wipe_game_state = gs_title;
    strcpy(title_page_name, "TITLEPIC");
    system_variables.post_rgbdrift = 1;
    st_full_redraw = 0;
    D_DrawFrame();
    system_variables.post_rgbdrift = 0;
    int wrong = 0;
    for (int x = 1; x < 319; ++x)
        for (int y = 0; y < 200; ++y)
        {
            const uint32_t want = 0xFF000000u | (palette_colors[PageIndex(x - 1, y)] & 0xFF0000) |
                                  (palette_colors[PageIndex(x, y)] & 0xFF00) |
                                  (palette_colors[PageIndex(x + 1, y)] & 0xFF);
            wrong += FrameBuffer[size_t(x) * 200 + size_t(y)] != want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(screen_effects_on, 1);
    EXPECT_EQ(st_full_redraw, 1);
    R_ResetPostEffects();
    SDL_FreeSurface(FrameSurface);
    FrameSurface = nullptr;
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
    // In a fresh process: the level view is drawn from whatever level the
    // process holds, and an earlier test's level is not this test's.
    fixture::InFreshProcess([] {
        struct Case
        {
            int32_t state;
            int32_t tic;
            int32_t wipe_setting;
            int32_t previous;
            const char *calls;
            bool status_bar;  // the classic bar's background (colour 10) fills the bottom rows
        } cases[] = {
            {gs_level, 0, 0, gs_level, "", false},
            {gs_level, 5, 0, gs_level, "", true},
            {gs_level, 5, 0, gs_title, "", true},
            {gs_level, 5, 1, gs_title, "wipe start\n", true},
            // The intermission and finale draw through their own modules.
            {gs_intermission, 5, 1, gs_intermission, "", false},
            {gs_finale, 5, 0, gs_level, "", false},
        };
        // The intermission draws the game's own record, not one an earlier test
        // left behind; the finale draws its cast call, whatever stage was left.
        intermission_info.next = 1;
        WI_BeginIntermission(&intermission_info);
        finale.stage = 2;
        finale.cast_number = 0;
        finale.cast_state = 0;
        for (const auto &c : cases)
        {
            fixture::Screen screen(1);
            StandinClearCalls();
            game_state = c.state;
            gametic = c.tic;
            system_variables.vid_screenwipe = c.wipe_setting;
            wipe_game_state = drawn_game_state = c.previous;
            // Each case's screen is new, as after a level start.
            ST_RequestFullRedraw();
            D_DrawFrame();
            EXPECT_STREQ(standin_calls, c.calls) << c.state << " " << c.tic << " " << c.previous;
            EXPECT_EQ(screen.At(0, 199) == palette_colors[10], c.status_bar) << c.state << " " << c.tic << " ";
            EXPECT_EQ(wipe_game_state, c.state);
        }
        WI_ReleasePictures();
    });
}

}  // namespace
