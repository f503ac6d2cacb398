// The third game's HUD widgets: kills, the total time, coordinates and the
// renderer's counters in a top or a bottom layout with per-scheme colours;
// the target's health and the player's speed; the centred number of the
// intermission's tally; and the widget text in the font widget_font chose.
// Unlike the second game's lines (engine/flow/hud_widget_rules.cpp): only
// the kills count, one time line from the total time, and rows of its own.
#include "sarvo/flow/info_widgets.h"

#include <cmath>
#include <cstdio>

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "core/string_helpers.h"
#include "display/window.h"
#include "engine/flow/hud_text.h"
#include "engine/flow/hud_widget_rules.h"
#include "engine/menus/digit_font.h"
#include "engine/menus/menu_text.h"
#include "engine/render/view_frame.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/render/automap.h"

// Turns the values in hud_values, the display player's record and the render counters into lines
// of text on the screen. HU_DrawStatsWidgets picks the top or bottom layout, whose rows shift with
// the settings, the screen size and the automap, and the lines go out through the font writers
// chosen elsewhere. The total time is not worked out here: the game ticker formats hud_total_time
// once a tic. Target health and speed are drawn by calls of their own, with their own colour
// rules.
HudValues hud_values = {};

// The writers the shared widget font switch (engine/flow/hud_text.cpp)
// chose at start-up and whenever widget_font changes.
void HU_WidgetText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    hud_draw_text(text, x, y, translation);
}

void HU_WidgetTextCentred(const char *text, int32_t y, int32_t translation)
{
    hud_draw_text_centred(text, y, translation);
}

int32_t HU_WidgetTextWidth(const char *text)
{
    return hud_text_width(text);
}

// Numbers at or above a positive limit keep only the remainder, so 205 with limit 100 prints 5.
// Below -9 the text is XX unless the limit is 1000 or more; then -12 prints in full.
void HU_CenteredNumberText(char *buffer, size_t size, int32_t value, int32_t limit)
{
    if (value < -9 && limit < 1000)
        M_snprintf(buffer, size, "XX");
    else
        M_snprintf(buffer, size, "%d", value >= limit && limit > 0 ? value % limit : value);
}

void HU_DrawCenteredNumber(int32_t value, int32_t x, int32_t y, int32_t limit)
{
    char text[16];
    HU_CenteredNumberText(text, sizeof(text), value, limit);
    // The small font's own widths: a blank 5, a glyph its width less one.
    MN_DrawSmallText(text, x - MN_SmallTextWidth(text) / 2, y, -1);
}

/* ---------------------------------------------------------------------------
 * The statistics lines
 * ------------------------------------------------------------------------- */

