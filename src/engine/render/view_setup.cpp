// View set-up: the window, projection and per-column tables for the chosen
// screen size, detail, widescreen mode and field of view, and the light-level
// tables. Shared by the games' programs; what differs (the
// status bar, the reduced windows, the drawer set) is the program's own.
#include "engine/render/view_setup.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "karn/play/play_services.h"
#include "engine/play/sector_colors.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/textures.h"
#include "engine/render/view_border.h"
#include "render_variant.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ----------------------------------------------------------------------
// Module state. Everything below is derived from the settings by
// R_InitLightTables and R_ApplyViewSize and only read by the frame code.
// ----------------------------------------------------------------------

int32_t scaled_view_width;
int32_t scaled_view_width_nonwide;
int32_t view_height;
int32_t detail_shift;
int32_t view_width;
int32_t view_width_nonwide;
int32_t view_window_x;
int32_t view_window_y;
int32_t center_x;
int32_t center_y;
fixed_t center_x_frac;
fixed_t center_y_frac;
fixed_t center_x_frac_nonwide;
float fov_scale = 1.0f;
fixed_t fov_tangent;
fixed_t projection_scale;
// Column at which each fine angle of the front half turn meets the view, filled by
// R_ApplyViewSize. Entries do not increase with the index, and the search that builds column_angle
// depends on that.
int32_t angle_to_column[4096];
std::vector<uint32_t> column_angle;
uint32_t half_view_angle;
std::vector<uint32_t> linear_sky_angle;
int32_t sprite_cull_ratio = 3;
fixed_t weapon_scale;
fixed_t weapon_inverse_scale;
std::vector<int32_t> full_height_clip;
std::vector<fixed_t> y_slopes;
fixed_t *y_slope = nullptr;
std::vector<int32_t> column_offset;
std::vector<uint32_t *> row_address;
std::vector<int32_t> flip_column;
// Points into flip_column's storage, so it has to be set again whenever that vector is resized.
int32_t *flip_view_column = nullptr;

// These starting values match the set R_InitLightTables picks when vid_truecolor is off.
int32_t light_levels = 16;
int32_t light_seg_shift = 4;
int32_t light_bright = 1;
int32_t light_scale_steps = 48;
int32_t light_scale_shift = 12;
int32_t light_z_steps = 128;
int32_t light_z_shift = 20;
int32_t sprite_light_cap = 47;
int32_t light_row_shift = 0;
std::vector<std::vector<LightRow>> light_by_scale;
std::vector<LightRow> light_by_scale_fixed;
std::vector<std::vector<LightRow>> light_by_distance;

int32_t requested_screen_size = 10;
int32_t requested_detail = 0;
int32_t view_size_changed = 0;
// Saturating sum of two 8-bit channels: 255 + 255 = 510 is the largest index, hence 511 entries.
// For example 200 + 100 = 300 reads 255.
uint8_t channel_clamp[511];
// Filled at load time too, so the additive drawer is usable before R_Init.
static const bool channel_clamp_filled = [] {
    for (int32_t k = 0; k < 511; ++k)
        channel_clamp[k] = uint8_t(k < 255 ? k : 255);
    return true;
}();

// ----------------------------------------------------------------------
// Size request
// ----------------------------------------------------------------------

void R_SetViewSize(int32_t size, int32_t detail)
{
    // Nothing is resized here. The request is stored and flagged, and R_ApplyViewSize clears the
    // flag when it rebuilds the tables.
    requested_screen_size = size;
    requested_detail = detail;
    view_size_changed = 1;
}

// ----------------------------------------------------------------------
// Light-level tables
// ----------------------------------------------------------------------

static LightRow LightRowAt(int32_t row)
{
    if (light_table == nullptr)
        return nullptr;
    // Callers pass rows outside the table on purpose: a negative row becomes the brightest, one
    // past the end the darkest. Each row has 256 entries.
    const int32_t last = light_rows - 1;
    return light_table + 256 * (row < 0 ? 0 : row > last ? last : row);
}

// The brightest row of light level i before the falloff.
static int32_t LevelStartRow(int32_t i)
{
    // With 16 levels, level 15 starts at row 0 and level 8 at 7/8 of the table. Level 0 comes out
    // beyond the last row, and with 256 levels those above 240 come out negative, so the result
    // must go through LightRowAt.
    return light_rows * (light_levels - light_bright - i) * 2 / light_levels;
}

