// The third game's view variables and the level frame: the eye of the
// displayed player (or the spectator's free camera) eased between tics,
// shaken by an earthquake, its sine and cosine, the extra light, the fixed
// light row and the horizon row moved by the look pitch, then the shared
// frame sequence (engine/render/bsp.cpp). Differs from the second game's
// (velmora/render/view_frame.cpp): no scrolling-floor term, and the fixed
// light row is a row of the colour map's 32 in the block's rows.
#include "sarvo/render/view_frame.h"

#include "config/system_variables.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/render/bsp.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/post_effects.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_border.h"
#include "engine/render/view_setup.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "display/window.h"
#include "net/tic_loop.h"
#include "engine/render/renderer_maths.h"
#include "render_variant.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/world.h"
#include "sarvo/play/world_objects.h"
#include "sarvo/render/catch_up.h"
#include "sarvo/render/render_flow_services.h"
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

// The eye's height above the floor while no body stands in the level.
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

ViewShake quake_shake;

// One offset of the shake: a byte of the sound random index moved into
// -2q .. 2q - 1 units, then scaled by the shake's setting.
static fixed_t QuakeOffset(int32_t q)
{
    int32_t units = S_NextRandom() % (4 * q) - 2 * q;
    const int32_t setting = system_variables.a11y_quake_intensity;
    if (setting < 20)
        units = int32_t(double(units) * (double(setting) * 0.05));
    return units * FRACUNIT;
}

void R_ShakeView(ViewInput &view, int32_t q, int32_t time)
{
    if (q <= 0)
    {
        // A negative intensity (a corrupt saved game) shakes nothing either.
        quake_shake.time = 0;
        return;
    }
    if (paused || freeze_mode)
        return;
    if (time != quake_shake.time)
    {
        quake_shake.x = QuakeOffset(q);
        quake_shake.y = QuakeOffset(q);
        quake_shake.time = time;
    }
    fixed_t dx = quake_shake.x, dy = quake_shake.y;
    if (system_variables.vid_uncapped_fps)
    {
        dx = fixed_t((int64_t(dx) * view.frame_fraction) >> 16);
        dy = fixed_t((int64_t(dy) * view.frame_fraction) >> 16);
    }
    view.x += dx;
    view.y += dy;
}

static fixed_t Between(fixed_t old_value, fixed_t value)
{
    return old_value + fixed_t((int64_t(value) - old_value) * FractionalTic / 65536);
}

// The console player's own view turns with the mouse between tics, except
// in a demo or a network game, where only the commands may move it.
static bool LocalView(int32_t shown, const Player &player)
{
    return shown == consoleplayer && player.player_state != PST_DEAD && player.mo->reaction_time == 0 &&
           !demoplayback && !demorecording && !netgame;
}

// A wider field of view looks up and down less far.
static void NarrowPitch(ViewInput &view)
{
    if (system_variables.vid_fov > 90)
    {
        const float factor = 90.0f / float(system_variables.vid_fov);
        view.pitch = int32_t(float(view.pitch) * factor * factor);
    }
}

// The eye of the displayed player's body, eased between its last two tics
// when frames are uncapped and the world moved in the last tic.
static ViewInput PlayerView(int32_t shown, const Player &player)
{
    const MapObject *body = player.mo;
    const bool world_moved = world_tic > interp_frame_tic;
    const bool local = LocalView(shown, player);
    ViewInput view = {};
    view.frame_fraction = FractionalTic;
    view.world_moved = system_variables.vid_uncapped_fps && world_moved;
    view.extra_light = player.extra_light + system_variables.dp_level_brightness;
    view.fixed_colormap = player.fixed_colormap;
    if (system_variables.vid_uncapped_fps && level_time >= 2 && body->interp_mode == 1 && world_moved)
    {
        view.x = Between(body->old_x, body->x);
        view.y = Between(body->old_y, body->y);
        view.z = Between(player.old_view_z, player.view_z);
        if (local)
        {
            view.angle = R_LerpAngle(local_view_angle.previous_angle, local_view_angle.angle) + body->angle -
                         local_view_angle.angle + (uint32_t(uint16_t(local_view_angle.pending_turn)) << 16);
            view.pitch = int32_t(player.old_fine_look +
                                 double(player.fine_look - player.old_fine_look) * FractionalTic / 65536) /
                         8;
        }
        else
        {
            view.angle = R_LerpAngle(body->old_angle, body->angle);
            view.pitch = player.old_look_dir +
                         int32_t(double(player.look_dir - player.old_look_dir) * FractionalTic / 65536);
        }
    }
    else
    {
        view.x = body->x;
        view.y = body->y;
        view.z = player.view_z;
        view.angle = body->angle;
        view.pitch = local ? player.fine_look / 8 : player.look_dir;
    }
    NarrowPitch(view);
    return view;
}

