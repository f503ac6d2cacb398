// The options framework of the first game (value texts, footers, page-turn
// rows, ring entries, the deferred apply routines) and the OPTIONS, VIDEO
// OPTIONS, POST-PROCESSING EFFECTS, DISPLAY OPTIONS and VOLUME pages.
// Unlike the second game's display pages: a changed value sounds as this
// game's menus do, and the field of view starts at 45.
#include "karn/play/null_sector.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "karn/menus/options_pages.h"

#include <cstdio>
#include <cstring>

#include "config/config_file.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/colour_helpers.h"
#include "display/events.h"
#include "display/neighbour_services.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "karn/menus/level_select_pages.h"
#include "karn/menus/features_pages.h"
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_bindings.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/reset_settings.h"
#include "karn/menus/row_routines.h"
#include "karn/render/view_setup.h"
#include "sound/music_device_ring.h"
#include "sound/sound.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/render/view_border.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "karn/render/automap.h"
#include "karn/flow/main_loop.h"

// Supplies the drawing helpers the options pages share and the video, display and sound pages
// built on them. A page is a Menu record joining an item array to a draw routine; a row routine
// stores the new value and applies it at once, or puts an apply routine in frame_callback when the
// change rebuilds the frame or the colours. Draw routines read the settings back and place values
// by row number, so item tables and drawing must agree on positions. Settings may hold values from
// the configuration file, which is why texts, indices and volumes are range-checked here as well
// as stepped within limits.
static SystemVariables &sv = system_variables;

// Each ring remembers its page in one of these: the page's draw routine writes it and the ring's
// entry row on OPTIONS or CONTROLS reads it. Zero means the first page.
int32_t keys_last_page = 0;
int32_t features_last_page = 0;
int32_t misc_last_page = 0;

/* ---------------------------------------------------------------------------
 * Framework
 * ------------------------------------------------------------------------- */

static int32_t RowGlow(int32_t row)
{
    int32_t glow = 0;
    // Helpers may be given a row the current menu does not have; such a row gets glow 0 and no
    // item is read.
    if (row >= 0 && row < current_menu->item_count)
        glow = current_menu->items[row].glow;
    glow = glow < 0 ? 0 : glow > 5 ? 5 : glow;
    return glow_opacity[glow];
}

void M_DrawValue(int32_t row, const char *text, ValueColours colours)
{
    // The horizontal place is worked out from the text itself, the vertical one from the row: on a
    // page starting at y 18, row 4 is drawn at 18 + 36 = 54. The row's glow sets how strongly the
    // overlay colour shows.
    M_DrawTextGlow(M_ValueTextX(text), current_menu->y + 9 * row, text, colours.base, colours.overlay,
                   RowGlow(row));
}

void M_DrawHeading(int32_t row, const char *text)
{
    // Headings use the same 9-pixel row grid as values but no glow, as they stand on rows that
    // cannot be selected. The row must be blank in the item table or the two texts overlap.
    M_DrawTextCentered(current_menu->y + 9 * row, text, 23);
}

void M_DrawPageFooter(int32_t x, int32_t y, int32_t row, const char *page)
{
    // One glow value serves both parts of the footer, so the scroll text and the page number light
    // up together when the cursor is on the footer row.
    const int32_t glow = RowGlow(row);
    M_DrawTextGlow(x, y, "< SCROLL PAGES >", 32, 33, glow);
    char text[32];
    M_snprintf(text, sizeof(text), "PAGE %s", page);
    M_DrawTextGlow(M_ValueTextX(text), y, text, 30, 31, glow);
}

static void DrawTitle(const char *title)
{
    M_DrawTextCentered(9, title, 23);
}

static void DrawOnOff(int32_t row, int32_t value, ValueColours on, ValueColours off)
{
    // Both colours come from the caller because "on" is not always the highlighted state: vsync
    // and messages are dark when on and gold when off.
    M_DrawValue(row, value != 0 ? "ON" : "OFF", value != 0 ? on : off);
}

// A value text from a table of texts and colours, with a fallback for stored
// values outside the table.
struct ValueChoice
{
    const char *text;
    ValueColours colours;
};
static void DrawChoice(int32_t row, int32_t value, const ValueChoice *choices, int32_t count, ValueChoice fallback)
{
    // Both ends are checked before indexing. The callers pass a fallback equal to entry 0 of their
    // table, so a stored value outside the range reads like the first choice.
    const ValueChoice &c = value >= 0 && value < count ? choices[value] : fallback;
    M_DrawValue(row, c.text, c.colours);
}

static void DrawNumber(int32_t row, const char *format, int32_t value, ValueColours colours)
{
    // The format is passed on as it is and must take exactly one integer; the finished text has to
    // fit fifteen characters.
    char text[16];
    M_snprintf(text, sizeof(text), format, value);
    M_DrawValue(row, text, colours);
}

// The sound rule of M_SetWithSound for a setting held as a float.
static void SetFloatWithSound(float *variable, float value)
{
    if (value != *variable)
        M_StartSound(sfx_stnmov);
    *variable = value;
}

/* ---------------------------------------------------------------------------
 * OPTIONS page and section entries
 * ------------------------------------------------------------------------- */

static void M_DrawOptions()
{
    DrawTitle("OPTIONS");
}

