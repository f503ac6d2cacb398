// The third game's settings pages on the shared setting rows: the OPTIONS
// root, VIDEO OPTIONS and its second page of post-processing effects, and
// CONTROLS CONFIGURATION; the chains' remembered pages and footers, the
// tiled background, the deferred video actions and RESET SETTINGS. Every
// value is read from its configuration variable each frame, so a change
// made elsewhere shows at once.
// Unlike the second game's settings root: no level-select row.
#include "sarvo/menus/settings_pages.h"

#include <cstdio>

#include "config/config_variant.h"
#include "config/game_controls.h"
#include "config/game_variables.h"
#include "config/system_variables.h"
#include "core/system.h"
#include "game_data/game_folders.h"
#include "sound/sound.h"
#include "core/zone.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/video_options.h"
#include "display/window.h"
#include "engine/menus/settings_reset.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/binding_pages.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/player.h"
#include "engine/render/textures.h"
#include "sarvo/play/render_services.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"
#include "w_wad/lump_directory.h"

// Three of the four pages here pair a MenuItem table, which says what a key does on a row, with a
// SettingRow table of the same length, which ties rows to variables, choice names and colours. The
// draw functions paint the SettingRow table first or last and add by hand the values of rows it
// leaves as SETTING_NONE, so a row's number must agree in both tables and in the drawing. Changes
// that need graphics rebuilt leave a function in frame_callback, which holds one at a time, while
// a reset calls the same rebuilding steps directly.
static SystemVariables &sv = system_variables;

const SettingPalette settings_palette = {kOffColours, kOnColours, kOffColours};

// The values here are just the first page of each chain. The entry items read the variable at the
// moment of the press, so whatever was stored last decides which page opens.
int32_t keyboardBindingsPage = MENU_KEYS1;
int32_t mouseBindingsPage = MENU_MOUSEBIND1;
int32_t gamepadPage = MENU_GAMEPAD1;
int32_t featuresPage = MENU_VISUAL;
int32_t miscPage = MENU_ACCESSIBILITY;

/* ---------------------------------------------------------------------------
 * Common drawing
 * ------------------------------------------------------------------------- */

void MN_DrawBackgroundFlat()
{
    // The name goes through the patch strings, so a patch may put another flat here; the error
    // below then names the replacement.
    const char *name = DEH_LookupString("F_032");
    const int32_t lump = W_GetNumForName(name);
    // The fill takes a flat to be 64 by 64 bytes, 4096 in all; a shorter lump would be read past
    // its end.
    if (W_LumpLength(lump) < 64 * 64)
        I_Error("MN_DrawBackgroundFlat: %s is not a flat", name);
    if (ScreenWidth <= 0 || ScreenHeight <= 0)
        return;
    // PU_CACHE lets the zone discard the lump later, so the pointer is used at once and not kept.
    V_FillFlat(0, ScreenHeight, static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE)), FrameBuffer);
}

void MN_DrawPageTitle(const char *title)
{
    MN_DrawSmallTextCentred(DEH_LookupString(title), 10, 23);
}

void MN_DrawHeading(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 23);
}

// Turns a row's glow into an alpha for text drawn outside the item list. The glow is clamped to
// the table's entries 0 to 5, so 7 reads entry 5 and -1 entry 0; a row that is not on the current
// page gives 0.
static int32_t RowAlpha(int32_t row)
{
    if (row < 0 || row >= current_menu->itemCount)
        return 0;
    const int16_t glow = current_menu->items[row].glow;
    return menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow];
}

static void DrawValue(int32_t row, const char *text, SettingColours colours)
{
    MN_DrawItemValue(row, text, colours.base, colours.glow);
}

static void DrawFootnote(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 34);
}

// Both halves take their alpha from the same row, so they light up together. The right half ends x
// short of column 320: with x 40 and a text 50 wide it starts at 230. A page text too long for the
// buffer is cut before it is measured, which keeps the alignment.
void MN_DrawPageFooter(int32_t x, int32_t y, int32_t row, const char *pageText)
{
    const int32_t alpha = RowAlpha(row);
    MN_DrawSmallTextGlow(DEH_LookupString("SCROLL PAGES"), x, y, 8, 5, alpha);
    char text[32];
    snprintf(text, sizeof(text), "%s%s", DEH_LookupString("PAGE "), pageText);
    MN_DrawSmallTextGlow(text, 320 - x - MN_SmallTextWidth(text), y, 8, 5, alpha);
}

