// The second game's video, miscellaneous and display settings pages: one
// routine per row that steps its setting and applies it (at once, or
// through the main loop's deferred slot where the frame must not change
// under the drawing), and the drawers that show every value each frame.
// Unlike the first game's display pages: a changed value sounds on key-up
// as this game's menus do, and the field of view starts at 70.
#include "velmora/menus/video_pages.h"

#include <cstdio>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "patch/patch_strings.h"
#include "velmora/flow/status_bar.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/render/automap.h"
#include "velmora/render/plane_sources.h"

// Steps, applies and draws the settings of three menu pages. The item tables bind rows to routines
// that write the shared system_variables or queue work, and the drawers read the values back on
// each draw, so a change needs no notice to the drawing. A step takes effect by being stored, by
// rebuilding at once, or by leaving a function in frame_callback. The drawers address rows by
// number, so those numbers must match the table positions, and current_menu must be the page being
// drawn.
static SystemVariables &sv = system_variables;

/* ---------------------------------------------------------------------------
 * The settings pages' common drawing and step rules
 * ------------------------------------------------------------------------- */

int32_t MN_RowGlowAlpha(int32_t row)
{
    // The row is checked before items is indexed, so a negative row or one past the page gets
    // alpha 0.
    if (row < 0 || row >= current_menu->itemCount)
        return 0;
    const int16_t glow = current_menu->items[row].glow;
    // The glow is held to 0..5 before it indexes the alpha table: -2 reads entry 0 and 9 reads
    // entry 5.
    return menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow];
}

void MN_DrawPageTitle(const char *title)
{
    MN_DrawSmallTextCentred(DEH_LookupString(title), 10, 23);
}

void MN_DrawSubheading(const char *text, int32_t y)
{
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, 23);
}

void MN_DrawItemValue(int32_t row, const char *text, ValueColours colours)
{
    // The text is looked up before it is measured, because a patched replacement may have another
    // width. That width sets the left edge: on a page with x 48, a text 40 wide starts at 320 - 48
    // - 40 = 232 and ends at 272.
    const char *shown = DEH_LookupString(text);
    const int32_t x = 320 - current_menu->x - MN_SmallTextWidth(shown);
    MN_DrawSmallTextGlow(shown, x, current_menu->y + row * 10, colours.base, colours.overlay, MN_RowGlowAlpha(row));
}

void MN_DrawOnOff(int32_t row, int32_t on)
{
    MN_DrawItemValue(row, on ? "ON" : "OFF", on ? kValueOn : kValueOff);
}

void MN_DrawItemNumber(int32_t row, int32_t value, ValueColours colours)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    MN_DrawItemValue(row, text, colours);
}

void MN_SetWithKeyup(int32_t *variable, int32_t value)
{
    // The comparison must come before the store, which would make both sides equal and silence the
    // row. The selected row is asked about only when the value differs.
    if (value != *variable && !MN_StepItemSelected())
        MN_StartSound(sfx_keyup);
    *variable = value;
}

// A value from a list of texts, with the text for values outside it.
static void DrawChoice(int32_t row, int32_t value, const char *const *texts, int32_t count, const char *other,
                       bool first_is_off = true)
{
    // Both ends are tested before the array is read, since a stored setting may lie outside the
    // list. With three texts, 2 shows the last one, while 3 or -1 shows the fallback in the off
    // colours.
    const bool known = value >= 0 && value < count;
    const ValueColours colours = !known || (first_is_off && value == 0) ? kValueOff : kValueOn;
    MN_DrawItemValue(row, known ? texts[value] : other, colours);
}

void MN_VideoScrollItem(int32_t direction)
{
    // The page number is the offset of current_menu in menu_pages. Direction 0 goes back, any
    // other value forward; a negative answer leaves page and cursor as they are.
    const int32_t page = MN_RingNeighbour(int32_t(current_menu - menu_pages), direction == 0 ? -1 : 1);
    if (page < 0)
        return;
    MN_SetNextMenu(page);
    // Set after the page change, so that the scroll row stays selected whatever MN_SetNextMenu
    // does with the cursor.
    menu_cursor = 14;
}

