// The WIDGETS and AUTOMAP settings pages of the first game: how the heads-up
// widgets look and which are shown, how the automap and the minimap are
// drawn. The widgets and the automap read these settings every frame.
#include <cstdio>

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/row_routines.h"
#include "karn/render/automap.h"
#include "core/string_helpers.h"

// The row routines write straight into these shared settings, and the two value methods turn the
// same fields back into text and a colour for drawing. No page keeps a copy, so a setting changed
// elsewhere shows up here at the next draw. A row is known only by its index: the item table and
// the switch of the value method must keep the same order.
static SystemVariables &sv = system_variables;


void M_ItemWidgetsSettings(int32_t)
{
    M_SetNextMenu(&widgets_menu);
}

void M_ItemAutomapSettings(int32_t)
{
    M_SetNextMenu(&automap_menu);
}

/* ---------------------------------------------------------------------------
 * WIDGETS
 * ------------------------------------------------------------------------- */

WRAP_ROUTINE(M_ItemWidgetsScheme, sv.widget_scheme, 0, 4)
TOGGLE_ROUTINE(M_ItemWidgetsPlacement, sv.widget_location)
WRAP_ROUTINE(M_ItemWidgetsAlignment, sv.widget_alignment, 0, 2)
WRAP_ROUTINE(M_ItemWidgetsKis, sv.widget_kis, 0, 2)
WRAP_ROUTINE(M_ItemWidgetsKisFormat, sv.widget_kis_format, 0, 3)
WRAP_ROUTINE(M_ItemWidgetsKisItems, sv.widget_kis_items, 0, 2)
WRAP_ROUTINE(M_ItemWidgetsTime, sv.widget_time, 0, 4)
WRAP_ROUTINE(M_ItemWidgetsTotalTime, sv.widget_totaltime, 0, 4)
TOGGLE_ROUTINE(M_ItemWidgetsLevelName, sv.widget_levelname)
WRAP_ROUTINE(M_ItemWidgetsCoords, sv.widget_coords, 0, 2)
TOGGLE_ROUTINE(M_ItemWidgetsSpeed, sv.widget_speed)
TOGGLE_ROUTINE(M_ItemWidgetsRender, sv.widget_render)
WRAP_ROUTINE(M_ItemWidgetsHealth, sv.widget_health, 0, 4)

ShownValue M_WidgetsValue(int32_t row, char *, size_t)
{
    // The number of names has to match the range of the row's routine: a scheme wraps within 0 to
    // 4, so there are five names. The count given to M_ChoiceText must change along with the list.
    static const char *const fonts[2] = {"DEFAULT", "PVTR"};
    static const char *const schemes[5] = {"OFF", "MERID", "BRINDLE", "GRUFF", "PVTR"};
    static const char *const alignments[3] = {"LEFT", "STATUS BAR", "AUTO"};
    static const char *const shown[3] = {"OFF", "ALWAYS", "AUTOMAP"};
    static const char *const formats[4] = {"RATIO", "REMAINING", "PERCENT", "COUNT"};
    static const char *const items[3] = {"OFF", "ON", "AUTOMAP"};
    static const char *const timers[5] = {"OFF", "ALWAYS / NO CS", "AUTOMAP / NO CS", "ALWAYS / CS", "AUTOMAP / CS"};
    static const char *const health[5] = {"OFF", "TOP", "TOP+NAME", "BOTTOM", "BOTTOM+NAME"};
    int32_t value;
    const char *text;
    switch (row)
    {
    case 0: value = sv.widget_font; text = M_ChoiceText(value, fonts, 2); break;
    case 1: value = sv.widget_scheme; text = M_ChoiceText(value, schemes, 5); break;
    // Returns early because both placements are real choices: BOTTOM is stored as 0 but must not
    // be coloured like a setting that is off.
    case 2: return {sv.widget_location != 0 ? "TOP" : "BOTTOM", kColourOn};
    case 3: value = sv.widget_alignment; text = M_ChoiceText(value, alignments, 3); break;
    case 4: value = sv.widget_kis; text = M_ChoiceText(value, shown, 3); break;
    case 5: value = sv.widget_kis_format; text = M_ChoiceText(value, formats, 4); break;
    case 6: value = sv.widget_kis_items; text = M_ChoiceText(value, items, 3); break;
    case 7: value = sv.widget_time; text = M_ChoiceText(value, timers, 5); break;
    case 8: value = sv.widget_totaltime; text = M_ChoiceText(value, timers, 5); break;
    // Zero is not "off" here but restricts the name to the automap; the colour still follows the
    // stored number.
    case 9: value = sv.widget_levelname; text = value != 0 ? "ALWAYS" : "AUTOMAP"; break;
    case 10: value = sv.widget_coords; text = M_ChoiceText(value, shown, 3); break;
    case 11: value = sv.widget_speed; text = value != 0 ? "ON" : "OFF"; break;
    case 12: value = sv.widget_render; text = value != 0 ? "ON" : "OFF"; break;
    case 13: value = sv.widget_health; text = M_ChoiceText(value, health, 5); break;
    // A row without a case has no text. A new row in widgets_items therefore needs its own case
    // here.
    default: return {nullptr, kColourPlain};
    }
    // The colour is chosen by the stored number, not by the text, so each case must set value as
    // well as text.
    return {text, M_OnOffColours(value)};
}