// The cursor is written after the page change, so it ends on the footer whatever MN_SetNextMenu
// leaves in it, and the player can go on turning pages without moving.
static void TurnTo(int32_t page, int32_t footer_row)
{
    MN_SetNextMenu(page);
    menu_cursor = footer_row;
}

void MN_ItemVideoPageSwitch(int32_t)
{
    // With two pages both directions lead to the other one, so the choice is ignored. The footer
    // is row 14 on both, as the tables' last entries show.
    TurnTo(MN_CurrentPage() == MENU_VIDEO ? MENU_POST_EFFECTS : MENU_VIDEO, 14);
}

void MN_ItemMiscPages(int32_t)
{
    TurnTo(MN_CurrentPage() == MENU_ACCESSIBILITY ? MENU_REWIND : MENU_ACCESSIBILITY, 14);
}

void MN_ItemFeaturesPages(int32_t choice)
{
    // The three pages form a ring. Choice 1 goes visual, status bar, gameplay and back to visual,
    // any other choice the opposite way: from gameplay, 1 leads to visual and 0 to the status bar.
    // The final visual in both chains also catches a page outside the ring.
    const int32_t page = MN_CurrentPage();
    int32_t next;
    if (choice == 1)
        next = page == MENU_VISUAL ? MENU_STATUS_BAR : page == MENU_STATUS_BAR ? MENU_GAMEPLAY : MENU_VISUAL;
    else
        next = page == MENU_VISUAL ? MENU_GAMEPLAY : page == MENU_GAMEPLAY ? MENU_STATUS_BAR : MENU_VISUAL;
    TurnTo(next, 12);
}

void MN_KeyboardBindingsItem(int32_t) { MN_SetNextMenu(keyboardBindingsPage); }
void MN_MouseBindingsItem(int32_t) { MN_SetNextMenu(mouseBindingsPage); }
void MN_GamepadSettingsItem(int32_t) { MN_SetNextMenu(gamepadPage); }
void MN_GameplayFeaturesItem(int32_t) { MN_SetNextMenu(featuresPage); }
void MN_MiscFeaturesItem(int32_t) { MN_SetNextMenu(miscPage); }

/* ---------------------------------------------------------------------------
 * Deferred video actions
 * ------------------------------------------------------------------------- */

static void InitLevelColormaps()
{
    // A level may use the fog map instead of the normal one. The rebuilds in this file go through
    // here so that changing a setting in such a level does not put the normal colormap back.
    R_InitColormaps(level_uses_normal_colormap ? "COLORMAP" : "FOGMAP");
}

// The colormaps are loaded before the light tables are made and the view is sized last;
// MN_ResetSettings keeps the same order.
void MN_ApplyRenderingMode()
{
    InitLevelColormaps();
    R_InitLightTables();
    R_ApplyViewSize();
}

// The graphics come first because the view, the border and the automap are laid out for the frame
// they produce. The automap is set up even while closed, but activated only if it was open, so
// this does not open a closed map.
void MN_ApplyWidescreen()
{
    I_ReInitGraphics();
    R_ApplyViewSize();
    R_FillBorderBuffer();
    AM_SetupLevel(1);
    if (automapactive)
        AM_Activate();
}

// The pointer is read again only after the graphics have been rebuilt, since its position is
// counted in the new scale.
void MN_ApplyResolution()
{
    MN_ApplyWidescreen();
    I_ReadPointerAfresh();
}

// For changes of colour alone: the frame and view sizes stay as they are. The border and status
// bar hold pixels made with the old colours, so both are redrawn, and the palette is taken from
// sb_palette rather than from a fixed number.
void MN_ApplyColorSettings()
{
    InitLevelColormaps();
    R_FillBorderBuffer();
    ST_RequestFullRedraw();
    I_SetColorPanes(0);
    I_ApplyPalette(sb_palette);
}

/* ---------------------------------------------------------------------------
 * OPTIONS
 * ------------------------------------------------------------------------- */

void MN_DrawSettingsMenu()
{
    MN_DrawPageTitle("OPTIONS");
}

