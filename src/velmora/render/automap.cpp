// The second game's automap state and input: set-up for a level and a frame
// size, opening and closing, keys, wheel, gamepad and mouse panning, marks,
// the per-tic colour pulse and blink, the key positions of the lowest skill
// and the state a saved game keeps. The window, pan, zoom and highlight
// services are shared (engine/render/automap_window.cpp).
// Differs from the first game's (karn/render/automap.cpp): its own
// messages, the whole-map toggle, a paced gamepad toggle that leaves the
// event, a menu question keeping the mouse, the key positions and colour
// pulse, and pan motion cut toward zero. From the third game's
// (sarvo/render/automap.cpp): 42 status-bar rows, the pulse 152..159 and
// blink 19..35, the key positions, episodes, and messages without the
// player's message rules.
#include "velmora/render/automap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/render/automap_level.h"
#include "engine/play/thinker.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_frame.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/render_services.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

int32_t automap_active = 0;
int32_t automap_grid = 0;
int32_t automap_cheat_level = 0;
int32_t automap_pulse_color = 152;
int32_t automap_blink = 19;
int32_t automap_color_table = 1;
fixed_t automap_key_x[3], automap_key_y[3];
const uint8_t *automap_background = nullptr;
const PatchHeader *automap_mark_digits[10];

// Closed by the close path (the first opening has nothing to close).
static int32_t stopped = 1;
static int32_t pulse_step = 1;
static int32_t blink_step = 1;
// The next time the gamepad may toggle the map.
static int32_t next_pad_toggle = 0;

// The thing types of the three keys, by key kind (yellow, green, blue).
static const int32_t kKeyTypes[3] = {146, 144, 145};

static int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

static Player &Shown()
{
    return players[display_player & (MAXPLAYERS - 1)];
}

static int Interpolating()
{
    return system_variables.vid_uncapped_fps && play_tic_count > interp_frame_tic;
}

int64_t AM_FrameStep()
{
    if (!Interpolating())
        return FRACUNIT;
    return (uint32_t(frame_fraction) - uint32_t(automap.last_fraction)) & 0xFFFF;
}

void AM_ShowMessage(const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    Player &p = Shown();
    p.message = text;
    p.message_tics = 140;
    p.message_extra = 0;
}

int32_t AM_LineTag(const Line *line)
{
    return line->tag;
}

void AM_FreeLinks()
{
    automap.link_count = 0;
}

// Div of the Part's fixed-point arithmetic: (a << 16) / b, saturated.

