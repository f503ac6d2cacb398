// Formats, colours and places the information widgets of both games share.
#include "engine/flow/hud_widget_rules.h"

#include <cmath>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "core/string_helpers.h"

void HU_FormatStatValue(char *buffer, size_t size, int32_t count, int32_t total, int32_t format)
{
    switch (format)
    {
    case 1:
        M_snprintf(buffer, size, "%d", total - count > 0 ? total - count : 0);
        break;
    case 2:
        // The product is taken in 64 bits so that a large count cannot overflow before the
        // division. The result is cut, not rounded: 2 of 3 shows 66%. A count above its total
        // shows more than 100%.
        M_snprintf(buffer, size, "%d%%", total != 0 ? int32_t(int64_t(count) * 100 / total) : 0);
        break;
    case 3:
        M_snprintf(buffer, size, "%d", count);
        break;
    default:
        M_snprintf(buffer, size, "%d/%d", count, total);
        break;
    }
}

// Kinds count from 0 here, and whatever is neither 0 nor 1 is taken as secrets, so callers check
// the range first.
static void CountOf(const WidgetCounts &counts, int32_t kind, int32_t *count, int32_t *total)
{
    if (kind == 0)
        *count = counts.kills, *total = counts.total_kills;
    else if (kind == 1)
        *count = counts.items, *total = counts.total_items;
    else
        *count = counts.secrets, *total = counts.total_secrets;
}

void HU_FormatCount(char *buffer, size_t size, const WidgetCounts &counts, int32_t kind)
{
    // This must come before CountOf, which would pass off an unknown kind as secrets.
    if (kind < 0 || kind > 2)
    {
        M_StringCopy(buffer, "N/A", size);
        return;
    }
    int32_t count, total;
    CountOf(counts, kind, &count, &total);
    HU_FormatStatValue(buffer, size, count, total, system_variables.widget_kis_format);
}

// Kinds count from 1 here because kind 0 is the label, hence the 1 taken off for CountOf. The
// remaining kinds keep a count of 0 of 0, which matters only if their table entry asks for a
// progress colour.
int32_t HU_CountColor(const int8_t table[16][4], const WidgetCounts &counts, int32_t kind)
{
    int32_t count = 0, total = 0;
    if (kind >= 1 && kind <= 3)
        CountOf(counts, kind - 1, &count, &total);
    return HU_SchemeColor(table, system_variables.widget_scheme, kind, count, total);
}

int32_t HU_ProgressColor(int32_t scheme, int32_t count, int32_t total)
{
    switch (scheme)
    {
    case 1:
        // The empty total is tested first; otherwise a level with nothing to count would get 9,
        // the colour for none found, instead of 12.
        return total == 0 ? 12 : count == 0 ? 9 : count < total ? 23 : 12;
    case 2:
        return 29;
    case 3:
        return count < total ? 29 : 20;
    default:
        return count < total ? 23 : 20;
    }
}

int32_t HU_SchemeColor(const int8_t table[16][4], int32_t scheme, int32_t kind, int32_t count, int32_t total)
{
    // Both values index the table below, whose columns start at scheme 1, so this check keeps the
    // access inside its 16 by 4 entries.
    if (scheme < 1 || scheme > 4 || kind < 0 || kind > 15)
        return -1;
    const int32_t colour = table[kind][scheme - 1];
    return colour == kProgressColor ? HU_ProgressColor(scheme, count, total) : colour;
}

void HU_FormatPreciseTime(char *buffer, size_t size, int32_t tics)
{
    const int hours = tics / 126000;
    // What is left of the minute keeps its fraction: 5000 tics are 2 minutes and 800 / 35 = 22.857
    // seconds, shown as "02:22.86". The largest remainder, 2099 tics, prints as 59.97, so the
    // seconds never round up to 60.
    const double seconds = double(tics % 2100) / 35.0;
    if (hours > 0)
        M_snprintf(buffer, size, "%02i:%02i:%05.02f", hours, tics / 2100 - hours * 60, seconds);
    else
        M_snprintf(buffer, size, "%02i:%05.02f", tics / 2100, seconds);
}

const char *HU_PreciseTimeText(int32_t tics)
{
    static char text[32];
    static int32_t made_for = -1;
    // The empty text forces the first call to format even if tics equals the starting -1. The
    // buffer is shared by all calls, so a returned pointer shows the new time after a call with
    // other tics.
    if (tics != made_for || text[0] == '\0')
    {
        HU_FormatPreciseTime(text, sizeof(text), tics);
        made_for = tics;
    }
    return text;
}

int32_t HU_PreciseTimeX(int32_t tics)
{
    int32_t x = WidescreenDelta + 252;
    // The text lacks the hours and their colon below 126000 tics, so it starts further right. With
    // the small font as well, the edge is 252 + 20 - 15 = 257 past the widescreen offset.
    if (tics / 126000 == 0)
        x += 20;
    if (system_variables.widget_font == 0)
        x -= 15;
    return x;
}

