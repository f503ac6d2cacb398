// The third game's view set-up: its windows for every screen size (a
// 39-row status bar, reduced views of 161 rows' share, widescreen widths in
// steps of 16 columns per multiplier, an even top row), the field of view,
// the mirrored view, the light-level tables and their sizes by colour mode,
// and the point look-up of a level without nodes.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "engine/render/view_windows.h"
#include "support/fresh_process.h"

namespace {

void StartColours()
{
    fixture::StartViewColours("merid-sarvo");
}

}  // namespace

TEST(SarvoViewSetup, WindowsOfEveryScreenSize)
{
    fixture::CheckViewWindows("merid-sarvo", {
        {1, 0, 11, 0, 320, 320, 200, 0, 0},
        {1, 0, 10, 0, 320, 320, 161, 0, 0},
        // 9 x 161 / 10 = 144 rows; (161 - 144) / 2 = 8.
        {1, 0, 9, 0, 288, 288, 144, 16, 8},
        // 80 rows; (161 - 80) / 2 = 40.
        {1, 0, 5, 0, 160, 160, 80, 80, 40},
        // (322 - 288) / 2 = 17, cleared to the even 16.
        {2, 0, 9, 0, 576, 576, 288, 32, 16},
        {2, 0, 5, 1, 320, 160, 160, 160, 80},
        {2, 0, 11, 1, 640, 320, 400, 0, 0},
        // 224 rows of the 322 above the bar keep the full view's shape: 592
        // columns, down to a multiple of 32; (322 - 224) / 2 = 49 -> 48.
        {2, 53, 7, 0, 576, 576, 224, 138, 48},
        {2, 53, 10, 0, 852, 852, 322, 0, 0},
        {6, 0, 10, 1, 1920, 960, 966, 0, 0},
    });
}

// At 90 degrees without widescreen the sprite side ratio is 3; with levels
// flipped, view column 0 is drawn in the window's rightmost frame column.
TEST(SarvoViewSetup, FieldOfViewAndFlippedView)
{
    fixture::InFreshProcess([] {
        StartColours();
        system_variables.vid_resolution = 1;
        system_variables.vid_widescreen = 0;
        system_variables.vid_fov = 90;
        fixture::Screen screen(1);
        R_SetViewSize(9, 0);
        R_ApplyViewSize();
        EXPECT_EQ(sprite_cull_ratio, 3);
        EXPECT_EQ(column_offset[size_t(flip_view_column[0])], 200 * 16);
        system_variables.gp_flip_levels = 1;
        R_ApplyViewSize();
        // Window columns 16 .. 303.
        EXPECT_EQ(column_offset[size_t(flip_view_column[0])], 200 * 303);
        EXPECT_EQ(column_offset[size_t(flip_view_column[287])], 200 * 16);
    });
}

// The light tables by distance and by scale, worked out from the rules:
// 16 levels, 32 rows; level i starts at row (15 - i) x 64 / 16 and falls
// by half the distance's scale step (160 / distance in units of 16).
TEST(SarvoViewSetup, LightTablesByDistanceAndScale)
{
    fixture::InFreshProcess([] {
        StartColours();
        system_variables.vid_resolution = 1;
        fixture::Screen screen(1);
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        ASSERT_EQ(light_levels, 16);
        auto row = [](int k) { return light_table + 256 * k; };
        EXPECT_EQ(light_by_distance[15][0], row(0));
        EXPECT_EQ(light_by_distance[0][0], row(0));  // 60 - 80 clamps to 0
        EXPECT_EQ(light_by_distance[0][127], row(31));  // 60 - 0 clamps to 31
        EXPECT_EQ(light_by_distance[8][127], row(28));  // scale 1: 28 - 0
        EXPECT_EQ(light_by_distance[8][63], row(27));   // scale 2: 28 - 1
        EXPECT_EQ(light_by_scale[8][0], row(28));
        EXPECT_EQ(light_by_scale[8][47], row(5));  // 28 - 47 / 2
        EXPECT_EQ(light_by_scale[0][10], row(31));
    });
}

// True colour makes 256 levels over 256 rows; every table keeps pointing
// at rows inside the block.
TEST(SarvoViewSetup, TrueColourTablesStayInTheBlock)
{
    fixture::InFreshProcess([] {
        StartColours();
        system_variables.vid_resolution = 1;
        fixture::Screen screen(1);
        system_variables.vid_truecolor = 1;
        R_InitColormaps();
        R_InitLightTables();
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        ASSERT_EQ(light_rows, 256);
        ASSERT_EQ(light_levels, 256);
        EXPECT_EQ(light_scale_steps, 384);
        EXPECT_EQ(light_z_steps, 8192);
        for (const auto &level : light_by_distance)
            for (LightRow r : level)
                ASSERT_TRUE(r >= light_table && r < light_table + 256 * 256 && (r - light_table) % 256 == 0);
        for (const auto &level : light_by_scale)
            for (LightRow r : level)
                ASSERT_TRUE(r >= light_table && r < light_table + 256 * 256 && (r - light_table) % 256 == 0);
    });
}

// A level without nodes has every point in subsector 0.
TEST(SarvoViewSetup, NoNodesMeansSubsectorZero)
{
    Subsector subs[2] = {};
    Subsector *const kept_subsectors = subsectors;
    const int32_t kept_count = numsubsectors, kept_nodes = numnodes;
    subsectors = subs;
    numsubsectors = 2;
    numnodes = 0;
    for (fixed_t x : {-5 << 16, 0, 900 << 16})
        EXPECT_EQ(R_SubsectorAtPoint(x, 77 << 16), &subs[0]);
    subsectors = kept_subsectors;
    numsubsectors = kept_count;
    numnodes = kept_nodes;
}