// The two FEATURES rows are actions rather than submenus because their target lies in a variable,
// while a submenu row's page is fixed in this table.
MenuItem options_items[10] = {
    {ITEM_SUBMENU, "VIDEO OPTIONS", nullptr, 0, MENU_VIDEO, 0},
    {ITEM_SUBMENU, "DISPLAY OPTIONS", nullptr, 0, MENU_DISPLAY, 0},
    {ITEM_SUBMENU, "SOUND OPTIONS", nullptr, 0, MENU_SOUND, 0},
    {ITEM_SUBMENU, "CONTROL SETTINGS", nullptr, 0, MENU_CONTROLS, 0},
    {ITEM_SUBMENU, "WIDGETS SETTINGS", nullptr, 0, MENU_WIDGETS, 0},
    {ITEM_SUBMENU, "AUTOMAP SETTINGS", nullptr, 0, MENU_AUTOMAP, 0},
    {ITEM_ACTION, "GAMEPLAY FEATURES", MN_GameplayFeaturesItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "MISC FEATURES", MN_MiscFeaturesItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "END GAME", MN_EndGameItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "RESET SETTINGS", MN_ItemResetSettings, 0, MENU_NONE, 0},
};

/* ---------------------------------------------------------------------------
 * VIDEO OPTIONS
 * ------------------------------------------------------------------------- */

static void StoreRenderingMode() { frame_callback = MN_ApplyRenderingMode; }
// Like the store above, this only leaves the work for the main loop, so the display is not rebuilt
// in the middle of the menu's own handling.
static void StoreExclusiveFullscreen() { frame_callback = M_ApplyExclusiveFullscreen; }

static SettingColours TrueColourColours(int32_t value)
{
    return value == 0 ? kOffColours : value == 1 ? kMiddleColours : kOnColours;
}