int32_t HU_TargetHealthColor(int32_t health, int32_t maximum)
{
    // Multiplying the health instead of dividing the maximum avoids rounding, and 64 bits avoid
    // overflow. Of a maximum of 100, 25 still gives 9, 26 to 50 give 23, and 51 gives 12.
    if (int64_t(health) * 4 <= maximum)
        return 9;
    if (int64_t(health) * 2 <= maximum)
        return 23;
    return 12;
}

double HU_MoveSpeed(int64_t dx, int64_t dy, int64_t dz)
{
    // One map unit is 65536 in fixed point, and a second has 35 tics. A move of 3 by 4 units in
    // one tic is 5 units long, so the speed is 175.
    const double x = double(dx) / 65536.0, y = double(dy) / 65536.0, z = double(dz) / 65536.0;
    return std::sqrt(x * x + y * y + z * z) * 35.0;
}

void HU_DrawDemoBar(int32_t tic, int32_t total)
{
    // A total of 0 would divide by zero below, and the bar needs two rows of screen.
    if (total <= 0 || ScreenHeight < 2)
        return;
    // Tic 500 of 2000 on a screen 320 wide gives 80 pixels. The product is 64-bit, and a tic past
    // the total is held to the full width.
    int64_t length = int64_t(tic) * ScreenWidth / total;
    if (length > ScreenWidth)
        length = ScreenWidth;
    if (length <= 0)
        return;
    V_DrawHorizontalLine(0, ScreenHeight - 2, int32_t(length), 0xFF000000u);
    V_DrawHorizontalLine(0, ScreenHeight - 1, int32_t(length), 0xFFFFFFFFu);
}

/* ---------------------------------------------------------------------------
 * The statistics lines
 * ------------------------------------------------------------------------- */

