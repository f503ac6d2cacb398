// The extended HUD of the first game: formats, colour schemes, and the rows
// each widget line is drawn on at the top or bottom of the view.
#include "karn/flow/hud_widgets.h"

#include <cmath>

#include "config/system_variables.h"
#include "display/window.h"
#include "karn/flow/game_main.h"
#include "karn/flow/status_face.h"
#include "karn/menus/menu_text.h"
#include "karn/play/map_object.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "hud_widget_rules.h"
#include "string_helpers.h"

char hud_level_time[64];
char hud_total_time[64];

static void CountAndTotal(int32_t kind, int32_t *count, int32_t *total)
{
    if (kind == 0)
        *count = hud_stats.kills, *total = hud_stats.total_kills;
    else if (kind == 1)
        *count = hud_stats.items, *total = hud_stats.total_items;
    else
        *count = hud_stats.secrets, *total = hud_stats.total_secrets;
}

void HU_FormatStat(char *buffer, size_t size, int32_t kind)
{
    if (kind < 0 || kind > 2)
    {
        M_StringCopy(buffer, "N/A", size);
        return;
    }
    int32_t c, t;
    CountAndTotal(kind, &c, &t);
    HU_FormatStatValue(buffer, size, c, t, system_variables.widget_kis_format);
}

