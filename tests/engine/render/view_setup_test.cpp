#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/system_variables.h"
#include "display/window.h"
#include "engine/render/drawers.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_setup.h"
#include "support/fresh_process.h"

namespace {

// Screen geometry of multiplier m (no widescreen) and a view-size request.
class ViewSetup : public testing::Test
{
  protected:
    void TearDown() override
    {
        system_variables.vid_resolution = 2;
        system_variables.vid_widescreen = 0;
        system_variables.vid_fov = 90;
        system_variables.gp_flip_levels = 0;
        system_variables.dp_screen_size = 10;
    }
    // `width` 0 is the plain 320·m frame; a wider one turns widescreen on.
    static void Apply(int m, int size, int detail, int flip = 0, int width = 0)
    {
        fixture::EnsureZone();  // the border's back screen lives in the zone
        system_variables.vid_resolution = m;
        system_variables.vid_widescreen = width != 0;
        system_variables.vid_fov = 90;
        system_variables.gp_flip_levels = flip;
        NonWideWidth = 320 * m;
        ScreenWidth = width != 0 ? width : NonWideWidth;
        ScreenHeight = 200 * m;
        ScreenArea = ScreenWidth * ScreenHeight;
        R_SetViewSize(size, detail);
        EXPECT_EQ(view_size_changed, 1);
        R_ApplyViewSize();
        EXPECT_EQ(view_size_changed, 0);
    }
};

}  // namespace

TEST_F(ViewSetup, WindowBySizeDetailAndMultiplier)
{
    struct Case { int m, size, detail; int width, height, x, y, drawn; };
    const Case cases[] = {
        {2, 9, 0, 576, 288, 32, 24, 576},
        {2, 10, 0, 640, 336, 0, 0, 640},
        {2, 11, 0, 640, 400, 0, 0, 640},
        {2, 15, 0, 640, 400, 0, 0, 640},
        {1, 3, 0, 96, 48, 112, 60, 96},
        {1, 0, 0, 96, 48, 112, 60, 96},  // below 3 acts as 3
        {2, 9, 1, 576, 288, 32, 24, 288},
        {2, 10, 1, 640, 336, 0, 0, 320},
    };
    for (const Case &c : cases)
    {
        Apply(c.m, c.size, c.detail);
        EXPECT_EQ(scaled_view_width, c.width) << c.size;
        EXPECT_EQ(view_height, c.height) << c.size;
        EXPECT_EQ(view_window_x, c.x) << c.size;
        EXPECT_EQ(view_window_y, c.y) << c.size;
        EXPECT_EQ(view_width, c.drawn) << c.size;
        // Low detail halves only the drawn columns: every window column keeps its offset.
        ASSERT_EQ(int(column_offset.size()), c.width);
        for (int i = 0; i < c.width; ++i)
            ASSERT_EQ(column_offset[size_t(i)], ScreenHeight * (c.x + i));
        EXPECT_EQ(center_x, c.drawn / 2);
        EXPECT_EQ(center_y, c.height / 2);
        EXPECT_EQ(int(full_height_clip.size()), c.drawn);
    }
}

// Widescreen frames of 852 columns at m = 2 and 428 at m = 1 (16:9), and a
// 4:3 frame with widescreen on. A reduced window keeps the shape of the full
// view above the status bar: view_height·W/(H − 32·m), down to a multiple of
// 8·m. The field of view widens by atan(W·tan(0.82·45°)/(1.2·H))·2 − 90
// degrees (16.23 at 852 × 400, 16.49 at 428 × 200, 0.06 at 640 × 400).
TEST_F(ViewSetup, WidescreenWindowAndProjection)
{
    struct Case
    {
        int m, width, size, detail;
        int scaled, nonwide, height, x, y, drawn;
        int tangent_index, cull_ratio;
        fixed_t weapon, weapon_inverse;
        int32_t sky_step;
    };
    const Case cases[] = {
        {2, 852, 11, 0, 852, 640, 400, 0, 0, 852, 3256, 4, 131072, 32768, 1677696},
        {2, 852, 10, 0, 852, 640, 336, 0, 0, 852, 3256, 4, 131072, 32768, 1677696},
        {2, 852, 9, 0, 720, 576, 288, 66, 24, 720, 3256, 4, 117964, 36408, 1966050},
        {2, 852, 9, 1, 720, 576, 288, 66, 24, 360, 3256, 4, 58982, 72817, 3958314},
        {2, 852, 3, 0, 240, 192, 96, 306, 120, 240, 3256, 4, 39321, 109226, 5950578},
        {1, 428, 11, 0, 428, 320, 200, 0, 0, 428, 3259, 4, 65536, 65536, 3355392},
        {1, 428, 9, 0, 360, 288, 144, 34, 12, 360, 3259, 4, 58982, 72817, 3984528},
        // A 4:3 frame: the reduced window is narrower than without widescreen.
        {2, 640, 9, 0, 544, 576, 288, 48, 24, 544, 3072, 3, 117964, 36408, 1966050},
        {2, 640, 11, 0, 640, 640, 400, 0, 0, 640, 3072, 3, 131072, 32768, 1677696},
    };
    for (const Case &c : cases)
    {
        Apply(c.m, c.size, c.detail, 0, c.width);
        const std::string at = std::to_string(c.width) + " size " + std::to_string(c.size) + " detail " +
                               std::to_string(c.detail);
        EXPECT_EQ(scaled_view_width, c.scaled) << at;
        EXPECT_EQ(scaled_view_width_nonwide, c.nonwide) << at;
        EXPECT_EQ(view_height, c.height) << at;
        EXPECT_EQ(view_window_x, c.x) << at;
        EXPECT_EQ(view_window_y, c.y) << at;
        EXPECT_EQ(view_width, c.drawn) << at;
        EXPECT_EQ(view_width_nonwide, c.nonwide >> c.detail) << at;
        EXPECT_EQ(center_x, c.drawn / 2) << at;
        EXPECT_EQ(center_x_frac_nonwide, (c.nonwide >> c.detail) / 2 * FRACUNIT) << at;
        EXPECT_EQ(fov_tangent, FineTangent[c.tangent_index]) << at;
        EXPECT_EQ(projection_scale, FixedDiv(center_x_frac, fov_tangent)) << at;
        EXPECT_EQ(sprite_cull_ratio, c.cull_ratio) << at;
        EXPECT_EQ(weapon_scale, c.weapon) << at;
        EXPECT_EQ(weapon_inverse_scale, c.weapon_inverse) << at;
        ASSERT_EQ(int(linear_sky_angle.size()), c.drawn + 1) << at;
        EXPECT_EQ(linear_sky_angle[0], uint32_t(c.sky_step * (c.drawn / 2))) << at;
        EXPECT_EQ(linear_sky_angle[size_t(c.drawn / 2)], 0u) << at;
        ASSERT_EQ(int(column_offset.size()), c.scaled) << at;
        for (int i = 0; i < c.scaled; ++i)
            ASSERT_EQ(column_offset[size_t(i)], ScreenHeight * (c.x + i)) << at;
        // Angles beyond the widened half angle go to the window's edges.
        EXPECT_EQ(angle_to_column[c.tangent_index + 1], 0) << at;
        EXPECT_EQ(angle_to_column[4094 - c.tangent_index], c.drawn) << at;
        EXPECT_GT(angle_to_column[c.tangent_index - 8], 0) << at;
    }
}