/* ---------------------------------------------------------------------------
 * Deferred applies
 * ------------------------------------------------------------------------- */

void MN_ApplyWidescreen()
{
    // The graphics come first because the later steps depend on the frame size: the view is fitted
    // to it before the border around that view is filled.
    I_ReInitGraphics();
    R_ApplyViewSize();
    R_FillBackScreen();
    R_InitSkyMap();
    AM_SetupLevel(1);
    // An open automap is activated again after its setup; a closed one must not be opened by a
    // video change.
    if (automap_active)
        AM_Activate();
}

void MN_ApplyResolution()
{
    MN_ApplyWidescreen();
    I_ReadPointerAfresh();
}

void MN_ApplyColourSettings()
{
    // The colour maps come first so that the border and status bar are redrawn with the new
    // colours. The palette passed on is the status bar's current one, so a tint in force is kept.
    R_InitColormaps();
    R_FillBackScreen();
    ST_RequestFullRedraw();
    I_SetColorPanes(0);
    I_ApplyPalette(ST_CurrentPalette());
}

/* ---------------------------------------------------------------------------
 * VIDEO OPTIONS
 * ------------------------------------------------------------------------- */

void MN_RenderingModeItem(int32_t direction)
{
    // Wraps over three modes, so a step up from 2 gives 0. The mode is stored before the rebuild
    // is queued, since the queued function takes no argument.
    MN_SetWithKeyup(&sv.vid_truecolor, V_StepWrap(sv.vid_truecolor, direction, 0, 2));
    frame_callback = M_RebuildRenderingMode;
}

void MN_RenderingResolutionItem(int32_t direction)
{
    // The old scale is kept for the ratio below, because MN_SetWithKeyup overwrites the field.
    const int32_t old = sv.vid_resolution;
    const int32_t value = V_StepWrap(old, direction, 1, 6);
    // A stored scale below 1 has no pointer position to scale from.
    if (value != old && old >= 1)
    {
        // Keeps the pointer over the same spot of the picture: x 400 at 2X becomes 400 * 3 / 2 =
        // 600 at 3X, and x 1200 at 6X becomes 200 on the wrap to 1X. The 64-bit product cannot
        // overflow.
        MenuPointerX = int32_t(int64_t(MenuPointerX) * value / old);
        MenuPointerY = int32_t(int64_t(MenuPointerY) * value / old);
    }
    MN_SetWithKeyup(&sv.vid_resolution, value);
    frame_callback = MN_ApplyResolution;
}

void MN_WidescreenModeItem(int32_t direction)
{
    MN_SetWithKeyup(&sv.vid_widescreen, V_StepWrap(sv.vid_widescreen, direction, 0, 5));
    frame_callback = MN_ApplyWidescreen;
}

void MN_ExclusiveFullscreenItem(int32_t)
{
    // Only queues the change: no setting is written here, so the drawer shows the state in force
    // and not the one asked for.
    frame_callback = M_ApplyExclusiveFullscreen;
}

void MN_UncappedFramerateItem(int32_t)
{
    sv.vid_uncapped_fps = V_Toggle(sv.vid_uncapped_fps);
}

void MN_FramerateLimitItem(int32_t direction)
{
    // With the framerate capped the drawer shows 35 in place of the limit, so the stored limit is
    // left untouched for when the cap is lifted.
    if (sv.vid_uncapped_fps == 0)
        return;
    MN_SetWithKeyup(&sv.vid_fpslimit, V_StepFrameLimit(sv.vid_fpslimit, direction, G_SpeedKeyDown() ? 10 : 1));
}

void MN_EnableVsyncItem(int32_t)
{
    if (vid_force_software_renderer)
        return;
    sv.vid_vsync = V_Toggle(sv.vid_vsync);
    I_ApplyVsync();
}

