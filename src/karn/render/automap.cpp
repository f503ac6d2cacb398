// The automap's state and input: colours, set-up for a level and a frame
// size, opening and closing, keys, wheel, gamepad and mouse panning, marks,
// the highlight cycle, the per-tic update and the saved-game block.
// Differs from the second game's (velmora/render/automap.cpp): its own
// colours and messages, the big-state toggle, the gamepad toggle taking the
// event, and pan motion rounded down; from the third game's
// (sarvo/render/automap.cpp) likewise, and its saved-game block of its own
// layout.
#include "karn/render/automap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_helpers.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/window.h"
#include "karn/play/play_services.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Module state
 * ------------------------------------------------------------------------- */

int32_t automap_active = 0;
int32_t automap_was_active = 0;
int32_t automap_grid = 0;
int32_t automap_cheat_level = 0;
int32_t automap_colors[256];
int32_t automap_highlight_color = 252;
AutomapLineDrawer automap_line_drawer = AM_DrawLinePlain;

PatchHeader *automap_digits[10];

struct ColourMatch
{
    uint8_t index, red, green, blue;
};
static const ColourMatch kColourMatches[] = {
#include "karn/render/automap_colour_matches.inc"
};

// Far window coordinates from a saved game are held inside this bound, so
// window arithmetic never leaves 64 bits; levels reach only 2^27.
constexpr int64_t kFarCoordinate = int64_t(1) << 48;

/* ---------------------------------------------------------------------------
 * Small helpers
 * ------------------------------------------------------------------------- */

static int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

static void CentreOn(int64_t x, int64_t y)
{
    automap.m_x = x - automap.m_w / 2;
    automap.m_y = y - automap.m_h / 2;
    AM_KeepCentreInBounds();
}

void AM_ShowMessage(const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    Player &p = players[display_player];
    p.message = text;
    p.message_time = 140;
}