namespace {

// The order is the row order of kSchemeColours, so a new kind needs its row at the same place.
enum Kind
{
    kKillsLabel,
    kKillsValue,
    kTimeLabel,
    kTimeValue,
    kCoordLabel,
    kCoordValue,
    kCounterLabel,
    kCounterValue
};

// Text colour translations by kind and widget_scheme 1..4 (-1 none).
const int8_t kSchemeColours[8][4] = {
    {30, 9, 9, 9},  {14, -1, 29, 23}, {30, 9, 9, 29},  {32, -1, -1, 14},
    {30, 14, 14, 14}, {14, -1, -1, 14}, {30, 23, 14, 29}, {14, -1, 14, 23},
};

int32_t Colour(Kind kind)
{
    const int32_t scheme = system_variables.widget_scheme;
    // Schemes count from 1 and columns from 0: a time value (row 3) in scheme 4 reads column 3 and
    // gives 14. Scheme 0 and unknown schemes use no translation.
    return scheme >= 1 && scheme <= 4 ? kSchemeColours[kind][scheme - 1] : -1;
}

// With the overlay on, the map is drawn over the normal view, so the layout stays that of the
// view.
bool FullAutomap()
{
    return automap_active && !system_variables.automap_overlay;
}

// 1 on, 2 only with the automap open.
bool Shown(int32_t setting)
{
    return setting == 1 || (setting == 2 && automap_active);
}

// Gives the x where the lines start: the far left of a wide screen is -WidescreenDelta, and 20 is
// a fixed indent. Alignments other than 0 and 1 depend on the size: 0 at size 11, the far left
// above it, and 20 below 11 or on the full automap.
int32_t LeftEdge()
{
    const SystemVariables &sv = system_variables;
    if (sv.dp_screen_size < 11 || FullAutomap())
        return sv.widget_alignment != 0 ? 20 : -WidescreenDelta;
    if (sv.widget_alignment == 0)
        return -WidescreenDelta;
    if (sv.widget_alignment == 1)
        return 20;
    return sv.dp_screen_size == 11 ? 0 : -WidescreenDelta;
}

void Line(int32_t x, int32_t y, const char *label, Kind label_kind, const char *value, Kind value_kind)
{
    HU_WidgetText(label, x, y, Colour(label_kind));
    // The value starts where the label ends, so the gap between them is the space at the end of
    // the label's text.
    HU_WidgetText(value, x + HU_WidgetTextWidth(label), y, Colour(value_kind));
}

void Number(int32_t x, int32_t y, const char *label, Kind label_kind, int32_t value, Kind value_kind)
{
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    Line(x, y, label, label_kind, text, value_kind);
}

void Counters(int32_t x, int32_t row)
{
    const RenderCounters &r = render_counters;
    Number(x, row, "SPR: ", kCounterLabel, r.sprites, kCounterValue);
    Number(x, row + 10, "SEG: ", kCounterLabel, r.segs, kCounterValue);
    Number(x, row + 20, "OPN: ", kCounterLabel, r.openings, kCounterValue);
    Number(x, row + 30, "PLN: ", kCounterLabel, r.planes, kCounterValue);
}

void Coordinates(int32_t x, int32_t row)
{
    Number(x, row, "X: ", kCoordLabel, hud_values.x, kCoordValue);
    Number(x, row + 10, "Y: ", kCoordLabel, hud_values.y, kCoordValue);
    Number(x, row + 20, "ANG: ", kCoordLabel, hud_values.angle, kCoordValue);
}

// Kills take row 10 and the time the two rows after it, moving up to 10 and 20 when no kills are
// shown. Coordinates fill 50 to 70 and counters start at 90, so the blocks never overlap.
void TopLayout(int32_t x)
{
    const SystemVariables &sv = system_variables;
    const bool kills = Shown(sv.widget_kis);
    if (kills)
        Number(x, 10, "K: ", kKillsLabel, hud_values.kills, kKillsValue);
    if (sv.widget_totaltime != 0)
    {
        const int32_t row = kills ? 20 : 10;
        HU_WidgetText("TIME", x, row, Colour(kTimeLabel));
        HU_WidgetText(hud_total_time, x, row + 10, Colour(kTimeValue));
    }
    if (Shown(sv.widget_coords))
        Coordinates(x, 50);
    if (sv.widget_render)
        Counters(x, 90);
}

void BottomLayout(int32_t x)
{
    const SystemVariables &sv = system_variables;
    // d shifts the time and kills rows together. At size 11 with kills on, the level name off and
    // the automap closed it is 13, giving rows 147 and 157. With the full automap open it is -10,
    // giving 124 and 134.
    int32_t d = sv.widget_levelname && !automap_active ? -10 : 0;
    if (sv.dp_screen_size > 10 && (!automap_active || sv.automap_overlay))
        d += 13;
    // Tests the setting and not Shown, so with coordinates on the automap only, the counters
    // already stand in the upper place and do not jump when the map opens.
    if (sv.widget_render)
        Counters(x, sv.widget_coords != 0 ? 34 : 79);
    if (Shown(sv.widget_coords))
        Coordinates(x, 84);
    if (automap_active)
        d -= 10;
    // With the kills line switched off the time drops ten rows into its place.
    if (sv.widget_kis == 0)
        d += 10;
    if (sv.widget_totaltime != 0)
        Line(x, d + 134, "TIME ", kTimeLabel, hud_total_time, kTimeValue);
    if (Shown(sv.widget_kis))
        Number(x, d + 144, "K ", kKillsLabel, hud_values.kills, kKillsValue);
}

}  // namespace

