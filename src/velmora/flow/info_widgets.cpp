// The second game's information widgets: where each line goes in the top or
// bottom layout, in which colour, and the widgets the frame display lays
// over the view with them.
#include "velmora/flow/info_widgets.h"

#include "config/system_variables.h"
#include "display/window.h"
#include "engine/flow/hud_widget_rules.h"
#include "engine/render/view_frame.h"
#include "core/string_helpers.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/frame_overlays.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "engine/flow/hud_text.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"

/* ---------------------------------------------------------------------------
 * Colours and values
 * ------------------------------------------------------------------------- */

static WidgetCounts Counts()
{
    // The values are filled in by position, so their order has to match the fields of
    // WidgetCounts. The colours and the drawn lines both take their counts from here.
    const HudValues &v = hud_values;
    return {v.kills, v.total_kills, v.items, v.total_items, v.secrets, v.total_secrets};
}

// The kinds' colours by scheme 1..4 ("MERID", "BRINDLE", "GRUFF", "PVTR").
static const int8_t kSchemeColors[16][4] = {
    {30, 9, 9, 9},
    {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {12, 12, 12, 12},
    {23, 23, 23, 23},
    {9, 9, 9, 9},
    {21, 21, 21, 21},
    {30, 9, 9, 29},
    {32, 29, 29, 12},
    {30, 23, 12, 29},
    {12, 29, 12, 23},
    {30, 12, 12, 12},
    {12, 29, 29, 12},
    {30, 9, 12, 29},
    {12, 29, 29, 12},
};

// The table has one row per InfoWidgetKind in enum order and one column per scheme, so a new kind
// needs its row at the same place. The counts go along for the rows of kProgressColor, which name
// no fixed colour.
int32_t HU_WidgetColor(int32_t kind)
{
    return HU_CountColor(kSchemeColors, Counts(), kind);
}

/* ---------------------------------------------------------------------------
 * The statistics lines
 * ------------------------------------------------------------------------- */

static bool FullAutomap()
{
    // An overlay automap counts as the view, so the widgets keep their view positions with it.
    return automap_active && !system_variables.automap_overlay;
}

// Below size 11 or on the full automap, alignment 0 gives the widescreen edge and every other
// value gives 20. Over a full-screen view alignment 2 gives 0 at size 11 and the edge from 12 up.
// With a WidescreenDelta of 53 the edge is x -53.
static int32_t LeftEdge()
{
    const SystemVariables &sv = system_variables;
    const int32_t screen_left = -WidescreenDelta;
    if (sv.dp_screen_size < 11 || FullAutomap())
        return sv.widget_alignment == 0 ? screen_left : 20;
    switch (sv.widget_alignment)
    {
    case 1: return 20;
    case 2: return sv.dp_screen_size < 12 ? 0 : screen_left;
    default: return screen_left;
    }
}

// This game's rows: lines 10 apart, stacked up from 146.
static const WidgetLayout kLayout = {
    10, 146, 26, 71, 76, 10, 40, 60, 80, 110, {"G", "Y", "R", "B"}, "%s:",
};

void HU_DrawStatsWidgets()
{
    const RenderCounters &r = render_counters;
    // This list is positional too: a value added or moved in WidgetLines must be moved here in
    // step.
    const WidgetLines lines = {hud_draw_text,   hud_text_width,   HU_WidgetColor, Counts(), deathmatch_mode != 0,
                               player_in_game,  hud_values.frags, automap_active != 0, hud_values.x, hud_values.y,
                               hud_values.angle, hud_level_time, hud_total_time, r.sprites, r.segs, r.openings,
                               r.planes};
    // Over a full-screen view the lines come down into the bar's room.
    const bool full_screen = system_variables.dp_screen_size > 10 && !FullAutomap();
    // The shift of 13 is the same step that the speed (136 to 149) and the target health (125 to
    // 138) take, which keeps the widgets clear of each other in both layouts.
    HU_DrawWidgetLines(kLayout, lines, LeftEdge(), full_screen ? 13 : 0);
}

/* ---------------------------------------------------------------------------
 * Speed, target health, the demo timer and bar
 * ------------------------------------------------------------------------- */

void HU_DrawSpeedWidget()
{
    // The mask keeps the index inside the player array, which holds only while MAXPLAYERS is a
    // power of two.
    const MapObject *body = players[display_player & (MAXPLAYERS - 1)].object;
    if (body == nullptr)
        return;
    char text[32];
    // Widening before the subtraction matters: two 32-bit coordinates far apart could overflow in
    // their difference.
    const double speed = HU_MoveSpeed(int64_t(body->x) - body->old_x, int64_t(body->y) - body->old_y,
                                      int64_t(body->z) - body->old_z);
    M_snprintf(text, sizeof(text), " %.0f", speed);
    const int32_t y = system_variables.dp_screen_size < 11 || FullAutomap() ? 136 : 149;
    // The label is moved left by its own width so that it ends at 160, where the value starts with
    // a space.
    hud_draw_text("SPD:", 160 - hud_text_width("SPD:"), y, HU_WidgetColor(widget_speed_label));
    hud_draw_text(text, 160, y, HU_WidgetColor(widget_speed_value));
}

// Shows the notice kept in the player: value 0 is the health, value 1 the maximum, and the notice
// lasts while its tics are above 0. Modes 1 and 2 draw at the top, 3 and 4 at the bottom; 2 and 4
// add the name.
void HU_DrawTargetHealth()
{
    const SystemVariables &sv = system_variables;
    const Player &shown = players[display_player & (MAXPLAYERS - 1)];
    const int32_t health = shown.counter_notice_values[0];
    const int32_t maximum = shown.counter_notice_values[1];
    // A health of exactly 0 draws nothing, even while the notice still has tics left.
    if (sv.widget_health < 1 || sv.widget_health > 4 || shown.counter_notice_tics <= 0 || health == 0)
        return;
    char text[32];
    M_snprintf(text, sizeof(text), "%d/%d", health, maximum);
    // -1 keeps the font's own colours when no scheme is chosen.
    const int32_t colour = sv.widget_scheme != 0 ? HU_TargetHealthColor(health, maximum) : -1;
    const char *name = shown.counter_notice != nullptr ? shown.counter_notice : "";
    const bool low = sv.dp_screen_size < 11 || FullAutomap();
    const int32_t bottom = low ? 125 : 138;
    switch (sv.widget_health)
    {
    case 1:
        hud_draw_text_centred(text, 10, colour);
        break;
    case 2:
        hud_draw_text_centred(name, 10, colour);
        hud_draw_text_centred(text, 20, colour);
        break;
    case 3:
        hud_draw_text_centred(text, bottom, colour);
        break;
    default:
        hud_draw_text_centred(name, bottom, colour);
        // At the bottom the pair stacks upwards: with the bar shown the name is at 125 and the
        // health at 115.
        hud_draw_text_centred(text, bottom - 10, colour);
        break;
    }
}

void HU_DrawPreciseTime(int32_t tics)
{
    hud_draw_text(HU_PreciseTimeText(tics), HU_PreciseTimeX(tics), 10, 32);
}

void HU_DrawDemoProgressBar()
{
    HU_DrawDemoBar(demo_tics_played, demo_tics_total);
}

// With 300 of 1000 tics played this gives 300, or 700 with demo_timerdir. The intermission passes
// false and so gets the level time even during a playback.
int32_t HU_DemoTimerTics(bool played)
{
    if (demo_playback && played)
        return system_variables.demo_timerdir ? demo_tics_total - demo_tics_played : demo_tics_played;
    return level_time;
}

// Does not look at widget_enable, unlike HU_DrawLevelWidgets, so the demo timer and bar can show
// here with the other widgets off.
void HU_DrawDemoWidgets(bool played)
{
    if (D_DemoTimerShown())
        HU_DrawPreciseTime(HU_DemoTimerTics(played));
    if (demo_playback && system_variables.demo_bar)
        HU_DrawDemoProgressBar();
}

void HU_DrawLevelWidgets()
{
    const SystemVariables &sv = system_variables;
    if (!sv.widget_enable)
        return;
    // From size 13 up only the statistics go; the demo widgets, target health and speed below
    // still follow their own settings.
    if (sv.dp_screen_size < 13)
        HU_DrawStatsWidgets();
    if (demo_playback && sv.demo_bar)
        HU_DrawDemoProgressBar();
    if (D_DemoTimerShown())
        HU_DrawPreciseTime(HU_DemoTimerTics(true));
    HU_DrawTargetHealth();
    if (sv.widget_speed)
        HU_DrawSpeedWidget();
}