// The view last drawn (shaken as it was shown) and the spectator's look
// then: the free camera is eased from them between tics.
static ViewInput last_view = {};
static int32_t last_spectator_look = 0;

// The spectator's free camera, not the body: eased from the last drawn view
// toward the camera by the elapsed part of the tic when frames are
// uncapped; its look is the local pitch, in eighths.
static ViewInput SpectatorView(const Player &player)
{
    const int32_t look = local_pitch;
    ViewInput view = {};
    view.frame_fraction = FractionalTic;
    view.world_moved = system_variables.vid_uncapped_fps && world_tic > interp_frame_tic;
    view.extra_light = player.extra_light + system_variables.dp_level_brightness;
    view.fixed_colormap = player.fixed_colormap;
    if (system_variables.vid_uncapped_fps)
    {
        view.x = Between(last_view.x, free_camera.x);
        view.y = Between(last_view.y, free_camera.y);
        view.z = Between(last_view.z, free_camera.z);
        view.angle = R_LerpAngle(last_view.angle, free_camera.angle);
        view.pitch = int32_t(last_spectator_look + double(look - last_spectator_look) * FractionalTic / 65536) / 8;
    }
    else
    {
        view.x = free_camera.x;
        view.y = free_camera.y;
        view.z = free_camera.z;
        view.angle = free_camera.angle;
        view.pitch = look / 8;
    }
    NarrowPitch(view);
    return view;
}

ViewInput R_LevelFrameView()
{
    ViewInput view = {};
    view.extra_light = system_variables.dp_level_brightness;
    const int32_t shown = displayplayer >= 0 && displayplayer < kSarvoPlayerSlots ? displayplayer : 0;
    if (spectating)
        return SpectatorView(players[shown]);
    if (players[shown].mo != nullptr)
        return PlayerView(shown, players[shown]);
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
    ViewInput view = R_LevelFrameView();
    const int32_t shown = displayplayer >= 0 && displayplayer < kSarvoPlayerSlots ? displayplayer : 0;
    const int32_t q = quake_intensity[shown];
    R_ShakeView(view, q, level_time);
    last_view = view;
    last_spectator_look = local_pitch < -880 ? -880 : local_pitch > 720 ? 720 : local_pitch;
    // The shaken eye leaves its own body: it is not drawn while the walk
    // runs.
    MapObject *body = players[shown].mo;
    const uint32_t body_flags2 = body != nullptr ? body->flags2 : 0;
    if (q > 0 && body != nullptr)
        body->flags2 |= MF2_NODRAW;
    // The effects' flags as the previous frame left them choose between
    // the black view and the shimmer of older pictures.
    R_PreRenderEffects();
    if (!freeze_mode && view.world_moved)
        R_CatchUpMovers();
    R_RenderPlayerView(view);
    if (q > 0 && body != nullptr)
        body->flags2 = body_flags2;
    if (!R_AutomapCoversView())
    {
        if (body != nullptr && !spectating && !CleanScreenshot)
            R_DrawPlayerSprites(players[shown]);
        D_PumpNetwork();
        R_PostViewEffects();
    }
    if (save_picture_pending)
    {
        R_CaptureSavePreview();
        save_picture_valid = save_preview_valid;
        save_picture_pending = 0;
    }
    RestoreBorder();
}