// Steps the scale and moves the menu pointer with it, so that it stays over the same row. Going
// from 2 to 3, a pointer at 200 moves to 200 * 3 / 2 = 300. The product is taken in 64 bits before
// the division so that it cannot overflow.
static void MN_RenderingResolutionItem(int32_t choice)
{
    const int32_t old = sv.vid_resolution;
    const int32_t value = V_StepWrap(old, choice, 1, 6);
    // A stored scale below 1 has no pointer position to scale from.
    if (value != old && old >= 1)
    {
        MenuPointerX = int32_t(int64_t(MenuPointerX) * value / old);
        MenuPointerY = int32_t(int64_t(MenuPointerY) * value / old);
    }
    // The sound needs a real change of value, so the comparison has to come before the new value
    // is stored below.
    if (value != old && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    sv.vid_resolution = value;
    frame_callback = MN_ApplyResolution;
}

static void MN_WidescreenModeItem(int32_t choice)
{
    const int32_t value = V_StepWrap(sv.vid_widescreen, choice, 0, 5);
    if (value != sv.vid_widescreen && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    sv.vid_widescreen = value;
    frame_callback = MN_ApplyWidescreen;
}

// Plays no sound of its own.
static void MN_FramerateLimitItem(int32_t choice)
{
    // The limit has no effect at the capped rate, so it cannot be changed there; the page shows 35
    // for it instead.
    if (sv.vid_uncapped_fps == 0)
        return;
    sv.vid_fpslimit = V_StepFrameLimit(sv.vid_fpslimit, choice, G_SpeedKeyDown() ? 10 : 1);
}

static void MN_EnableVsyncItem(int32_t)
{
    // The stored setting is left alone under the software renderer, where the page shows N/A.
    // Otherwise the change is applied at once, without frame_callback.
    if (vid_force_software_renderer)
        return;
    sv.vid_vsync = V_Toggle(sv.vid_vsync);
    I_ApplyVsync();
}

// The position of a name is the stored value, so reordering these lists would give existing
// configurations another meaning.
static const char *const rendering_modes[3] = {"ORIGINAL", "INTERPOLATED", "TRUECOLOR"};
static const char *const scalings[2] = {"SHARP", "SMOOTH"};

// Rows 1, 2, 5 and 6 are SETTING_NONE because item functions change them and MN_DrawVideoPage
// writes their values. Row 8 has an entry although M_ItemPixelScaling changes it. Rows 9 to 13 are
// blank and 14 is the footer.
const SettingRow video_rows[15] = {
    SETTING_COLOURED(sv.vid_truecolor, RULE_WRAP, 0, 2, rendering_modes, StoreRenderingMode, TrueColourColours),
    SETTING_NONE,
    SETTING_NONE,
    SETTING(vid_fullscreen_exclusive, RULE_NONE, 0, 1, setting_on_off, StoreExclusiveFullscreen, nullptr),
    SETTING_FLIP(sv.vid_uncapped_fps, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
    SETTING_FLIP(sv.vid_showfps, setting_on_off),
    SETTING_FLIP(sv.vid_smooth_scaling, scalings),
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
};

// The last number of a SETTING_ITEM is its row in video_rows and must equal its own position here.
// Inserting a row means moving those numbers, the entries of video_rows, the DrawValue calls and
// the footer's 14 together.
MenuItem video_items[15] = {
    SETTING_ITEM(ITEM_CHOICE, "RENDERING MODE", video_rows, 0),
    {ITEM_STEP, "RENDERING RESOLUTION", MN_RenderingResolutionItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "WIDESCREEN MODE", MN_WidescreenModeItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_CHOICE, "EXCLUSIVE FULLSCREEN", video_rows, 3),
    SETTING_ITEM(ITEM_STEP, "UNCAPPED FRAMERATE", video_rows, 4),
    {ITEM_STEP, "FRAMERATE LIMIT", MN_FramerateLimitItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "ENABLE VSYNC", MN_EnableVsyncItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_CHOICE, "SHOW FPS COUNTER", video_rows, 7),
    {ITEM_CHOICE, "PIXEL SCALING", M_ItemPixelScaling, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemVideoPageSwitch, 0, MENU_NONE, 0},
};

// The table's values are drawn first, so the ones written by hand, such as row 8 with its own
// colours, end up on top.
void MN_DrawVideoPage()
{
    MN_DrawPageTitle("VIDEO OPTIONS");
    MN_DrawSettingRows(video_rows, 15, settings_palette);
    // The pixel scaling's two states have their own colours.
    DrawValue(8, scalings[sv.vid_smooth_scaling ? 1 : 0], sv.vid_smooth_scaling ? kOnColours : kOffColours);

    static const char *const resolutions[6] = {"1X (200P)", "2X (400P)", "3X (600P)",
                                               "4X (800P)", "5X (1000P)", "6X (1200P)"};
    // The configuration may hold a scale outside 1 to 6, which has no name to index and shows as
    // CUSTOM. Within the range the colours follow the cost: 1 is off, 2 and 3 on, 4 and 5 middle,
    // 6 extreme.
    const int32_t r = sv.vid_resolution;
    if (r >= 1 && r <= 6)
        DrawValue(1, resolutions[r - 1],
                  r == 1 ? kOffColours : r <= 3 ? kOnColours : r <= 5 ? kMiddleColours : kExtremeColours);
    else
        DrawValue(1, "CUSTOM", kExtremeColours);

    static const char *const widescreens[6] = {"OFF", "MATCH SCREEN", "16:10", "16:9", "21:9", "32:9"};
    // An unknown stored mode, 7 for example, is shown as OFF in the off colours rather than read
    // past the list.
    const int32_t w = sv.vid_widescreen;
    DrawValue(2, w >= 0 && w <= 5 ? widescreens[w] : "OFF", w > 0 && w <= 5 ? kOnColours : kOffColours);

    char text[16];
    // Three cases: capped shows the game's own 35 frames, uncapped with a limit of 0 means no
    // limit and is marked as a warning, and any other limit shows its number, in the middle
    // colours from 500 up.
    if (!sv.vid_uncapped_fps)
        DrawValue(5, "35", kOffColours);
    else if (sv.vid_fpslimit == 0)
        DrawValue(5, "NONE", kWarningColours);
    else
    {
        snprintf(text, sizeof(text), "%d", sv.vid_fpslimit);
        DrawValue(5, text, sv.vid_fpslimit >= 500 ? kMiddleColours : kOnColours);
    }

    // Vsync reverses the usual colours: on is the plain state and off the highlighted one.
    if (vid_force_software_renderer)
        DrawValue(6, "N/A", {11, 9});
    else
        DrawValue(6, sv.vid_vsync ? "ON" : "OFF", sv.vid_vsync ? kOffColours : kMiddleColours);

    // The footnote appears only while the cursor is on one of the two rows that change the size.
    // WidescreenDelta counts the extra columns on one side, hence the doubling: with 53 and scale
    // 2 it reads (320 + 106) * 2 = 852 by 400.
    if (menu_cursor == 1 || menu_cursor == 2)
    {
        char size[64];
        snprintf(size, sizeof(size), "%s%dX%d", DEH_LookupString("CURRENT RESOLUTION: "),
                 (320 + 2 * WidescreenDelta) * sv.vid_resolution, 200 * sv.vid_resolution);
        DrawFootnote(size, 125);
    }
    MN_DrawPageFooter(current_menu->x, 160, 14, "1/2");
}

/* ---------------------------------------------------------------------------
 * MISCELLANEOUS (post-processing)
 * ------------------------------------------------------------------------- */

static SettingColours StartupColours(int32_t value)
{
    // Shared by the startup and banner rows, whose names both run from off through the full choice
    // to a variation of it.
    return value == 0 ? kOffColours : value == 1 ? kOnColours : kMiddleColours;
}

// The upper bound of a wrapping row in post_effects_rows is the length of its name list less one:
// the seven supersampling names go with 0 to 6. A name added here needs its bound raised as well.
static const char *const startups[3] = {"OFF", "FAST", "SLOW"};
static const char *const wipes[2] = {"OFF", "CROSSFADE"};
static const char *const banners[3] = {"OFF", "SAVE/LOAD/TRAVEL", "TRAVEL ONLY"};
static const char *const supersamples[7] = {"NONE", "1x", "2x", "3x", "4x", "5x", "6x"};
static const char *const drifts[3] = {"OFF", "SUBTLE", "STRONG"};
static const char *const vignettes[5] = {"OFF", "SUBTLE", "SOFT", "STRONG", "DARK"};
static const char *const grains[6] = {"OFF", "SOFT", "LIGHT", "MEDIUM", "HEAVY", "NIGHTMARE"};
static const char *const blurs[6] = {"OFF", "SOFT", "LIGHT", "MEDIUM", "HEAVY", "GHOST"};

const SettingRow post_effects_rows[15] = {
    SETTING_COLOURED(sv.vid_graphical_startup, RULE_WRAP, 0, 2, startups, nullptr, StartupColours),
    SETTING_FLIP(sv.vid_screenwipe, wipes),
    SETTING_COLOURED(sv.vid_banners, RULE_WRAP, 0, 2, banners, nullptr, StartupColours),
    SETTING_NONE,
    SETTING(sv.post_homshimmer, RULE_NONE, 0, 1, setting_on_off, nullptr, V_ShimmerBlocked),
    SETTING_CHOICES(sv.post_supersample, RULE_WRAP, 0, 6, supersamples),
    SETTING_FLIP(sv.post_overglow, setting_on_off),
    SETTING_FLIP(sv.post_bloom, setting_on_off),
    SETTING_CHOICES(sv.post_rgbdrift, RULE_WRAP, 0, 2, drifts),
    SETTING_FLIP(sv.post_vhsdist, setting_on_off),
    SETTING_CHOICES(sv.post_vignette, RULE_WRAP, 0, 4, vignettes),
    SETTING_CHOICES(sv.post_filmgrain, RULE_WRAP, 0, 5, grains),
    SETTING_CHOICES(sv.post_motionblur, RULE_WRAP, 0, 5, blurs),
    SETTING_FLIP(sv.post_dofblur, setting_on_off),
    SETTING_NONE,
};

// Row 3 stays blank for the heading that MN_DrawPostEffectsPage writes. The shimmer row has an
// item function of its own, though its value is drawn from the table.
MenuItem post_effects_items[15] = {
    SETTING_ITEM(ITEM_CHOICE, "GRAPHICAL STARTUP", post_effects_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "SCREEN WIPE EFFECT", post_effects_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "SHOW BANNERS", post_effects_rows, 2),
    MENU_EMPTY_ROW,
    {ITEM_STEP, "SHIMMERING HOM EFFECT", M_ItemShimmeringHomEffect, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "SUPERSAMPLED SMOOTHING", post_effects_rows, 5),
    SETTING_ITEM(ITEM_CHOICE, "OVERBRIGHT GLOW", post_effects_rows, 6),
    SETTING_ITEM(ITEM_CHOICE, "SOFT BLOOM", post_effects_rows, 7),
    SETTING_ITEM(ITEM_STEP, "ANALOG RGB DRIFT", post_effects_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "VHS LINE DISTORTION", post_effects_rows, 9),
    SETTING_ITEM(ITEM_STEP, "SCREEN VIGNETTE", post_effects_rows, 10),
    SETTING_ITEM(ITEM_STEP, "FILM GRAIN", post_effects_rows, 11),
    SETTING_ITEM(ITEM_STEP, "MOTION BLUR", post_effects_rows, 12),
    SETTING_ITEM(ITEM_CHOICE, "DEPTH OF FIELD BLUR", post_effects_rows, 13),
    {ITEM_CHOICE, "", MN_ItemVideoPageSwitch, 0, MENU_NONE, 0},
};

void MN_DrawPostEffectsPage()
{
    MN_DrawPageTitle("MISCELLANEOUS");
    MN_DrawHeading("POST-PROCESSING EFFECTS", 50);
    MN_DrawSettingRows(post_effects_rows, 15, settings_palette);
    // While the effect is blocked, N/A takes the place of the stored value, which itself stays
    // unchanged; the test is repeated each frame.
    if (V_ShimmerBlocked())
        DrawValue(4, "N/A", kOffColours);
    MN_DrawPageFooter(current_menu->x, 160, 14, "2/2");
}

/* ---------------------------------------------------------------------------
 * CONTROLS CONFIGURATION
 * ------------------------------------------------------------------------- */

static void MN_AccelerationItem(int32_t choice)
{
    // Moves by tenths between 1.0 and 5.0. The value is a float, while the table's bounds and
    // colour functions work on whole numbers, so its row there is SETTING_NONE.
    mouse_acceleration = MN_StepValue(mouse_acceleration, 1.0f, 5.0f, 0.1f, choice);
}

static void RecentreWhenOff()
{
    // Without mouse look a tilted view could not be levelled with the mouse, so it is sent back to
    // the centre. The test reads the variable itself and therefore has to run after the new value
    // is stored.
    if (!sv.mouse_look)
        players[consoleplayer].centering = 1;
}

static SettingColours WarningWhenOff(int32_t value)
{
    return value ? kOnColours : kWarningColours;
}

// 0 is off, 1 to 9 middle, exactly 10 the number colours, and 11 and above on.
static SettingColours ThresholdColours(int32_t value)
{
    return value == 0 ? kOffColours : value < 10 ? kMiddleColours : value == 10 ? kNumberColours : kOnColours;
}

// The names stand in reverse because mouse_novert is a negative setting: 0 means that vertical
// movement works and reads ON, 1 reads OFF. The row's colour function is reversed to match.
static const char *const vertical_movement[2] = {"ON", "OFF"};

// Rows 0 to 10 are handled by item functions and the draw function. The threshold clamps instead
// of wrapping, so a step up from 32 stays at 32.
const SettingRow controls_rows[17] = {
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_COLOURED(mouse_threshold, RULE_CLAMP, 0, 32, nullptr, nullptr, ThresholdColours),
    {&sv.mouse_look, RULE_FLIP, 0, 1, setting_on_off, RecentreWhenOff, nullptr, 0, nullptr, nullptr, WarningWhenOff},
    {&mouse_novert, RULE_FLIP, 0, 1, vertical_movement, nullptr, nullptr, 0, nullptr, nullptr,
     [](int32_t value) { return value ? kWarningColours : kOnColours; }},
    SETTING_COLOURED(mouse_y_invert, RULE_FLIP, 0, 1, setting_on_off, nullptr, WarningWhenOff),
    SETTING_NONE,
    SETTING_COLOURED(game_controls.ctrl_noartiskip, RULE_FLIP, 0, 1, setting_on_off, nullptr, WarningWhenOff),
};

// The sensitivity rows 4 and 7 are each followed by two blank rows, the first of which (5 and 8)
// holds the slider's bar.
MenuItem controls_items[17] = {
    {ITEM_ACTION, "KEYBOARD BINDINGS", MN_KeyboardBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "MOUSE BINDINGS", MN_MouseBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "GAMEPAD SETTINGS", MN_GamepadSettingsItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    {ITEM_SLIDER, "HORIZONTAL SENSITIVITY", MN_MouseSensitivityItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_SLIDER, "VERTICAL SENSITIVITY", MN_MouseSensitivityYItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_STEP, "ACCELERATION", MN_AccelerationItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "ACCELERATION THRESHOLD", controls_rows, 11),
    SETTING_ITEM(ITEM_CHOICE, "MOUSE LOOK", controls_rows, 12),
    SETTING_ITEM(ITEM_CHOICE, "VERTICAL MOUSE MOVEMENT", controls_rows, 13),
    SETTING_ITEM(ITEM_CHOICE, "INVERT VERTICAL AXIS", controls_rows, 14),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "PERMANENT \"NOARTISKIP\" MODE", controls_rows, 16),
};

// Writes the true value beside a slider whose positions end at 15, so larger settings can still be
// read. The glow comes from the label's row, not from the blank row that the bar stands on.
static void DrawSensitivity(int32_t value, int32_t y, int32_t row)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    const SettingColours c = value < 15 ? kNumberColours : value < 255 ? kOnColours : kMiddleColours;
    MN_DrawSmallTextGlow(text, 227, y, c.base, c.glow, RowAlpha(row));
}

void MN_DrawControlsPage()
{
    MN_DrawBackgroundFlat();
    MN_DrawPageTitle("CONTROLS CONFIGURATION");
    MN_DrawHeading("MOUSE CONFIGURATION", 50);
    MN_DrawHeading("MISCELLANEOUS", 170);
    const Menu *page = current_menu;
    // The mouse handling below gets pointers to the variables and runs after the bars are drawn
    // but before the numbers, so a change it makes shows in the number this frame and in the bar
    // on the next.
    MN_DrawSlider(page, 5, 16, mouse_sensitivity, 0, 4);
    MN_DrawSlider(page, 8, 16, mouse_sensitivity_y, 0, 7);
    MN_SliderMouse(66, 70, 132, &mouse_sensitivity, 0, 15);
    MN_SliderMouse(66, 100, 132, &mouse_sensitivity_y, 0, 15);
    DrawSensitivity(mouse_sensitivity, 75, 4);
    DrawSensitivity(mouse_sensitivity_y, 105, 7);

    char text[16];
    snprintf(text, sizeof(text), "%.1f", double(mouse_acceleration));
    const float a = mouse_acceleration;
    DrawValue(10, text, a <= 1.0f ? kOffColours : a < 2.0f ? kMiddleColours : a == 2.0f ? kNumberColours : kOnColours);
    MN_DrawSettingRows(controls_rows, 17, settings_palette);
}

/* ---------------------------------------------------------------------------
 * RESET SETTINGS
 * ------------------------------------------------------------------------- */

void MN_ItemResetSettings(int32_t)
{
    // Nothing is changed yet: this only asks and holds the game while the question is open.
    MN_RaiseMessage(9);
    MN_PauseGame();
}

// Stores the defaults first, then brings up to date whatever was built from the old values. A new
// setting with derived state needs its rebuilding step added here, since the stores of the setting
// rows are not called.
void MN_ResetSettings()
{
    MN_StoreResetDefaults(CONFIG_FOR_SARVO);
    M_SelectWidgetFont(sv.widget_font);
    G_SelectSideMoveSpeeds();

    // From here the order follows the deferred actions above: graphics, colormaps, light tables,
    // then the view, border and status bar that depend on them.
    I_ReInitGraphics();
    InitLevelColormaps();
    R_InitLightTables();
    sky_flat = R_FlatNumForName("F_SKY");
    R_SetViewSize(sv.dp_screen_size, sv.dp_detail_level);
    R_ApplyViewSize();
    I_ApplyVsync();
    I_ApplyPalette(sb_palette);
    SB_PaletteFlash(1);
    R_FillBorderBuffer();
    ST_RequestFullRedraw();

    // The map's colours are chosen before it is set up, and as in MN_ApplyWidescreen it is
    // activated only if it was open.
    AM_ChooseColorTable();
    AM_SetupLevel(1);
    if (automapactive)
        AM_Activate();

    MN_ApplyResetFullscreen();

    // The volumes are set here by hand after the defaults; the music volume is also passed on to
    // the sound layer.
    sfx_volume = 10;
    music_volume = 10;
    S_SetMusicVolume(10);
}