// Row order is free here, since the draw routine adds only a title and no values by row number.
// The count in options_menu has to follow the number of rows.
static MenuItem options_items[11] = {
    {1, 0, "VIDEO OPTIONS", M_ItemVideoOptions, 'v'},
    {1, 0, "DISPLAY OPTIONS", M_ItemDisplayOptions, 'd'},
    {1, 0, "SOUND OPTIONS", M_ItemSoundOptions, 's'},
    {1, 0, "CONTROL SETTINGS", M_ItemControlSettings, 'c'},
    {1, 0, "WIDGETS SETTINGS", M_ItemWidgetsSettings, 'w'},
    {1, 0, "AUTOMAP SETTINGS", M_ItemAutomapSettings, 'a'},
    {1, 0, "GAMEPLAY FEATURES", M_ItemGameplayFeatures, 'g'},
    {1, 0, "MISC FEATURES", M_ItemMiscFeatures, 'm'},
    {1, 0, "LEVEL SELECT", M_ItemLevelSelect, 'l'},
    {1, 0, "END GAME", M_ItemOptionsEndGame, 'e'},
    {1, 0, "RESET SETTINGS", M_ItemResetSettings, 'r'},
};
Menu options_menu = {11, &main_menu, options_items, M_DrawOptions, 93, 18, 0, 1, 0, 0};

void M_ItemVideoOptions(int32_t)
{
    M_SetNextMenu(&video_menus[0]);
}
void M_ItemDisplayOptions(int32_t)
{
    M_SetNextMenu(&display_options_menu);
}
void M_ItemSoundOptions(int32_t)
{
    M_SetNextMenu(&sound_options_menu);
}
void M_ItemControlSettings(int32_t)
{
    M_SetNextMenu(&control_settings_menu);
}
// The ring entries reopen the page last drawn; a stored index out of range
// falls back to the first page.
void M_ItemKeyboardBindings(int32_t)
{
    M_SetNextMenu(&key_binding_menus[keys_last_page >= 0 && keys_last_page < 6 ? keys_last_page : 0]);
}
void M_ItemGameplayFeatures(int32_t)
{
    // features_ring holds pointers to menus, so its entry is passed as it stands, while the
    // keyboard and misc rings are arrays of records and need the address taken.
    M_SetNextMenu(features_ring[features_last_page >= 0 && features_last_page < 3 ? features_last_page : 0]);
}
void M_ItemMiscFeatures(int32_t)
{
    M_SetNextMenu(&misc_menus[misc_last_page >= 0 && misc_last_page < 2 ? misc_last_page : 0]);
}

void M_ItemPostNextPage(int32_t)
{
    // The two pages are tested in an if/else pair, so a page turn cannot be undone by the second
    // test within the same call.
    if (current_menu == &video_menus[0])
        M_SetNextMenu(&video_menus[1]);
    else if (current_menu == &video_menus[1])
        M_SetNextMenu(&video_menus[0]);
    // Set last, so the cursor rests on the footer row of the new page and the same key can turn
    // the page again.
    current_item = 15;
}

/* ---------------------------------------------------------------------------
 * VIDEO OPTIONS
 * ------------------------------------------------------------------------- */

void M_ApplyWidescreen()
{
    // The graphics restart comes first because the steps after it lay out the view, border, disk
    // icon, status bar and automap for the new frame size. Running one of them earlier would use
    // the old size.
    I_ReInitGraphics();
    R_ApplyViewSize();
    R_FillBackScreen();
    V_InitDiskIcon();
    ST_UpdateLayout();
    AM_SetupLevel(1);
    // An open automap is activated again after its level setup, so it carries on in the new frame
    // instead of keeping values from the old one.
    if (automap_active)
        AM_Activate();
}

void M_ApplyResolution()
{
    // A resolution change needs everything a widescreen change needs, plus the pointer step below,
    // which has to follow the resize it cleans up after.
    M_ApplyWidescreen();
    // Drop the motion the size change produced; the pointer is read afresh.
    I_ReadPointerAfresh();
}

void M_ApplyRenderingMode()
{
    M_RebuildRenderingMode();
}

void M_ApplyVsync()
{
    I_ApplyVsync();
}

void M_ItemRenderingMode(int32_t choice)
{
    M_SetWithSound(&sv.vid_truecolor, V_StepWrap(sv.vid_truecolor, choice, 0, 2));
    // The setting is stored now, but the costly rebuild is left to the frame callback and does not
    // run in the middle of menu input. The callback holds one routine, so a later assignment
    // replaces an earlier one.
    frame_callback = M_ApplyRenderingMode;
}

void M_ItemRenderingResolution(int32_t choice)
{
    // The old factor is kept because the pointer is scaled by the ratio of new to old below.
    const int32_t old = sv.vid_resolution;
    const int32_t value = V_StepWrap(old, choice, 1, 6);
    if (value != old)
    {
        M_StartSound(sfx_stnmov);
        // A stored value below 1 has no frame size to scale from.
        if (old >= 1)
        {
            // Multiplying before dividing keeps the fraction: going from 3 to 2 with the pointer
            // at 300 gives 2 * 300 / 3 = 200, whereas 2 / 3 alone would be 0. The 64-bit product
            // cannot overflow for 32-bit inputs.
            MenuPointerX = int32_t(int64_t(value) * MenuPointerX / old);
            MenuPointerY = int32_t(int64_t(value) * MenuPointerY / old);
        }
    }
    sv.vid_resolution = value;
    frame_callback = M_ApplyResolution;
}

void M_ItemWidescreenMode(int32_t choice)
{
    // The limits 0..5 match the six entries of the table named wide in M_DrawVideoOptions; a new
    // mode needs both extended.
    M_SetWithSound(&sv.vid_widescreen, V_StepWrap(sv.vid_widescreen, choice, 0, 5));
    frame_callback = M_ApplyWidescreen;
}

