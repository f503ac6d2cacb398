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
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "engine/flow/hud_widget_rules.h"
#include "core/string_helpers.h"

// Supplies the shared widget rules with this game's colours, row layout, text functions and
// current counts, and draws the target health and speed lines directly. The level and total time
// buffers are filled by the ticker and only read when drawing. The speed line depends on the
// position remembered from the tic before, which HU_Start forgets.
char hud_level_time[64];
char hud_total_time[64];

// Filled by position: each count is followed by its total, for kills, items and secrets in turn.
static WidgetCounts Counts()
{
    const HudStats &h = hud_stats;
    return {h.kills, h.total_kills, h.items, h.total_items, h.secrets, h.total_secrets};
}

void HU_FormatStat(char *buffer, size_t size, int32_t kind)
{
    HU_FormatCount(buffer, size, Counts(), kind);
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

// The type is the row of scheme_colors, so the rows must keep the order of WidgetColorType.
int32_t HU_WidgetColor(int32_t type)
{
    return HU_CountColor(scheme_colors, Counts(), type);
}

// The first game's rows: lines 9 apart, stacked up from 160.
static const WidgetLayout kLayout = {
    9, 160, 54, 88, 97, 9, 45, 63, 90, 124, {"G", "I", "B", "R"}, "%s: ",
};

// Adapts the argument order: the widget rules pass the text first, the text drawer wants the
// position first.
static void DrawText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    widget_draw_text(x, y, text, translation);
}

static int32_t TextWidth(const char *text)
{
    return widget_text_width(text);
}

void HU_DrawWidgets()
{
    const int32_t alignment = system_variables.widget_alignment;
    // Moves the lines to the left edge of a wide screen for alignment 0, and for alignment 2 only
    // from screen size 13 up; otherwise they stay in the 320-wide area.
    const int32_t a =
        alignment == 0 || (alignment == 2 && system_variables.dp_screen_size >= 13) ? -WidescreenDelta : 0;
    const RenderCounters &r = render_counters;
    // Also filled by position, so the order must match the fields of WidgetLines.
    const WidgetLines lines = {DrawText,       TextWidth,       HU_WidgetColor, Counts(), deathmatch_mode != 0,
                               player_in_game, hud_stats.frags, automap_active != 0, hud_stats.x, hud_stats.y,
                               hud_stats.angle, hud_level_time, hud_total_time, r.sprites, r.segs, r.openings,
                               r.planes};
    HU_DrawWidgetLines(kLayout, lines, a, 0);
}

void HU_DrawDemoTimer(int32_t tics)
{
    widget_draw_text(HU_PreciseTimeX(tics), 9, HU_PreciseTimeText(tics), 32);
}

void HU_DrawTargetHealth(const char *name, int32_t health, int32_t spawn_health)
{
    const int32_t mode = system_variables.widget_health;
    // Other modes and dead targets draw nothing, which leaves mode 4 for the default case below.
    if (mode < 1 || mode > 4 || health <= 0)
        return;
    // Two numbers of up to 11 characters, the slash and the terminator need 24, so 32 are enough.
    char text[32];
    M_snprintf(text, sizeof(text), "%d/%d", health, spawn_health);
    int32_t colour = kNoTranslation;
    if (system_variables.widget_scheme != 0)
        colour = HU_TargetHealthColor(health, spawn_health);
    // Makes room for the speed line near the bottom: the health moves from 152 to 143 and the name
    // from 144 to 135.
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
    // The label ends at the middle of the screen, x 160, and the value starts there.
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
        // Speed is known only between neighbouring tics: after 100, tic 101 is measured but 105
        // gives 0. The test for >= 0 is needed because level time 0 would otherwise count as
        // following the -1 of a fresh start.
        if (speed_measured_at >= 0 && level_time == speed_measured_at + 1)
        {
            // Widened before subtracting, as the difference of two far apart positions can exceed
            // 32 bits.
            speed_shown = HU_MoveSpeed(int64_t(mo->x) - speed_last_x, int64_t(mo->y) - speed_last_y,
                                       int64_t(mo->z) - speed_last_z);
        }
        else
        {
            speed_shown = 0;  // a new level or a jump in time: no movement known
        }
        // Remembered even when no speed was worked out, so that the next tic has something to
        // measure from.
        speed_last_x = mo->x;
        speed_last_y = mo->y;
        speed_last_z = mo->z;
        speed_measured_at = level_time;
    }
    return speed_shown;
}

// Needed when a level begins: its level time could happen to follow the last measured one, and the
// jump between the two levels would be taken for movement.
void HU_Start()
{
    speed_measured_at = -1;
    speed_shown = 0;
}