static int Bound(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

int32_t AM_LineTag(const Line *line)
{
    return line->tag;
}

void AM_FreeLinks()
{
    automap.link_count = 0;
}

// The scale of a fresh set-up: 1/0.7 times the whole level, or the whole
// level when that is nearer than the largest scale.
static int32_t SetupScale()
{
    const int32_t scale = FixedDiv(automap.min_scale, 45875);
    return scale > automap.max_scale ? automap.min_scale : scale;
}

static void ChooseSpeed()
{
    const int run = G_SpeedKeyDown() != 0;
    automap.pan_step = run ? 8 : 4;
    automap.zoom_in_factor = run ? 70778 : 68157;
    automap.zoom_out_factor = run ? 60681 : 63015;
    automap.wheel_in_factor = run ? 98304 : 70778;
    automap.wheel_out_factor = run ? 43690 : 60681;
    automap.zoom_step = run ? 16 : 8;
}

/* ---------------------------------------------------------------------------
 * Colours and set-up
 * ------------------------------------------------------------------------- */

void AM_Init()
{
    for (int i = 0; i < 256; ++i)
        automap_colors[i] = i;
    automap_highlight_color = 252;
    const int32_t playpal = W_GetNumForName("PLAYPAL");
    if (!single_playpal)
    {
        if (W_LumpLength(playpal) < 768)
            I_Error("AM_Init: PLAYPAL is shorter than one palette");
        const uint8_t *palette = static_cast<const uint8_t *>(W_CacheLumpNum(playpal, PU_CACHE));
        for (const ColourMatch &m : kColourMatches)
            automap_colors[m.index] = V_FindNearestColor(palette, m.red, m.green, m.blue);
        automap_highlight_color = V_FindNearestColor(palette, 207, 0, 207);
    }
    // A missing digit is only not drawn: one warning for each, however
    // often the colour options start the automap again.
    static uint32_t warned_digits = 0;
    for (int i = 0; i < 10; ++i)
    {
        char name[9];
        M_snprintf(name, sizeof(name), "AMMNUM%d", i);
        const int32_t lump = W_CheckNumForName(name);
        automap_digits[i] = lump >= 0 ? V_CachePatchNum(lump, PU_STATIC) : nullptr;
        if (lump < 0 && !(warned_digits & (1u << i)))
        {
            warned_digits |= 1u << i;
            fprintf(stderr, "Warning: picture %s not found; it is not shown.\n", name);
        }
    }
}

// Differs from the second and third games' (engine/render/automap_level.cpp):
// 32 status-bar rows, the line drawer chosen here and a kept zoom held within
// 1..INT32_MAX.
void AM_SetupLevel(int32_t keep_zoom)
{
    AutomapState &a = automap;
    const int32_t res = Resolution();
    a.f_x = a.f_y = 0;
    a.f_w = ScreenWidth;
    a.f_h = ScreenHeight - 32 * res;
    if (a.f_h < 1)
        a.f_h = 1;
    automap_line_drawer = system_variables.automap_smooth ? AM_DrawLineSmooth : AM_DrawLinePlain;

    a.min_x = a.min_y = INT64_MAX;
    a.max_x = a.max_y = INT64_MIN;
    for (int32_t i = 0; i < numvertexes; ++i)
    {
        const int64_t x = vertexes[i].x >> 4;
        const int64_t y = vertexes[i].y >> 4;
        a.min_x = x < a.min_x ? x : a.min_x;
        a.max_x = x > a.max_x ? x : a.max_x;
        a.min_y = y < a.min_y ? y : a.min_y;
        a.max_y = y > a.max_y ? y : a.max_y;
    }
    if (numvertexes <= 0)
        a.min_x = a.max_x = a.min_y = a.max_y = 0;
    a.max_w = a.max_x - a.min_x;
    a.max_h = a.max_y - a.min_y;

    // A level of one point has no extent: the division saturates instead.
    const int32_t fit_w = FixedDiv(a.f_w << 16, int32_t(a.max_w));
    const int32_t fit_h = FixedDiv(a.f_h << 16, int32_t(a.max_h));
    a.min_scale = fit_w < fit_h ? fit_w : fit_h;
    a.max_scale = a.f_h << 15;

    if (keep_zoom && a.last_f_h > 0)
    {
        int64_t scale = int64_t(a.scale_mtof) * a.f_h / a.last_f_h;
        a.scale_mtof = int32_t(scale > INT32_MAX ? INT32_MAX : scale < 1 ? 1 : scale);
    }
    else
        a.scale_mtof = FixedDiv(a.min_scale, 45875);
    if (a.scale_mtof > a.max_scale)
        a.scale_mtof = a.min_scale;
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    a.last_f_h = a.f_h;
    a.tic_scale = a.scale_mtof;
    a.setup_episode = game_episode;
    a.setup_map = game_map;
    // The highlight points into the level's records: a new level starts without one.
    a.highlight_sector = nullptr;
    a.highlight_line = nullptr;
    a.highlight_tag = 0;
    a.cursor_known = 0;
    a.link_count = 0;

    if (deathmatch_mode != 0)
    {
        for (int32_t i = 0; i < numlines; ++i)
            lines[i].flags |= 0x100;
    }
}

static void Open(int check_level)
{
    AutomapState &a = automap;
    if (check_level && (game_episode != a.setup_episode || game_map != a.setup_map))
        AM_SetupLevel(0);
    automap_active = 1;
    a.pan_x = a.pan_y = 0;
    a.pan_rem_x = a.pan_rem_y = 0;
    a.mtof_zoommul = a.ftom_zoommul = FRACUNIT;
    a.zoom_key = 0;
    a.wheel_zoom = 0;
    a.mouse_x = a.mouse_y = a.mouse_rem_x = a.mouse_rem_y = 0;
    a.mouse_spend_x = a.mouse_spend_y = 0;
    a.last_fraction = frame_fraction;
    a.player = &players[display_player];
    AM_WindowFromScale();
    AM_Tick();
    if (a.player->mo != nullptr)
        CentreOn(a.player->mo->x >> 4, a.player->mo->y >> 4);
    else
        AM_KeepCentreInBounds();
    a.old_m_x = a.m_x, a.old_m_y = a.m_y, a.old_m_w = a.m_w, a.old_m_h = a.m_h;
    AM_FreeLinks();
}

void AM_Activate()
{
    Open(1);
}

void AM_ResetToPlayer()
{
    Open(0);
}

void AM_Stop()
{
    automap.big_state = 0;
    automap_active = 0;
}

void AM_ClearMarks()
{
    automap.mark_count = 0;
}

/* ---------------------------------------------------------------------------
 * Window updates
 * ------------------------------------------------------------------------- */

static int Interpolating()
{
    return system_variables.vid_uncapped_fps && play_tic_seen < play_tic_count;
}

// The part of a tic since the previous drawn frame (16.16).
int64_t AM_FrameStep()
{
    if (!Interpolating())
        return FRACUNIT;
    return (uint32_t(frame_fraction) - uint32_t(automap.last_fraction)) & 0xFFFF;
}

/* ---------------------------------------------------------------------------
 * Input
 * ------------------------------------------------------------------------- */

static void OpenByPlayer()
{
    AM_Activate();
    if (!system_variables.automap_overlay)
        st_full_redraw = 1;
}

static void ToggleBigState()
{
    AutomapState &a = automap;
    a.big_state = !a.big_state;
    if (a.big_state)
    {
        a.old_m_x = a.m_x, a.old_m_y = a.m_y, a.old_m_w = a.m_w, a.old_m_h = a.m_h;
        AM_ZoomToLevel();
        return;
    }
    a.m_w = a.old_m_w, a.m_h = a.old_m_h;
    a.m_x = a.old_m_x, a.m_y = a.old_m_y;
    if (automap_follow && a.player != nullptr && a.player->mo != nullptr)
    {
        a.m_x = (a.player->mo->x >> 4) - a.m_w / 2;
        a.m_y = (a.player->mo->y >> 4) - a.m_h / 2;
    }
    AM_UpdateCorners();
    // The 16.16 quotient of the frame width by the window width, in 64 bits
    // so that a wide window cannot overflow the divisor.
    if (a.m_w > 0)
    {
        const int64_t scale = (int64_t(a.f_w) << 32) / a.m_w;
        a.scale_mtof = int32_t(scale > INT32_MAX ? INT32_MAX : scale < 1 ? 1 : scale);
        a.scale_ftom = AM_InverseScale(a.scale_mtof);
    }
}

// Differs from the second and third games': the message comes after the
// mark, in mixed case.
static void AddMark()
{
    AutomapState &a = automap;
    const int32_t number = a.mark_count;
    AutomapMark &m = AM_AppendMark();
    if (automap_follow && a.player != nullptr && a.player->mo != nullptr)
        m.x = a.player->mo->x >> 4, m.y = a.player->mo->y >> 4;
    else
        m.x = a.m_x + a.m_w / 2, m.y = a.m_y + a.m_h / 2;
    M_snprintf(a.mark_message, sizeof(a.mark_message), "%s %d", DEH_LookupString("Marked Spot"), number);
    AM_ShowMessage(a.mark_message);
}

static int ClearMark()
{
    AutomapState &a = automap;
    if (a.mark_count <= 0)
        return 0;
    if (G_SpeedKeyDown())
    {
        a.mark_count = 0;
        AM_ShowMessage(DEH_LookupString("All Marks Cleared"));
        return 1;
    }
    --a.mark_count;
    M_snprintf(a.mark_message, sizeof(a.mark_message), "%s %d", DEH_LookupString("Cleared Spot"), a.mark_count);
    AM_ShowMessage(a.mark_message);
    return 1;
}

// Leaving the overlay, the status bar shows again in full.
static void OverlayToggled()
{
    if (!system_variables.automap_overlay)
        st_full_redraw = 1;
}

static int KeyDown(int32_t key)
{
    static const AutomapKeyHooks hooks = {nullptr, ToggleBigState, AddMark, ClearMark, OverlayToggled, "Follow Mode ON", "Follow Mode OFF", "Grid ON", "Grid OFF"};
    const AutomapState &a = automap;
    return AM_MapKeyDown(key, int64_t(a.pan_step) * Resolution() * a.scale_ftom, false, hooks);
}


static int MouseEvent(const InputEvent *event)
{
    if (MenuActive)
        return 0;
    if (AM_WheelZoom(event->data1))
        return 1;
    if (!automap_follow && system_variables.automap_mouse_pan && (event->data2 != 0 || event->data3 != 0))
    {
        AM_AddMousePan(event->data2, event->data3, false);
        return 1;
    }
    return 0;
}

int AM_HandleEvent(InputEvent *event)
{
    ChooseSpeed();
    const int32_t button = controls.joybtn_toggle_automap;
    if (event->type == ev_joystick && button >= 0 && button < 32 && ((uint32_t(event->data1) >> button) & 1u))
    {
        if (automap_active)
            AM_Stop();
        else
            OpenByPlayer();
        gamepad_event_wait = I_GetTime() + 5;
        return 1;
    }
    if (!automap_active)
    {
        if (event->type != ev_keydown)
            return 0;
        if (Bound(event->data1, controls.key_map_toggle, controls.key_map_toggle2))
        {
            OpenByPlayer();
            return 1;
        }
        if (Bound(event->data1, controls.key_map_mini, controls.key_map_mini2))
        {
            system_variables.automap_mini = !system_variables.automap_mini;
            return 1;
        }
        return 0;
    }
    switch (event->type)
    {
    case ev_keydown:
        return KeyDown(event->data1);
    case ev_keyup:
        AM_KeyUp(event->data1);
        return 0;
    case ev_mouse:
        return MouseEvent(event);
    default:
        return 0;
    }
}

/* ---------------------------------------------------------------------------
 * Per-tic update
 * ------------------------------------------------------------------------- */

void AM_Tick()
{
    if (!automap_active)
        return;
    AutomapState &a = automap;
    a.tic_scale = a.scale_mtof;
    if (gametic & 1)
    {
        a.cycle_a += a.cycle_a_step;
        if (a.cycle_a >= 186)
            a.cycle_a = 186, a.cycle_a_step = -1;
        else if (a.cycle_a <= 176)
            a.cycle_a = 176, a.cycle_a_step = 1;
    }
    a.cycle_b = (gametic / 2) % 10 + 172;
    a.cycle_c += a.cycle_c_step;
    if (a.cycle_c >= 96)
        a.cycle_c = 96, a.cycle_c_step = -1;
    else if (a.cycle_c <= 80)
        a.cycle_c = 80, a.cycle_c_step = 1;
    a.blink = system_variables.automap_blink && gametic % 20 < 10;
}

/* ---------------------------------------------------------------------------
 * Highlight
 * ------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------
 * The saved-game block
 * ------------------------------------------------------------------------- */

static void Put32(uint8_t *&out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        *out++ = uint8_t(v >> (8 * i));
}

static void Put64(uint8_t *&out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        *out++ = uint8_t(v >> (8 * i));
}

static uint32_t Get32(const uint8_t *&in)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(*in++) << (8 * i);
    return v;
}