void MN_ShowFpsItem(int32_t)
{
    sv.vid_showfps = V_Toggle(sv.vid_showfps);
}

// A row's position here is its number in MN_DrawVideo1Menu, so moving a row means renumbering the
// drawer. The empty entries keep the scroll row at 14, where MN_VideoScrollItem puts the cursor;
// its own text is empty because MN_DrawScrollPages draws that row.
MenuItem video1_items[15] = {
    {ITEM_CHOICE, "RENDERING MODE", MN_RenderingModeItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "RENDERING RESOLUTION", MN_RenderingResolutionItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "WIDESCREEN MODE", MN_WidescreenModeItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "EXCLUSIVE FULLSCREEN", MN_ExclusiveFullscreenItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "UNCAPPED FRAMERATE", MN_UncappedFramerateItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "FRAMERATE LIMIT", MN_FramerateLimitItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "ENABLE VSYNC", MN_EnableVsyncItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "SHOW FPS COUNTER", MN_ShowFpsItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "PIXEL SCALING", M_ItemPixelScaling, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "", MN_VideoScrollItem, 0, MENU_NONE, 0},
};

void MN_DrawVideo1Menu()
{
    MN_DrawPageTitle("VIDEO OPTIONS");
    static const char *const modes[3] = {"ORIGINAL", "INTERPOLATED", "TRUECOLOR"};
    MN_DrawItemValue(0, sv.vid_truecolor >= 0 && sv.vid_truecolor <= 2 ? modes[sv.vid_truecolor] : modes[0],
                     sv.vid_truecolor == 1 ? kValueMiddle : sv.vid_truecolor == 2 ? kValueOn : kValueOff);
    static const char *const resolutions[7] = {"CUSTOM",    "1X (200P)",  "2X (400P)", "3X (600P)",
                                               "4X (800P)", "5X (1000P)", "6X (1200P)"};
    const int32_t r = sv.vid_resolution;
    // Entry 0 stands for stored scales outside the row's range: 0 and 8 both read CUSTOM.
    MN_DrawItemValue(1, resolutions[r >= 1 && r <= 6 ? r : 0], r >= 1 && r <= 6 ? kValueOn : kValueMiddle);
    static const char *const wide[6] = {"OFF", "MATCH SCREEN", "16:10", "16:9", "21:9", "32:9"};
    DrawChoice(2, sv.vid_widescreen, wide, 6, "OFF");
    MN_DrawOnOff(3, vid_fullscreen_exclusive);
    MN_DrawOnOff(4, sv.vid_uncapped_fps);
    if (sv.vid_uncapped_fps == 0)
        MN_DrawItemValue(5, "35", kValueOff);
    else if (sv.vid_fpslimit == 0)
        MN_DrawItemValue(5, "NONE", kValueMiddle);
    else
        MN_DrawItemNumber(5, sv.vid_fpslimit, kValueOn);
    if (vid_force_software_renderer)
        MN_DrawItemValue(6, "N/A", kValueDisabled);
    else
        MN_DrawOnOff(6, sv.vid_vsync);
    MN_DrawOnOff(7, sv.vid_showfps);
    MN_DrawItemValue(8, sv.vid_smooth_scaling ? "SMOOTH" : "SHARP", sv.vid_smooth_scaling ? kValueOn : kValueOff);
    if (menu_cursor == 1 || menu_cursor == 2)
    {
        // WidescreenDelta widens each half of the 320-unit base width, hence 160 + delta, doubled.
        // With delta 0 and scale 2 this prints 640X400. snprintf cuts an overlong replaced label
        // at the buffer's end.
        char text[64];
        snprintf(text, sizeof(text), "%s%dX%d", DEH_LookupString("CURRENT RESOLUTION: "),
                 (160 + WidescreenDelta) * sv.vid_resolution * 2, sv.vid_resolution * 200);
        MN_DrawSmallTextCentred(text, 125, -1);
    }
    MN_DrawScrollPages(48, 160, 14, "1/2");
}

