// The player's view of one frame: the viewer interpolated between the last
// two tics, pitch and fixed colour map, the frame sequence, the weapon
// sprites and the save preview.
#include "engine/render/view_frame.h"

#include <cstdio>
#include <vector>

#include <SDL.h>

#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/timer.h"
#include "display/window.h"
#include "karn/play/play_services.h"
#include "karn/play/info.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/render/bsp.h"
#include "karn/render/brightmaps.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/post_effects.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "net/tic_loop.h"
#include "display/game_hooks.h"
#include "karn/render/render_services.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/system.h"

// Draws one frame from the displayed player or the spectator camera. R_RenderView fixes the tic
// fraction first, then SetUpView turns it into the shared view position, angle, pitch, centre row
// and fixed colour map that the later steps read. The world is drawn next, followed by the weapon
// sprites and post effects unless the automap covers the view, and last the save preview if one is
// wanted. The prev_ values carry the view over to the next frame, where the spectator camera eases
// on from them.
Player *view_player = nullptr;
fixed_t view_x;
fixed_t view_y;
fixed_t view_z;
uint32_t view_angle;
fixed_t view_sin;
fixed_t view_cos = FRACUNIT;
int32_t view_pitch = 0;
int32_t extra_light;
const uint32_t *fixed_colormap;
fixed_t prev_x, prev_y, prev_z;
uint32_t prev_angle;
int32_t prev_pitch;
uint32_t view_angle_offset = 0;
fixed_t frame_fraction;
RenderCounters render_counters;

// When false there is no movement between tics to show, and the current positions are used
// unblended.
bool R_InterpolationGate()
{
    return system_variables.vid_uncapped_fps && play_tic_seen < play_tic_count;
}

static fixed_t Lerp(fixed_t old_value, fixed_t value)
{
    // The product is formed in 64 bits before the shift, so far-apart positions do not overflow. A
    // fraction of 16384 moves a quarter of the way.
    return old_value + fixed_t((int64_t(value) - old_value) * frame_fraction >> 16);
}

static int32_t TowardZeroEighth(int32_t v)
{
    // Division drops the remainder towards zero, so -7 gives 0 where a shift would give -1, and
    // looking up and down stay symmetrical.
    return v / 8;
}

// ----------------------------------------------------------------------
// View set-up
// ----------------------------------------------------------------------

