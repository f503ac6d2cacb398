// The misc ring of the first game's options: the page records of both
// pages, the REWIND page with its rows and hints, the ring's page turn, and
// the save-folder row of the ACCESSIBILITY page.
#include "karn/menus/misc_pages.h"

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "config/game_variables.h"
#include "karn/flow/game_main.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/options_pages.h"
#include "karn/menus/row_routines.h"
#include "core/string_helpers.h"

// Builds the two-page misc ring as two Menu records, each pairing sixteen rows with a draw
// routine. The row routines change one setting at a time, and the REWIND draw routine reads the
// settings again on each draw, so a step shows without further signalling. Drawing REWIND also
// stores its index in misc_last_page, the index from which the options entry reopens the ring. Row
// numbers tie everything together: the item table, the value drawing, the hints and the page turn
// all address a row by the same index.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * Folder rows and the page turn
 * ------------------------------------------------------------------------- */

void M_ItemMiscNextPage(int32_t)
{
    // The second test is an else branch, so current_menu is compared with the other page only when
    // the first test failed, and one call cannot turn the page and turn it back.
    if (current_menu == &misc_menus[0])
        M_SetNextMenu(&misc_menus[1]);
    else if (current_menu == &misc_menus[1])
        M_SetNextMenu(&misc_menus[0]);
    // Set after the page change, so the cursor ends on footer row 15 whatever row the change
    // itself selects. Both pages have sixteen rows, which makes 15 valid on either.
    current_item = 15;
}

/* ---------------------------------------------------------------------------
 * REWIND rows
 * ------------------------------------------------------------------------- */

WRAP_ROUTINE(M_ItemRewindInterval, sv.rewind_interval, 1, 600)
WRAP_ROUTINE(M_ItemRewindDepth, sv.rewind_depth, 10, 600)
WRAP_ROUTINE(M_ItemRewindTimeout, sv.rewind_timeout, 0, 25)

void M_ItemScreenshotLevel(int32_t choice)
{
    // One row edits two settings. The current format picks which, and each keeps its own level and
    // range, so changing the format and back loses neither number.
    if (V_ScreenshotFormatIsPng())
        M_SetWithSound(&sv.screenshots_png_compression, V_StepWrap(sv.screenshots_png_compression, choice, 0, 10));
    else
        M_SetWithSound(&sv.screenshots_jpg_quality, V_StepWrap(sv.screenshots_jpg_quality, choice, 1, 100));
}

TOGGLE_ROUTINE(M_ItemShowLauncher, sv.show_startup_launcher)

/* ---------------------------------------------------------------------------
 * REWIND drawing
 * ------------------------------------------------------------------------- */

static int32_t RowOpacity(int32_t row)
{
    int32_t glow = current_menu->items[row].glow;
    // The table glow_opacity has six entries, so the glow is held to 0..5 before it is used as an
    // index.
    glow = glow < 0 ? 0 : glow > 5 ? 5 : glow;
    return glow_opacity[glow];
}

static void DrawOnOff(int32_t row, int32_t value)
{
    const ShownValue shown = M_OnOffValue(value);
    M_DrawValue(row, shown.text, shown.colours);
}

// A rewind number: dark while rewind is off, gold at the top of its range.
static void DrawRewindNumber(int32_t row, int32_t value, int32_t top, const char *zero_text)
{
    char text[16];
    if (value == 0 && zero_text != nullptr)
        M_snprintf(text, sizeof(text), "%s", zero_text);
    else
        M_snprintf(text, sizeof(text), "%d", value);
    // The rewind switch is tested first, so a depth of 600 is gold while rewind is on but dark
    // while it is off.
    const ValueColours colours = sv.rewind_enable == 0 ? kColourOff : value == top ? kColourGold : kColourOn;
    M_DrawValue(row, text, colours);
}