/* ---------------------------------------------------------------------------
 * MISCELLANEOUS and the post-processing effects
 * ------------------------------------------------------------------------- */

WRAP_ITEM(MN_GraphicalStartupItem, sv.vid_graphical_startup, 0, 2)
FLIP_ITEM(MN_ScreenWipeItem, sv.vid_screenwipe)
WRAP_ITEM(MN_EndTextItem, sv.vid_enkarn, 0, 2)
WRAP_ITEM(MN_SupersampleItem, sv.post_supersample, 0, 6)
FLIP_ITEM(MN_OverglowItem, sv.post_overglow)
FLIP_ITEM(MN_BloomItem, sv.post_bloom)
WRAP_ITEM(MN_RgbDriftItem, sv.post_rgbdrift, 0, 2)
FLIP_ITEM(MN_VhsItem, sv.post_vhsdist)
WRAP_ITEM(MN_VignetteItem, sv.post_vignette, 0, 4)
WRAP_ITEM(MN_FilmGrainItem, sv.post_filmgrain, 0, 5)
WRAP_ITEM(MN_MotionBlurItem, sv.post_motionblur, 0, 5)
FLIP_ITEM(MN_DepthOfFieldItem, sv.post_dofblur)

MenuItem video2_items[15] = {
    {ITEM_CHOICE, "GRAPHICAL STARTUP", MN_GraphicalStartupItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "SCREEN WIPE EFFECT", MN_ScreenWipeItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "SHOW ENDTEXT SCREEN", MN_EndTextItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_STEP, "SHIMMERING HOM EFFECT", M_ItemShimmeringHomEffect, 0, MENU_NONE, 0},
    {ITEM_STEP, "SUPERSAMPLED SMOOTHING", MN_SupersampleItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "OVERBRIGHT GLOW", MN_OverglowItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "SOFT BLOOM", MN_BloomItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "ANALOG RGB DRIFT", MN_RgbDriftItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "VHS LINE DISTORTION", MN_VhsItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "SCREEN VIGNETTE", MN_VignetteItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "FILM GRAIN", MN_FilmGrainItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "MOTION BLUR", MN_MotionBlurItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "DEPTH OF FIELD BLUR", MN_DepthOfFieldItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "", MN_VideoScrollItem, 0, MENU_NONE, 0},
};

// Row 3 gets no value because the table leaves it empty for the subheading. Each count given to
// DrawChoice must equal the length of its array, as it is the only upper bound on the index.
void MN_DrawVideo2Menu()
{
    MN_DrawPageTitle("MISCELLANEOUS");
    MN_DrawSubheading("POST-PROCESSING EFFECTS", 50);
    static const char *const startup[3] = {"OFF", "FAST", "SLOW"};
    DrawChoice(0, sv.vid_graphical_startup, startup, 3, "OFF");
    MN_DrawItemValue(1, sv.vid_screenwipe ? "CROSSFADE" : "OFF", sv.vid_screenwipe ? kValueOn : kValueOff);
    static const char *const endtext[3] = {"NEVER", "ALWAYS", "PWAD ONLY"};
    DrawChoice(2, sv.vid_enkarn, endtext, 3, "NEVER");
    if (V_ShimmerBlocked())
        MN_DrawItemValue(4, "N/A", kValueDisabled);
    else
        MN_DrawOnOff(4, sv.post_homshimmer);
    static const char *const samples[7] = {"NONE", "1x", "2x", "3x", "4x", "5x", "6x"};
    DrawChoice(5, sv.post_supersample, samples, 7, "NONE");
    MN_DrawOnOff(6, sv.post_overglow);
    MN_DrawOnOff(7, sv.post_bloom);
    static const char *const drift[3] = {"OFF", "SUBTLE", "STRONG"};
    DrawChoice(8, sv.post_rgbdrift, drift, 3, "OFF");
    MN_DrawOnOff(9, sv.post_vhsdist);
    static const char *const vignette[5] = {"OFF", "SUBTLE", "SOFT", "STRONG", "DARK"};
    DrawChoice(10, sv.post_vignette, vignette, 5, "OFF");
    static const char *const grain[6] = {"OFF", "SOFT", "LIGHT", "MEDIUM", "HEAVY", "NIGHTMARE"};
    DrawChoice(11, sv.post_filmgrain, grain, 6, "OFF");
    static const char *const blur[6] = {"OFF", "SOFT", "LIGHT", "MEDIUM", "HEAVY", "GHOST"};
    DrawChoice(12, sv.post_motionblur, blur, 6, "OFF");
    MN_DrawOnOff(13, sv.post_dofblur);
    MN_DrawScrollPages(48, 160, 14, "2/2");
}

