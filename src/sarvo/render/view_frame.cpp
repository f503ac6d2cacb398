// The third game's view variables and the set-up of one view render: the
// eye, its sine and cosine, the extra light, the fixed light row and the
// horizon row moved by the look pitch, then the shared frame sequence
// (engine/render/bsp.cpp). Differs from the second game's
// (velmora/render/view_frame.cpp): no scrolling-floor term, and the fixed
// light row is a row of the colour map's 32 in the block's rows.
#include "sarvo/render/view_frame.h"

#include "config/system_variables.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/render/bsp.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_border.h"
#include "engine/render/view_setup.h"
#include "display/window.h"
#include "render_variant.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/world.h"
#include "sarvo/render/renderer_services.h"

fixed_t view_x;
fixed_t view_y;
fixed_t view_z;
int32_t view_pitch;
const uint32_t *fixed_colormap;
uint32_t view_angle;
fixed_t view_sin;
fixed_t view_cos;
int32_t extra_light;
fixed_t frame_fraction;
RenderCounters render_counters;
static bool world_moved = false;

// The eye's height above the floor.
constexpr fixed_t kViewHeight = 48 * FRACUNIT;

bool R_InterpolationGate()
{
    return system_variables.vid_uncapped_fps && world_moved;
}

static void SetupFrame(const ViewInput &view)
{
    view_x = view.x;
    view_y = view.y;
    view_z = view.z;
    view_angle = view.angle;
    view_sin = FineSine[view.angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[view.angle >> ANGLETOFINESHIFT];
    frame_fraction = view.frame_fraction;
    world_moved = view.world_moved;
    extra_light = view.extra_light;

    view_pitch = view.pitch < -110 ? -110 : view.pitch > 90 ? 90 : view.pitch;
    const int32_t size = system_variables.dp_screen_size < 11 ? system_variables.dp_screen_size : 11;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    const int32_t centre = view_height / 2 + view_pitch * size * m / 10;
    if (centre != center_y)
    {
        center_y = centre;
        center_y_frac = center_y << FRACBITS;
    }
    if (!y_slopes.empty())
        y_slope = y_slopes.data() + size_t(view_pitch + 110) * kYSlopeStride;

    // The low 24 bits choose the row; the 32-row scale maps onto the
    // block's rows.
    const int32_t fixed_index = view.fixed_colormap & 0xFFFFFF;
    if (fixed_index != 0 && light_table != nullptr)
    {
        int32_t row = fixed_index * (light_rows / 32);
        row = row > light_rows - 1 ? light_rows - 1 : row;
        fixed_colormap = light_table + size_t(row) * 256;
        for (LightRow &entry : light_by_scale_fixed)
            entry = fixed_colormap;
    }
    else
        fixed_colormap = nullptr;
    fixed_colormap_active = fixed_colormap != nullptr;
    level_time_advancing = view.world_moved;
}

void R_RenderPlayerView(const ViewInput &view)
{
    SetupFrame(view);
    R_DrawView();
}

ViewInput R_LevelFrameView()
{
    ViewInput view = {};
    view.extra_light = system_variables.dp_level_brightness;
    const int32_t shown = consoleplayer >= 0 && consoleplayer < 8 ? consoleplayer : 0;
    const MapObject *body = players[shown].mo;
    if (body != nullptr)
    {
        view.x = body->x;
        view.y = body->y;
        view.z = body->z + kViewHeight;
        view.angle = body->angle;
        return view;
    }
    if (!player_start_present[0][0] || numsubsectors <= 0)
        return view;
    const SarvoMapThing &start = player_starts_by_position[0][0];
    view.x = fixed_t(start.x) << FRACBITS;
    view.y = fixed_t(start.y) << FRACBITS;
    view.angle = uint32_t(ANG45) * uint32_t(start.angle / 45);
    const Subsector *where = R_SubsectorAtPoint(view.x, view.y);
    view.z = (where != nullptr && where->sector != nullptr ? where->sector->floor_height : 0) + kViewHeight;
    return view;
}

// The border around a view narrower than the screen, restored from the
// back screen in the bands above, below and beside the window.
static void RestoreBorder()
{
    if (back_screen == nullptr || scaled_view_width >= ScreenWidth)
        return;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    const int32_t top = (ScreenHeight - kStatusBarRows * m - view_height) / 2;
    const int32_t side = (ScreenWidth - scaled_view_width) / 2;
    if (top > 0)
    {
        R_CopyBackScreen(0, 0, ScreenWidth, top);
        R_CopyBackScreen(0, top + view_height, ScreenWidth, top + 1);
    }
    if (side > 0)
    {
        R_CopyBackScreen(0, top, side, view_height + 1);
        R_CopyBackScreen(ScreenWidth - side, top, side, view_height + 1);
    }
}

void R_DrawFrame()
{
    if (view_size_changed)
        R_ApplyViewSize();
    R_RenderPlayerView(R_LevelFrameView());
    RestoreBorder();
}