void M_ItemExclusiveFullscreen(int32_t)
{
    // Nothing is toggled or sounded here; the row only schedules the routine that carries out the
    // whole switch.
    frame_callback = M_ApplyExclusiveFullscreen;
}

TOGGLE_ROUTINE(M_ItemUncappedFramerate, sv.vid_uncapped_fps)

void M_ItemFramerateLimit(int32_t choice)
{
    // Without uncapped framerate the limit has no use, so the row does nothing; the page shows
    // "35" in its place.
    if (sv.vid_uncapped_fps == 0)
        return;
    // Holding the speed key makes each step ten instead of one.
    sv.vid_fpslimit = V_StepFrameLimit(sv.vid_fpslimit, choice, G_SpeedKeyDown() ? 10 : 1);
}

void M_ItemEnableVsync(int32_t)
{
    // The row is inert under the forced software renderer, in agreement with the "N/A" the page
    // draws. Otherwise the new value is stored first and applied through the frame callback.
    if (vid_force_software_renderer)
        return;
    sv.vid_vsync = V_Toggle(sv.vid_vsync);
    frame_callback = M_ApplyVsync;
}

TOGGLE_ROUTINE(M_ItemShowFps, sv.vid_showfps)

WRAP_ROUTINE(M_ItemScreenWipe, sv.vid_screenwipe, 0, 4)

static void M_ItemDiskIcon(int32_t choice)
{
    M_SetWithSound(&sv.vid_diskicon, V_StepWrap(sv.vid_diskicon, choice, 0, 2));
    // The icon is set up again at once, as this needs no rebuild of the frame and so no callback.
    V_InitDiskIcon();
}

WRAP_ROUTINE(M_ItemEnkarnScreen, sv.vid_enkarn, 0, 2)

void M_CurrentResolutionText(char *buffer, int size)
{
    char width[8];
    char height[8];
    const int32_t s = sv.vid_resolution;
    // WidescreenDelta is the extra width on each side of the 320-pixel base, counted before
    // scaling. With a delta of 0 and factor 2 the text reads 640x400; with 53 the width becomes
    // (53 + 160) * 2 * 2 = 852.
    M_snprintf(width, sizeof(width), "%d", (WidescreenDelta + 160) * 2 * s);
    M_snprintf(height, sizeof(height), "%d", 200 * s);
    M_snprintf(buffer, size_t(size), "CURRENT RESOLUTION: %sx%s", width, height);
}

static void M_DrawVideoOptions()
{
    DrawTitle("VIDEO OPTIONS");
    M_DrawHeading(9, "MISCELLANEOUS");

    static const ValueChoice modes[3] = {
        {"ORIGINAL", kColourOff}, {"INTERPOLATED", kColourGold}, {"TRUECOLOR", kColourOn}};
    DrawChoice(0, sv.vid_truecolor, modes, 3, {"ORIGINAL", kColourOff});

    static const ValueChoice resolutions[7] = {
        {"CUSTOM", kColourOrange},     {"1X (200P)", kColourOff},  {"2X (400P)", kColourOn},
        {"3X (600P)", kColourOn},      {"4X (800P)", kColourGold}, {"5X (1000P)", kColourGold},
        {"6X (1200P)", kColourOrange},
    };
    const int32_t r = sv.vid_resolution;
    // Factors outside 1..6 are mapped to entry 0, "CUSTOM". Index 0 is otherwise free, because the
    // row itself steps only from 1 to 6.
    DrawChoice(1, r >= 1 && r <= 6 ? r : 0, resolutions, 7, resolutions[0]);

    static const ValueChoice wide[6] = {{"OFF", kColourOff}, {"MATCH SCREEN", kColourOn}, {"16:10", kColourOn},
                                        {"16:9", kColourOn}, {"21:9", kColourOn},         {"32:9", kColourOn}};
    DrawChoice(2, sv.vid_widescreen, wide, 6, {"OFF", kColourOff});
    DrawOnOff(3, vid_fullscreen_exclusive, kColourOn, kColourOff);
    DrawOnOff(4, sv.vid_uncapped_fps, kColourOn, kColourOff);

    // Three cases in order: capped shows 35 whatever limit is stored, a stored 0 while uncapped
    // means no limit, and any other number is shown as it is, gold from 500 upwards.
    if (sv.vid_uncapped_fps == 0)
        M_DrawValue(5, "35", kColourOff);
    else if (sv.vid_fpslimit == 0)
        M_DrawValue(5, "NONE", kColourRed);
    else
        DrawNumber(5, "%d", sv.vid_fpslimit, sv.vid_fpslimit >= 500 ? kColourGold : kColourOn);

    // Vsync cannot be changed in this mode, so its stored value is hidden. In the normal case the
    // colours are swapped compared with the other switches: on is dark, off is gold.
    if (vid_force_software_renderer)
        M_DrawValue(6, "N/A", {11, 9});
    else
        DrawOnOff(6, sv.vid_vsync, kColourOff, kColourGold);
    DrawOnOff(7, sv.vid_showfps, kColourOn, kColourOff);
    M_DrawValue(8, sv.vid_smooth_scaling ? "SMOOTH" : "SHARP", sv.vid_smooth_scaling ? kColourOn : kColourOff);

    static const ValueChoice wipes[5] = {{"OFF", kColourGold},
                                         {"ORIGINAL", kColourOff},
                                         {"FAST", kColourOn},
                                         {"CROSSFADE", kColourOn},
                                         {"FIZZLE", kColourOn}};
    DrawChoice(10, sv.vid_screenwipe, wipes, 5, {"OFF", kColourGold});
    static const ValueChoice icons[3] = {{"OFF", kColourOn}, {"BOTTOM", kColourOff}, {"TOP", kColourOn}};
    DrawChoice(11, sv.vid_diskicon, icons, 3, {"OFF", kColourOn});
    static const ValueChoice enkarn[3] = {{"NEVER", kColourGold}, {"ALWAYS", kColourOff}, {"PWAD ONLY", kColourOn}};
    DrawChoice(12, sv.vid_enkarn, enkarn, 3, {"NEVER", kColourGold});

    // Rows 1 and 2, resolution and widescreen, are the ones that change the frame size, so the
    // size in pixels appears only while the cursor is on one of them.
    if (current_item == 1 || current_item == 2)
    {
        char text[48];
        M_CurrentResolutionText(text, sizeof(text));
        M_DrawTextCentered(139, text, 34);
    }
    // Row 15 has an empty caption in video_items; its text is drawn here at 18 + 9 * 15 = 153 and
    // glows with that row.
    M_DrawPageFooter(48, 153, 15, "1/2");
}