TEST_F(ViewSetup, ProjectionAtNinetyDegrees)
{
    Apply(2, 11, 0);
    EXPECT_EQ(fov_tangent, FineTangent[3072]);
    EXPECT_EQ(sprite_cull_ratio, 3);
    EXPECT_FLOAT_EQ(fov_scale, 1.0f);
    EXPECT_EQ(weapon_scale, 2 * FRACUNIT);
    EXPECT_EQ(weapon_inverse_scale, FRACUNIT / 2);
    // The column table runs from the right edge down to the left over the
    // visible quarter turn and never increases.
    EXPECT_EQ(angle_to_column[1023], view_width);
    EXPECT_EQ(angle_to_column[3073], 0);
    EXPECT_EQ(angle_to_column[0], view_width);
    EXPECT_EQ(angle_to_column[4095], 0);
    for (int i = 1; i < 4096; ++i)
        ASSERT_LE(angle_to_column[i], angle_to_column[i - 1]) << i;
    EXPECT_EQ(half_view_angle, column_angle[0]);
    EXPECT_LE(column_angle[0] > ANG45 ? column_angle[0] - ANG45 : ANG45 - column_angle[0], 1u << 19);
    EXPECT_EQ(column_angle[size_t(view_width / 2)], 0u);
    EXPECT_EQ(y_slope, &y_slopes[110 * kYSlopeStride]);
    // Rows either side of the centre are equally far.
    EXPECT_EQ(y_slope[1], y_slope[view_height - 1]);
    EXPECT_LT(y_slope[0], y_slope[10]);
    // The smallest k with atan(k) at least an eighth of a half turn beyond
    // half the field of view.
    struct Case { int fov, ratio; };
    for (const Case c : {Case{60, 2}, Case{90, 3}, Case{120, 8}})
    {
        system_variables.vid_fov = c.fov;
        R_ApplyViewSize();
        EXPECT_EQ(sprite_cull_ratio, c.ratio) << c.fov;
    }
}

TEST_F(ViewSetup, DrawersFollowTheDetailAndFlipMirrorsColumns)
{
    Apply(1, 11, 1, 1);
    EXPECT_EQ(column_drawer, &R_DrawColumnLow);
    EXPECT_EQ(base_column_drawer, &R_DrawColumnLow);
    EXPECT_EQ(span_drawer, &R_DrawSpanLow);
    EXPECT_EQ(shadow_column_drawer, &R_DrawShadowColumnLow);
    EXPECT_EQ(flip_view_column[0], 319);
    EXPECT_EQ(flip_view_column[319], 0);
    Apply(1, 9, 0, 1);
    EXPECT_EQ(column_drawer, &R_DrawColumn);
    EXPECT_EQ(fuzz_column_drawer, &R_DrawFuzzColumn);
    EXPECT_EQ(ghost_translated_column_drawer, &R_DrawGhostTranslatedColumn);
    // Window column 0 of a 288-wide window maps to its own last column.
    EXPECT_EQ(flip_view_column[0], scaled_view_width - 1);
    Apply(1, 11, 0, 0);
    EXPECT_EQ(flip_view_column[7], 7);
}