// Must run before R_ApplyViewSize, which fills light_by_scale. Here those rows are only sized and
// set to null, because they depend on the view width.
void R_InitLightTables()
{
    const bool truecolor = system_variables.vid_truecolor != 0;
    light_levels = truecolor ? 256 : 16;
    light_seg_shift = truecolor ? 0 : 4;
    light_bright = truecolor ? 16 : 1;
    light_scale_steps = truecolor ? 384 : 48;
    light_scale_shift = truecolor ? 9 : 12;
    light_z_steps = truecolor ? 8192 : 128;
    light_z_shift = truecolor ? 14 : 20;
    sprite_light_cap = truecolor ? 376 : 47;
    light_row_shift = truecolor ? 3 : 0;

    // Sized afresh, so tables of the old level count never outlive it.
    light_by_scale.assign(size_t(light_levels), std::vector<LightRow>(size_t(light_scale_steps), nullptr));
    light_by_scale_fixed.assign(size_t(light_scale_steps), nullptr);
    light_by_distance.assign(size_t(light_levels), std::vector<LightRow>(size_t(light_z_steps)));
    // The falloff shrinks with distance. With 128 steps, j = 0 gives 160 / 16 = 10.0, which is
    // 655360 in fixed point and 160 after the shift, so 80 rows darker; j = 127 gives d = 1, and d
    // / 2 adds nothing.
    for (int32_t j = 0; j < light_z_steps; ++j)
    {
        // 160 is half the 320-column virtual width, whatever the resolution.
        const int32_t d = FixedDiv(160 * FRACUNIT, (j + 1) << light_z_shift) >> light_scale_shift;
        for (int32_t i = 0; i < light_levels; ++i)
            light_by_distance[size_t(i)][size_t(j)] = LightRowAt(LevelStartRow(i) - d / 2);
    }
}

// ----------------------------------------------------------------------
// R_ApplyViewSize
// ----------------------------------------------------------------------

static void SetWindow(int32_t s, int32_t W, int32_t Wn, int32_t H, int32_t m)
{
    const int32_t bar = kStatusBarRows * m;
    if (s >= 10)
    {
        // Size 10 spans the full width above the status bar; larger sizes take the bar's rows as
        // well.
        scaled_view_width_nonwide = Wn;
        scaled_view_width = W;
        view_height = s == 10 ? H - bar : H;
        return;
    }
    scaled_view_width_nonwide = 32 * s * m;
    view_height = R_ReducedViewHeight(s, m);
    scaled_view_width = scaled_view_width_nonwide;
    if (system_variables.vid_widescreen && H > bar)
    {
        // The widened window keeps the proportions of the area above the status bar, rounded down
        // to a whole step and capped at the screen width. The 64-bit product avoids overflow, and
        // the test on H above keeps the divisor positive.
        const int32_t step = kWideViewStep * m;
        const int64_t wide = int64_t(view_height) * W / (H - bar) / step * step;
        scaled_view_width = int32_t(wide < W ? wide : W);
    }
}