/* ---------------------------------------------------------------------------
 * DISPLAY OPTIONS
 * ------------------------------------------------------------------------- */

void MN_FieldOfViewItem(int32_t direction)
{
    // The new angle must be stored before the two calls, which take no argument. They run at once,
    // and also when a step against 70 or 135 changes nothing.
    MN_SetWithKeyup(&sv.vid_fov, V_StepClamp(sv.vid_fov, direction, 70, 135));
    R_InitLightTables();
    R_ApplyViewSize();
}

// These two only store a number that stops at its ends; the drawer shows 0 as OFF, so a step down
// from 1 reads as switching off.
CLAMP_ITEM(MN_MenuShadingItem, sv.dp_menu_shading, 0, 12)
CLAMP_ITEM(MN_LevelBrightnessItem, sv.dp_level_brightness, 0, 8)

// The colour rows leave the frame unshaded for a second, so that the
// change shows as it is.
static void HoldShading()
{
    // The game clock runs at 35 tics a second. Each step writes a new deadline, so repeated steps
    // keep the shading away until a second after the last.
    shade_resume_time = I_GetTime() + 35;
}

void MN_GammaItem(int32_t direction)
{
    // Unlike the other colour rows, gamma is applied here and not through frame_callback, with the
    // tables rebuilt before the border is filled again.
    HoldShading();
    MN_SetWithKeyup(&sv.vid_gamma, V_StepClamp(sv.vid_gamma, direction, 0, 40));
    I_ApplyPalette(ST_CurrentPalette());
    R_InitColormaps();
    I_InitColorTables();
    R_FillBackScreen();
    ST_RequestFullRedraw();
}

void MN_SaturationItem(int32_t direction)
{
    HoldShading();
    MN_SetWithKeyup(&sv.vid_saturation, V_StepClamp(sv.vid_saturation, direction, 0, 200));
    frame_callback = MN_ApplyColourSettings;
}

// The shared step of contrast and the three intensities: 0.025 at a time with 2.0 as the upper
// limit, so 1.000 becomes 1.025. Several steps within one frame leave the same function in the
// slot, so the costly refresh runs once for them.
static void StepColour(float *variable, float minimum, int32_t direction)
{
    HoldShading();
    *variable = MN_StepValue(*variable, minimum, 2.0f, 0.025f, direction);
    frame_callback = MN_ApplyColourSettings;
}

void MN_ContrastItem(int32_t direction)
{
    StepColour(&sv.vid_contrast, 0.1f, direction);
}

void MN_RedIntensityItem(int32_t direction)
{
    StepColour(&sv.vid_r_intensity, 0.0f, direction);
}

void MN_GreenIntensityItem(int32_t direction)
{
    StepColour(&sv.vid_g_intensity, 0.0f, direction);
}

void MN_BlueIntensityItem(int32_t direction)
{
    StepColour(&sv.vid_b_intensity, 0.0f, direction);
}

void MN_MessagesItem(int32_t)
{
    sv.msg_show = V_Toggle(sv.msg_show);
    // Shown (and held against other messages) even as messages go off.
    MN_PlayerMessage(sv.msg_show ? "MESSAGES ON" : "MESSAGES OFF");
}

