// The second game's view set-up: its windows for every screen size (a 42-row
// status bar, reduced views of 158 rows' share, widescreen widths in steps of
// 16 columns per multiplier, an even top row), the detail level, the
// mirrored view, the plane slopes of every pitch and the light-level tables.
#include <gtest/gtest.h>

#include <memory>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/play/play_maths.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "engine/render/view_windows.h"
#include "velmora/render/renderer_data.h"
#include "w_wad/lump_directory.h"

namespace {

void StartColours()
{
    fixture::StartViewColours("merid-velmora");
}

}  // namespace

TEST(VelmoraViewSetup, WindowsOfEveryScreenSize)
{
    fixture::CheckViewWindows("merid-velmora", {
        {1, 0, 11, 0, 320, 320, 200, 0, 0},
        {1, 0, 10, 0, 320, 320, 158, 0, 0},
        {1, 0, 9, 0, 288, 288, 142, 16, 8},
        {1, 0, 5, 0, 160, 160, 79, 80, 38},   // (158 - 79) / 2 = 39, rounded down to even
        {1, 0, 3, 0, 96, 96, 47, 112, 54},
        {2, 0, 10, 0, 640, 640, 316, 0, 0},
        {2, 0, 9, 0, 576, 576, 284, 32, 16},
        {2, 0, 5, 1, 320, 160, 158, 160, 78},
        {2, 0, 11, 1, 640, 320, 400, 0, 0},
        // 220 rows of the 316 above the bar keep the full view's shape: 593
        // columns, down to a multiple of 32.
        {2, 53, 7, 0, 576, 576, 220, 138, 48},
        {2, 53, 10, 0, 852, 852, 316, 0, 0},
        {6, 0, 10, 1, 1920, 960, 948, 0, 0},
        {6, 0, 8, 0, 1536, 1536, 756, 192, 96},
    });
}

// A 90-degree field without widescreen: things more than three times their
// depth to the side are not projected; the mirrored view maps view column x
// to the window's other side, a reduced window about the screen's centre.
TEST(VelmoraViewSetup, ProjectionAndMirroring)
{
    fixture::InFreshProcess([&] {
        StartColours();
        system_variables.vid_resolution = 1;
        fixture::Screen screen(1);
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        EXPECT_EQ(sprite_cull_ratio, 3);
        EXPECT_EQ(angle_to_column[1000], view_width);  // beyond the left edge
        EXPECT_EQ(angle_to_column[3100], 0);           // beyond the right edge
        // The left edge of the view lies at 45 degrees, within a fine angle.
        EXPECT_GE(column_angle[0], 0x20000000u - 0x80000u);
        EXPECT_LE(column_angle[0], 0x20000000u + 0x80000u);
        EXPECT_EQ(weapon_scale, 65536);

        system_variables.gp_flip_levels = 1;
        R_SetViewSize(5, 0);
        R_ApplyViewSize();
        const int x0 = view_window_x;
        struct Case { int view_column, frame_column; };
        for (const Case &c : {Case{0, x0 + 159}, {159, x0}, {10, x0 + 149}})
            EXPECT_EQ(column_offset[size_t(flip_view_column[c.view_column])], ScreenHeight * c.frame_column)
                << c.view_column;
        // The mirror line is the screen's centre: columns x and 319 - x swap.
        EXPECT_EQ(x0 + 159, 319 - x0);
        system_variables.gp_flip_levels = 0;
    });
}

// Pitch index 110 is the level view; the extreme pitches stay finite, since
// the row distance never falls below half a row.
TEST(VelmoraViewSetup, PlaneSlopesOfEveryPitch)
{
    fixture::InFreshProcess([&] {
        StartColours();
        system_variables.vid_resolution = 1;
        system_variables.dp_screen_size = 11;
        fixture::Screen screen(1);
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        EXPECT_EQ(y_slope, y_slopes.data() + 110 * kYSlopeStride);
        // The half-field tangent of 90 degrees is fine tangent 3072; r = 1.0
        // divided by it; the numerator (320 << 15) x r >> 16. At the level
        // horizon (row 100) the row distance is half a row, one row below
        // (or above) one and a half rows.
        const int64_t r = (int64_t(1) << 32) / FineTangent[3072];
        const int64_t num = (int64_t(320 << 15) * r) >> 16;
        const fixed_t highest = fixed_t(num * 65536 / 0x8000);
        EXPECT_EQ(y_slope[100], highest);
        EXPECT_EQ(y_slope[101], fixed_t(num * 65536 / 0x18000));
        EXPECT_EQ(y_slope[99], fixed_t(num * 65536 / 0x18000));
        for (int p : {0, 200})
        {
            const fixed_t *row = y_slopes.data() + size_t(p) * kYSlopeStride;
            for (int y = 0; y < view_height; ++y)
            {
                ASSERT_GT(row[y], 0) << p << " " << y;
                ASSERT_LE(row[y], highest) << p << " " << y;
            }
        }
        // Pitch index 200 (looking up 90) at screen size 11 puts the horizon
        // 90 x 11 / 10 = 99 rows lower; index 0 (down 110) 121 rows higher,
        // above the window.
        EXPECT_EQ(y_slopes[200 * kYSlopeStride + 199], highest);
        EXPECT_EQ(y_slopes[0 * kYSlopeStride + 0], fixed_t(num * 65536 / ((121 - 100) * 65536 + 0x8000)));
    });
}

// The band tables: distance rows from the brightest row of the band less
// half the distance step; scale rows less half the scale step; the sizes
// follow the lighting quality and the old tables go with their old size.
TEST(VelmoraViewSetup, LightLevelTables)
{
    fixture::InFreshProcess([&] {
        StartColours();
        system_variables.vid_resolution = 1;
        fixture::Screen screen(1);
        R_SetViewSize(11, 0);
        R_ApplyViewSize();
        ASSERT_EQ(light_levels, 16);
        ASSERT_EQ(light_scale_steps, 48);
        ASSERT_EQ(light_z_steps, 128);
        EXPECT_EQ(light_bright, 1);
        struct Case { int band, step, row; };
        // Band i starts at (15 - i) x 4; depth step j subtracts
        // ((160 << 16) / ((j + 1) << 20) >> 12) / 2.
        for (const Case &c : {Case{0, 0, 0}, {0, 127, 31}, {10, 127, 20}, {15, 127, 0}, {10, 64, 19}, {7, 127, 31}})
            EXPECT_EQ(light_by_distance[size_t(c.band)][size_t(c.step)], light_table + 256 * c.row)
                << c.band << " " << c.step;
        // Scale step j subtracts j / 2 at any resolution and detail.
        for (const Case &c : {Case{10, 0, 20}, {10, 47, 0}, {0, 47, 31}, {5, 10, 31}, {8, 20, 18}})
            EXPECT_EQ(light_by_scale[size_t(c.band)][size_t(c.step)], light_table + 256 * c.row)
                << c.band << " " << c.step;

        system_variables.vid_truecolor = 1;
        R_InitColormaps();
        R_InitLightTables();
        R_ApplyViewSize();
        EXPECT_EQ(light_levels, 256);
        EXPECT_EQ(light_scale_steps, 384);
        EXPECT_EQ(light_z_steps, 8192);
        EXPECT_EQ(light_bright, 16);
        EXPECT_EQ(light_by_distance.size(), 256u);
        EXPECT_EQ(light_by_scale[0].size(), 384u);
        system_variables.vid_truecolor = 0;
    });
}
