// The geometry of the player's view for the chosen screen size, detail,
// widescreen mode and field of view; the light-level tables that pick a light
// row by sector light and scale or distance; the drawer choice; the view-size
// request; and the renderer's start-up.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // what play reads of this module

// ----------------------------------------------------------------------
// View geometry (rebuilt by R_ApplyViewSize)
// ----------------------------------------------------------------------

extern int32_t scaled_view_width;
extern int32_t scaled_view_width_nonwide;
extern int32_t view_height;
extern int32_t detail_shift;
extern int32_t view_width;
extern int32_t view_width_nonwide;
extern int32_t view_window_x;
extern int32_t view_window_y;
extern int32_t center_x;
extern int32_t center_y;
extern fixed_t center_x_frac;
extern fixed_t center_y_frac;
extern fixed_t center_x_frac_nonwide;
extern float fov_scale;
extern fixed_t fov_tangent;
extern fixed_t projection_scale;
extern int32_t angle_to_column[4096];
extern std::vector<uint32_t> column_angle;      // view_width + 1
extern uint32_t half_view_angle;
extern std::vector<uint32_t> linear_sky_angle;  // view_width + 1
extern int32_t sprite_cull_ratio;
extern fixed_t weapon_scale;
extern fixed_t weapon_inverse_scale;
extern std::vector<int32_t> full_height_clip;   // view_width
// 201 look pitches of kYSlopeStride rows each; y_slope is the row of the
// current pitch (pitch 0 at index 110).
constexpr int32_t kYSlopeStride = 1200;
constexpr int32_t kLookPitches = 201;
extern std::vector<fixed_t> y_slopes;
extern fixed_t *y_slope;
extern std::vector<int32_t> column_offset;      // scaled_view_width
extern std::vector<uint32_t *> row_address;     // view_height
extern std::vector<int32_t> flip_column;        // ScreenWidth
extern int32_t *flip_view_column;

// ----------------------------------------------------------------------
// Light-level tables (sizes by vid_truecolor, rebuilt by R_InitLightTables;
// light_by_scale by R_ApplyViewSize). Each entry points at the first of the
// 256 colours of one light_table row.
// ----------------------------------------------------------------------

extern int32_t light_levels;
extern int32_t light_seg_shift;
extern int32_t light_scale_steps;
extern int32_t light_scale_shift;
extern int32_t light_z_steps;
extern int32_t light_z_shift;
extern int32_t sprite_light_cap;
extern int32_t light_row_shift;
using LightRow = const uint32_t *;
extern std::vector<std::vector<LightRow>> light_by_scale;     // [level][step]
extern std::vector<LightRow> light_by_scale_fixed;            // [step]
extern std::vector<std::vector<LightRow>> light_by_distance;  // [level][step]

// ----------------------------------------------------------------------
// Drawers chosen by the detail level
// ----------------------------------------------------------------------

using ColumnDrawer = void (*)();
extern ColumnDrawer column_drawer;
extern ColumnDrawer base_column_drawer;
extern ColumnDrawer fuzz_column_drawer;
extern ColumnDrawer gray_fuzz_column_drawer;
extern ColumnDrawer translated_column_drawer;
extern ColumnDrawer span_drawer;
extern ColumnDrawer translucent_column_drawer;
extern ColumnDrawer additive_column_drawer;
extern ColumnDrawer ghost_column_drawer;
extern ColumnDrawer ghost_translated_column_drawer;
extern ColumnDrawer shadow_column_drawer;

// ----------------------------------------------------------------------
// The view-size request and start-up tables
// ----------------------------------------------------------------------

extern int32_t requested_screen_size;
extern int32_t requested_detail;
extern int32_t view_size_changed;

// Entry k = min(k, 255): the additive drawer's channel cap.
extern uint8_t channel_clamp[511];
// Three 256-byte player colour translations (map object translation bits 1-3).
extern uint8_t *player_translations;

// Sets the drawer pointers for the detail level (each program its own set).
void R_ChooseDrawers(bool low);
// Stores the request; the frame display applies it before the next frame.
void R_SetViewSize(int32_t size, int32_t detail);
void R_InitLightTables();
void R_ApplyViewSize();
// The first game's renderer start-up (the second game's is in
// velmora/render/renderer_data.h).
void R_Init();
// The same light row in the current colour's table (coloured sector light).
LightRow R_SectorColormapRow(LightRow row);