void M_DrawRewindSettings()
{
    misc_last_page = 1;
    M_DrawTextCentered(9, "REWIND", 23);
    M_DrawHeading(4, "SCREENSHOTS");
    M_DrawHeading(7, "LAUNCHER");

    DrawOnOff(0, sv.rewind_enable);
    DrawRewindNumber(1, sv.rewind_interval, 600, nullptr);
    DrawRewindNumber(2, sv.rewind_depth, 600, nullptr);
    DrawRewindNumber(3, sv.rewind_timeout, 25, "NO LIMIT");

    const int32_t png = V_ScreenshotFormatIsPng();
    M_DrawValue(5, png ? "PNG" : "JPEG", kColourOn);
    // The caption is drawn here because it depends on the format; row 6 of rewind_items has an
    // empty name for that reason. The y of 72 is 18 + 9 * 6, the place of row 6 on a page whose
    // rows start at 18.
    M_DrawTextGlow(32, 72, png ? "COMPRESSION LEVEL" : "QUALITY LEVEL", kNoTranslation, 0, RowOpacity(6));
    // Four characters hold the longest level in range, "100", and its terminator.
    char level[4];
    M_snprintf(level, sizeof(level), "%d", png ? sv.screenshots_png_compression : sv.screenshots_jpg_quality);
    M_DrawValue(6, level, kColourOn);
    DrawOnOff(8, sv.show_startup_launcher);

    const char *hints[3] = {nullptr, nullptr, nullptr};
    if (current_item == 5)
    {
        hints[0] = "\"PNG\" PROVIDES LOSSLESS QUALITY,";
        hints[1] = "\"JPEG\" OFFERS FASTER SAVING";
    }
    else if (current_item == 6 && png)
    {
        hints[0] = "HIGHER = SLOWER SAVE, SMALLER FILE";
        hints[1] = "LOWER = FASTER SAVE, LARGER FILE";
        hints[2] = "DEFAULT LEVEL IS 6";
    }
    else if (current_item == 6)
    {
        hints[0] = "HIGHER = BETTER QUALITY, LARGER FILE";
        hints[1] = "LOWER = WORSE QUALITY, SMALLER FILE";
        hints[2] = "DEFAULT LEVEL IS 90";
    }
    // Up to three lines fall at y 99, 108 and 117, over the blank rows 9 to 11. Unset entries stay
    // null and are passed over.
    for (int i = 0; i < 3; ++i)
        if (hints[i] != nullptr)
            M_DrawTextCentered(99 + 9 * i, hints[i], 34);

    M_DrawPageFooter(32, 153, 15, "2/2");
}

/* ---------------------------------------------------------------------------
 * Page records
 * ------------------------------------------------------------------------- */

static MenuItem rewind_items[16] = {
    {2, 0, "ENABLE REWIND", M_ItemEnableRewind, 'e'},
    {2, 0, "REWIND INTERWAL (S)", M_ItemRewindInterval, 'r'},
    {2, 0, "REWIND DEPTH (KEY FRAMES)", M_ItemRewindDepth, 'r'},
    {2, 0, "FULL KEY FRAME TIMEOUT (MS)", M_ItemRewindTimeout, 'f'},
    kSpacerRow,
    {2, 0, "SCREENSHOT FORMAT", M_ItemScreenshotFormat, 's'},
    {2, 0, "", M_ItemScreenshotLevel, 's'},
    kSpacerRow,
    {2, 0, "SHOW LAUNCHER AT STARTUP", M_ItemShowLauncher, 's'},
    kSpacerRow,
    kSpacerRow,
    kSpacerRow,
    kSpacerRow,
    kSpacerRow,
    kSpacerRow,
    {3, 0, "", M_ItemMiscNextPage, 's'},
};

// The order is fixed: index 1 must stay REWIND, as its draw routine stores 1 in misc_last_page and
// M_ItemMiscNextPage swaps 0 and 1.
Menu misc_menus[2] = {
    M_RingPage(accessibility_items, M_DrawAccessibility),
    M_RingPage(rewind_items, M_DrawRewindSettings),
};