/* ---------------------------------------------------------------------------
 * POST-PROCESSING EFFECTS
 * ------------------------------------------------------------------------- */

WRAP_ROUTINE(M_ItemSupersampledSmoothing, sv.post_supersample, 0, 6)
TOGGLE_ROUTINE(M_ItemOverbrightGlow, sv.post_overglow)
TOGGLE_ROUTINE(M_ItemSoftBloom, sv.post_bloom)
WRAP_ROUTINE(M_ItemAnalogRgbDrift, sv.post_rgbdrift, 0, 2)
TOGGLE_ROUTINE(M_ItemVhsLineDistortion, sv.post_vhsdist)
WRAP_ROUTINE(M_ItemScreenVignette, sv.post_vignette, 0, 4)
WRAP_ROUTINE(M_ItemFilmGrain, sv.post_filmgrain, 0, 5)
WRAP_ROUTINE(M_ItemMotionBlur, sv.post_motionblur, 0, 5)
TOGGLE_ROUTINE(M_ItemDepthOfFieldBlur, sv.post_dofblur)

static void M_DrawPostEffects()
{
    DrawTitle("POST-PROCESSING EFFECTS");
    // A blocked effect shows "N/A" instead of its stored setting, so the page does not claim that
    // it is on.
    if (V_ShimmerBlocked())
        M_DrawValue(0, "N/A", kColourOff);
    else
        DrawOnOff(0, sv.post_homshimmer, kColourOn, kColourOff);
    static const ValueChoice samples[7] = {{"OFF", kColourOff}, {"1x", kColourOn}, {"2x", kColourOn}, {"3x", kColourOn},
                                           {"4x", kColourOn},   {"5x", kColourOn}, {"6x", kColourOn}};
    DrawChoice(1, sv.post_supersample, samples, 7, samples[0]);
    DrawOnOff(2, sv.post_overglow, kColourOn, kColourOff);
    DrawOnOff(3, sv.post_bloom, kColourOn, kColourOff);
    static const ValueChoice drift[3] = {{"OFF", kColourOff}, {"SUBTLE", kColourOn}, {"STRONG", kColourOn}};
    DrawChoice(4, sv.post_rgbdrift, drift, 3, drift[0]);
    DrawOnOff(5, sv.post_vhsdist, kColourOn, kColourOff);
    static const ValueChoice vignette[5] = {
        {"OFF", kColourOff}, {"SUBTLE", kColourOn}, {"SOFT", kColourOn}, {"STRONG", kColourOn}, {"DARK", kColourOn}};
    DrawChoice(6, sv.post_vignette, vignette, 5, vignette[0]);
    static const ValueChoice grain[6] = {{"OFF", kColourOff},   {"SOFT", kColourOn},  {"LIGHT", kColourOn},
                                         {"MEDIUM", kColourOn}, {"HEAVY", kColourOn}, {"NIGHTMARE", kColourOn}};
    DrawChoice(7, sv.post_filmgrain, grain, 6, grain[0]);
    // Motion blur borrows the film grain table. That holds as long as both settings run 0..5 with
    // the same words; changing the grain texts changes this row too.
    DrawChoice(8, sv.post_motionblur, grain, 6, grain[0]);
    DrawOnOff(9, sv.post_dofblur, kColourOn, kColourOff);
    M_DrawPageFooter(48, 153, 15, "2/2");
}