namespace {

// The row numbers of a game's scheme table, passed to the colour callback. The four players take
// kinds 4 to 7 from kFirstPlayer on, which is why the next kind is 8.
enum : int32_t
{
    kStatLabel = 0,
    kKills = 1,
    kItems = 2,
    kSecrets = 3,
    kFirstPlayer = 4,
    kTimeLabel = 8,
    kTimeValue = 9,
    kRenderLabel = 10,
    kRenderValue = 11,
    kCoordLabel = 12,
    kCoordValue = 13,
};

// A 0/1/2 setting: 1 always, 2 only while the automap is open.
bool Shown(int32_t setting, bool automap)
{
    return setting == 1 || (setting == 2 && automap);
}

// The time settings: 1 and 3 always, 2 and 4 while the automap is open.
bool TimeShown(int32_t setting, bool automap)
{
    return setting == 1 || setting == 3 || ((setting == 2 || setting == 4) && automap);
}

// The label at x and its value right after it; the x after the value.
int32_t LabelValue(const WidgetLines &w, int32_t x, int32_t y, const char *label, int32_t label_kind,
                   const char *value, int32_t value_kind)
{
    w.draw(label, x, y, w.colour(label_kind));
    x += w.width(label);
    w.draw(value, x, y, w.colour(value_kind));
    return x + w.width(value);
}

void LabelNumber(const WidgetLines &w, int32_t x, int32_t y, const char *label, int32_t label_kind,
                 int32_t value, int32_t value_kind)
{
    // Sixteen bytes hold any 32-bit number: at most 11 characters with the sign, and the
    // terminator.
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    LabelValue(w, x, y, label, label_kind, text, value_kind);
}

void RenderCounters(const WidgetLayout &l, const WidgetLines &w, int32_t x, int32_t row)
{
    LabelNumber(w, x, row, "SPR: ", kRenderLabel, w.sprites, kRenderValue);
    LabelNumber(w, x, row + l.step, "SEG: ", kRenderLabel, w.segs, kRenderValue);
    LabelNumber(w, x, row + 2 * l.step, "OPN: ", kRenderLabel, w.openings, kRenderValue);
    LabelNumber(w, x, row + 3 * l.step, "PLN: ", kRenderLabel, w.planes, kRenderValue);
}

void Coordinates(const WidgetLayout &l, const WidgetLines &w, int32_t x, int32_t row)
{
    LabelNumber(w, x, row, "X: ", kCoordLabel, w.x, kCoordValue);
    LabelNumber(w, x, row + l.step, "Y: ", kCoordLabel, w.y, kCoordValue);
    LabelNumber(w, x, row + 2 * l.step, "ANG: ", kCoordLabel, w.angle, kCoordValue);
}

// The counters and coordinates have fixed rows; the statistics and the two times stack upwards
// through d, the offset from bottom_row, which grows more negative with each line. With a step of
// 10, the level name on, the automap closed and no shift, the statistics sit at -10, the total
// time at -20 and the level time at -30.
void Bottom(const WidgetLayout &l, const WidgetLines &w, int32_t x, int32_t shift)
{
    const SystemVariables &sv = system_variables;
    int32_t d = (sv.widget_levelname && !w.automap ? -l.step : 0) + shift;
    // The row depends on the coordinates setting, not on whether they show now, so the counters
    // stay in place when the automap opens or closes.
    if (sv.widget_render)
        RenderCounters(l, w, x, sv.widget_coords != 0 ? l.render_row_with_coords : l.render_row_alone);
    if (Shown(sv.widget_coords, w.automap))
        Coordinates(l, w, x, l.bottom_coords_row);
    // With the automap open this step replaces the level name's above, which applies only while it
    // is closed, so the two never add up.
    if (w.automap)
        d -= l.step;

    if (Shown(sv.widget_kis, w.automap))
    {
        const int32_t y = l.bottom_row + d;
        int32_t at = x;
        if (w.deathmatch)
        {
            for (int32_t i = 0; i < 4; ++i)
            {
                // Absent players take no room: the next one present follows straight on, parted by
                // the space that ends each value.
                if (!w.in_game[i])
                    continue;
                char label[8], value[16];
                M_snprintf(label, sizeof(label), "%s ", l.player_letters[i]);
                M_snprintf(value, sizeof(value), "%d ", w.frags[i]);
                at = LabelValue(w, at, y, label, kFirstPlayer + i, value, kFirstPlayer + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatCount(value, sizeof(value), w.counts, 0);
            at = LabelValue(w, at, y, "K ", kStatLabel, value, kKills);
            if (Shown(sv.widget_kis_items, w.automap))
            {
                HU_FormatCount(value, sizeof(value), w.counts, 1);
                at = LabelValue(w, at, y, " I ", kStatLabel, value, kItems);
            }
            HU_FormatCount(value, sizeof(value), w.counts, 2);
            LabelValue(w, at, y, " S ", kStatLabel, value, kSecrets);
        }
    }
    // The step depends on the setting alone. At 2 with the automap closed the line is not drawn,
    // yet its row stays empty below the times. The total time's step works the same way.
    if (sv.widget_kis != 0)
        d -= l.step;

    if (TimeShown(sv.widget_totaltime, w.automap))
        LabelValue(w, x, l.bottom_row + d, "TOTAL ", kTimeLabel, w.total_time, kTimeValue);
    if (sv.widget_totaltime != 0)
        d -= l.step;
    if (TimeShown(sv.widget_time, w.automap))
        LabelValue(w, x, l.bottom_row + d, "TIME ", kTimeLabel, w.level_time, kTimeValue);
}

// Every block has its own starting row from the layout, so hiding one does not move the others.
void Top(const WidgetLayout &l, const WidgetLines &w, int32_t x)
{
    const SystemVariables &sv = system_variables;
    if (Shown(sv.widget_kis, w.automap))
    {
        if (w.deathmatch)
        {
            for (int32_t i = 0; i < 4; ++i)
            {
                if (!w.in_game[i])
                    continue;
                char label[8];
                // The layout's label is itself a format that must take exactly one string, the
                // player's letter. A result over seven characters is cut.
                M_snprintf(label, sizeof(label), l.top_frag_label, l.player_letters[i]);
                // The row follows the player number, so an absent player leaves a gap here, unlike
                // in the bottom layout.
                LabelNumber(w, x, l.top_row + l.step * i, label, kFirstPlayer + i, w.frags[i], kFirstPlayer + i);
            }
        }
        else
        {
            char value[16];
            HU_FormatCount(value, sizeof(value), w.counts, 0);
            LabelValue(w, x, l.top_row, "K: ", kStatLabel, value, kKills);
            const bool items = Shown(sv.widget_kis_items, w.automap);
            if (items)
            {
                HU_FormatCount(value, sizeof(value), w.counts, 1);
                LabelValue(w, x, l.top_row + l.step, "I: ", kStatLabel, value, kItems);
            }
            HU_FormatCount(value, sizeof(value), w.counts, 2);
            // Secrets move up into the items' row when items are hidden.
            LabelValue(w, x, l.top_row + (items ? 2 : 1) * l.step, "S: ", kStatLabel, value, kSecrets);
        }
    }
    if (TimeShown(sv.widget_time, w.automap))
    {
        w.draw("TIME", x, l.top_time_row, w.colour(kTimeLabel));
        w.draw(w.level_time, x, l.top_time_row + l.step, w.colour(kTimeValue));
    }
    if (TimeShown(sv.widget_totaltime, w.automap))
    {
        w.draw("TOTAL", x, l.top_total_row, w.colour(kTimeLabel));
        w.draw(w.total_time, x, l.top_total_row + l.step, w.colour(kTimeValue));
    }
    if (Shown(sv.widget_coords, w.automap))
        Coordinates(l, w, x, l.top_coords_row);
    if (sv.widget_render)
        RenderCounters(l, w, x, l.top_render_row);
}

}  // namespace

void HU_DrawWidgetLines(const WidgetLayout &layout, const WidgetLines &lines, int32_t x, int32_t bottom_shift)
{
    // The shift reaches the bottom layout only; the top rows ignore it.
    if (system_variables.widget_location == 1)
        Top(layout, lines, x);
    else
        Bottom(layout, lines, x, bottom_shift);
}