// Draws only the title and the values. M_DrawShownValues is given the value method to obtain the
// text and colour of a row.
static void M_DrawWidgetsSettings()
{
    M_DrawTextCentered(9, "WIDGETS", 23);
    M_DrawShownValues(M_WidgetsValue);
}

// The position in this table is the row number M_WidgetsValue switches on: TOTAL TIME is entry 8
// and is answered by case 8. Moving an entry means renumbering the cases. Some key letters occur
// twice, such as 'l' for the timer and the level name.
static MenuItem widgets_items[14] = {
    {3, 0, "WIDGETS FONT", M_ItemWidgetsFont, 'w'},
    {3, 0, "COLOR SCHEME", M_ItemWidgetsScheme, 'c'},
    {3, 0, "PLACEMENT", M_ItemWidgetsPlacement, 'p'},
    {3, 0, "ALIGNMENT", M_ItemWidgetsAlignment, 'a'},
    {3, 0, "KIS STATS/FRAGS", M_ItemWidgetsKis, 'k'},
    {3, 0, "- STATS FORMAT", M_ItemWidgetsKisFormat, 's'},
    {3, 0, "- SHOW ITEMS", M_ItemWidgetsKisItems, 'i'},
    {3, 0, "LEVEL/DM TIMER", M_ItemWidgetsTime, 'l'},
    {3, 0, "TOTAL TIME", M_ItemWidgetsTotalTime, 't'},
    {3, 0, "LEVEL NAME", M_ItemWidgetsLevelName, 'l'},
    {3, 0, "PLAYER COORDS", M_ItemWidgetsCoords, 'p'},
    {3, 0, "PLAYER SPEED", M_ItemWidgetsSpeed, 's'},
    {3, 0, "RENDER COUNTERS", M_ItemWidgetsRender, 'r'},
    {3, 0, "TARGET'S HEALTH", M_ItemWidgetsHealth, 't'},
};
// The count must equal the length of widgets_items, and options_menu is the page this one belongs
// to.
Menu widgets_menu = {14, &options_menu, widgets_items, M_DrawWidgetsSettings, 48, 18, 0, 1, 0, 0};

/* ---------------------------------------------------------------------------
 * AUTOMAP
 * ------------------------------------------------------------------------- */