FLIP_ITEM(MN_TextShadowsItem, sv.msg_text_shadows)
WRAP_ITEM(MN_MessageFadeItem, sv.msg_fade, 0, 3)
WRAP_ITEM(MN_LocalTimeItem, sv.msg_local_time, 0, 2)

MenuItem display_items[15] = {
    {ITEM_STEP, "FIELD OF VIEW", MN_FieldOfViewItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "MENU BACKGROUND SHADING", MN_MenuShadingItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "EXTRA LEVEL BRIGHTNESS", MN_LevelBrightnessItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_STEP, "GAMMA-CORRECTION", MN_GammaItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "SATURATION", MN_SaturationItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "CONTRAST", MN_ContrastItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "RED INTENSITY", MN_RedIntensityItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "GREEN INTENSITY", MN_GreenIntensityItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "BLUE INTENSITY", MN_BlueIntensityItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "MESSAGES ENABLED", MN_MessagesItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "TEXT CASTS SHADOWS", MN_TextShadowsItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "FADING EFFECT", MN_MessageFadeItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "LOCAL TIME", MN_LocalTimeItem, 0, MENU_NONE, 0},
};

// The colour floats with three decimals ("1.000", "0.025").
static void DrawFloat(int32_t row, float value)
{
    char text[16];
    snprintf(text, sizeof(text), "%.3f", double(value));
    // 1.0 is the neutral factor, so only that exact value takes the off colours; 0.975 and 1.025
    // take the number colours.
    MN_DrawItemValue(row, text, value == 1.0f ? kValueOff : kValueNumber);
}

void MN_DrawDisplayMenu()
{
    MN_DrawPageTitle("DISPLAY OPTIONS");
    // The two subheadings stand 70 units apart, which at 10 units a row is the distance between
    // the empty rows 3 and 10. Moving either row means moving its y.
    MN_DrawSubheading("COLOR SETTINGS", 50);
    MN_DrawSubheading("MESSAGES SETTINGS", 120);
    MN_DrawItemNumber(0, sv.vid_fov, sv.vid_fov == 90 ? kValueOff : kValueOn);
    if (sv.dp_menu_shading == 0)
        MN_DrawItemValue(1, "OFF", kValueOff);
    else
        MN_DrawItemNumber(1, sv.dp_menu_shading, kValueOn);
    if (sv.dp_level_brightness == 0)
        MN_DrawItemValue(2, "OFF", kValueOff);
    else
        MN_DrawItemNumber(2, sv.dp_level_brightness, kValueOn);
    // A stored gamma outside the table shows "OFF": no correction applies
    // for it either.
    const int32_t gamma = sv.vid_gamma >= 0 && sv.vid_gamma <= 40 ? sv.vid_gamma : 10;
    MN_DrawItemValue(4, MN_GammaShortText(gamma), gamma == 10 ? kValueOff : kValueNumber);
    char saturation[16];
    snprintf(saturation, sizeof(saturation), "%d%%", sv.vid_saturation);
    MN_DrawItemValue(5, saturation, sv.vid_saturation == 100 ? kValueOff : kValueNumber);
    DrawFloat(6, sv.vid_contrast);
    DrawFloat(7, sv.vid_r_intensity);
    DrawFloat(8, sv.vid_g_intensity);
    DrawFloat(9, sv.vid_b_intensity);
    MN_DrawOnOff(11, sv.msg_show);
    MN_DrawOnOff(12, sv.msg_text_shadows);
    static const char *const fade[4] = {"OFF", "SLOW", "NORMAL", "FAST"};
    DrawChoice(13, sv.msg_fade, fade, 4, "OFF");
    static const char *const clock[3] = {"OFF", "12-HOUR FORMAT", "24-HOUR FORMAT"};
    // Row 14 is an ordinary setting here: this page has no scroll row, unlike the two video pages.
    DrawChoice(14, sv.msg_local_time, clock, 3, "OFF");
}
