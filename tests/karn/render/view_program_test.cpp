// End to end on a virtual display: the first game's program started on a
// fixture level takes a screenshot, which must be the frame this process's
// renderer draws of the same level with the same settings: the full view at
// two resolutions, and a reduced view inside its border, whose flat and
// pieces this test lays out itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/play/level_fixture.h"
#include "karn/play/play_tic.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "support/config_text.h"
#include "support/png_image.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"
#include "net/tic_loop.h"

namespace {

// The program's screenshot of E1M1 at that resolution and screen size.
std::string ShotOfTheLevel(const fixture::WadBuilder &data, int resolution, int screen_size, std::string *err)
{
    const fixture::WindowRun run = fixture::RunScreenTest(data, fixture::ScreenTestConfig(resolution, screen_size),
                                                          {"-warp", "1", "1"}, fixture::ShotsOfAShownFrame());
    *err = run.result.err;
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    EXPECT_EQ(run.shots.size(), 2u) << run.result.err;
    return run.result.exit_code == 0 && run.shots.size() == 2 ? run.shots[1] : "";
}

// Starts E1M1 of the data in this process as the program's "-warp 1 1"
// does (a new game at the default skill), with the settings of that
// configuration, and plays a second of tics with no input: the eye is at its
// height from the first tic on, and nothing in the room moves.
void StartTheLevel(const fixture::WadBuilder &data, const std::string &config)
{
    D_BindGameVariables();
    fixture::ApplyConfigText(config);
    fixture::PrepareLevel(data, mode_shareware);
    R_InitSprites();
    G_StartNewGame(2, 1, 1);
    ASSERT_NE(players[0].mo, nullptr);
    display_player = console_player = 0;
    for (int tic = 0; tic < 35; ++tic)
    {
        players[0].command = {};
        ++gametic;
        P_RunTic();
    }
}

// The frame this process's renderer draws of the loaded level with the
// settings of that configuration; pixels outside the view stay black.
std::unique_ptr<fixture::Screen> DrawTheView(const std::string &config)
{
    fixture::ApplyConfigText(config);
    auto screen = std::make_unique<fixture::Screen>(system_variables.vid_resolution, 0, 0xFF000000u);
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    R_ApplyViewSize();
    R_RenderView();
    return screen;
}

}  // namespace

// At screen size 11 the view fills the frame and nothing is drawn over it
// (the status-bar, font and weapon pictures are transparent): the whole
// screenshot is the renderer's frame, shown in the 640 x 400 window.
TEST(ViewProgram, FullViewIsTheRenderersFrame)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const fixture::WadBuilder data = fixture::ScreenTestMainData();
    const int resolutions[] = {1, 2};
    std::vector<fixture::Image> shots;
    for (int m : resolutions)
    {
        std::string err;
        const std::string shot = ShotOfTheLevel(data, m, 11, &err);
        ASSERT_FALSE(shot.empty());
        shots.push_back(fixture::ReadPng(shot));
    }
    StartTheLevel(data, fixture::ScreenTestConfig(1, 11));
    ASSERT_FALSE(HasFatalFailure());
    for (size_t i = 0; i < shots.size(); ++i)
    {
        const int m = resolutions[i];
        SCOPED_TRACE("vid_resolution " + std::to_string(m));
        const std::unique_ptr<fixture::Screen> screen = DrawTheView(fixture::ScreenTestConfig(m, 11));
        ASSERT_EQ(view_width, 320 * m);
        ASSERT_EQ(view_height, 200 * m);
        // The frame holds the walls, the floor and ceiling and the column.
        EXPECT_GE(render_counters.segs, 3);
        EXPECT_GE(render_counters.planes, 4);
        EXPECT_EQ(render_counters.sprites, 1);
        const fixture::Image want = fixture::ScaledFrame(screen->pixels.data(), 320 * m, 200 * m, 2 / m);
        const fixture::ImageDifference d = fixture::CompareImages(shots[i], want);
        EXPECT_EQ(d.count, 0) << d.first;
    }
}

