// The third game's automap state and input: set-up for a level and a frame
// size, opening and closing, keys, wheel, gamepad and mouse panning, marks,
// the per-tic colour cycle and blink. The window, pan, zoom, highlight and
// mouse-pan services are shared (engine/render/automap_window.cpp and
// automap_lines.cpp).
// Differs from the second game's (velmora/render/automap.cpp): 39 status-bar
// rows, the colour cycle 175..182 and blink 16..32, no key positions, the
// line tag is the first special argument and messages go through the
// player's message rules.
#include "sarvo/render/automap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/render/automap_level.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_frame.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/world.h"
#include "sarvo/render/render_flow_services.h"
#include "w_wad/lump_directory.h"

int32_t automap_active = 0;
int32_t automap_grid = 0;
int32_t automap_cycle_color = 175;
int32_t automap_blink = 16;
int32_t automap_color_table = 0;
const uint8_t *automap_background = nullptr;
const PatchHeader *automap_mark_digits[10];

// Closed by the close path (the first opening has nothing to close).
static int32_t stopped = 1;
static int32_t cycle_step = 1;
static int32_t blink_step = 1;
// The next time the gamepad may toggle the map: at once before its first
// toggle.
static int32_t next_pad_toggle = INT32_MIN;

static int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

static Player &Shown()
{
    return players[displayplayer & (MAXPLAYERS_SARVO - 1)];
}

bool AM_Interpolating()
{
    return R_InterpolationGate();
}

int64_t AM_FrameStep()
{
    if (!AM_Interpolating())
        return FRACUNIT;
    return (uint32_t(frame_fraction) - uint32_t(automap.last_fraction)) & 0xFFFF;
}

void AM_ShowMessage(const char *text)
{
    P_SetMessage(&Shown(), text, false);
}

void AM_FreeLinks()
{
    automap.link_count = 0;
}

int32_t AM_LineTag(const Line *line)
{
    const ptrdiff_t i = line - lines;
    if (line_specials == nullptr || i < 0 || i >= numlines)
        return 0;
    return line_specials[i].args[0];
}

