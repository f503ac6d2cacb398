// The ACCESSIBILITY page of the first game's options, first page of the misc
// ring: accessibility options, autoload and folder options and menu
// behaviour, with hint lines under the list for some rows; and the misc
// ring's page turn.
#include <cstdio>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/option_rules.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "karn/flow/status_face.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/misc_pages.h"
#include "karn/menus/row_routines.h"
#include "core/string_helpers.h"
#include "karn/flow/main_loop.h"

// Changes, words and draws the accessibility options. Row routines store a new value in sv and
// start whatever rebuild the option needs, while M_AccessibilityValue turns the stored value into
// text and colours again on each draw. M_DrawAccessibility puts the title, headings and values on
// screen, then lets DrawHints use the lines below the list before it falls back to the page
// footer. Row numbers tie the parts together: accessibility_items, the value switch, the hint
// tests and the headings have to agree.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * Rows
 * ------------------------------------------------------------------------- */

static void M_ItemInvulnerabilityEffect(int32_t)
{
    sv.a11y_invul = V_Toggle(sv.a11y_invul);
    // The colour maps are made again once the new setting is stored, so that they follow it at
    // once.
    R_InitColormaps();
}

static void M_ItemPaletteFlash(int32_t choice)
{
    // The range 0 to 3 matches the four entries of flashes in M_AccessibilityValue; a new strength
    // needs both changed.
    M_SetWithSound(&sv.a11y_pal_flash, V_StepWrap(sv.a11y_pal_flash, choice, 0, 3));
    // Applies the current palette again, so the new strength shows without waiting for the next
    // palette change.
    I_ApplyPalette(ST_CurrentPalette());
}

// The end values 0 and 20 are the ones BobbingValue words as OFF and 100%, so the limits and that
// routine change together.
CLAMP_ROUTINE(M_ItemMovementBobbing, sv.a11y_move_bob, 0, 20)
CLAMP_ROUTINE(M_ItemWeaponBobbing, sv.a11y_weapon_bob, 0, 20)

// Two changes within one frame rebuild the colour tables once.
static void M_ItemColorblindFilter(int32_t choice)
{
    M_SetWithSound(&sv.a11y_colorblind, V_StepWrap(sv.a11y_colorblind, choice, 0, 8));
    frame_callback = M_ApplyColorSettings;
}

WRAP_ROUTINE(M_ItemAutoloadWad, sv.autoload_wad, 0, 2)
WRAP_ROUTINE(M_ItemAutoloadDeh, sv.autoload_deh, 0, 2)
WRAP_ROUTINE(M_ItemHighlightingEffect, sv.menu_highlight, 0, 2)
TOGGLE_ROUTINE(M_ItemEscKeyBehaviour, sv.menu_esc_key)
TOGGLE_ROUTINE(M_ItemCapMenuFramerate, sv.menu_cap_fps)

/* ---------------------------------------------------------------------------
 * Value texts and hint lines
 * ------------------------------------------------------------------------- */

// A bobbing level 0..20 in steps of 5%; a stored value outside the range
// shows its own percentage until the clamp brings it back.
static ShownValue BobbingValue(int32_t value, char *buffer, size_t size)
{
    if (value == 0)
        return {"OFF", kColourRed};
    if (value == 20)
        return {"100%", kColourOff};
    // Multiplies in 64 bits so that a huge stored value cannot overflow: 7 gives 35%, while
    // 1000000000 gives 5000000000, which the cast cuts to 32 bits. The text lives in the caller's
    // buffer and lasts until that is written again.
    M_snprintf(buffer, size, "%d%%", int32_t(int64_t(value) * 5));
    return {buffer, kColourGold};
}

static ShownValue AutoloadValue(int32_t value)
{
    static const ShownValue values[3] = {{"OFF", kColourOff}, {"IWAD ONLY", kColourGold}, {"IWAD AND PWAD", kColourOn}};
    // A value from outside the table, such as 3 or -1, reads as UNKNOWN instead of indexing past
    // the end.
    return value >= 0 && value < 3 ? values[value] : ShownValue{"UNKNOWN", kColourOn};
}

// Rows 5, 10 and 14 are spacers and row 15 turns the page, so they fall to the default, whose null
// text makes M_DrawShownValues skip them.
ShownValue M_AccessibilityValue(int32_t row, char *buffer, size_t size)
{
    static const ShownValue flashes[4] = {
        {"DEFAULT", kColourOff}, {"HALVED", kColourGold}, {"QUARTERED", kColourOrange}, {"OFF", kColourRed}};
    static const char *const filters[9] = {"NONE",         "PROTANOPIA",   "PROTANOMALY",   "DEUTERANOPIA",
                                           "DEUTERANOMALY", "TRITANOPIA",  "TRITANOMALY",   "ACHROMATOPSIA",
                                           "ACHROMATOMALY"};
    static const ShownValue highlights[3] = {{"OFF", kColourOff}, {"ANIMATED", kColourOn}, {"STATIC", kColourGold}};
    switch (row)
    {
    case 0: return M_PairValue(sv.a11y_invul, "GRAYSCALE", "DEFAULT");
    case 1:
    {
        const int32_t f = sv.a11y_pal_flash;
        return f >= 0 && f < 4 ? flashes[f] : ShownValue{"UNKNOWN", kColourOn};
    }
    case 2: return BobbingValue(sv.a11y_move_bob, buffer, size);
    case 3: return BobbingValue(sv.a11y_weapon_bob, buffer, size);
    case 4: return M_ChoiceValue(sv.a11y_colorblind, filters, 9);
    case 6: return AutoloadValue(sv.autoload_wad);
    case 7: return AutoloadValue(sv.autoload_deh);
    case 8: return M_OnOffValue(organize_savefiles);
    case 9: return M_OnOffValue(organize_screenshots);
    case 11:
    {
        const int32_t h = sv.menu_highlight;
        return h >= 0 && h < 3 ? highlights[h] : ShownValue{"UNKNOWN", kColourOn};
    }
    case 12: return M_PairValue(sv.menu_esc_key, "GO BACK", "CLOSE MENU");
    case 13: return M_OnOffValue(sv.menu_cap_fps);
    default: return {nullptr, kColourPlain};
    }
}

