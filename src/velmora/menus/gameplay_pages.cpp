// GAMEPLAY, COMPATIBILITY-BREAKING, ACCESSIBILITY and REWIND settings: the
// default skill, secrets, flipped levels, the death action and the demo
// timer; the compatibility switches; the accessibility effects, autoload,
// folders and menu behaviour; rewind, screenshots and the launcher. The
// rewind switch frees the stored key frames through G_FreeKeyFrames below.
// Unlike the third game's pages: no default class, a report of revealed
// secrets, and a page of compatibility switches of its own.
#include "velmora/menus/gameplay_pages.h"

#include <cstdio>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "patch/patch_strings.h"
#include "velmora/flow/rewind.h"
#include "velmora/flow/status_bar.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

// Describes four settings pages as pairs of tables: rows that tie a variable to its range, value
// texts and an apply function, and menu items that show and change them. An item refers to its row
// by index, so both tables of a page must keep the same order and length. Some items use a routine
// of their own because their change needs extra work, and their row, where there is one, serves to
// show the value. The drawers also record their page in remembered_pages, which lets the settings
// root return to it.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * Rewind's key frames, the screenshot level and the misc group's turn
 * ------------------------------------------------------------------------- */

void G_FreeKeyFrames(int32_t free_list)
{
    // The counters are reset in either case; the argument decides only whether the stored key
    // frames are discarded as well.
    G_ResetRewindCounters();
    // Not while a rewind walks the list (the discard itself checks).
    if (free_list)
        G_DiscardKeyFrames();
}

void MN_ScreenshotLevelItem(int32_t argument)
{
    const bool png = V_ScreenshotFormatIsPng();
    // One menu row serves two settings, and the current format picks which of them is stepped:
    // compression from 0 to 10 for PNG, quality from 1 to 100 for JPEG. The other keeps its value.
    int32_t *level = png ? &sv.screenshots_png_compression : &sv.screenshots_jpg_quality;
    const int32_t next = V_StepWrap(*level, argument, png ? 0 : 1, png ? 10 : 100);
    // No sound of its own when the value stays the same or when the menu already sounds for the
    // selected row.
    if (next != *level && !MN_StepItemSelected())
        MN_StartSound(sfx_keyup);
    *level = next;
}

void MN_MiscScrollItem(int32_t)
{
    // The two misc pages lead to each other; from a page other than the first the target is the
    // first.
    MN_SetNextMenu(current_menu == &menu_pages[MENU_MISC1] ? MENU_MISC2 : MENU_MISC1);
    // Row 15 is the scroll row on both pages, so the cursor stays on it and the player can turn
    // straight back.
    menu_cursor = 15;
}

/* ---------------------------------------------------------------------------
 * GAMEPLAY
 * ------------------------------------------------------------------------- */

// The skill page of the next new game opens on the new default.
static void ApplyDefaultSkill()
{
    // This works because the skill rows stand in skill order from 0 to 4, making the skill number
    // the row index as well.
    menu_pages[MENU_SKILL].lastItem = sv.gp_default_skill;
}

// Indexed by the setting's value, so the order must follow the skill numbers and the count must
// fit the row's range of 0 to 4.
static const char *const skills[5] = {"WET-NURSE", "YELLOWBELLIES", "BRINGEST", "SMITE-MEISTER", "BLACK PLAGUE"};
static const char *const secret_reports[3] = {"OFF", "TOP", "CENTERED"};