static int Bound(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

/* ---------------------------------------------------------------------------
 * Pictures and set-up
 * ------------------------------------------------------------------------- */

void AM_Init()
{
    AM_CacheMapPictures("SMALLIN%d", PU_STATIC, automap_mark_digits, &automap_background);
}

void AM_SetupLevel(int32_t keep_zoom)
{
    AM_FitLevel(39, keep_zoom, deathmatch != 0);
}

// The direction turns at either end, so a value set to an end starts from
// there the right way.
static void StepCycle()
{
    if (automap_cycle_color >= 182)
        cycle_step = -1;
    else if (automap_cycle_color <= 175)
        cycle_step = 1;
    automap_cycle_color += cycle_step;
}

static void StepBlink()
{
    if (automap_blink >= 32)
        blink_step = -1;
    else if (automap_blink <= 16)
        blink_step = 1;
    automap_blink += blink_step;
}

static void ClearMotion()
{
    AM_ClearMotion(&Shown());
}

// The displayed player's body, x then y, in `place`; null without one.
static const fixed_t *Followed(fixed_t place[2])
{
    const MapObject *body = Shown().mo;
    if (body == nullptr)
        return nullptr;
    place[0] = body->x, place[1] = body->y;
    return place;
}

static void CentreOnPlayer(int clamp)
{
    fixed_t place[2];
    AM_CentreOn(Followed(place), clamp);
}

static void ClearHighlight()
{
    AM_FreeLinks();
    automap.highlight_sector = nullptr;
    automap.highlight_line = nullptr;
    automap.highlight_tag = 0;
    AM_ChooseColorTable();
}

// Differs from the second game's: an open map is closed through AM_Stop
// first, the level is known by its map alone, the colour cycle steps by its
// own rule and the highlight is cleared instead of key positions recorded.
void AM_Activate()
{
    AutomapState &a = automap;
    if (!stopped)
        AM_Stop();
    stopped = 0;
    if (game_state != 0)
        return;
    if (gamemap != a.setup_map || a.setup_episode != 1)
    {
        AM_SetupLevel(0);
        a.setup_episode = 1;
        a.setup_map = gamemap;
    }
    if (a.pending_scale_set)
    {
        AM_RestoreZoom();
        a.pending_scale_set = 0;
    }
    automap_active = 1;
    ClearMotion();
    AM_WindowFromScale();
    a.tic_scale = a.scale_mtof;
    if (gametic & 1)
        StepCycle();
    StepBlink();
    CentreOnPlayer(1);
    AM_SaveWindow();
    ClearHighlight();
}

void AM_Stop()
{
    automap.big_state = 0;
    automap_active = 0;
    stopped = 1;
}

void AM_ResetToPlayer()
{
    AutomapState &a = automap;
    automap_active = 1;
    ClearMotion();
    AM_WindowFromScale();
    a.tic_scale = a.scale_mtof;
    if (gametic & 1)
        StepCycle();
    StepBlink();
    CentreOnPlayer(0);
    AM_SaveWindow();
    ClearHighlight();
    AM_UpdatePan();
}

void AM_Tick()
{
    if (!automap_active)
        return;
    automap.tic_scale = automap.scale_mtof;
    if (gametic & 1)
        StepCycle();
    StepBlink();
}

/* ---------------------------------------------------------------------------
 * Input
 * ------------------------------------------------------------------------- */

static void ChooseSpeed()
{
    AM_ChooseSpeed(G_SpeedKeyDown() != 0, Resolution());
}

static void ToggleWholeMap()
{
    fixed_t place[2];
    AM_ToggleWholeMap(Followed(place));
}

// Differs from the first game's: the message comes before the mark and is in
// capitals.
static void AddMark()
{
    fixed_t place[2];
    AM_AddMarkShowing(Followed(place), automap.mark_message, sizeof(automap.mark_message));
}

static int ClearMark()
{
    return AM_ClearMarkShowing(G_SpeedKeyDown() != 0, automap.mark_message, sizeof(automap.mark_message));
}

static void OverlayToggled()
{
    AM_ChooseColorTable();
    SB_RequestFullRedraw();
}

static int KeyDown(int32_t key)
{
    static const AutomapKeyHooks hooks = {SB_RequestFullRedraw, ToggleWholeMap, AddMark, ClearMark, OverlayToggled, "FOLLOW MODE ON", "FOLLOW MODE OFF", "GRID ON", "GRID OFF"};
    const AutomapState &a = automap;
    return AM_MapKeyDown(key, int64_t(a.pan_step) * a.scale_ftom, false, hooks);
}

static int MouseEvent(const InputEvent *event)
{
    if (MenuActive || menu_message_active)
        return 0;
    if (AM_WheelZoom(event->data1))
        return 1;
    if (automap_follow || !system_variables.automap_mouse_pan || (event->data2 == 0 && event->data3 == 0))
        return 0;
    AM_AddMousePan(event->data2, event->data3, true);
    return 1;
}

int AM_HandleEvent(InputEvent *event)
{
    ChooseSpeed();
    if (event->type == ev_joystick)
    {
        const int32_t button = controls.joybtn_toggle_automap;
        if (button >= 0 && button < 32 && ((uint32_t(event->data1) >> button) & 1u) && I_GetTime() > next_pad_toggle)
        {
            next_pad_toggle = I_GetTime() + 5;
            if (automap_active)
                AM_Stop();
            else
                AM_Activate();
            SB_RequestFullRedraw();
        }
        return 0;
    }
    if (!automap_active)
    {
        if (event->type != ev_keydown || game_state != 0)
            return 0;
        if (Bound(event->data1, controls.key_map_toggle, controls.key_map_toggle2))
        {
            AM_Activate();
            SB_RequestFullRedraw();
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
    case ev_keydown: return KeyDown(event->data1);
    case ev_keyup: AM_KeyUp(event->data1); return 0;
    case ev_mouse: return MouseEvent(event);
    default: return 0;
    }
}