WRAP_ROUTINE(M_ItemAutomapScheme, sv.automap_scheme, 0, 3)
WRAP_ROUTINE(M_ItemAutomapThickness, sv.automap_thick, 0, 6)
TOGGLE_ROUTINE(M_ItemAutomapSquare, sv.automap_square)
WRAP_ROUTINE(M_ItemAutomapSecrets, sv.automap_secrets, 0, 2)
TOGGLE_ROUTINE(M_ItemAutomapBlink, sv.automap_blink)
TOGGLE_ROUTINE(M_ItemAutomapRotate, sv.automap_rotate)
TOGGLE_ROUTINE(M_ItemAutomapOverlay, sv.automap_overlay)
CLAMP_ROUTINE(M_ItemAutomapShading, sv.automap_shading, 0, 12)
TOGGLE_ROUTINE(M_ItemAutomapMousePan, sv.automap_mouse_pan)
TOGGLE_ROUTINE(M_ItemMinimap, sv.automap_mini)
CLAMP_ROUTINE(M_ItemMinimapSize, sv.automap_mini_size, 1, 7)
WRAP_ROUTINE(M_ItemMinimapThickness, sv.automap_mini_thick, 0, 6)
CLAMP_ROUTINE(M_ItemMinimapShading, sv.automap_mini_shading, 0, 13)
TOGGLE_ROUTINE(M_ItemMinimapZoom, sv.automap_mini_zoom)

// The automap's next frame already draws with the new drawer.
void M_ItemLineSmoothing(int32_t)
{
    // The flag is switched first because the next line derives the drawer from its new value. This
    // row has its own routine, unlike the plain toggles, because changing the setting alone would
    // leave the old drawer in use.
    sv.automap_smooth = V_Toggle(sv.automap_smooth);
    automap_line_drawer = sv.automap_smooth == 1 ? AM_DrawLineSmooth : AM_DrawLinePlain;
}

// A shading level's colours: R at the bottom, Y at the top (and wherever
// else the row says), G between.
static ValueColours LevelColours(int32_t value, int32_t bottom, int32_t gold_low, int32_t gold_high)
{
    // The bottom is tested first, so it stays red even if a gold value were the same number.
    if (value == bottom)
        return kColourRed;
    // A row with a single gold level passes it twice. The overlay shading passes 12 and 12, so 0
    // is red, 5 is green and 12 is gold; the minimap shading passes 1 and 13, so both of those are
    // gold.
    return value == gold_low || value == gold_high ? kColourGold : kColourOn;
}

// Two kinds of text come back: fixed names, and for the two shading rows a number written into the
// caller's buffer. That text lasts only as long as the buffer does and is overwritten when the
// buffer is used for another row.
ShownValue M_AutomapValue(int32_t row, char *buffer, size_t size)
{
    static const char *const schemes[4] = {"ORIGINAL", "THUD", "REMASTER", "JAGUAR"};
    static const char *const thickness[7] = {"DEFAULT", "2X", "3X", "4X", "5X", "6X", "AUTO"};
    static const char *const secrets[3] = {"OFF", "REVEALED", "ALWAYS"};
    static const char *const sizes[8] = {"UNKNOWN", "SMALLEST", "SMALLER", "SMALL", "MEDIUM", "BIG", "BIGGER", "BIGGEST"};
    const int32_t mini = sv.automap_mini;
    // There is no case 10: that row is the gap for the MINIMAP heading and falls to the default,
    // which gives no text.
    switch (row)
    {
    case 0: return {M_ChoiceText(sv.automap_scheme, schemes, 4), M_OnOffColours(sv.automap_scheme)};
    case 1: return {sv.automap_smooth != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_smooth)};
    case 2: return {M_ChoiceText(sv.automap_thick, thickness, 7), M_OnOffColours(sv.automap_thick)};
    case 3: return {sv.automap_square != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_square)};
    case 4: return {M_ChoiceText(sv.automap_secrets, secrets, 3), M_OnOffColours(sv.automap_secrets)};
    case 5: return {sv.automap_blink != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_blink)};
    case 6: return {sv.automap_rotate != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_rotate)};
    case 7: return {sv.automap_overlay != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_overlay)};
    case 8:
        M_snprintf(buffer, size, "%d", sv.automap_shading);
        // While the overlay is off its shading has no effect, so the number still shows but in the
        // colour of a disabled row.
        return {buffer, sv.automap_overlay == 0 ? kColourOff : LevelColours(sv.automap_shading, 0, 12, 12)};
    case 9: return {sv.automap_mouse_pan != 0 ? "ON" : "OFF", M_OnOffColours(sv.automap_mouse_pan)};
    case 11: return {mini != 0 ? "ON" : "OFF", M_OnOffColours(mini)};
    case 12:
    {
        // Only 1..7 have a name; a stored 0 (or anything else) is unknown.
        const int32_t s = sv.automap_mini_size;
        const char *text = sizes[s >= 1 && s <= 7 ? s : 0];
        // Both ends of the range, 1 and 7, are gold, which tells the player that the size goes no
        // further that way.
        const ValueColours c = s == 1 || s == 7 ? kColourGold : kColourOn;
        // The size keeps its name while the minimap is off; only the colour changes.
        return {text, mini == 0 ? kColourOff : c};
    }
    case 13:
        // Needs both the minimap on and a thickness other than DEFAULT; a 3X setting with the
        // minimap off is drawn as off.
        return {M_ChoiceText(sv.automap_mini_thick, thickness, 7),
                mini == 1 && sv.automap_mini_thick != 0 ? kColourOn : kColourOff};
    case 14:
        M_snprintf(buffer, size, "%d", sv.automap_mini_shading);
        return {buffer, mini == 0 ? kColourOff : LevelColours(sv.automap_mini_shading, 0, 1, 13)};
    // The text depends on the zoom setting and the colour on the minimap alone, since TRACKING is
    // a working mode and not an "off" state.
    case 15: return {sv.automap_mini_zoom != 0 ? "FIXED" : "TRACKING", mini == 1 ? kColourOn : kColourOff};
    default: return {nullptr, kColourPlain};
    }
}