static int Bound(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

/* ---------------------------------------------------------------------------
 * Pictures and set-up
 * ------------------------------------------------------------------------- */

void AM_LoadPictures()
{
    AM_CacheMapPictures(DEH_LookupString("SMALLIN%d"), PU_CACHE, automap_mark_digits, &automap_background);
}

// Unlike the first game's: 42 status-bar rows, the saturating Div, no line
// drawer choice and the remembered level left to the caller.
void AM_SetupLevel(int32_t keep_zoom)
{
    AM_FitLevel(42, keep_zoom, deathmatch_mode != 0);
}

static void StepPulse()
{
    automap_pulse_color += pulse_step;
    if (automap_pulse_color >= 159)
        pulse_step = -1;
    else if (automap_pulse_color <= 152)
        pulse_step = 1;
}

static void StepBlink()
{
    automap_blink += blink_step;
    if (automap_blink >= 35)
        blink_step = -1;
    else if (automap_blink <= 19)
        blink_step = 1;
}

static void ClearMotion()
{
    AM_ClearMotion(&Shown());
}

// The displayed player's body, x then y, in `place`; null without one.
static const fixed_t *Followed(fixed_t place[2])
{
    const MapObject *body = Shown().object;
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

static void RecordKeys()
{
    AM_FreeLinks();
    AutomapState &a = automap;
    a.highlight_sector = nullptr;
    a.highlight_line = nullptr;
    a.highlight_tag = 0;
    for (int k = 0; k < 3; ++k)
        automap_key_x[k] = automap_key_y[k] = 0;
    // Before the first level the thinker ring is not set up.
    if (game_skill == 0 && thinker_ring.next != nullptr)
    {
        for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        {
            if (!P_IsMapObject(t))
                continue;
            const auto *mo = reinterpret_cast<const MapObject *>(t);
            for (int k = 0; k < 3; ++k)
                if (mo->type == kKeyTypes[k])
                    automap_key_x[k] = mo->x, automap_key_y[k] = mo->y;
        }
    }
    AM_ChooseColorTable();
}

// Differs from the third game's: an open map is only marked closed, the
// level is known by episode and map, the pulse steps by its own rule and the
// key positions are recorded.
void AM_Activate()
{
    AutomapState &a = automap;
    if (!stopped)
        automap_active = 0;
    stopped = 0;
    if (game_state != 0)
        return;
    if (game_episode != a.setup_episode || game_map != a.setup_map)
    {
        AM_SetupLevel(0);
        a.setup_episode = game_episode;
        a.setup_map = game_map;
    }
    if (automap.pending_scale_set)
    {
        AM_RestoreZoom();
        automap.pending_scale_set = 0;
    }
    automap_active = 1;
    ClearMotion();
    AM_WindowFromScale();
    a.tic_scale = a.scale_mtof;
    if (gametic & 1)
        StepPulse();
    StepBlink();
    CentreOnPlayer(1);
    AM_SaveWindow();
    RecordKeys();
}

void AM_Stop()
{
    automap.big_state = 0;
    automap_active = 0;
    stopped = 1;
}

void AM_ResetToPlayer()
{
    ClearMotion();
    automap_active = 1;
    AM_WindowFromScale();
    CentreOnPlayer(0);
    AM_Tick();
    AM_UpdatePan();
    AM_SaveWindow();
    RecordKeys();
}

void AM_ClearMarks()
{
    automap.mark_count = 0;
}

void AM_ForgetKeyPosition(int32_t key)
{
    if (key >= 0 && key < 3)
        automap_key_x[key] = automap_key_y[key] = 0;
}

void AM_Tick()
{
    if (!automap_active)
        return;
    automap.tic_scale = automap.scale_mtof;
    if (gametic & 1)
        StepPulse();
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

// Unlike the first game's, the message comes before the mark and is in capitals.
static char mark_message[32];

static void AddMark()
{
    fixed_t place[2];
    AM_AddMarkShowing(Followed(place), mark_message, sizeof(mark_message));
}

// The first game's texts are "All Marks Cleared" and "Cleared Spot"; these are in capitals.
static int ClearMark()
{
    return AM_ClearMarkShowing(G_SpeedKeyDown() != 0, mark_message, sizeof(mark_message));
}

// Unlike the first game's: north and south before east and west, zoom in
// before zoom out, capital messages, and the overlay key always asks for a
// full redraw and chooses the colour table.
static void OverlayToggled()
{
    ST_RequestFullRedraw();
    AM_ChooseColorTable();
}

static int KeyDown(int32_t key)
{
    static const AutomapKeyHooks hooks = {nullptr, ToggleWholeMap, AddMark, ClearMark, OverlayToggled, "FOLLOW MODE ON", "FOLLOW MODE OFF", "GRID ON", "GRID OFF"};
    const AutomapState &a = automap;
    return AM_MapKeyDown(key, int64_t(a.pan_step) * a.scale_ftom, true, hooks);
}

// Unlike the first game's, a menu question also keeps the mouse from the map.
static int MouseEvent(const InputEvent *event)
{
    if (MenuActive || menu_message_active)
        return 0;
    if (AM_WheelZoom(event->data1))
        return 1;
    if (automap_follow || !system_variables.automap_mouse_pan || (event->data2 == 0 && event->data3 == 0))
        return 0;
    // The pan's motion is cut toward zero, where the first game's rounds
    // down.
    AM_AddMousePan(event->data2, event->data3, true);
    return 1;
}

int32_t AM_HandleEvent(const InputEvent *event)
{
    ChooseSpeed();
    const int32_t button = controls.joybtn_toggle_automap;
    if (event->type == ev_joystick)
    {
        if (button >= 0 && button < 32 && ((uint32_t(event->data1) >> button) & 1u) && I_GetTime() > next_pad_toggle)
        {
            next_pad_toggle = I_GetTime() + 5;
            if (automap_active)
                AM_Stop();
            else
                AM_Activate();
            if (!system_variables.automap_overlay)
                ST_RequestFullRedraw();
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
            if (!system_variables.automap_overlay)
                ST_RequestFullRedraw();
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