// Colours of the kinds by scheme 1..4.
static const int8_t scheme_colors[16][4] = {
    {30, 9, 9, 9},     {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {kProgressColor, kProgressColor, kProgressColor, kProgressColor},
    {12, 12, 12, 12},  {30, 30, 30, 30}, {35, 35, 35, 35}, {9, 9, 9, 9},
    {30, 9, 9, 29},    {32, 29, 29, 12}, {30, 23, 12, 29}, {12, 29, 12, 23},
    {30, 12, 12, 12},  {12, 29, 29, 12}, {30, 9, 12, 29},  {12, 29, 29, 12},
};

int32_t HU_WidgetColor(int32_t type)
{
    int32_t c = 0, t = 0;
    if (type >= hudcolor_kills && type <= hudcolor_secrets)
        CountAndTotal(type - 1, &c, &t);
    return HU_SchemeColor(scheme_colors, system_variables.widget_scheme, type, c, t);
}

// A 0/1/2 setting: 1 always, 2 only with the automap.
static bool Shown(int32_t setting)
{
    return setting == 1 || (setting == 2 && automap_active);
}

// The time modes: 1 and 3 always, 2 and 4 with the automap.
static bool TimeShown(int32_t mode)
{
    return mode == 1 || mode == 3 || ((mode == 2 || mode == 4) && automap_active);
}

// Label at x, value right after it; returns the x after the value.
static int32_t LabelValue(int32_t x, int32_t y, const char *label, int32_t label_type, const char *value,
                          int32_t value_type)
{
    widget_draw_text(x, y, label, HU_WidgetColor(label_type));
    x += widget_text_width(label);
    widget_draw_text(x, y, value, HU_WidgetColor(value_type));
    return x + widget_text_width(value);
}

static void LabelNumber(int32_t x, int32_t y, const char *label, int32_t label_type, int32_t value,
                        int32_t value_type)
{
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    LabelValue(x, y, label, label_type, text, value_type);
}

static void DrawRenderCounters(int32_t a, const int32_t rows[4])
{
    LabelNumber(a, rows[0], "SPR: ", hudcolor_render_label, render_counters.sprites, hudcolor_render_value);
    LabelNumber(a, rows[1], "SEG: ", hudcolor_render_label, render_counters.segs, hudcolor_render_value);
    LabelNumber(a, rows[2], "OPN: ", hudcolor_render_label, render_counters.openings, hudcolor_render_value);
    LabelNumber(a, rows[3], "PLN: ", hudcolor_render_label, render_counters.planes, hudcolor_render_value);
}

static void DrawCoordinates(int32_t a, int32_t first_row)
{
    LabelNumber(a, first_row, "X: ", hudcolor_coord_label, hud_stats.x, hudcolor_coord_value);
    LabelNumber(a, first_row + 9, "Y: ", hudcolor_coord_label, hud_stats.y, hudcolor_coord_value);
    LabelNumber(a, first_row + 18, "ANG: ", hudcolor_coord_label, hud_stats.angle, hudcolor_coord_value);
}

static const char *const player_letters[4] = {"G", "I", "B", "R"};

static void DrawBottom(int32_t a)
{
    int32_t f = system_variables.widget_levelname && !automap_active ? -9 : 0;

    if (system_variables.widget_render)
    {
        const int32_t down = system_variables.widget_coords == 0 ? 34 : 0;
        const int32_t rows[4] = {54 + down, 63 + down, 72 + down, 81 + down};
        DrawRenderCounters(a, rows);
    }
    if (Shown(system_variables.widget_coords))
        DrawCoordinates(a, 97);
    if (automap_active)
        f -= 9;

    if (Shown(system_variables.widget_kis))
    {
        const int32_t y = 160 + f;
        int32_t x = a;
        if (deathmatch_mode != 0)
        {
            for (int i = 0; i < 4; ++i)
            {
                if (!player_in_game[i])
                    continue;
                char label[4], value[16];
                M_snprintf(label, sizeof(label), "%s ", player_letters[i]);
                M_snprintf(value, sizeof(value), "%d ", hud_stats.frags[i]);
                x = LabelValue(x, y, label, hudcolor_player_green + i, value, hudcolor_player_green + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatStat(value, sizeof(value), 0);
            x = LabelValue(x, y, "K ", hudcolor_stat_label, value, hudcolor_kills);
            if (Shown(system_variables.widget_kis_items))
            {
                HU_FormatStat(value, sizeof(value), 1);
                x = LabelValue(x, y, " I ", hudcolor_stat_label, value, hudcolor_items);
            }
            HU_FormatStat(value, sizeof(value), 2);
            LabelValue(x, y, " S ", hudcolor_stat_label, value, hudcolor_secrets);
        }
    }
    if (system_variables.widget_kis != 0)
        f -= 9;

    if (TimeShown(system_variables.widget_totaltime))
        LabelValue(a, 160 + f, "TOTAL ", hudcolor_time_label, hud_total_time, hudcolor_time_value);
    if (system_variables.widget_totaltime != 0)
        f -= 9;
    if (TimeShown(system_variables.widget_time))
        LabelValue(a, 160 + f, "TIME ", hudcolor_time_label, hud_level_time, hudcolor_time_value);
}

static void DrawTop(int32_t a)
{
    if (Shown(system_variables.widget_kis))
    {
        if (deathmatch_mode != 0)
        {
            for (int i = 0; i < 4; ++i)
            {
                if (!player_in_game[i])
                    continue;
                char label[4];
                M_snprintf(label, sizeof(label), "%s: ", player_letters[i]);
                LabelNumber(a, 9 + 9 * i, label, hudcolor_player_green + i, hud_stats.frags[i],
                            hudcolor_player_green + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatStat(value, sizeof(value), 0);
            LabelValue(a, 9, "K: ", hudcolor_stat_label, value, hudcolor_kills);
            const bool items = Shown(system_variables.widget_kis_items);
            if (items)
            {
                HU_FormatStat(value, sizeof(value), 1);
                LabelValue(a, 18, "I: ", hudcolor_stat_label, value, hudcolor_items);
            }
            HU_FormatStat(value, sizeof(value), 2);
            LabelValue(a, items ? 27 : 18, "S: ", hudcolor_stat_label, value, hudcolor_secrets);
        }
    }
    if (TimeShown(system_variables.widget_time))
    {
        widget_draw_text(a, 45, "TIME", HU_WidgetColor(hudcolor_time_label));
        widget_draw_text(a, 54, hud_level_time, HU_WidgetColor(hudcolor_time_value));
    }
    if (TimeShown(system_variables.widget_totaltime))
    {
        widget_draw_text(a, 63, "TOTAL", HU_WidgetColor(hudcolor_time_label));
        widget_draw_text(a, 72, hud_total_time, HU_WidgetColor(hudcolor_time_value));
    }
    if (Shown(system_variables.widget_coords))
        DrawCoordinates(a, 90);
    if (system_variables.widget_render)
    {
        const int32_t rows[4] = {124, 133, 142, 151};
        DrawRenderCounters(a, rows);
    }
}

void HU_DrawWidgets()
{
    const int32_t alignment = system_variables.widget_alignment;
    const int32_t a =
        alignment == 0 || (alignment == 2 && system_variables.dp_screen_size >= 13) ? -WidescreenDelta : 0;
    if (system_variables.widget_location == 1)
        DrawTop(a);
    else
        DrawBottom(a);
}

void HU_DrawDemoTimer(int32_t tics)
{
    widget_draw_text(HU_PreciseTimeX(tics), 9, HU_PreciseTimeText(tics), 32);
}

void HU_DrawTargetHealth(const char *name, int32_t health, int32_t spawn_health)
{
    const int32_t mode = system_variables.widget_health;
    if (mode < 1 || mode > 4 || health <= 0)
        return;
    char text[32];
    M_snprintf(text, sizeof(text), "%d/%d", health, spawn_health);
    int32_t colour = kNoTranslation;
    if (system_variables.widget_scheme != 0)
        colour = HU_TargetHealthColor(health, spawn_health);
    const int32_t lift = system_variables.widget_speed ? 9 : 0;
    switch (mode)
    {
    case 1:
        widget_draw_text_centered(18, text, colour);
        break;
    case 2:
        if (name != nullptr)
            widget_draw_text_centered(9, name, colour);
        widget_draw_text_centered(18, text, colour);
        break;
    case 3:
        widget_draw_text_centered(152 - lift, text, colour);
        break;
    default:
        if (name != nullptr)
            widget_draw_text_centered(144 - lift, name, colour);
        widget_draw_text_centered(152 - lift, text, colour);
        break;
    }
}

void HU_DrawSpeed(double speed)
{
    char text[16];
    M_snprintf(text, sizeof(text), " %.0f", speed);
    widget_draw_text(160 - widget_text_width("SPD:"), 151, "SPD:", HU_WidgetColor(hudcolor_speed_label));
    widget_draw_text(160, 151, text, HU_WidgetColor(hudcolor_speed_value));
}

/* ---- Speed of the displayed body ---- */

// The position seen at level tic speed_measured_at (-1: none yet) and the
// speed worked out then; a frame drawn again within that tic shows the same.
static fixed_t speed_last_x, speed_last_y, speed_last_z;
static int32_t speed_measured_at = -1;
static double speed_shown = 0;

double HU_ShownSpeed(const MapObject *mo)
{
    if (level_time != speed_measured_at)
    {
        if (speed_measured_at >= 0 && level_time == speed_measured_at + 1)
        {
            speed_shown = HU_MoveSpeed(mo->x - speed_last_x, mo->y - speed_last_y, mo->z - speed_last_z);
        }
        else
        {
            speed_shown = 0;  // a new level or a jump in time: no movement known
        }
        speed_last_x = mo->x;
        speed_last_y = mo->y;
        speed_last_z = mo->z;
        speed_measured_at = level_time;
    }
    return speed_shown;
}

void HU_Start()
{
    speed_measured_at = -1;
    speed_shown = 0;
}