// The border of a reduced view: everything outside the view window is the
// border flat tiled from the screen's corner with the eight pieces laid
// around the window, the status bar's strip included (its pictures are
// transparent, its background the same flat). A missing piece is left out
// with one warning.
struct BorderCase
{
    const char *name;
    bool top_border;  // false: the data lacks "brdr_t"
};

class ViewBorderProgram : public testing::TestWithParam<BorderCase>
{
};

TEST_P(ViewBorderProgram, BorderIsTheTiledFlatAndPieces)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const BorderCase &c = GetParam();
    const fixture::WadBuilder data = fixture::ScreenTestMainData(c.top_border);
    std::string err;
    const std::string shot = ShotOfTheLevel(data, 2, 9, &err);
    ASSERT_FALSE(shot.empty());
    const std::string warning = "R_FillBackScreen: brdr_t not found, left out of the border\n";
    size_t warnings = 0;
    for (size_t at = err.find(warning); at != std::string::npos; at = err.find(warning, at + 1))
        ++warnings;
    EXPECT_EQ(warnings, c.top_border ? 0u : 1u) << err;

    // Size 9 at m = 2: a 576 x 288 window at (32, 24), in the 320 x 200
    // units of the pieces 288 x 144 at (16, 12).
    const std::string config = fixture::ScreenTestConfig(2, 9);
    StartTheLevel(data, config);
    ASSERT_FALSE(HasFatalFailure());
    const std::unique_ptr<fixture::Screen> screen = DrawTheView(config);
    ASSERT_EQ(scaled_view_width, 576);
    ASSERT_EQ(view_height, 288);
    ASSERT_EQ(view_window_x, 32);
    ASSERT_EQ(view_window_y, 24);
    const int x0 = 16, y0 = 12, w = 288, h = 144;

    const fixture::Bytes playpal = fixture::LumpData(data, "PLAYPAL");
    const fixture::Bytes flat = fixture::LumpData(data, "FLOOR7_2");
    std::vector<int> index(320 * 200);
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            index[size_t(x) * 200 + size_t(y)] = flat[size_t((y % 64) * 64 + x % 64)];
    auto place = [&](const char *name, int x, int y) {
        const fixture::DecodedPicture p = fixture::DecodePicture(fixture::LumpData(data, name));
        for (size_t cx = 0; cx < p.columns.size(); ++cx)
            for (size_t cy = 0; cy < p.columns[cx].size(); ++cy)
                if (p.columns[cx][cy] >= 0)
                    index[size_t(x - p.left_offset + int(cx)) * 200 + size_t(y - p.top_offset + int(cy))] =
                        p.columns[cx][cy];
    };
    int tops = 0, lefts = 0;
    for (int o = 0; o < w; o += 8, ++tops)
    {
        place("brdr_t", x0 + o, y0 - 8);
        place("brdr_b", x0 + o, y0 + h);
    }
    for (int o = 0; o < h; o += 8, ++lefts)
    {
        place("brdr_l", x0 - 8, y0 + o);
        place("brdr_r", x0 + w, y0 + o);
    }
    EXPECT_EQ(tops, 36);
    EXPECT_EQ(lefts, 18);
    place("brdr_tl", x0 - 8, y0 - 8);
    place("brdr_tr", x0 + w, y0 - 8);
    place("brdr_bl", x0 - 8, y0 + h);
    place("brdr_br", x0 + w, y0 + h);

    fixture::Image want = fixture::BlankImage(640, 400);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
        {
            const bool in_view = x >= 32 && x < 32 + 576 && y >= 24 && y < 24 + 288;
            const int i = index[size_t(x / 2) * 200 + size_t(y / 2)];
            want.Set(x, y,
                     in_view ? screen->At(x, y) & 0xFFFFFFu : fixture::ShownColour(fixture::PaletteColour(playpal, i)));
        }
    const fixture::ImageDifference d = fixture::CompareImages(fixture::ReadPng(shot), want);
    EXPECT_EQ(d.count, 0) << d.first;
}

const BorderCase kBorderCases[] = {
    {"AllPieces", true},
    {"WithoutTopPiece", false},
};
INSTANTIATE_TEST_SUITE_P(Cases, ViewBorderProgram, testing::ValuesIn(kBorderCases),
                         [](const testing::TestParamInfo<BorderCase> &i) { return std::string(i.param.name); });
