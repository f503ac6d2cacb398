// The second game's information widgets: where each line goes in the top or
// bottom layout, in which colour, and the widgets the frame display lays
// over the view with them.
#include "velmora/flow/info_widgets.h"

#include "config/system_variables.h"
#include "display/window.h"
#include "hud_widget_rules.h"
#include "karn/render/view_frame.h"
#include "string_helpers.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/frame_overlays.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/hud_text.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"

/* ---------------------------------------------------------------------------
 * Colours and values
 * ------------------------------------------------------------------------- */

static void CountAndTotal(int32_t kind, int32_t *count, int32_t *total)
{
    const HudValues &v = hud_values;
    if (kind == 0)
        *count = v.kills, *total = v.total_kills;
    else if (kind == 1)
        *count = v.items, *total = v.total_items;
    else
        *count = v.secrets, *total = v.total_secrets;
}

void HU_FormatStat(char *buffer, size_t size, int32_t kind)
{
    if (kind < 0 || kind > 2)
    {
        M_StringCopy(buffer, "N/A", size);
        return;
    }
    int32_t count, total;
    CountAndTotal(kind, &count, &total);
    HU_FormatStatValue(buffer, size, count, total, system_variables.widget_kis_format);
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

int32_t HU_WidgetColor(int32_t kind)
{
    int32_t count = 0, total = 0;
    if (kind >= widget_kills_value && kind <= widget_secrets_value)
        CountAndTotal(kind - widget_kills_value, &count, &total);
    return HU_SchemeColor(kSchemeColors, system_variables.widget_scheme, kind, count, total);
}

/* ---------------------------------------------------------------------------
 * The statistics lines
 * ------------------------------------------------------------------------- */

static bool FullAutomap()
{
    return automap_active && !system_variables.automap_overlay;
}

// A 0/1/2 setting: 1 always, 2 only while the automap is open.
static bool Shown(int32_t setting)
{
    return setting == 1 || (setting == 2 && automap_active);
}

// The time settings: 1 and 3 always, 2 and 4 while the automap is open.
static bool TimeShown(int32_t setting)
{
    return setting == 1 || setting == 3 || ((setting == 2 || setting == 4) && automap_active);
}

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

// The label at x and its value right after it; the x after the value.
static int32_t LabelValue(int32_t x, int32_t y, const char *label, int32_t label_kind, const char *value,
                          int32_t value_kind)
{
    hud_draw_text(label, x, y, HU_WidgetColor(label_kind));
    x += hud_text_width(label);
    hud_draw_text(value, x, y, HU_WidgetColor(value_kind));
    return x + hud_text_width(value);
}

static void LabelNumber(int32_t x, int32_t y, const char *label, int32_t label_kind, int32_t value,
                        int32_t value_kind)
{
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    LabelValue(x, y, label, label_kind, text, value_kind);
}

static void DrawRenderCounters(int32_t x, int32_t first_row)
{
    LabelNumber(x, first_row, "SPR: ", widget_render_label, render_counters.sprites, widget_render_value);
    LabelNumber(x, first_row + 10, "SEG: ", widget_render_label, render_counters.segs, widget_render_value);
    LabelNumber(x, first_row + 20, "OPN: ", widget_render_label, render_counters.openings, widget_render_value);
    LabelNumber(x, first_row + 30, "PLN: ", widget_render_label, render_counters.planes, widget_render_value);
}

static void DrawCoordinates(int32_t x, int32_t first_row)
{
    LabelNumber(x, first_row, "X: ", widget_coord_label, hud_values.x, widget_coord_value);
    LabelNumber(x, first_row + 10, "Y: ", widget_coord_label, hud_values.y, widget_coord_value);
    LabelNumber(x, first_row + 20, "ANG: ", widget_coord_label, hud_values.angle, widget_coord_value);
}

static const char *const kPlayerLetters[MAXPLAYERS] = {"G", "Y", "R", "B"};

static void DrawBottom(int32_t x)
{
    const SystemVariables &sv = system_variables;
    int32_t d = sv.widget_levelname && !automap_active ? -10 : 0;
    if (sv.dp_screen_size > 10 && !FullAutomap())
        d += 13;

    if (sv.widget_render)
        DrawRenderCounters(x, sv.widget_coords != 0 ? 26 : 71);
    if (Shown(sv.widget_coords))
        DrawCoordinates(x, 76);
    if (automap_active)
        d -= 10;

    if (Shown(sv.widget_kis))
    {
        const int32_t y = 146 + d;
        int32_t at = x;
        if (deathmatch_mode)
        {
            for (int32_t i = 0; i < MAXPLAYERS; ++i)
            {
                if (!player_in_game[i])
                    continue;
                char label[4], value[16];
                M_snprintf(label, sizeof(label), "%s ", kPlayerLetters[i]);
                M_snprintf(value, sizeof(value), "%d ", hud_values.frags[i]);
                at = LabelValue(at, y, label, widget_player1_frags + i, value, widget_player1_frags + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatStat(value, sizeof(value), 0);
            at = LabelValue(at, y, "K ", widget_stat_label, value, widget_kills_value);
            if (Shown(sv.widget_kis_items))
            {
                HU_FormatStat(value, sizeof(value), 1);
                at = LabelValue(at, y, " I ", widget_stat_label, value, widget_items_value);
            }
            HU_FormatStat(value, sizeof(value), 2);
            LabelValue(at, y, " S ", widget_stat_label, value, widget_secrets_value);
        }
    }
    if (sv.widget_kis != 0)
        d -= 10;

    if (TimeShown(sv.widget_totaltime))
        LabelValue(x, 146 + d, "TOTAL ", widget_time_label, hud_total_time, widget_time_value);
    if (sv.widget_totaltime != 0)
        d -= 10;
    if (TimeShown(sv.widget_time))
        LabelValue(x, 146 + d, "TIME ", widget_time_label, hud_level_time, widget_time_value);
}

static void DrawTop(int32_t x)
{
    const SystemVariables &sv = system_variables;
    if (Shown(sv.widget_kis))
    {
        if (deathmatch_mode)
        {
            for (int32_t i = 0; i < MAXPLAYERS; ++i)
            {
                if (!player_in_game[i])
                    continue;
                char label[4];
                M_snprintf(label, sizeof(label), "%s:", kPlayerLetters[i]);
                LabelNumber(x, 10 + 10 * i, label, widget_player1_frags + i, hud_values.frags[i],
                            widget_player1_frags + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatStat(value, sizeof(value), 0);
            LabelValue(x, 10, "K: ", widget_stat_label, value, widget_kills_value);
            const bool items = Shown(sv.widget_kis_items);
            if (items)
            {
                HU_FormatStat(value, sizeof(value), 1);
                LabelValue(x, 20, "I: ", widget_stat_label, value, widget_items_value);
            }
            HU_FormatStat(value, sizeof(value), 2);
            LabelValue(x, items ? 30 : 20, "S: ", widget_stat_label, value, widget_secrets_value);
        }
    }
    if (TimeShown(sv.widget_time))
    {
        hud_draw_text("TIME", x, 40, HU_WidgetColor(widget_time_label));
        hud_draw_text(hud_level_time, x, 50, HU_WidgetColor(widget_time_value));
    }
    if (TimeShown(sv.widget_totaltime))
    {
        hud_draw_text("TOTAL", x, 60, HU_WidgetColor(widget_time_label));
        hud_draw_text(hud_total_time, x, 70, HU_WidgetColor(widget_time_value));
    }
    if (Shown(sv.widget_coords))
        DrawCoordinates(x, 80);
    if (sv.widget_render)
        DrawRenderCounters(x, 110);
}

void HU_DrawStatsWidgets()
{
    if (system_variables.widget_location == 1)
        DrawTop(LeftEdge());
    else
        DrawBottom(LeftEdge());
}

/* ---------------------------------------------------------------------------
 * Speed, target health, the demo timer and bar
 * ------------------------------------------------------------------------- */

void HU_DrawSpeedWidget()
{
    const MapObject *body = players[display_player & (MAXPLAYERS - 1)].object;
    if (body == nullptr)
        return;
    char text[32];
    M_snprintf(text, sizeof(text), " %.0f",
               HU_MoveSpeed(body->x - body->old_x, body->y - body->old_y, body->z - body->old_z));
    const int32_t y = system_variables.dp_screen_size < 11 || FullAutomap() ? 136 : 149;
    hud_draw_text("SPD:", 160 - hud_text_width("SPD:"), y, HU_WidgetColor(widget_speed_label));
    hud_draw_text(text, 160, y, HU_WidgetColor(widget_speed_value));
}

void HU_DrawTargetHealth()
{
    const SystemVariables &sv = system_variables;
    const Player &shown = players[display_player & (MAXPLAYERS - 1)];
    const int32_t health = shown.counter_notice_values[0];
    const int32_t maximum = shown.counter_notice_values[1];
    if (sv.widget_health < 1 || sv.widget_health > 4 || shown.counter_notice_tics <= 0 || health == 0)
        return;
    char text[32];
    M_snprintf(text, sizeof(text), "%d/%d", health, maximum);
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

int32_t HU_DemoTimerTics(bool played)
{
    if (demo_playback && played)
        return system_variables.demo_timerdir ? demo_tics_total - demo_tics_played : demo_tics_played;
    return level_time;
}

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