// Values are drawn by index, so inserting a row means renumbering the calls in M_DrawVideoOptions,
// the hint test for rows 1 and 2, and the heading on row 9.
static MenuItem video_items[16] = {
    {3, 0, "RENDERING MODE", M_ItemRenderingMode, 't'},
    {2, 0, "RENDERING RESOLUTION", M_ItemRenderingResolution, 'r'},
    {2, 0, "WIDESCREEN MODE", M_ItemWidescreenMode, 'w'},
    {3, 0, "EXCLUSIVE FULLSCREEN", M_ItemExclusiveFullscreen, 'e'},
    {3, 0, "UNCAPPED FRAMERATE", M_ItemUncappedFramerate, 'u'},
    {2, 0, "FRAMERATE LIMIT", M_ItemFramerateLimit, 'f'},
    {3, 0, "ENABLE VSYNC", M_ItemEnableVsync, 'e'},
    {3, 0, "SHOW FPS COUNTER", M_ItemShowFps, 's'},
    {3, 0, "PIXEL SCALING", M_ItemPixelScaling, 'p'},
    {-1, 0, "", nullptr, 0},
    {3, 0, "SCREEN WIPE EFFECT", M_ItemScreenWipe, 's'},
    {3, 0, "SHOW DISK ICON", M_ItemDiskIcon, 's'},
    {3, 0, "SHOW ENKARN SCREEN", M_ItemEnkarnScreen, 's'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {2, 0, "", M_ItemPostNextPage, 'n'},
};
// Rows 10 to 14 are blank fillers that keep the page-turn row at 15, the row number
// M_ItemPostNextPage sets on both pages.
static MenuItem post_items[16] = {
    {2, 0, "SHIMMERING HOM EFFECT", M_ItemShimmeringHomEffect, 's'},
    {2, 0, "SUPERSAMPLED SMOOTHING", M_ItemSupersampledSmoothing, 's'},
    {3, 0, "OVERBRIGHT GLOW", M_ItemOverbrightGlow, 't'},
    {3, 0, "SOFT BLOOM", M_ItemSoftBloom, 's'},
    {2, 0, "ANALOG RGB DRIFT", M_ItemAnalogRgbDrift, 'a'},
    {3, 0, "VHS LINE DISTORTION", M_ItemVhsLineDistortion, 'v'},
    {2, 0, "SCREEN VIGNETTE", M_ItemScreenVignette, 's'},
    {2, 0, "FILM GRAIN", M_ItemFilmGrain, 'f'},
    {2, 0, "MOTION BLUR", M_ItemMotionBlur, 'm'},
    {3, 0, "DEPTH OF FIELD BLUR", M_ItemDepthOfFieldBlur, 'd'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {2, 0, "", M_ItemPostNextPage, 'p'},
};
Menu video_menus[2] = {
    {16, &options_menu, video_items, M_DrawVideoOptions, 48, 18, 0, 1, 0, 1},
    {16, &options_menu, post_items, M_DrawPostEffects, 48, 18, 0, 1, 0, 1},
};

/* ---------------------------------------------------------------------------
 * DISPLAY OPTIONS
 * ------------------------------------------------------------------------- */

void M_ApplyColorSettings()
{
    // The colour maps are rebuilt first; the border and automap are then prepared again from them
    // and the status bar is flagged for a full redraw. The palette in use is applied last, on top
    // of the finished tables.
    R_InitColormaps();
    R_FillBackScreen();
    AM_Init();
    st_full_redraw = 1;
    I_SetColorPanes(0);
    I_ApplyPalette(ST_CurrentPalette());
}

static void M_ItemFieldOfView(int32_t choice)
{
    M_SetWithSound(&sv.vid_fov, V_StepClamp(sv.vid_fov, choice, 45, 135));
    // A new field of view changes the projection, so the light tables and the view size are worked
    // out again straight away, after the new angle has been stored.
    R_InitLightTables();
    R_ApplyViewSize();
}
CLAMP_ROUTINE(M_ItemMenuBackgroundShading, sv.dp_menu_shading, 0, 12)
CLAMP_ROUTINE(M_ItemExtraLevelBrightness, sv.dp_level_brightness, 0, 8)

// Colour items leave the frame unshaded for 35 tics so that the player sees
// the colours as they are.
static void PauseShading()
{
    // Tics run at 35 a second, so the pause lasts about one second. Each further step sets the
    // time anew, and shading stays off while the player keeps adjusting.
    shade_resume_time = I_GetTime() + 35;
}

void M_ItemGammaCorrection(int32_t choice)
{
    PauseShading();
    // The limits 0..40 are also the index range of gamma_texts used by M_DrawDisplayOptions, so
    // the two must change together.
    M_SetWithSound(&sv.vid_gamma, V_StepClamp(sv.vid_gamma, choice, 0, 40));
    // Gamma is applied on the spot, not through frame_callback. It has to be stored before these
    // calls, which rebuild the palette, colour maps and colour tables from it.
    I_ApplyPalette(ST_CurrentPalette());
    R_InitColormaps();
    I_InitColorTables();
    R_FillBackScreen();
    st_full_redraw = 1;
}

static void M_ItemSaturation(int32_t choice)
{
    PauseShading();
    M_SetWithSound(&sv.vid_saturation, V_StepClamp(sv.vid_saturation, choice, 0, 200));
    // Saturation waits for the frame callback, so several steps taken before it runs cost one
    // rebuild of the colour maps.
    frame_callback = M_ApplyColorSettings;
}

static void StepColourFloat(float *variable, int32_t choice, float low)
{
    PauseShading();
    // Contrast and the three intensities share the step of 0.025 and the top of 2.0. Only the
    // bottom differs: contrast stops at 0.1, the intensities go down to 0.
    SetFloatWithSound(variable, V_StepFloat(*variable, choice, low, 2.0f, 0.025f));
    frame_callback = M_ApplyColorSettings;
}

void M_ItemContrast(int32_t choice)
{
    StepColourFloat(&sv.vid_contrast, choice, 0.1f);
}
static void M_ItemRedIntensity(int32_t choice)
{
    StepColourFloat(&sv.vid_r_intensity, choice, 0.0f);
}
static void M_ItemGreenIntensity(int32_t choice)
{
    StepColourFloat(&sv.vid_g_intensity, choice, 0.0f);
}
static void M_ItemBlueIntensity(int32_t choice)
{
    StepColourFloat(&sv.vid_b_intensity, choice, 0.0f);
}

WRAP_ROUTINE(M_ItemMessagesAlignment, sv.msg_alignment, 0, 2)
TOGGLE_ROUTINE(M_ItemTextCastsShadows, sv.msg_text_shadows)
WRAP_ROUTINE(M_ItemFadingEffect, sv.msg_fade, 0, 3)
WRAP_ROUTINE(M_ItemLocalTime, sv.msg_local_time, 0, 2)

static void DrawFloat(int32_t row, float value, ValueColours colours)
{
    // "%3f" cut to five characters: "1.000".
    char text[6];
    // The format yields six decimals, such as "0.975000", and the buffer keeps "0.975". Three
    // decimals are enough to show a step of 0.025 in full.
    M_snprintf(text, sizeof(text), "%3f", double(value));
    M_DrawValue(row, text, colours);
}

static void M_DrawDisplayOptions()
{
    DrawTitle("DISPLAY OPTIONS");
    M_DrawHeading(3, "COLOR SETTINGS");
    M_DrawHeading(10, "MESSAGES SETTINGS");

    const int32_t fov = sv.vid_fov;
    // Gold marks the two ends of the range, 45 and 135, and dark marks 90. The shading and
    // brightness rows below use gold for their upper limits, 12 and 8, in the same way.
    DrawNumber(0, "%d", fov, fov == 45 || fov == 135 ? kColourGold : fov == 90 ? kColourOff : kColourOn);
    if (sv.dp_menu_shading == 0)
        M_DrawValue(1, "OFF", kColourOff);
    else
        DrawNumber(1, "%d", sv.dp_menu_shading, sv.dp_menu_shading == 12 ? kColourGold : kColourOn);
    if (sv.dp_level_brightness == 0)
        M_DrawValue(2, "OFF", kColourOff);
    else
        DrawNumber(2, "%d", sv.dp_level_brightness, sv.dp_level_brightness == 8 ? kColourGold : kColourOn);

    // A stored gamma outside the table shows "OFF" until a step: the colour
    // tables apply no correction for such a value either.
    const int32_t gamma = sv.vid_gamma >= 0 && sv.vid_gamma <= 40 ? sv.vid_gamma : 10;
    M_DrawValue(4, gamma_texts[gamma].short_text, kColourPlain);
    // Six characters are enough for "200%", the longest text within the range of 0 to 200.
    char saturation[6];
    M_snprintf(saturation, sizeof(saturation), "%d%%", sv.vid_saturation);
    M_DrawValue(5, saturation, kColourGrey);
    DrawFloat(6, sv.vid_contrast, kColourGold);
    DrawFloat(7, sv.vid_r_intensity, kColourRed);
    DrawFloat(8, sv.vid_g_intensity, kColourOn);
    DrawFloat(9, sv.vid_b_intensity, kColourBlue);

    // The colours are reversed here: messages shown is the dark state and messages hidden is gold.
    DrawOnOff(11, sv.msg_show, kColourOff, kColourGold);
    static const ValueChoice align[3] = {{"LEFT", kColourOff}, {"STATUS BAR", kColourOn}, {"CENTERED", kColourOn}};
    DrawChoice(12, sv.msg_alignment, align, 3, align[0]);
    DrawOnOff(13, sv.msg_text_shadows, kColourOn, kColourOff);
    static const ValueChoice fade[4] = {
        {"OFF", kColourOff}, {"SLOW", kColourOn}, {"NORMAL", kColourGold}, {"FAST", kColourOrange}};
    DrawChoice(14, sv.msg_fade, fade, 4, fade[0]);
    static const ValueChoice clock[3] = {
        {"OFF", kColourOff}, {"12-HOUR FORMAT", kColourOn}, {"24-HOUR FORMAT", kColourOn}};
    DrawChoice(15, sv.msg_local_time, clock, 3, clock[0]);
}

// Rows 3 and 10 stay blank for the two headings. Each other row has its value drawn by index in
// M_DrawDisplayOptions, so the order must be kept in both places.
static MenuItem display_items[16] = {
    {2, 0, "FIELD OF VIEW", M_ItemFieldOfView, 'f'},
    {2, 0, "MENU BACKGROUND SHADING", M_ItemMenuBackgroundShading, 'm'},
    {2, 0, "EXTRA LEVEL BRIGHTNESS", M_ItemExtraLevelBrightness, 'e'},
    {-1, 0, "", nullptr, 0},
    {2, 0, "GAMMA-CORRECTION", M_ItemGammaCorrection, 'g'},
    {2, 0, "SATURATION", M_ItemSaturation, 's'},
    {2, 0, "CONTRAST", M_ItemContrast, 'c'},
    {2, 0, "RED INTENSITY", M_ItemRedIntensity, 'r'},
    {2, 0, "GREEN INTENSITY", M_ItemGreenIntensity, 'g'},
    {2, 0, "BLUE INTENSITY", M_ItemBlueIntensity, 'b'},
    {-1, 0, "", nullptr, 0},
    {3, 0, "MESSAGES ENABLED", M_ItemMessagesEnabled, 'm'},
    {3, 0, "MESSAGES ALIGNMENT", M_ItemMessagesAlignment, 'm'},
    {3, 0, "TEXT CASTS SHADOWS", M_ItemTextCastsShadows, 't'},
    {2, 0, "FADING EFFECT", M_ItemFadingEffect, 'f'},
    {3, 0, "LOCAL TIME", M_ItemLocalTime, 'l'},
};
Menu display_options_menu = {16, &options_menu, display_items, M_DrawDisplayOptions, 48, 18, 0, 1, 0, 0};

/* ---------------------------------------------------------------------------
 * VOLUME
 * ------------------------------------------------------------------------- */

// Volumes above the sliders' 15 come only from the configuration file; the
// restart holds them to the slider's range instead of stopping the program.
static void ClampVolumes()
{
    sfx_volume = sfx_volume < 0 ? 0 : sfx_volume > 15 ? 15 : sfx_volume;
    music_volume = music_volume < 0 ? 0 : music_volume > 15 ? 15 : music_volume;
}

void M_ItemSfxPlayback(int32_t choice)
{
    // Choice 0 walks the devices 0, 1, 3 and back to 0; other choices walk 0, 3, 1, 0. Device 2 is
    // skipped, and a stored device outside the cycle becomes 0. Choice -1 keeps the device and
    // only restarts sound.
    if (choice == 0)
        snd_sfxdevice = snd_sfxdevice == 0 ? 1 : snd_sfxdevice == 1 ? 3 : 0;
    else if (choice != -1)
        snd_sfxdevice = snd_sfxdevice == 0 ? 3 : snd_sfxdevice == 3 ? 1 : 0;
    M_RestartSound();
}

void M_RestartSound()
{
    // Clamping comes before the volumes are used below. Music is stopped and the loaded sounds
    // forgotten while the old device still runs; only after shutdown and start are the sounds
    // cached again, the volumes set and the song resumed.
    ClampVolumes();
    S_StopMusic();
    S_ForgetSounds();
    S_Shutdown();
    I_InitSound();
    S_CacheGameSounds();
    // The menu scale of 0..15 is multiplied by 8, giving 0 to 120. The clamp above is what keeps
    // the result within that span.
    S_SetSfxVolume(sfx_volume * 8);
    S_SetMusicVolume(music_volume * 8);
    // Before the first song there is nothing to start again.
    if (current_music_number != 0)
        S_StartSong(current_music_number, current_music_looping);
}

void M_ItemMusicPlayback(int32_t choice)
{
    // The device is stepped before the shutdown and restart, so I_InitSound starts with the new
    // choice. Unlike M_RestartSound, this path leaves the cached sound effects alone and sets only
    // the music volume again.
    M_StepMusicDevice(choice);
    ClampVolumes();
    S_StopMusic();
    S_Shutdown();
    I_InitSound();
    S_SetMusicVolume(music_volume * 8);
    // Before the first song there is nothing to start again.
    if (current_music_number != 0)
        S_StartSong(current_music_number, current_music_looping);
}

void M_ItemSoundEffectsMode(int32_t)
{
    sv.snd_monosfx = V_Toggle(sv.snd_monosfx);
    // The stereo swing depends on the mode, so it is updated right after the toggle and not at the
    // next start of sound.
    S_UpdateStereoSwing();
}

TOGGLE_ROUTINE(M_ItemPitchShiftedSounds, snd_pitchshift)
CLAMP_ROUTINE(M_ItemNumberOfSfxToMix, sv.snd_channels, 1, 16)
TOGGLE_ROUTINE(M_ItemMuteInactiveWindow, sv.snd_mute_inactive)

void M_CycleRemasterMusic(int32_t choice)
{
    // Without the alternative music sets there is nothing to choose, so neither the setting nor
    // the playing song is touched.
    if (!alt_music_sets)
        return;
    // The choice is stored before a song is picked, because the remastered flag below is read from
    // the new value. The music is then stopped and the song for the present situation started
    // again from the chosen set.
    M_SetWithSound(&sv.snd_remaster_ost, V_StepWrap(sv.snd_remaster_ost, choice, 0, 2));
    S_StopMusic();
    const int32_t remastered = sv.snd_remaster_ost != 0;
    int32_t mission = game_mission;
    if (mission == 4)
        mission = 0;
    else if (mission == 5)
        mission = 1;
    const bool second = game_mode == 2;
    switch (music_situation)
    {
    case 1:
        // The only song started here without looping, which the second argument of 0 says. In game
        // mode 2 it is 112 for mission 2 with a remastered choice and 95 otherwise; other modes
        // use 58.
        S_StartSong(!second ? 58 : remastered && mission == 2 ? 112 : 95, 0);
        return;
    case 0:
        // Situation 0 takes the level's own song number, looped, and leaves the choice of version
        // to S_LevelMusicNumber.
        S_StartSong(S_LevelMusicNumber(), 1);
        return;
    default:
        break;
    }
    // The remaining situations pick a number and share the looped start at the end. In game mode 2
    // with mission 2, situation 3 gives 111 for a remastered choice and 94 without; outside that
    // mode it gives 60 either way.
    int32_t song;
    if (!second)
    {
        song = music_situation == 2 ? (remastered ? 12 : 57) : music_situation == 3 ? 60 : music_situation == 4 ? 59 : 58;
    }
    else if (music_situation == 2)
        song = remastered && mission == 2 ? 110 : 96;
    else if (music_situation == 3)
        song = remastered && mission == 2 ? 111 : 94;
    else if (music_situation == 4)
        song = !remastered ? 92 : mission == 2 ? 110 : mission == 3 ? 8 : 92;
    else
        song = S_LevelMusicNumber();
    S_StartSong(song, 1);
}

static const char *SfxDeviceText(int32_t device)
{
    // Only 0, 1 and 3 have names, the same three devices M_ItemSfxPlayback cycles through; a
    // stored 2 or any other number reads "UNKNOWN".
    return device == 0 ? "DISABLED" : device == 1 ? "PC SPEAKER" : device == 3 ? "DIGITAL SFX" : "UNKNOWN";
}

static void DrawVolumeSlider(int32_t item, int32_t y, int32_t *value)
{
    // Sixteen positions cover the volumes 0 to 15. The slider is drawn from the value before the
    // click test, the number after it, so a click shows first in the number.
    M_DrawSlider(46, y, 16, *value, item);
    M_SliderClick(52, y, 132, value, 0, 15.0);
    char text[16];
    M_snprintf(text, sizeof(text), "%d", *value);
    M_DrawTextGlow(192, y + 3, text, kNoTranslation, 0, RowGlow(item));
}

static void M_DrawSoundOptions()
{
    DrawTitle("VOLUME");
    // Each slider sits one row below its caption: 27 is 18 + 9 for row 0, and 54 is 18 + 9 * 4 for
    // row 3. The blank rows in sound_items leave the space for them.
    DrawVolumeSlider(0, 27, &sfx_volume);
    DrawVolumeSlider(3, 54, &music_volume);
    // Row 5 would put the heading on the music slider's lower half: it goes
    // on the blank row below, clear of the slider and of SFX PLAYBACK.
    M_DrawTextCentered(72, "SOUND SYSTEM", 23);
    M_DrawValue(7, SfxDeviceText(snd_sfxdevice), snd_sfxdevice == 0 ? kColourRed : kColourOn);
    M_DrawValue(8, M_MusicDeviceText(), M_MusicDeviceIndex() == 0 ? kColourRed : kColourOn);
    M_DrawValue(9, sv.snd_monosfx ? "MONO" : "STEREO", sv.snd_monosfx ? kColourRed : kColourOn);
    DrawOnOff(10, snd_pitchshift, kColourOn, kColourRed);
    const int32_t channels = sv.snd_channels;
    // Eight channels is dark, the two ends of the range, 1 and 16, are gold, and the counts
    // between take the "on" colours.
    DrawNumber(11, "%i", channels,
               channels == 8 ? kColourOff : channels == 1 || channels == 16 ? kColourGold : kColourOn);
    DrawOnOff(12, sv.snd_mute_inactive, kColourOn, kColourRed);
    M_DrawHeading(13, "REMASTERED MUSIC");
    // The caption of row 14 is drawn here, since its colour changes with the music sets, and is
    // left empty in sound_items. Its y of 144 is 18 + 9 * 14. The unavailable form matches
    // M_CycleRemasterMusic, which then ignores the row.
    if (alt_music_sets)
    {
        M_DrawTextGlow(48, 144, "PREFERRED SOUNDTRACK", kNoTranslation, 0, RowGlow(14));
        static const ValueChoice tracks[3] = {{"OFF", kColourRed}, {"REMIX", kColourOn}, {"ORIGINAL", kColourGold}};
        DrawChoice(14, sv.snd_remaster_ost, tracks, 3, tracks[0]);
    }
    else
    {
        M_DrawTextGlow(48, 144, "PREFERRED SOUNDTRACK", 11, 10, RowGlow(14));
        M_DrawValue(14, "N/A", {11, 11});
    }

    // At most one hint is chosen, and only for the row under the cursor. Devices 5 and 11 each
    // look at their own path setting; the null test comes before the first character is read, so
    // an unset pointer and an empty text both bring up the hint.
    const char *hint = nullptr;
    if (current_item == 8 && snd_musicdevice == 5 && (gus_patch_path == nullptr || gus_patch_path[0] == '\0'))
        hint = "\"GUS_PATCH_PATH\" VARIABLE IS NOT SET";
    else if (current_item == 8 && snd_musicdevice == 11 && (fsynth_sf_path == nullptr || fsynth_sf_path[0] == '\0'))
        hint = "\"FSYNTH_SF_PATH\" VARIABLE IS NOT SET";
    else if (current_item == 14 && !alt_music_sets)
        hint = "EXTRAS.WAD NOT LOADED";
    if (hint != nullptr)
        M_DrawTextCentered(153, hint, 30);
}

// Row numbers 8 and 14 are also used by the hints in M_DrawSoundOptions, and the values there are
// placed by index. A row added above them shifts all of these.
static MenuItem sound_items[15] = {
    {4, 0, "SFX VOLUME", M_ItemSfxVolume, 's'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {4, 0, "MUSIC VOLUME", M_ItemMusicVolume, 'm'},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {-1, 0, "", nullptr, 0},
    {3, 0, "SFX PLAYBACK", M_ItemSfxPlayback, 's'},
    {3, 0, "MUSIC PLAYBACK", M_ItemMusicPlayback, 'm'},
    {2, 0, "SOUND EFFECTS MODE", M_ItemSoundEffectsMode, 's'},
    {3, 0, "PITCH-SHIFTED SOUNDS", M_ItemPitchShiftedSounds, 'p'},
    {2, 0, "NUMBER OF SFX TO MIX", M_ItemNumberOfSfxToMix, 'n'},
    {3, 0, "MUTE INACTIVE WINDOW", M_ItemMuteInactiveWindow, 'm'},
    {-1, 0, "", nullptr, 0},
    {3, 0, "", M_CycleRemasterMusic, 'p'},
};
Menu sound_options_menu = {15, &options_menu, sound_items, M_DrawSoundOptions, 48, 18, 0, 1, 0, 0};