static void M_DrawAutomapSettings()
{
    M_DrawTextCentered(9, "AUTOMAP", 23);
    // Placed on row 10, which automap_items leaves empty for it. If rows are added above, the
    // heading, the empty entry and the case numbers must move together.
    M_DrawHeading(10, "MINIMAP");
    M_DrawShownValues(M_AutomapValue);
}

// As on the widgets page, the position is the row number used by M_AutomapValue. The empty entry
// at index 10 has no routine but still counts as a row, so SHOW MINIMAP is row 11 and ZOOM LEVEL
// row 15.
static MenuItem automap_items[16] = {
    {3, 0, "COLOR SCHEME", M_ItemAutomapScheme, 'c'},
    {3, 0, "LINE SMOOTHING", M_ItemLineSmoothing, 'l'},
    {2, 0, "LINE THICKNESS", M_ItemAutomapThickness, 'l'},
    {3, 0, "SQUARE ASPECT RATIO", M_ItemAutomapSquare, 's'},
    {3, 0, "MARK SECRET SECTORS", M_ItemAutomapSecrets, 'm'},
    {3, 0, "BLINKING LOCKED DOORS", M_ItemAutomapBlink, 'b'},
    {3, 0, "ROTATE MODE", M_ItemAutomapRotate, 'r'},
    {3, 0, "OVERLAY MODE", M_ItemAutomapOverlay, 'o'},
    {2, 0, "OVERLAY SHADING LEVEL", M_ItemAutomapShading, 'o'},
    {3, 0, "MOUSE PANNING MODE", M_ItemAutomapMousePan, 'm'},
    {-1, 0, "", nullptr, 0},
    {3, 0, "SHOW MINIMAP", M_ItemMinimap, 's'},
    {2, 0, "MINIMAP SIZE", M_ItemMinimapSize, 'm'},
    {2, 0, "LINE THICKNESS", M_ItemMinimapThickness, 'l'},
    {2, 0, "SHADING LEVEL", M_ItemMinimapShading, 'b'},
    {2, 0, "ZOOM LEVEL", M_ItemMinimapZoom, 'z'},
};
// The 16 includes the empty heading row; counting only the 15 settings would cut off ZOOM LEVEL.
Menu automap_menu = {16, &options_menu, automap_items, M_DrawAutomapSettings, 48, 18, 0, 1, 0, 0};