static void SetUpView()
{
    view_player = &players[display_player];
    const Player &player = *view_player;
    render_counters = {};
    const int32_t pitch = local_pitch;
    const bool uncapped = system_variables.vid_uncapped_fps != 0;
    uint32_t angle;
    if (spectating)
    {
        if (!uncapped)
        {
            view_x = spectator_camera.x;
            view_y = spectator_camera.y;
            view_z = spectator_camera.z;
            angle = spectator_camera.angle;
            view_pitch = TowardZeroEighth(pitch);
        }
        else
        {
            // Blends from the view last drawn, not from the last tic's camera, so the camera
            // glides towards its target over several frames.
            view_x = Lerp(prev_x, spectator_camera.x);
            view_y = Lerp(prev_y, spectator_camera.y);
            view_z = Lerp(prev_z, spectator_camera.z);
            angle = R_LerpAngleAt(prev_angle, spectator_camera.angle, frame_fraction);
            view_pitch = TowardZeroEighth(prev_pitch + int32_t((int64_t(pitch) - prev_pitch) * frame_fraction >> 16));
        }
    }
    else
    {
        const MapObject *mo = player.mo;
        // Takes the current position when there is no usable older one: at the start of a level,
        // with interp_state other than 1, or when no tic is pending.
        if (!uncapped || level_time < 2 || mo->interp_state != 1 || !(play_tic_seen < play_tic_count))
        {
            view_x = mo->x;
            view_y = mo->y;
            view_z = player.view_z;
            angle = mo->angle + view_angle_offset;
            view_pitch = TowardZeroEighth(player.look);
        }
        else
        {
            view_x = Lerp(mo->old_x, mo->x);
            view_y = Lerp(mo->old_y, mo->y);
            view_z = Lerp(player.old_view_z, player.view_z);
            const bool own_view = display_player == console_player && player.player_state != 1 &&
                                  mo->reaction_time == 0 && !NetGameFlags.demoplayback &&
                                  !NetGameFlags.demorecording && !net_game;
            // Swaps the local view's share of the angle for its interpolated value and adds
            // view_turn. Angles are unsigned and wrap, so the subtraction is sound across zero.
            if (own_view)
                angle = mo->angle - local_view.angle + R_LerpAngleAt(local_view.old_angle, local_view.angle, frame_fraction) +
                        view_angle_offset + view_turn;
            else
                angle = R_LerpAngleAt(mo->old_angle, mo->angle, frame_fraction) + view_angle_offset;
            const double look = player.old_look + (player.look - player.old_look) * (frame_fraction / 65536.0);
            view_pitch = TowardZeroEighth(int32_t(look));
        }
    }
    prev_x = view_x;
    prev_y = view_y;
    prev_z = view_z;

    prev_angle = angle;
    extra_light = player.extra_light + system_variables.dp_level_brightness;
    // Stores the pitch as read at the top, before the clamp on the next line, so the spectator
    // blend starts from the raw value.
    prev_pitch = pitch;
    // These limits are eight times those of view_pitch: -880 / 8 = -110 and 720 / 8 = 90.
    local_pitch = pitch < -880 ? -880 : pitch > 720 ? 720 : pitch;
    // The slope table below is indexed by view_pitch + 110, so this clamp keeps the row within
    // 0..200.
    view_pitch = view_pitch < -110 ? -110 : view_pitch > 90 ? 90 : view_pitch;
    const int32_t size = system_variables.dp_screen_size < 11 ? system_variables.dp_screen_size : 11;
    // Looking up or down slides the centre row. Size 10, pitch 45, resolution 2 and a view height
    // of 400 give 90 + 200 = 290.
    center_y = size * view_pitch * system_variables.vid_resolution / 10 + view_height / 2;
    center_y_frac = center_y << FRACBITS;
    // The row of the pitch, also when a view-size change reset the centre.
    if (!y_slopes.empty())
        y_slope = y_slopes.data() + size_t(view_pitch + 110) * kYSlopeStride;
    view_angle = angle;
    view_sin = FineSine[angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[angle >> ANGLETOFINESHIFT];
    if (player.fixed_colormap != 0 && light_table != nullptr)
    {
        // The player's value counts in 32nds of the table, so with 256 rows a value of 1 selects
        // row 8.
        int32_t row = player.fixed_colormap * (light_rows / 32);
        row = row < 0 ? 0 : row > light_rows ? light_rows : row;
        fixed_colormap = light_table + size_t(row) * 256;
        for (LightRow &entry : light_by_scale_fixed)
            entry = fixed_colormap;
    }
    else
        fixed_colormap = nullptr;
    fixed_colormap_active = fixed_colormap != nullptr;
    level_time_advancing = play_tic_seen < play_tic_count;
}

// ----------------------------------------------------------------------
// Weapon sprites
// ----------------------------------------------------------------------

static int32_t SectorLightLevel(const Sector *sector)
{
    // The clamped result indexes light_by_scale directly. A light of 160 with a shift of 4, plus
    // an extra light of 1 times a light_bright of 1, gives level 11.
    int32_t level = (sector->light_level >> light_seg_shift) + extra_light * light_bright;
    return level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
}

// Builds a temporary VisSprite and draws it at once. Its thing stays null, which R_DrawSpriteRange
// and ChooseDrawer take as the mark of a weapon.
static void DrawWeaponSprite(const PlayerSprite &psp, const std::vector<LightRow> &lights)
{
    const MobjState *state = psp.state;
    VisSprite vis{};
    fixed_t mid;
    if (!R_PlaceWeaponFrame(state->sprite, state->frame,
                            uint32_t(state->sprite) < uint32_t(NUMSPRITES) ? sprite_names[state->sprite] : "?",
                            psp.drawn_x, psp.drawn_y, psp.old_drawn_x, psp.old_drawn_y, &vis, &mid))
        return;
    const int32_t m = system_variables.vid_resolution;
    // The last term adds back the rows by which pitch moved the centre, so the weapon stays in
    // place while the view tilts. A shift of 40 rows at an inverse scale of 0.5 adds 20 units.
    vis.texture_mid = mid + FRACUNIT / (m + 1) +
                      fixed_t(((int64_t((center_y - view_height / 2)) << 16) * weapon_inverse_scale >> 16) >>
                              detail_shift);
    vis.full_bright = (state->frame & FRAME_FULL_BRIGHT) != 0;
    const Player &player = *view_player;
    const int32_t invisibility = player.powers[PW_INVISIBILITY];
    const LightRow last = lights.back();
    // Above 128 the weapon stays invisible; below that, bit 8 makes it blink. Counts 120 to 127
    // hide it and 112 to 119 show it.
    if (invisibility <= 128 && !(invisibility & 8))
    {
        if (fixed_colormap != nullptr)
            vis.colormap0 = vis.colormap1 = fixed_colormap;
        else
        {
            vis.colormap1 = light_table;
            vis.colormap0 = vis.full_bright ? light_table : R_SectorColormapRow(last);
        }
    }
    else if (system_variables.vis_improved_fuzz == 2)
    {
        // With no thing set, this flag makes ChooseDrawer pick the translucent drawer whatever
        // vis_translucency says.
        vis.thing_flags = MF_TRANSLUCENT;
        vis.colormap0 = vis.colormap1 = fixed_colormap != nullptr ? fixed_colormap : R_SectorColormapRow(last);
    }
    else
        vis.colormap0 = vis.colormap1 = nullptr;
    vis.brightmap = system_variables.vis_brightmaps ? R_StateBrightmap(int32_t(state - states)) : brightmap_none;
    R_DrawSpriteRange(&vis);
}

static void DrawPlayerSprites()
{
    const Player &player = *view_player;
    if (player.mo == nullptr || player.mo->subsector == nullptr || player.mo->subsector->sector == nullptr)
        return;
    const Sector *sector = player.mo->subsector->sector;
    const std::vector<LightRow> &lights = light_by_scale[size_t(SectorLightLevel(sector))];
    sprite_color = sector->color_index;
    // These bounds span the whole view, so walls drawn earlier do not clip the weapon.
    masked_floor_clip = full_height_clip.data();
    masked_ceiling_clip = negative_one_array;
    for (int32_t i = 0; i < NUMPSPRITES; ++i)
        if (player.psprites[i].state != nullptr)
            DrawWeaponSprite(player.psprites[i], lights);
}


// ----------------------------------------------------------------------
// The frame
// ----------------------------------------------------------------------

void R_RenderView()
{
    // Sampled once, so the camera and the things are blended to the same moment even if the clock
    // moves during drawing.
    frame_fraction = FractionalTic;
    if (players[display_player].mo == nullptr)
        return;
    SetUpView();
    R_PreRenderEffects();
    R_DrawView();
    if (!R_AutomapCoversView())
    {
        // The weapon belongs only to the player's own forward view, so an offset view, spectating
        // and clean screenshots go without it.
        if (view_angle_offset == 0 && !spectating && !CleanScreenshot)
            DrawPlayerSprites();
        D_PumpNetwork();
        R_PostViewEffects();
    }
    // Comes last so that the preview is taken after the weapon and the post effects.
    if (save_preview_wanted)
        R_CaptureSavePreview();
}