static int64_t GetFar(const uint8_t *&in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(*in++) << (8 * i);
    const int64_t s = int64_t(v);
    return s > kFarCoordinate ? kFarCoordinate : s < -kFarCoordinate ? -kFarCoordinate : s;
}

size_t AM_SavedBlockSize()
{
    return kAutomapBlockFixedBytes + 16 * size_t(automap.mark_count > 0 ? automap.mark_count : 0);
}

void AM_WriteSavedBlock(uint8_t *out)
{
    const AutomapState &a = automap;
    *out++ = uint8_t(automap_active != 0);
    Put32(out, uint32_t(automap_follow));
    Put64(out, uint64_t(a.m_x));
    Put64(out, uint64_t(a.m_y));
    Put32(out, uint32_t(a.scale_mtof));
    Put32(out, a.rotation_angle);
    const int32_t count = a.mark_count > 0 ? a.mark_count : 0;
    Put32(out, uint32_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        Put64(out, uint64_t(a.marks[i].x));
        Put64(out, uint64_t(a.marks[i].y));
    }
    Put32(out, uint32_t(automap_grid));
}

size_t AM_ReadSavedBlock(const uint8_t *data, size_t size)
{
    if (data == nullptr || size < kAutomapBlockFixedBytes)
        return 0;
    AutomapState &a = automap;
    if (game_episode != a.setup_episode || game_map != a.setup_map)
        AM_SetupLevel(0);
    const uint8_t *in = data;
    const int open = *in++ != 0;
    // Opening first keeps the values read below; opening would reset them.
    if (open)
        AM_Activate();
    automap_follow = int32_t(Get32(in));
    a.m_x = GetFar(in);
    a.m_y = GetFar(in);
    int32_t scale = int32_t(Get32(in));
    // A scale of 0 or below would invert to nonsense: take the set-up one.
    // Any other is held to the scales the map itself reaches; a tiny one
    // would make a window so wide that the grid has millions of lines.
    if (scale <= 0)
        scale = SetupScale();
    if (scale > a.max_scale)
        scale = a.max_scale;
    if (scale < a.min_scale)
        scale = a.min_scale;
    a.scale_mtof = scale;
    a.scale_ftom = AM_InverseScale(scale);
    a.tic_scale = scale;
    if (automap_active)
        AM_WindowFromScale();
    AM_UpdateCorners();
    a.rotation_angle = Get32(in);
    const uint32_t stored = Get32(in);
    const size_t room = (size - kAutomapBlockFixedBytes) / 16;
    const int32_t count = int32_t(stored > room ? room : stored);
    if (count > a.mark_capacity)
    {
        a.marks = static_cast<AutomapMark *>(I_Realloc(a.marks, size_t(count) * sizeof(AutomapMark)));
        a.mark_capacity = count;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        a.marks[i].x = GetFar(in);
        a.marks[i].y = GetFar(in);
    }
    a.mark_count = count;
    automap_grid = int32_t(Get32(in));
    return size_t(in - data);
}