// The hint lines of the selected row; returns whether they take the
// footer's place.
static bool DrawHints()
{
    if (current_item == 4)
    {
        // The plain name of the filter; none for NONE (or an unknown value).
        static const char *const names[9] = {"",           "RED-BLIND", "RED-WEAK",     "GREEN-BLIND",
                                             "GREEN-WEAK", "BLUE-BLIND", "BLUE-WEAK", "MONOCHROMACY",
                                             "BLUE CONE MONOCHROMACY"};
        const int32_t f = sv.a11y_colorblind;
        M_DrawTextCentered(144, f >= 0 && f < 9 ? names[f] : "", 34);
        // This hint fills only the line at 144, so the footer at 153 can still be drawn beneath
        // it.
        return false;
    }
    if (current_item == 6 || current_item == 7)
    {
        const int32_t v = current_item == 6 ? sv.autoload_wad : sv.autoload_deh;
        if (v == 1 || v == 2)
        {
            M_DrawTextCentered(144, "AUTOLOAD AND FOLDER CREATION", 34);
            M_DrawTextCentered(153, v == 1 ? "ONLY ALLOWED FOR IWAD FILES" : "ALLOWED FOR BOTH IWAD AND PWAD FILES", 34);
        }
        else
        {
            M_DrawTextCentered(144, "AUTOLOAD IS DISABLED", 34);
        }
        // Returned for the one-line text as well, so the footer is hidden on both autoload rows
        // whatever their value.
        return true;
    }
    if (current_item == 8 || current_item == 9)
    {
        const char *what = current_item == 8 ? "SAVE FILES" : "SCREENSHOTS";
        const int32_t on = current_item == 8 ? organize_savefiles : organize_screenshots;
        // The longest line, SCREENSHOTS GO TO A FOLDER NAMED AFTER, has 38 characters, which
        // leaves room in 48 bytes for its terminator.
        char first[48];
        char second[48];
        if (on)
        {
            M_snprintf(first, sizeof(first), "%s GO TO A FOLDER NAMED AFTER", what);
            M_snprintf(second, sizeof(second), "THE WAD THE MAPS LOAD FROM");
        }
        else
        {
            M_snprintf(first, sizeof(first), "%s SHARE ONE FOLDER", what);
            M_snprintf(second, sizeof(second), "TURN ON TO SORT %s BY WAD", what);
        }
        M_DrawTextCentered(144, first, 30);
        M_DrawTextCentered(153, second, 30);
        return true;
    }
    return false;
}

void M_DrawAccessibility()
{
    misc_last_page = 0;
    M_DrawTextCentered(9, "ACCESSIBILITY", 23);
    M_DrawHeading(5, "FILES AND FOLDERS");
    M_DrawHeading(10, "MENU SETTINGS");
    M_DrawShownValues(M_AccessibilityValue);
    // Two-line hints reach down to 153, the same height as the footer, so only one of the two may
    // be drawn.
    if (!DrawHints())
        M_DrawPageFooter(32, 153, 15, "1/2");
}

// The position in this array is the row number used elsewhere on the page. Inserting a row shifts
// the cases of M_AccessibilityValue, the tests in DrawHints and the headings, which sit on the
// spacers at 5 and 10. The last row has no label because the footer is drawn for it.
MenuItem accessibility_items[16] = {
    {2, 0, "INVULNERABILITY EFFECT", M_ItemInvulnerabilityEffect, 'i'},
    {3, 0, "PALETTE FLASH EFFECTS", M_ItemPaletteFlash, 'p'},
    {2, 0, "MOVEMENT BOBBING", M_ItemMovementBobbing, 'm'},
    {2, 0, "WEAPON BOBBING", M_ItemWeaponBobbing, 'w'},
    {3, 0, "COLORBLIND FILTER", M_ItemColorblindFilter, 'c'},
    kSpacerRow,
    {3, 0, "AUTOLOAD WAD FILES", M_ItemAutoloadWad, 'a'},
    {3, 0, "AUTOLOAD DEH FILES", M_ItemAutoloadDeh, 'a'},
    {3, 0, "ORGANIZE SAVE FILES", M_ItemOrganizeSaveFiles, 'o'},
    {3, 0, "ORGANIZE SCREENSHOTS", M_ItemOrganizeScreenshots, 'o'},
    kSpacerRow,
    {3, 0, "HIGHLIGHTING EFFECT", M_ItemHighlightingEffect, 'h'},
    {2, 0, "ESC KEY BEHAVIOUR", M_ItemEscKeyBehaviour, 'e'},
    {2, 0, "CAP FRAMERATE IN THE MENU", M_ItemCapMenuFramerate, 'c'},
    kSpacerRow,
    {3, 0, "", M_ItemMiscNextPage, 's'},
};