// Positions 4 and 9 to 12 stand for empty menu rows and 13 for the scroll row. Keep these fillers,
// since leaving one out would shift later values onto the wrong captions.
const SettingRow gameplay_rows[14] = {
    SETTING(sv.gp_default_skill, RULE_WRAP, 0, 4, skills, ApplyDefaultSkill, nullptr),
    SETTING_CHOICES(sv.gp_revealed_secrets, RULE_WRAP, 0, 2, secret_reports),
    // The view is set up again mirrored.
    SETTING(sv.gp_flip_levels, RULE_FLIP, 0, 1, setting_on_off, R_ApplyViewSize, nullptr),
    SETTING_CHOICES(sv.gp_death_use_action, RULE_WRAP, 0, 2, setting_death_actions),
    SETTING_NONE,
    SETTING_CHOICES(sv.demo_timer, RULE_WRAP, 0, 3, setting_demo_timers),
    SETTING_FLIP(sv.demo_timerdir, setting_timer_directions),
    SETTING_FLIP(sv.demo_bar, setting_on_off),
    SETTING_FLIP(sv.demo_internal, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
    SETTING_NONE,
    SETTING_NONE,
    SETTING_NONE,
};

// The last number is the index into gameplay_rows and equals the item's own position. When a row
// is moved, both tables and this number have to change together.
MenuItem gameplay_items[14] = {
    SETTING_ITEM(ITEM_CHOICE, "DEFAULT SKILL LEVEL", gameplay_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "REPORT REVEALED SECRETS", gameplay_rows, 1),
    SETTING_ITEM(ITEM_STEP, "FLIP LEVELS HORIZONTALLY", gameplay_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "ON DEATH ACTION", gameplay_rows, 3),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHOW DEMO TIMER", gameplay_rows, 5),
    SETTING_ITEM(ITEM_STEP, "TIMER DIRECTION", gameplay_rows, 6),
    SETTING_ITEM(ITEM_STEP, "SHOW PROGRESS BAR", gameplay_rows, 7),
    SETTING_ITEM(ITEM_STEP, "PLAY INTERNAL DEMOS", gameplay_rows, 8),
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_GameplayScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawGameplayMenu()
{
    // The third of the four gameplay pages, as the "3/4" below says. Storing it while drawing
    // means that however the page was reached, MN_GameplayFeaturesItem comes back to it.
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY1 + 2;
    MN_DrawPageTitle("GAMEPLAY", 10);
    MN_DrawPageTitle("DEMOS", 60);
    MN_DrawSettingValues(gameplay_rows, 14);
    MN_DrawScrollPages(32, 150, 13, "3/4");
}

/* ---------------------------------------------------------------------------
 * COMPATIBILITY-BREAKING
 * ------------------------------------------------------------------------- */

const SettingRow compatibility_rows[14] = {
    SETTING_FLIP(sv.compat_pistol_start, setting_on_off),
    SETTING_FLIP(sv.compat_blockmap_fix, setting_on_off),
    SETTING_FLIP(sv.compat_auto_sr50, setting_on_off),
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
};

// The strafe row calls its own routine, but its entry in compatibility_rows is still needed
// because the drawer takes the shown value from there.
MenuItem compatibility_items[14] = {
    SETTING_ITEM(ITEM_STEP, "WAND START GAME MODE", compatibility_rows, 0),
    SETTING_ITEM(ITEM_STEP, "IMPROVED HIT DETECTION", compatibility_rows, 1),
    // The side-move pair is chosen again at once.
    {ITEM_STEP, "AUTOMATIC STRAFE 50", M_ItemAutomaticStrafe50, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW,
    MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_GameplayScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawCompatibilityMenu()
{
    // Shares the entry with the other gameplay pages, so the one drawn last wins.
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY4;
    MN_DrawPageTitle("COMPATIBILITY-BREAKING", 10);
    MN_DrawSettingValues(compatibility_rows, 14);
    MN_DrawScrollPages(32, 150, 13, "4/4");
}

/* ---------------------------------------------------------------------------
 * ACCESSIBILITY
 * ------------------------------------------------------------------------- */

static void ApplyPaletteFlash()
{
    // Sets the current palette again so that a changed flash mode is seen at once and not at the
    // next palette change.
    I_ApplyPalette(ST_CurrentPalette());
}

// Two changes within one frame refresh the colours once, between frames.
static void ApplyColourblindFilter()
{
    frame_callback = MN_ApplyColourSettings;
}

static const char *const invulnerability[2] = {"DEFAULT", "GRAYSCALE"};
// Indexed by the filter number 0 to 8. DrawAccessibilityHints has a second table in the same
// order, so a new filter needs an entry in both.
static const char *const filters[9] = {"NONE",          "PROTANOPIA",  "PROTANOMALY",   "DEUTERANOPIA", "DEUTERANOMALY",
                                       "TRITANOPIA",    "TRITANOMALY", "ACHROMATOPSIA", "ACHROMATOMALY"};

// 0 "OFF", else five percent a step.
#define BOBBING(variable) {&(variable), RULE_CLAMP, 0, 20, nullptr, nullptr, "OFF", 5, "%", nullptr, nullptr}

// A bobbing value counts steps of five percent, so 7 is shown as 35% and the upper limit 20 as
// 100%. The two folder entries at 8 and 9 supply the shown values, while their menu items change
// them through separate routines.
const SettingRow accessibility_rows[16] = {
    SETTING(sv.a11y_invul, RULE_FLIP, 0, 1, invulnerability, R_InitColormaps, nullptr),
    SETTING(sv.a11y_pal_flash, RULE_WRAP, 0, 3, setting_palette_flashes, ApplyPaletteFlash, nullptr),
    BOBBING(sv.a11y_move_bob),
    BOBBING(sv.a11y_weapon_bob),
    SETTING(sv.a11y_colorblind, RULE_WRAP, 0, 8, filters, ApplyColourblindFilter, nullptr),
    SETTING_NONE,
    SETTING_CHOICES(sv.autoload_wad, RULE_WRAP, 0, 2, setting_autoloads),
    SETTING_CHOICES(sv.autoload_vqe, RULE_WRAP, 0, 2, setting_autoloads),
    SETTING_FLIP(organize_savefiles, setting_on_off),
    SETTING_FLIP(organize_screenshots, setting_on_off),
    SETTING_NONE,
    SETTING_CHOICES(sv.menu_highlight, RULE_WRAP, 0, 2, setting_highlights),
    SETTING_FLIP(sv.menu_esc_key, setting_esc_keys),
    SETTING_FLIP(sv.menu_cap_fps, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
};

#undef BOBBING

// The drawer and the hints below test fixed row numbers: 4 for the filter, 6 and 7 for autoload, 8
// and 9 for the folders. Inserting a row means adjusting those tests too.
MenuItem accessibility_items[16] = {
    SETTING_ITEM(ITEM_STEP, "INVULNERABILITY EFFECT", accessibility_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "PALETTE FLASH EFFECTS", accessibility_rows, 1),
    SETTING_ITEM(ITEM_STEP, "MOVEMENT BOBBING", accessibility_rows, 2),
    SETTING_ITEM(ITEM_STEP, "WEAPON BOBBING", accessibility_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "COLORBLIND FILTER", accessibility_rows, 4),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "AUTOLOAD WAD FILES", accessibility_rows, 6),
    SETTING_ITEM(ITEM_CHOICE, "AUTOLOAD VQE FILES", accessibility_rows, 7),
    // The two folder rows build their folder again at once.
    {ITEM_CHOICE, "ORGANIZE SAVE FILES", M_ItemOrganizeSaveFiles, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "ORGANIZE SCREENSHOTS", M_ItemOrganizeScreenshots, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "HIGHLIGHTING EFFECT", accessibility_rows, 11),
    SETTING_ITEM(ITEM_STEP, "ESC KEY BEHAVIOUR", accessibility_rows, 12),
    SETTING_ITEM(ITEM_STEP, "CAP FRAMERATE IN THE MENU", accessibility_rows, 13),
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_MiscScrollItem, 0, MENU_NONE, 0},
};

// Up to three hint lines centred from y on, 10 apart, the first in the
// highlight colour; each cut to 47 characters.
static void DrawHints(int32_t y, const char *first, const char *second = nullptr, const char *third = nullptr)
{
    const char *lines[3] = {first, second, third};
    for (int32_t i = 0; i < 3; ++i)
    {
        // A missing line is skipped but keeps its place, because the height comes from the index
        // and not from the number of lines drawn.
        if (lines[i] == nullptr || lines[i][0] == '\0')
            continue;
        // 47 characters and the terminating zero; snprintf cuts a longer text instead of
        // overrunning the buffer.
        char line[48];
        snprintf(line, sizeof(line), "%s", lines[i]);
        MN_DrawSmallTextCentred(line, y + 10 * i, i == 0 ? 12 : 30);
    }
}

static void DrawAccessibilityHints()
{
    static const char *const filter_names[9] = {"",           "RED-BLIND", "RED-WEAK",     "GREEN-BLIND",
                                                "GREEN-WEAK", "BLUE-BLIND", "BLUE-WEAK", "MONOCHROMACY",
                                                "BLUE CONE MONOCHROMACY"};
    const int32_t row = menu_cursor;
    if (row == 4)
    {
        const int32_t f = sv.a11y_colorblind;
        // Filter 0 has no hint, and the test also keeps a value outside the table from being used
        // as an index.
        if (f >= 1 && f <= 8)
            DrawHints(160, DEH_LookupString(filter_names[f]));
    }
    else if (row == 6 || row == 7)
    {
        // Both autoload rows share the same texts and differ only in the variable looked at. Value
        // 1 allows autoload for IWAD files, 2 for PWAD files as well, and 0 turns it off.
        const int32_t value = row == 6 ? sv.autoload_wad : sv.autoload_vqe;
        if (value == 1 || value == 2)
            DrawHints(160, DEH_LookupString("AUTOLOAD AND FOLDER CREATION"),
                      DEH_LookupString(value == 1 ? "ONLY ALLOWED FOR IWAD FILES"
                                                  : "ALLOWED FOR BOTH IWAD AND PWAD FILES"));
        else if (value == 0)
            DrawHints(160, DEH_LookupString("AUTOLOAD IS DISABLED"));
    }
    else if (row == 8 || row == 9)
    {
        // The same word is put into both sentences, so one block serves the save file row and the
        // screenshot row.
        const char *what = DEH_LookupString(row == 8 ? "SAVE FILES" : "SCREENSHOTS");
        const int32_t on = row == 8 ? organize_savefiles : organize_screenshots;
        // These buffers live only in this block, which is enough because DrawHints copies and
        // draws the text before it returns.
        char first[48];
        char second[48];
        if (on)
        {
            DEH_Snprintf(first, sizeof(first), "%s GO TO A FOLDER NAMED AFTER", what);
            snprintf(second, sizeof(second), "%s", DEH_LookupString("THE WAD THE MAPS LOAD FROM"));
        }
        else
        {
            DEH_Snprintf(first, sizeof(first), "%s SHARE ONE FOLDER", what);
            DEH_Snprintf(second, sizeof(second), "TURN ON TO SORT %s BY WAD", what);
        }
        DrawHints(160, first, second);
    }
}

void MN_DrawAccessibilityMenu()
{
    // Stored on every draw, so turning to the rewind page replaces it and MN_MiscFeaturesItem
    // opens whichever of the two was seen last.
    remembered_pages[GROUP_MISC] = MENU_MISC1;
    MN_DrawPageTitle("ACCESSIBILITY", 10);
    MN_DrawPageTitle("FILES AND FOLDERS", 70);
    MN_DrawPageTitle("MENU SETTINGS", 120);
    MN_DrawSettingValues(accessibility_rows, 16);
    DrawAccessibilityHints();
    // The hints of the autoload and folder rows take the footer's place.
    if (menu_cursor < 6 || menu_cursor > 9)
        MN_DrawScrollPages(32, 170, 15, "1/2");
}

/* ---------------------------------------------------------------------------
 * REWIND
 * ------------------------------------------------------------------------- */

static const char *const rewind_timeouts_zero = "NO LIMIT";

// The interval cannot go below 1 or the depth below 10, while a timeout of 0 is allowed and reads
// "NO LIMIT". Positions 5 and 6 are empty here although the menu has rows there, because
// MN_DrawRewindMenu draws the two screenshot values itself.
const SettingRow rewind_rows[16] = {
    SETTING_FLIP(sv.rewind_enable, setting_on_off),
    SETTING(sv.rewind_interval, RULE_WRAP, 1, 600, nullptr, nullptr, nullptr),
    SETTING(sv.rewind_depth, RULE_WRAP, 10, 600, nullptr, nullptr, nullptr),
    {&sv.rewind_timeout, RULE_WRAP, 0, 25, nullptr, nullptr, rewind_timeouts_zero, 0, nullptr, nullptr, nullptr},
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_FLIP(sv.show_startup_launcher, setting_on_off),
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
};

// Rows 5 and 6 have no setting row behind them. Their numbers are used directly in
// MN_DrawRewindMenu, for the values, the caption's glow and the hints.
MenuItem rewind_items[16] = {
    // Switching rewind off frees the key frames.
    {ITEM_STEP, "ENABLE REWIND", M_ItemEnableRewind, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "REWIND INTERWAL (S)", rewind_rows, 1),
    SETTING_ITEM(ITEM_STEP, "REWIND DEPTH (KEY FRAMES)", rewind_rows, 2),
    SETTING_ITEM(ITEM_STEP, "FULL KEY FRAME TIMEOUT (MS)", rewind_rows, 3),
    MENU_EMPTY_ROW,
    {ITEM_STEP, "SCREENSHOT FORMAT", M_ItemScreenshotFormat, 0, MENU_NONE, 0},
    // Captioned by the drawer, by the format.
    {ITEM_STEP, "", MN_ScreenshotLevelItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "SHOW LAUNCHER AT STARTUP", rewind_rows, 8),
    MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW, MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_MiscScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawRewindMenu()
{
    remembered_pages[GROUP_MISC] = MENU_MISC2;
    MN_DrawPageTitle("REWIND", 10);
    MN_DrawPageTitle("SCREENSHOTS", 60);
    MN_DrawPageTitle("LAUNCHER", 90);
    MN_DrawSettingValues(rewind_rows, 16);

    // Asked once so that caption, number and hints within one frame agree on the format.
    const bool png = V_ScreenshotFormatIsPng();
    MN_DrawItemValue(5, png ? "PNG" : "JPEG", 12, 13);
    // Row 6 has an empty text in the table, so its caption is drawn here and takes the glow from
    // that row to behave like the other captions.
    MN_DrawSmallTextGlow(DEH_LookupString(png ? "COMPRESSION LEVEL" : "QUALITY LEVEL"), 32, 80, 6, 3,
                         menu_glow_alpha[rewind_items[6].glow]);
    char level[16];
    // Reads the same variable that MN_ScreenshotLevelItem steps for this format, so switching
    // formats brings back the other one's own level.
    snprintf(level, sizeof(level), "%d", png ? sv.screenshots_png_compression : sv.screenshots_jpg_quality);
    MN_DrawItemValue(6, level, 12, 13);

    // Row 5 explains the choice of format. Row 6 has a text for each format, and the PNG case has
    // to be tested first because the last branch takes whatever is left of row 6.
    if (menu_cursor == 5)
        DrawHints(110, DEH_LookupString("\"PNG\" PROVIDES LOSSLESS QUALITY,"),
                  DEH_LookupString("\"JPEG\" OFFERS FASTER SAVING"));
    else if (menu_cursor == 6 && png)
        DrawHints(110, DEH_LookupString("HIGHER = SLOWER SAVE, SMALLER FILE"),
                  DEH_LookupString("LOWER = FASTER SAVE, LARGER FILE"), DEH_LookupString("DEFAULT LEVEL IS 6"));
    else if (menu_cursor == 6)
        DrawHints(110, DEH_LookupString("HIGHER = BETTER QUALITY, LARGER FILE"),
                  DEH_LookupString("LOWER = WORSE QUALITY, SMALLER FILE"), DEH_LookupString("DEFAULT LEVEL IS 90"));
    // Drawn whatever row is selected, unlike on the accessibility page: three hint lines from 110
    // reach only to 130 and stay clear of the footer at 170.
    MN_DrawScrollPages(32, 170, 15, "2/2");
}