void HU_DrawStatsWidgets()
{
    if (system_variables.widget_location == 1)
        TopLayout(LeftEdge());
    else
        BottomLayout(LeftEdge());
}

/* ---------------------------------------------------------------------------
 * Target health and speed
 * ------------------------------------------------------------------------- */

void HU_DrawTargetHealth()
{
    const SystemVariables &sv = system_variables;
    // The mask keeps the index inside the player table, which holds as long as the player count is
    // a power of two.
    const Player &p = players[displayplayer & (MAXPLAYERS_SARVO - 1)];
    // Stops when the widget is off, the last target's time has run out or it has no health left.
    // From here on widget_health is 1 to 4, so the default case below means 4.
    if (sv.widget_health < 1 || sv.widget_health > 4 || p.target_tics <= 0 || p.target_health == 0)
        return;
    char text[32];
    M_snprintf(text, sizeof(text), "%d/%d", p.target_health, p.target_spawn_health);
    int32_t colour = -1;
    if (sv.widget_scheme != 0)
    {
        const int32_t h = p.target_health, m = p.target_spawn_health;
        // Both bounds are whole-number divisions. For a target that began with 100, health up to
        // 25 gives colour 9, 26 to 50 gives 23, and more gives 14.
        colour = h <= m / 4 ? 9 : h <= m / 2 ? 23 : 14;
    }
    // The larger views have room further down, so the text moves 13 rows lower; the full automap
    // keeps the higher place.
    const bool low = sv.dp_screen_size > 10 && !FullAutomap();
    const int32_t bottom = low ? 138 : 125, above = low ? 128 : 115;
    // A target without a name draws as an empty line instead of passing a null pointer to the text
    // writer.
    const char *name = p.target_name != nullptr ? p.target_name : "";
    switch (sv.widget_health)
    {
    case 1: HU_WidgetTextCentred(text, 10, colour); break;
    case 2:
        HU_WidgetTextCentred(name, 10, colour);
        HU_WidgetTextCentred(text, 20, colour);
        break;
    case 3: HU_WidgetTextCentred(text, bottom, colour); break;
    default:
        HU_WidgetTextCentred(name, bottom, colour);
        HU_WidgetTextCentred(text, above, colour);
        break;
    }
}

// Works from the distance between the body's present and previous position, so a body that did not
// move shows 0. Without a body nothing is drawn.
void HU_DrawSpeedWidget()
{
    const SystemVariables &sv = system_variables;
    const MapObject *body = players[displayplayer & (MAXPLAYERS_SARVO - 1)].mo;
    if (!sv.widget_speed || body == nullptr)
        return;
    // Widened to 64 bits before subtracting, because two 32-bit map positions far apart could
    // overflow.
    const double speed = HU_MoveSpeed(int64_t(body->x) - body->old_x, int64_t(body->y) - body->old_y,
                                      int64_t(body->z) - body->old_z);
    char text[32];
    M_snprintf(text, sizeof(text), " %.0f", speed);
    const int32_t y = sv.dp_screen_size > 10 && !FullAutomap() ? 149 : 136;
    const int32_t scheme = sv.widget_scheme;
    const int32_t label = scheme == 1 ? 30 : scheme == 2 ? 9 : scheme == 3 ? 14 : -1;
    const int32_t value = scheme == 1 || scheme == 4 ? 14 : -1;
    // The label ends at the middle of the screen, x 160, and the number begins there with its own
    // leading space, so the label stays still while the digits change.
    HU_WidgetText("SPD:", 160 - HU_WidgetTextWidth("SPD:"), y, label);
    HU_WidgetText(text, 160, y, value);
}