// Rebuilds everything that depends on the window. The order matters: window size first, then
// centre and projection, then the angle tables that read them, and the border last.
void R_ApplyViewSize()
{
    view_size_changed = 0;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    const int32_t W = ScreenWidth, Wn = NonWideWidth, H = ScreenHeight;
    const int32_t fov = system_variables.vid_fov;
    // Sizes below 3 would leave no window; they act as the smallest one.
    const int32_t s = requested_screen_size < 3 ? 3 : requested_screen_size;
    SetWindow(s, W, Wn, H, m);
    if (view_height > kYSlopeStride)
        view_height = kYSlopeStride;
    // No frame yet (or one no taller than the status bar) leaves an empty
    // view rather than a negative size for the tables below.
    if (view_height < 0)
        view_height = 0;
    if (scaled_view_width < 0)
        scaled_view_width = 0;

    detail_shift = requested_detail != 0 ? 1 : 0;
    // Low detail halves the number of columns computed, not the window: 640 screen columns become
    // 320 view columns.
    view_width = scaled_view_width >> detail_shift;
    view_width_nonwide = scaled_view_width_nonwide >> detail_shift;
    fov_scale = 90.0f / float(fov);

    // Degrees that a wide screen adds to the field of view. At a setting of 90, a 320 x 200 screen
    // adds almost nothing, while a 16:9 picture, where W / (1.2 * H) is 1.78, adds about 16.
    double extra = 0;
    if (system_variables.vid_widescreen)
        extra = std::atan(W * std::tan(0.82 * fov * M_PI / 360) / (1.2 * H)) * 360 / M_PI - fov;

    center_y = view_height / 2;
    center_x = view_width / 2;
    center_y_frac = center_y << FRACBITS;
    center_x_frac = center_x << FRACBITS;
    center_x_frac_nonwide = (view_width_nonwide / 2) << FRACBITS;

    // Kept inside the tangent table's front half whatever the field of view.
    int32_t tangent_index = int32_t((fov + extra) * 8192 / 360 * 0.5 + 2048);
    tangent_index = tangent_index < 2049 ? 2049 : tangent_index > 4095 ? 4095 : tangent_index;
    // A total of 90 degrees gives index 1024 + 2048 = 3072, the tangent of 45 degrees or about
    // 1.0, so projection_scale is then about half the view width.
    fov_tangent = FineTangent[tangent_index];
    projection_scale = FixedDiv(center_x_frac, fov_tangent);

    R_ChooseDrawers(detail_shift != 0);

    view_window_x = (W - scaled_view_width) >> 1;
    // The frame buffer is column-major, so a step of one column is H pixels. A pixel's address is
    // row_address[y] + column_offset[x].
    column_offset.resize(size_t(scaled_view_width));
    for (int32_t i = 0; i < scaled_view_width; ++i)
        column_offset[size_t(i)] = H * (view_window_x + i);

    // A full-width view starts at the top row; a narrower one is centred in the space above the
    // status bar.
    view_window_y = scaled_view_width == W ? 0 : (H - kStatusBarRows * m - view_height) >> 1;
    if (kEvenViewTop)
        view_window_y &= ~1;
    // These are pointers into the current frame buffer, so they are stale once it moves, until
    // this function runs again.
    row_address.resize(size_t(view_height));
    for (int32_t j = 0; j < view_height; ++j)
        row_address[size_t(j)] = FrameBuffer != nullptr ? FrameBuffer + view_window_y + j : nullptr;

    // Dropped here so that the fill at the end allocates it for the current screen size.
    R_FreeBackScreen();

    // Half the visible angle in 8192ths of a half turn, for sprite culling.
    int32_t e = 2048;
    if ((fov != 90 || center_x_frac != center_x_frac_nonwide) && center_x_frac_nonwide > 0)
        e = int32_t(std::atan(std::tan(fov * M_PI / 360) * center_x_frac / center_x_frac_nonwide) * 8192 / M_PI);

    for (int32_t i = 0; i < 4096; ++i)
    {
        const fixed_t t = FineTangent[i];
        int32_t column;
        if (t > fov_tangent)
            column = 0;
        else if (t < -fov_tangent)
            column = view_width;
        else
        {
            // Adding 0xFFFF rounds up to the next whole column. Angles outside the field of view
            // were already pinned to the edges above.
            column = (center_x_frac - FixedMul(t, projection_scale) + 0xFFFF) >> FRACBITS;
            column = column < -1 ? -1 : column > view_width + 1 ? view_width + 1 : column;
        }
        angle_to_column[i] = column;
    }

    column_angle.resize(size_t(view_width) + 1);
    linear_sky_angle.resize(size_t(view_width) + 1);
    // With W, Wn and view_width all 320 the step is 52428 * 64 = 3355392, so column 0 lies 160
    // steps, close to 45 degrees, left of the centre.
    const int32_t sky_step =
        view_width > 0 ? int32_t(float((0x40000000 / (Wn * 64)) * ((W * 64) / view_width)) / fov_scale) : 0;
    for (int32_t x = 0; x <= view_width; ++x)
    {
        // The table does not increase: find its first entry at or left of x.
        int32_t lo = 0, hi = 4096;
        while (lo < hi)
        {
            const int32_t mid = (lo + hi) / 2;
            if (angle_to_column[mid] <= x)
                hi = mid;
            else
                lo = mid + 1;
        }
        // Index 2048 is straight ahead and becomes angle 0; 3072 becomes 45 degrees to the left.
        // Entry view_width is the right edge, which is why both tables have one extra entry.
        column_angle[size_t(x)] = (uint32_t(lo) << ANGLETOFINESHIFT) - ANG90;
        linear_sky_angle[size_t(x)] = uint32_t(sky_step * (view_width / 2 - x));
    }
    half_view_angle = column_angle[0];

    // The smallest whole slope whose angle exceeds the half view by at least 1024 units, or 22.5
    // degrees. For e = 2048, slope 2 reaches 2887 and falls short, slope 3 reaches 3257 and is
    // taken. If none up to 15 qualifies, 16 stays.
    sprite_cull_ratio = 16;
    for (int32_t k = 1; k <= 15; ++k)
        if (std::atan(double(k)) * 8192 / M_PI - e >= 1024)
        {
            sprite_cull_ratio = k;
            break;
        }

    // Relative to a 320-column view: 640 columns give a scale of 2.0 and an inverse of 0.5. An
    // empty view falls back to 1.0 instead of dividing by zero.
    weapon_scale = view_width_nonwide > 0 ? (view_width_nonwide * FRACUNIT) / 320 : FRACUNIT;
    weapon_inverse_scale = view_width_nonwide > 0 ? 320 * FRACUNIT / view_width_nonwide : FRACUNIT;
    full_height_clip.assign(size_t(view_width), view_height);

    // Reciprocal of the tangent in 16.16. A tangent of a few raw units would divide by zero or
    // overflow 32 bits, so it saturates instead.
    const int64_t inverse = (fov_tangent <= 4 && fov_tangent >= -4)
                                ? (fov_tangent < 0 ? int64_t(-0x7FFFFFFF) : int64_t(0x7FFFFFFF))
                                : (int64_t(1) << 32) / fov_tangent;
    // Half the window width in fixed point over the tangent. Shifting by detail_shift undoes the
    // halving, so low detail keeps the same slopes.
    const fixed_t num = FixedMul((view_width << detail_shift) << 15, fixed_t(inverse));
    const int32_t size = system_variables.dp_screen_size < 11 ? system_variables.dp_screen_size : 11;
    y_slopes.resize(size_t(kLookPitches) * kYSlopeStride);
    for (int32_t p = 0; p < kLookPitches; ++p)
    {
        // Rows by which this pitch moves the horizon: p = 120 with m = 2 and size = 10 gives 20.
        // Pitch 110 gives 0 and is the one y_slope points to.
        const int32_t c = (p - 110) * m * size / 10;
        fixed_t *row = &y_slopes[size_t(p) * kYSlopeStride];
        for (int32_t y = 0; y < view_height; ++y)
        {
            // The half-pixel offset measures to the row's centre and keeps the divisor from being
            // zero on the horizon row.
            const int32_t dy = std::abs((y - c - view_height / 2) << FRACBITS) + 0x8000;
            row[y] = FixedDiv(num, dy);
        }
    }
    y_slope = &y_slopes[110 * kYSlopeStride];

    for (int32_t k = 0; k < light_scale_steps; ++k)
    {
        // At full non-wide width the step is k / 2; a window half as wide doubles it to k, making
        // up for the smaller scales things are drawn at there.
        const int32_t denominator = view_width_nonwide << detail_shift;
        const int32_t step = denominator > 0 ? (Wn * k / denominator) >> 1 : 0;
        for (int32_t i = 0; i < light_levels && size_t(i) < light_by_scale.size(); ++i)
            light_by_scale[size_t(i)][size_t(k)] = LightRowAt(LevelStartRow(i) - step);
    }

    flip_column.resize(size_t(W > 0 ? W : 1));
    for (int32_t x = 0; x < W; ++x)
        flip_column[size_t(x)] = system_variables.gp_flip_levels ? W - 1 - x : x;
    // Skipping W - scaled_view_width entries makes the mirror relative to the view: with W = 640
    // and a 576-column view, entry 0 reads 575, the view's last column.
    flip_view_column = flip_column.data() + (system_variables.gp_flip_levels ? W - scaled_view_width : 0);

    R_FillBackScreen();
    ST_RequestFullRedraw();
}

// ----------------------------------------------------------------------
// Coloured sector light rows
// ----------------------------------------------------------------------

LightRow R_SectorColormapRow(LightRow row)
{
    const int32_t c = sprite_color;
    if (c == 0 || c >= sector_color_count || row == nullptr || light_table == nullptr)
        return row;
    const uint32_t *table = sector_colors[c].tables;
    const int32_t rows = sector_colors[c].row_count;
    if (table == nullptr || rows <= 0)
        return row;
    // The row's distance into light_table selects the same brightness in the colour's table: row 5
    // is offset 1280 in both. A pointer that is not the start of a row, or lies past the colour's
    // rows, is returned unchanged.
    const ptrdiff_t offset = row - light_table;
    if (offset < 0 || offset % 256 != 0 || offset / 256 >= rows)
        return row;
    return table + offset;
}

