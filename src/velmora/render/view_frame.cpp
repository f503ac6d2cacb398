// The second game's frame set-up: the view values every scene module reads,
// taken from the caller's view, with the look pitch moving the horizon row
// and choosing the plane slopes; then the shared frame sequence.
// Unlike the third game's: a scrolling-floor term, no earthquake, and the caller brings the eye.
#include "velmora/render/view_frame.h"

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "karn/play/play_services.h"
#include "engine/render/bsp.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"

// ----------------------------------------------------------------------
// The view of this frame (set only by R_SetupFrame)
// ----------------------------------------------------------------------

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
fixed_t plane_scroll_fraction = 0;
int32_t view_level_time = 0;
static bool world_moved = false;

bool R_InterpolationGate()
{
    return system_variables.vid_uncapped_fps && world_moved;
}

void R_SetupFrame(const ViewInput &view)
{
    view_x = view.x;
    view_y = view.y;
    view_z = view.z;
    view_angle = view.angle;
    view_sin = FineSine[view.angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[view.angle >> ANGLETOFINESHIFT];
    frame_fraction = view.frame_fraction;
    world_moved = view.world_moved;
    view_level_time = view.level_time;
    extra_light = view.extra_light;

    view_pitch = view.pitch < -110 ? -110 : view.pitch > 90 ? 90 : view.pitch;
    // The horizon moves with the look, as far as the window is tall for the
    // screen size (a full screen moves it as size 11 does).
    const int32_t size = system_variables.dp_screen_size < 11 ? system_variables.dp_screen_size : 11;
    center_y = view_height / 2 + view_pitch * system_variables.vid_resolution * size / 10;
    center_y_frac = center_y << FRACBITS;
    if (!y_slopes.empty())
        y_slope = y_slopes.data() + size_t(view_pitch + 110) * kYSlopeStride;

    if (view.fixed_colormap != 0 && light_table != nullptr)
    {
        int32_t row = view.fixed_colormap * light_rows / 32;
        row = row < 0 ? 0 : row > light_rows ? light_rows : row;
        fixed_colormap = light_table + size_t(row) * 256;
        for (LightRow &entry : light_by_scale_fixed)
            entry = fixed_colormap;
    }
    else
        fixed_colormap = nullptr;
    fixed_colormap_active = fixed_colormap != nullptr;
    level_time_advancing = view.world_moved;

    // Floors scroll by the frame's share of their two-tic step while the
    // level time moves; other uncapped frames keep the last value.
    if (!system_variables.vid_uncapped_fps)
        plane_scroll_fraction = 0;
    else if (view.world_moved && !freeze_mode)
        plane_scroll_fraction = (view.frame_fraction + (view.level_time & 1) * FRACUNIT) >> 1;
}

void R_RenderPlayerView(const ViewInput &view)
{
    R_SetupFrame(view);
    R_DrawView();
}
