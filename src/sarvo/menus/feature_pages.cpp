// The third game's display, sound and feature settings pages. Each page is
// a table of the shared setting rows and a drawer that shows the rows'
// values, its headings and footnotes; the few rows that rebuild something
// do it in their apply step or store the deferred video action.
// Unlike the second game's pages: a default class, no secret marks on the
// automap, value colours on the automap and minimap rows, and the one
// compatibility switch on the gameplay page instead of a page of its own.
#include "sarvo/menus/feature_pages.h"

#include <cstdio>
#include <cstring>

#include "config/game_controls.h"
#include "config/game_variables.h"
#include "config/system_variables.h"
#include "core/system.h"
#include "game_data/game_folders.h"
#include "sound/sound.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/menus/settings_pages.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/render_services.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"
#include "sound/music_device_ring.h"
#include "sound/sound.h"

// Builds the option pages as pairs of parallel tables: one holds the variable, range, names, apply
// step and colour rule of a setting, the other the menu line, and the row index joins them. A
// page's drawer paints its title and headings, lets MN_DrawSettingRows show the table's values,
// then adds by hand the values and notes the table cannot express. Changes land in the shared `sv`
// block or a few globals; an apply step then either rebuilds at once or leaves
// MN_ApplyColorSettings in `frame_callback`. Drawers also read `menu_cursor` and `current_menu`,
// so they expect their own page to be the current one.
static SystemVariables &sv = system_variables;

// Unlike the second game's: a level out of range shows nothing.
const char *MN_GammaShortText(int32_t level)
{
    // The bounds match the clamp in MN_GammaItem, so `gamma_texts` needs an entry for each level
    // from 0 to 40. The test comes before the lookup and keeps a bad level from indexing outside
    // the table.
    return level >= 0 && level <= 40 ? gamma_texts[level].short_text : "";
}

static void DrawValue(int32_t row, const char *text, SettingColours colours)
{
    MN_DrawItemValue(row, text, colours.base, colours.glow);
}

static void DrawNumberValue(int32_t row, const char *format, double value, SettingColours colours)
{
    // The value arrives as a double even when the setting is an integer, so `format` must hold a
    // floating conversion such as "%.0f"; a "%d" would be undefined. A saturation of 200 with
    // "%.0f%%" gives "200%", and anything longer than 15 characters is cut.
    char text[16];
    snprintf(text, sizeof(text), format, value);
    DrawValue(row, text, colours);
}

static void Footnote(const char *text, int32_t y, int32_t translation)
{
    // The text itself is the key for the patch lookup, so rewording a footnote also changes what a
    // patch has to name in order to replace it.
    MN_DrawSmallTextCentred(DEH_LookupString(text), y, translation);
}

static void HoldColours()
{
    // The deadline counts from now, so each further step pushes it another 35 ticks ahead instead
    // of adding to the old one.
    shade_resume_time = I_GetTime() + 35;
}

static void StoreColourSettings()
{
    // The work is left to a callback rather than done inside the menu step. There is one callback
    // slot, so several steps taken before it runs store the same function again and do not queue
    // up.
    HoldColours();
    frame_callback = MN_ApplyColorSettings;
}

static void InitLevelColormaps()
{
    // The level's own flag picks the lump, so a rebuild caused by a menu change keeps a fog level
    // on its fog table.
    R_InitColormaps(level_uses_normal_colormap ? "COLORMAP" : "FOGMAP");
}

/* ---------------------------------------------------------------------------
 * DISPLAY OPTIONS
 * ------------------------------------------------------------------------- */

static void RebuildView()
{
    // Apply step of the field of view row: it runs on a change of `vid_fov` and recomputes both
    // the light tables and the view size.
    R_InitLightTables();
    R_ApplyViewSize();
}

static void MN_GammaItem(int32_t choice)
{
    HoldColours();
    // The stepped value is kept apart from the stored one, because the next test has to compare
    // the two. At 40 a further step up stays at 40 and makes no sound.
    const int32_t value = V_StepClamp(sv.vid_gamma, choice, 0, 40);
    if (value != sv.vid_gamma && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    // The new level must be stored before the rebuilds below, which take no gamma argument. They
    // run even when the value did not change.
    sv.vid_gamma = value;
    I_ApplyPalette(sb_palette);
    InitLevelColormaps();
    I_InitColorTables();
    R_FillBorderBuffer();
    ST_RequestFullRedraw();
}

static void MN_RealStep(float *value, float low, int32_t choice)
{
    *value = MN_StepValue(*value, low, 2.0f, 0.025f, choice);
    // Shared by contrast and the three intensities: the steps are 0.025 wide and end at 2.0.
    // Contrast passes a low end of 0.1, so it cannot reach zero, while an intensity can be turned
    // down to 0. The colour rebuild is deferred, unlike the gamma row's.
    StoreColourSettings();
}

static void MN_ContrastItem(int32_t choice) { MN_RealStep(&sv.vid_contrast, 0.1f, choice); }
static void MN_RedIntensityItem(int32_t choice) { MN_RealStep(&sv.vid_r_intensity, 0.0f, choice); }
static void MN_GreenIntensityItem(int32_t choice) { MN_RealStep(&sv.vid_g_intensity, 0.0f, choice); }
static void MN_BlueIntensityItem(int32_t choice) { MN_RealStep(&sv.vid_b_intensity, 0.0f, choice); }

// Posted in both directions, so turning messages off still shows so.
static void MN_MessagesEnabledItem(int32_t)
{
    sv.msg_show = V_Toggle(sv.msg_show);
    // The flag is flipped first, so the text names the new state.
    MN_ShowMessage(sv.msg_show ? "MESSAGES ON" : "MESSAGES OFF", 1);
    S_StartSoundAtVolume(nullptr, menu_game->sounds[MENU_SOUND_ACTIVATE], 127);
}

static SettingColours FovColours(int32_t value)
{
    // 70 and 135 are the ends of the row's clamp range in `display_rows`; if that range changes,
    // these numbers must follow or the end colour is lost.
    return value == 70 || value == 135 ? kMiddleColours : value == 90 ? kOffColours : kOnColours;
}

static SettingColours TopMiddle12(int32_t value)
{
    // 12 is the top of the menu shading row, so the highest setting stands out from the values
    // between.
    return value == 0 ? kOffColours : value == 12 ? kMiddleColours : kOnColours;
}

static SettingColours TopMiddle8(int32_t value)
{
    // The same scheme for the brightness row, whose range ends at 8.
    return value == 0 ? kOffColours : value == 8 ? kMiddleColours : kOnColours;
}

static SettingColours FadeColours(int32_t value)
{
    return value == 0 ? kOffColours : value == 1 ? kOnColours : value == 2 ? kMiddleColours : kExtremeColours;
}

// The stored value is the index into these names, so their order is part of the setting's meaning,
// and a row's high bound must stay at the last index: 3 here, 2 for `local_times`.
static const char *const fades[4] = {"OFF", "SLOW", "NORMAL", "FAST"};
static const char *const local_times[3] = {"OFF", "12-HOUR FORMAT", "24-HOUR FORMAT"};

// An entry's position must equal the index given to SETTING_ITEM in `display_items`. SETTING_NONE
// fills the places of blank lines and of rows with their own handlers (4, 6 to 9 and 11), whose
// values MN_DrawDisplayMenu paints itself. Removing one would shift the later settings onto the
// wrong lines.
const SettingRow display_rows[15] = {
    SETTING_COLOURED(sv.vid_fov, RULE_CLAMP, 70, 135, nullptr, RebuildView, FovColours),
    {&sv.dp_menu_shading, RULE_CLAMP, 0, 12, nullptr, nullptr, "OFF", 0, nullptr, nullptr, TopMiddle12},
    {&sv.dp_level_brightness, RULE_CLAMP, 0, 8, nullptr, nullptr, "OFF", 0, nullptr, nullptr, TopMiddle8},
    SETTING_NONE, SETTING_NONE,
    SETTING(sv.vid_saturation, RULE_CLAMP, 0, 200, nullptr, StoreColourSettings, nullptr),
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_FLIP(sv.msg_text_shadows, setting_on_off),
    SETTING_COLOURED(sv.msg_fade, RULE_WRAP, 0, 3, fades, nullptr, FadeColours),
    SETTING_CHOICES(sv.msg_local_time, RULE_WRAP, 0, 2, local_times),
};

// The blank rows leave room for the headings. Headings on these pages sit at y = 20 + 10 * row:
// blank row 3 gives 50 and blank row 10 gives 120, the two heights used by the drawer. Inserting a
// line therefore means moving the headings, the table indices and the row numbers in the drawer as
// well.
MenuItem display_items[15] = {
    SETTING_ITEM(ITEM_STEP, "FIELD OF VIEW", display_rows, 0),
    SETTING_ITEM(ITEM_STEP, "MENU BACKGROUND SHADING", display_rows, 1),
    SETTING_ITEM(ITEM_STEP, "EXTRA LEVEL BRIGHTNESS", display_rows, 2),
    MENU_EMPTY_ROW,
    {ITEM_STEP, "GAMMA-CORRECTION", MN_GammaItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "SATURATION", display_rows, 5),
    {ITEM_STEP, "CONTRAST", MN_ContrastItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "RED INTENSITY", MN_RedIntensityItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "GREEN INTENSITY", MN_GreenIntensityItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "BLUE INTENSITY", MN_BlueIntensityItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "MESSAGES ENABLED", MN_MessagesEnabledItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_CHOICE, "TEXT CASTS SHADOWS", display_rows, 12),
    SETTING_ITEM(ITEM_STEP, "FADING EFFECT", display_rows, 13),
    SETTING_ITEM(ITEM_CHOICE, "LOCAL TIME", display_rows, 14),
};

// A real value printed with "%3f" into six bytes: its first five characters.
static void DrawReal(int32_t row, float value, SettingColours colours)
{
    char text[48];
    // The 3 is a minimum width, not a precision, so "%3f" still prints six decimals: 1.025 becomes
    // "1.025000". The full text goes into a roomy buffer first and is then cut to "1.025". Values
    // from 0 to 2 print eight characters, so index 5 lies inside the text.
    snprintf(text, sizeof(text), "%3f", double(value));
    text[5] = '\0';
    DrawValue(row, text, colours);
}

void MN_DrawDisplayMenu()
{
    MN_DrawPageTitle("DISPLAY OPTIONS");
    MN_DrawHeading("COLOR SETTINGS", 50);
    MN_DrawHeading("MESSAGES SETTINGS", 120);
    MN_DrawSettingRows(display_rows, 15, settings_palette);
    // From here on the row numbers are written by hand and must match the places in
    // `display_items`.
    DrawValue(4, MN_GammaShortText(sv.vid_gamma), {32, 0});
    DrawNumberValue(5, "%.0f%%", sv.vid_saturation, {32, 33});
    DrawReal(6, sv.vid_contrast, kMiddleColours);
    DrawReal(7, sv.vid_r_intensity, kWarningColours);
    DrawReal(8, sv.vid_g_intensity, kOnColours);
    DrawReal(9, sv.vid_b_intensity, kBlueColours);
    // The colours follow OnIsOff rather than the usual sense: ON is painted with `kOffColours` and
    // OFF with `kMiddleColours`.
    DrawValue(11, sv.msg_show ? "ON" : "OFF", sv.msg_show ? kOffColours : kMiddleColours);
}

/* ---------------------------------------------------------------------------
 * SOUND OPTIONS
 * ------------------------------------------------------------------------- */

// The sound system started again by the configured devices, and the song
// of the moment started anew even when it is the one that played.
static void MN_ItemMusicDevice(int32_t choice)
{
    M_StepMusicDevice(choice);
    // Taken before the shutdown, so that nothing the restart does to `current_song_map` can lose
    // it. The value -1 means no song was noted, and the current map's song is started instead.
    const int32_t song = current_song_map;
    S_Shutdown();
    I_InitSound();
    // The volume is set again between starting the sound system and starting the song, so the song
    // does not begin at whatever level the restart left.
    S_SetMusicVolume(music_volume);
    S_StartSong(song != -1 ? song : gamemap);
}

static void MN_ItemSoundtrack(int32_t choice)
{
    // With neither music file present there is nothing to choose: the handler leaves the setting
    // and the playing song alone, and the page shows "N/A".
    const bool remix = remixMusicPresent != 0, classic = origMusicPresent != 0;
    if (!remix && !classic)
        return;
    int32_t &v = sv.snd_remaster_ost;
    // The two directions walk opposite rings and skip a soundtrack that is not present. With both
    // files, choice 0 goes 0, 2, 1, 0 and choice 1 goes 0, 1, 2, 0. With only the remix both go 0,
    // 1, 0; with only the classic one both go 0, 2, 0.
    if (choice == 0)
        v = v == 0 ? (classic ? 2 : 1) : v == 1 ? 0 : (remix ? 1 : 0);
    else if (choice == 1)
        v = v == 0 ? (remix ? 1 : 2) : v == 1 ? (classic ? 2 : 0) : 0;
    S_StopSong();
    // The setting only takes effect when a song is started, so the song that fits the current game
    // state is begun again. Within a level the sound channels are stopped too.
    switch (gamestate)
    {
    case GS_INTERMISSION: S_StartSongName("hub", 1); break;
    case GS_FINALE: S_StartSongName("hall", 1); break;
    case GS_LEVEL:
        S_StopAllChannels();
        S_StartSong(gamemap);
        break;
    default: S_StartSongName("sarvo", 0); break;
    }
}

static SettingColours StereoColours(int32_t value)
{
    // The value is an index into `sfx_modes`, so nonzero is MONO and gets the warning colours.
    return value ? kWarningColours : kOnColours;
}

static SettingColours OnWarning(int32_t value)
{
    // Used where off is the state to point out: pitch shifting and muting the inactive window.
    return value ? kOnColours : kWarningColours;
}

static SettingColours ChannelColours(int32_t value)
{
    // 2 and 16 are the ends of the row's clamp range; 8 is marked apart from the other values.
    return value == 8 ? kOffColours : value == 2 || value == 16 ? kMiddleColours : kOnColours;
}

static const char *const sfx_modes[2] = {"STEREO", "MONO"};

// The first eight places belong to the volume sliders, their blank lines and the music device, the
// last two to a heading and the soundtrack. MN_DrawSoundPage draws all of these itself; they are
// kept here so that rows 8 to 11 have the same index in both tables.
const SettingRow sound_rows[14] = {
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_NONE,
    SETTING_COLOURED(sv.snd_monosfx, RULE_FLIP, 0, 1, sfx_modes, nullptr, StereoColours),
    SETTING_COLOURED(snd_pitchshift, RULE_FLIP, 0, 1, setting_on_off, nullptr, OnWarning),
    SETTING_COLOURED(sv.snd_channels, RULE_CLAMP, 2, 16, nullptr, nullptr, ChannelColours),
    SETTING_COLOURED(sv.snd_mute_inactive, RULE_FLIP, 0, 1, setting_on_off, nullptr, OnWarning),
    SETTING_NONE, SETTING_NONE,
};

// A slider is drawn on the line below its label, so rows 1 and 4 must stay blank: SFX VOLUME is
// row 0 with its slider on row 1, MUSIC VOLUME is row 3 with its slider on row 4.
MenuItem sound_items[14] = {
    {ITEM_SLIDER, "SFX VOLUME", MN_SfxVolumeItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_SLIDER, "MUSIC VOLUME", MN_MusicVolumeItem, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "MUSIC PLAYBACK", MN_ItemMusicDevice, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_CHOICE, "SOUND EFFECTS MODE", sound_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "PITCH-SHIFTED SOUNDS", sound_rows, 9),
    SETTING_ITEM(ITEM_STEP, "NUMBER OF SFX TO MIX", sound_rows, 10),
    SETTING_ITEM(ITEM_CHOICE, "MUTE INACTIVE WINDOW", sound_rows, 11),
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "PREFFERED SOUNDTRACK", MN_ItemSoundtrack, 0, MENU_NONE, 0},
};

static void DrawVolumeNumber(int32_t value, int32_t y, int32_t row)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    // `row` serves only to fetch the label's glow, while `y` places the number, so the caller has
    // to pass a matching pair: 35 with row 0, 65 with row 3. The glow is held to 0 to 5 before it
    // indexes the alpha table.
    const int16_t glow = current_menu->items[row].glow;
    MN_DrawSmallTextGlow(text, 228, y, kNumberColours.base, kNumberColours.glow,
                         menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow]);
}

void MN_DrawSoundPage()
{
    MN_DrawPageTitle("SOUND OPTIONS");
    MN_DrawHeading("SOUND SYSTEM", 80);
    MN_DrawHeading("REMASTERED MUSIC", 140);
    const Menu *page = current_menu;
    MN_DrawSlider(page, 1, 16, sfx_volume, 0, 0);
    MN_DrawSlider(page, 4, 16, music_volume, 0, 3);
    // The mouse areas start at 30 and 60, the heights of rows 1 and 4, and the limits 0 to 15
    // match the sliders' 16 positions. The volumes are passed by address, so the numbers drawn
    // afterwards already show a change made by the mouse in this same call.
    MN_SliderMouse(70, 30, 134, &sfx_volume, 0, 15);
    MN_SliderMouse(70, 60, 134, &music_volume, 0, 15);
    DrawVolumeNumber(sfx_volume, 35, 0);
    DrawVolumeNumber(music_volume, 65, 3);

    const int32_t d = snd_musicdevice;
    DrawValue(7, M_MusicDeviceText(), d == 0 ? kWarningColours : kOnColours);
    MN_DrawSettingRows(sound_rows, 14, settings_palette);

    // The same presence test as in MN_ItemSoundtrack; the two must agree, or the page would show a
    // choice the handler refuses to step.
    const bool remix = remixMusicPresent != 0, classic = origMusicPresent != 0;
    const int32_t ost = sv.snd_remaster_ost;
    // The stored choice can name a soundtrack whose file is not loaded. It is still shown by name
    // but in the warning colours: with a value of 1 and no remix file, "REMIX" appears in
    // `kWarningColours`. OFF gets the same colours.
    if (!remix && !classic)
        DrawValue(13, "N/A", kOffColours);
    else
        DrawValue(13, ost == 0 ? "OFF" : ost == 1 ? "REMIX" : "ORIGINAL",
                  ost == 1 && remix ? kOnColours : ost == 2 && classic ? kMiddleColours : kWarningColours);

    // The path is tested for null before its first character is read, and an empty path counts as
    // not set. The note depends on both the cursor and the device number, so it shows only while
    // the playback row is selected.
    if (menu_cursor == 7 && d == 5 && (gus_patch_path == nullptr || gus_patch_path[0] == '\0'))
        Footnote("\"GUS[PATCH[PATH\" VARIABLE IS NOT SET", 170, 30);
    if (menu_cursor == 7 && d == 11 && (fsynth_sf_path == nullptr || fsynth_sf_path[0] == '\0'))
        Footnote("\"FSYNTH[SF[PATH\" VARIABLE IS NOT SET", 170, 30);
    if (menu_cursor == 13 && !remix && !classic)
    {
        Footnote("SARVO[MUS[REMIX.WAD FILE NOT LOADED", 170, 26);
        Footnote("SARVO[MUS[ORIG.WAD FILE NOT LOADED", 180, 26);
    }
}

/* ---------------------------------------------------------------------------
 * WIDGETS
 * ------------------------------------------------------------------------- */

static SettingColours AlwaysOn(int32_t)
{
    // For settings where neither choice means off, such as the widgets' placement and the minimap
    // zoom.
    return kOnColours;
}

static const char *const total_times[3] = {"AUTOMAP", "ALWAYS / NO CS", "ALWAYS / CS"};

static void SelectWidgetFont()
{
    // Run as the font row's apply step, so it passes on the value just stored.
    M_SelectWidgetFont(sv.widget_font);
}

// All eleven lines of this page come from the table, so its drawer adds no values by hand. Each
// high bound is the last index of the name list beside it: `total_times` has three names and its
// row wraps from 0 to 2.
const SettingRow widgets_rows[11] = {
    SETTING(sv.widget_font, RULE_FLIP, 0, 1, setting_widget_fonts, SelectWidgetFont, nullptr),
    SETTING_CHOICES(sv.widget_scheme, RULE_WRAP, 0, 4, setting_widget_schemes),
    SETTING_COLOURED(sv.widget_location, RULE_FLIP, 0, 1, setting_widget_places, nullptr, AlwaysOn),
    SETTING_CHOICES(sv.widget_alignment, RULE_WRAP, 0, 2, setting_widget_alignments),
    SETTING_CHOICES(sv.widget_kis, RULE_WRAP, 0, 2, setting_shown_when),
    SETTING_CHOICES(sv.widget_totaltime, RULE_WRAP, 0, 2, total_times),
    SETTING_FLIP(sv.widget_levelname, setting_level_names),
    SETTING_CHOICES(sv.widget_coords, RULE_WRAP, 0, 2, setting_shown_when),
    SETTING_FLIP(sv.widget_speed, setting_on_off),
    SETTING_FLIP(sv.widget_render, setting_on_off),
    SETTING_CHOICES(sv.widget_health, RULE_WRAP, 0, 4, setting_target_health),
};

MenuItem widgets_items[11] = {
    SETTING_ITEM(ITEM_CHOICE, "WIDGETS FONT", widgets_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "COLOR SCHEME", widgets_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "PLACEMENT", widgets_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "ALIGNMENT", widgets_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "TOTAL KILLS", widgets_rows, 4),
    SETTING_ITEM(ITEM_CHOICE, "TOTAL TIME", widgets_rows, 5),
    SETTING_ITEM(ITEM_CHOICE, "LEVEL NAME", widgets_rows, 6),
    SETTING_ITEM(ITEM_CHOICE, "PLAYER COORDS", widgets_rows, 7),
    SETTING_ITEM(ITEM_CHOICE, "PLAYER SPEED", widgets_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "RENDER COUNTERS", widgets_rows, 9),
    SETTING_ITEM(ITEM_CHOICE, "TARGET'S HEALTH", widgets_rows, 10),
};

void MN_DrawWidgetsPage()
{
    MN_DrawPageTitle("WIDGETS");
    MN_DrawSettingRows(widgets_rows, 11, settings_palette);
}

/* ---------------------------------------------------------------------------
 * AUTOMAP
 * ------------------------------------------------------------------------- */

void MN_ChooseAutomapScheme()
{
    // Apply step of both the background style and the overlay rows, since a change to either has
    // the automap choose its colour table again.
    AM_ChooseColorTable();
}

static SettingColours OnIsOff(int32_t value)
{
    // The reverse of the usual sense: a setting that is on gets the off colours, and one that is
    // off gets the middle colours.
    return value ? kOffColours : kMiddleColours;
}

static SettingColours TexturedColours(int32_t value)
{
    // Also used for the internal demos row on the gameplay page, where on therefore takes the off
    // colours.
    return value ? kOffColours : kOnColours;
}

// A disable test returns nonzero when its row has no effect: the overlay's shading depends on the
// overlay being on, and MinimapOff does the same for the minimap's own rows.
static int32_t OverlayOff() { return !sv.automap_overlay; }
static int32_t MinimapOff() { return !sv.automap_mini; }

static SettingColours OverlayShading(int32_t value)
{
    // 12 repeats the top of the row's clamp range.
    return value == 0 ? kWarningColours : value == 12 ? kMiddleColours : kOnColours;
}

static SettingColours MinimapSize(int32_t value)
{
    // The smallest and largest sizes, 1 and 7, are the ends of the row's clamp range.
    return value == 1 || value == 7 ? kMiddleColours : kOnColours;
}

static SettingColours MinimapShading(int32_t value)
{
    // Zero gets the warning colours; 1 and the top value 13 share the middle colours, and 2 to 12
    // the ordinary ones.
    return value == 0 ? kWarningColours : value == 1 || value == 13 ? kMiddleColours : kOnColours;
}

// For a row that needs a disable test and a colour rule together. The values fill SettingRow by
// position, so a change to the order of that type's fields has to be repeated here.
#define DISABLED_COLOURED(variable, rule, low, high, names, disabled, colours) \
    {&(variable), rule, low, high, names, nullptr, nullptr, 0, nullptr, disabled, colours}

// Row 6 switches row 7, and row 10 switches rows 11 to 14, through the disable tests. Row 9 is the
// gap for the heading, at y = 20 + 10 * 9 = 110.
const SettingRow automap_rows[15] = {
    SETTING_COLOURED(sv.automap_smooth, RULE_FLIP, 0, 1, setting_on_off, nullptr, OnIsOff),
    SETTING_CHOICES(sv.automap_thick, RULE_WRAP, 0, 6, setting_thicknesses),
    SETTING_FLIP(sv.automap_square, setting_on_off),
    SETTING_COLOURED(sv.automap_textured_bg, RULE_FLIP, 0, 1, setting_backgrounds, MN_ChooseAutomapScheme,
                     TexturedColours),
    SETTING_COLOURED(sv.automap_scroll_bg, RULE_FLIP, 0, 1, setting_on_off, nullptr, OnIsOff),
    SETTING_FLIP(sv.automap_rotate, setting_on_off),
    SETTING(sv.automap_overlay, RULE_FLIP, 0, 1, setting_on_off, MN_ChooseAutomapScheme, nullptr),
    DISABLED_COLOURED(sv.automap_shading, RULE_CLAMP, 0, 12, nullptr, OverlayOff, OverlayShading),
    SETTING_FLIP(sv.automap_mouse_pan, setting_on_off),
    SETTING_NONE,
    SETTING_FLIP(sv.automap_mini, setting_on_off),
    DISABLED_COLOURED(sv.automap_mini_size, RULE_CLAMP, 1, 7, setting_minimap_sizes, MinimapOff, MinimapSize),
    SETTING(sv.automap_mini_thick, RULE_WRAP, 0, 6, setting_thicknesses, nullptr, MinimapOff),
    DISABLED_COLOURED(sv.automap_mini_shading, RULE_CLAMP, 0, 13, nullptr, MinimapOff, MinimapShading),
    DISABLED_COLOURED(sv.automap_mini_zoom, RULE_FLIP, 0, 1, setting_minimap_zooms, MinimapOff, AlwaysOn),
};

MenuItem automap_items[15] = {
    SETTING_ITEM(ITEM_CHOICE, "LINE SMOOTHING", automap_rows, 0),
    SETTING_ITEM(ITEM_STEP, "LINE THICKNESS", automap_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "SQUARE ASPECT RATIO", automap_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "BACKGROUND STYLE", automap_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "SCROLL BACKGROUND", automap_rows, 4),
    SETTING_ITEM(ITEM_CHOICE, "ROTATE MODE", automap_rows, 5),
    SETTING_ITEM(ITEM_CHOICE, "OVERLAY MODE", automap_rows, 6),
    SETTING_ITEM(ITEM_STEP, "OVERLAY SHADING LEVEL", automap_rows, 7),
    SETTING_ITEM(ITEM_CHOICE, "MOUSE PANNING MODE", automap_rows, 8),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHOW MINIMAP", automap_rows, 10),
    SETTING_ITEM(ITEM_STEP, "MINIMAP SIZE", automap_rows, 11),
    SETTING_ITEM(ITEM_STEP, "LINE THICKNESS", automap_rows, 12),
    SETTING_ITEM(ITEM_STEP, "SHADING LEVEL", automap_rows, 13),
    SETTING_ITEM(ITEM_STEP, "ZOOM LEVEL", automap_rows, 14),
};

void MN_DrawAutomapPage()
{
    MN_DrawPageTitle("AUTOMAP");
    MN_DrawHeading("MINIMAP", 110);
    MN_DrawSettingRows(automap_rows, 15, settings_palette);
}

/* ---------------------------------------------------------------------------
 * VISUAL and STATUS BAR
 * ------------------------------------------------------------------------- */

static void RecomputeTint()
{
    // Runs after the flip, so the new mode decides which routine refreshes the screen tint.
    // Without this the tint of the former mode could stay until something else updated it.
    if (sv.vis_smooth_palette)
        SB_UpdatePalette(1);
    else
        SB_PaletteFlash(1);
}

static void RequestStatusBarRedraw()
{
    // Changing the armor value's form alters what the bar shows without any change in the player's
    // state, so the redraw has to be asked for.
    ST_RequestFullRedraw();
}

static const char *const indications[4] = {"STATIC", "HEALTH", "TARGET HIGHLIGHT", "TGT HIGHLIGHT+HEALTH"};

// Entry 8 stands for the crosshair heading, 11 for a blank line and 12 for the page switch. They
// hold no setting but keep the indices equal to those in `visual_items`.
const SettingRow visual_rows[13] = {
    SETTING_FLIP(sv.vis_brightmaps, setting_on_off),
    SETTING_CHOICES(sv.vis_translucency, RULE_WRAP, 0, 2, setting_translucencies),
    SETTING_FLIP(sv.vis_sprite_light, setting_sprite_lighting),
    SETTING_FLIP(sv.vis_sprite_shadows, setting_on_off),
    SETTING(sv.vis_smooth_palette, RULE_FLIP, 0, 1, setting_palette_fades, RecomputeTint, nullptr),
    SETTING_FLIP(sv.vis_swirling_liquids, setting_liquids),
    SETTING_CHOICES(sv.vis_linear_sky, RULE_WRAP, 0, 2, setting_sky_modes),
    SETTING_FLIP(sv.vis_flip_corpses, setting_on_off),
    SETTING_NONE,
    SETTING_CHOICES(sv.xhair_draw, RULE_WRAP, 0, 7, setting_crosshair_shapes),
    SETTING_CHOICES(sv.xhair_color, RULE_WRAP, 0, 3, indications),
    SETTING_NONE,
    SETTING_NONE,
};

// The last line has an empty label because MN_DrawPageFooter paints it, at y = 20 + 10 * 12 = 140,
// along with the page number. Its handler is the same one on the three feature pages.
MenuItem visual_items[13] = {
    SETTING_ITEM(ITEM_STEP, "BRIGHTMAPS", visual_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "EXTRA TRANSLUCENCY", visual_rows, 1),
    SETTING_ITEM(ITEM_STEP, "SPRITE LIGHTING", visual_rows, 2),
    SETTING_ITEM(ITEM_STEP, "SPRITE SHADOWS", visual_rows, 3),
    SETTING_ITEM(ITEM_STEP, "PALETTE FADING EFFECT", visual_rows, 4),
    SETTING_ITEM(ITEM_STEP, "LIQUIDS ANIMATION", visual_rows, 5),
    SETTING_ITEM(ITEM_STEP, "SKY DRAWING MODE", visual_rows, 6),
    SETTING_ITEM(ITEM_STEP, "RANDOMLY MIRRORED CORPSES", visual_rows, 7),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHAPE", visual_rows, 9),
    SETTING_ITEM(ITEM_CHOICE, "INDICATION", visual_rows, 10),
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemFeaturesPages, 0, MENU_NONE, 0},
};

void MN_DrawVisualPage()
{
    // Written on every draw, so this shared variable follows whichever of the three feature pages
    // was shown last.
    featuresPage = MENU_VISUAL;
    MN_DrawPageTitle("VISUAL");
    MN_DrawHeading("CROSSHAIR", 100);
    MN_DrawSettingRows(visual_rows, 13, settings_palette);
    MN_DrawPageFooter(current_menu->x, 140, 12, "1/3");
}

static const char *const weapon_widgets[3] = {"OFF", "SOLID", "TRANSLUCENT"};
static const char *const armor_icons[2] = {"CLASS-BASED", "GENERIC"};
static const char *const armor_values[2] = {"CLASS", "PERCENT"};
// Six names for the values 0 to 5; the row's wrap range must grow with this list.
static const char *const alignments[6] = {"ORIGINAL", "BOBBING", "CENTERED", "IMPROVED", "IMPROVED BOBBING",
                                          "IMPROVED CENTERED"};

// Row 0 is empty because the layout has its own handler and is drawn by the page. The armor value
// is the one row here with an apply step.
const SettingRow status_bar_rows[13] = {
    SETTING_NONE,
    SETTING_FLIP(sv.st_colored_stbar, setting_on_off),
    SETTING_CHOICES(sv.st_weapon_widget, RULE_WRAP, 0, 2, weapon_widgets),
    SETTING_FLIP(sv.st_armor_icon, armor_icons),
    SETTING(sv.st_armor_value, RULE_FLIP, 0, 1, armor_values, RequestStatusBarRedraw, nullptr),
    SETTING_NONE,
    SETTING_FLIP(sv.aud_z_axis_sfx, setting_attenuations),
    SETTING_NONE,
    SETTING_FLIP(sv.phys_torque, setting_on_off),
    SETTING_CHOICES(sv.phys_weapon_alignment, RULE_WRAP, 0, 5, alignments),
    SETTING_FLIP(sv.phys_breathing, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
};

static void MN_FullscreenLayoutItem(int32_t)
{
    // The direction is ignored, since with two states either step leads to the other.
    sv.st_fullscreen_layout = V_Toggle(sv.st_fullscreen_layout);
}

MenuItem status_bar_items[13] = {
    {ITEM_STEP, "FULL SCREEN LAYOUT", MN_FullscreenLayoutItem, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "COLORED ELEMENTS", status_bar_rows, 1),
    SETTING_ITEM(ITEM_CHOICE, "4TH WEAPON WIDGET", status_bar_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "ARMOR ICON", status_bar_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "ARMOR VALUE", status_bar_rows, 4),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "SFX ATTENUATION AXISES", status_bar_rows, 6),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "CORPSES SLIDING FROM LEDGES", status_bar_rows, 8),
    SETTING_ITEM(ITEM_CHOICE, "WEAPON BOBBING", status_bar_rows, 9),
    SETTING_ITEM(ITEM_STEP, "IMITATE PLAYER'S BREATHING", status_bar_rows, 10),
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemFeaturesPages, 0, MENU_NONE, 0},
};

void MN_DrawStatusBarPage()
{
    featuresPage = MENU_STATUS_BAR;
    MN_DrawPageTitle("STATUS BAR");
    MN_DrawHeading("AUDIBLE", 70);
    MN_DrawHeading("PHYSICAL", 90);
    MN_DrawSettingRows(status_bar_rows, 13, settings_palette);
    // The value is read again after the table rows are drawn, because row 0 is SETTING_NONE there
    // and would otherwise show nothing.
    const bool remaster = sv.st_fullscreen_layout == 1;
    DrawValue(0, remaster ? "REMASTER" : "ORIGINAL", remaster ? kOnColours : kOffColours);
    MN_DrawPageFooter(current_menu->x, 140, 12, "2/3");
}

/* ---------------------------------------------------------------------------
 * GAMEPLAY
 * ------------------------------------------------------------------------- */

static void PreselectClass()
{
    // `lastItem` is the line a menu puts its cursor on, so the class menu starts at the default.
    // This relies on that menu listing the classes in the order of `classes`: 0, 1, 2.
    menu_pages[MENU_CLASS].lastItem = sv.gp_default_class;
}

static void PreselectSkill()
{
    // The same for the skill menu, whose lines must follow the order of `skills`, 0 to 4.
    menu_pages[MENU_SKILL].lastItem = sv.gp_default_skill;
}

static void FlipView()
{
    // Mirroring has no rebuild of its own; setting up the view again puts the flipped state into
    // effect.
    R_ApplyViewSize();
}

static SettingColours ClassColours(int32_t value)
{
    return value == 0 ? kOnColours : value == 1 ? kBlueColours : kWarningColours;
}

static SettingColours SkillColours(int32_t value)
{
    // One entry per skill, in the order of `skills`. The range test below guards the lookup, and a
    // value outside 0 to 4 gets the off colours.
    static const SettingColours colours[5] = {{18, 19}, {16, 17}, kOnColours, kMiddleColours, kExtremeColours};
    return value >= 0 && value < 5 ? colours[value] : kOffColours;
}

static SettingColours TimerDirection(int32_t)
{
    // The row's own value is ignored: the direction matters only while a timer is shown, so its
    // colour follows `demo_timer`.
    return sv.demo_timer ? kOnColours : kOffColours;
}

static const char *const classes[3] = {"FIGHTER", "CLERIC", "MAGE"};
static const char *const skills[5] = {"EASIEST", "EASY", "NORMAL", "HARD", "HARDEST"};

// Row 10 serves only to show its value, as the menu line for the strafe switch calls its own
// handler rather than the shared stepping. The class and skill rows push each change into the
// matching menu's cursor through their apply steps.
const SettingRow gameplay_rows[13] = {
    SETTING_COLOURED(sv.gp_default_class, RULE_WRAP, 0, 2, classes, PreselectClass, ClassColours),
    SETTING_COLOURED(sv.gp_default_skill, RULE_WRAP, 0, 4, skills, PreselectSkill, SkillColours),
    SETTING(sv.gp_flip_levels, RULE_FLIP, 0, 1, setting_on_off, FlipView, nullptr),
    SETTING_CHOICES(sv.gp_death_use_action, RULE_WRAP, 0, 2, setting_death_actions),
    SETTING_NONE,
    SETTING_CHOICES(sv.demo_timer, RULE_WRAP, 0, 3, setting_demo_timers),
    SETTING_COLOURED(sv.demo_timerdir, RULE_FLIP, 0, 1, setting_timer_directions, nullptr, TimerDirection),
    SETTING_FLIP(sv.demo_bar, setting_on_off),
    SETTING_COLOURED(sv.demo_internal, RULE_FLIP, 0, 1, setting_on_off, nullptr, TexturedColours),
    SETTING_NONE,
    SETTING_FLIP(sv.compat_auto_sr50, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
};

// Blank rows 4 and 9 carry the headings at y = 60 and 110; the last line is painted by the page
// footer.
MenuItem gameplay_items[13] = {
    SETTING_ITEM(ITEM_CHOICE, "DEFAULT PLAYER CLASS", gameplay_rows, 0),
    SETTING_ITEM(ITEM_CHOICE, "DEFAULT SKILL LEVEL", gameplay_rows, 1),
    SETTING_ITEM(ITEM_STEP, "FLIP LEVELS HORIZONTALLY", gameplay_rows, 2),
    SETTING_ITEM(ITEM_CHOICE, "ON DEATH ACTION", gameplay_rows, 3),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "SHOW DEMO TIMER", gameplay_rows, 5),
    SETTING_ITEM(ITEM_STEP, "TIMER DIRECTION", gameplay_rows, 6),
    SETTING_ITEM(ITEM_STEP, "SHOW PROGRESS BAR", gameplay_rows, 7),
    SETTING_ITEM(ITEM_STEP, "PLAY INTERNAL DEMOS", gameplay_rows, 8),
    MENU_EMPTY_ROW,
    {ITEM_STEP, "AUTOMATIC STRAFE 50", M_ItemAutomaticStrafe50, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemFeaturesPages, 0, MENU_NONE, 0},
};

void MN_DrawGameplayPage()
{
    featuresPage = MENU_GAMEPLAY;
    MN_DrawPageTitle("GAMEPLAY");
    MN_DrawHeading("DEMOS", 60);
    MN_DrawHeading("COMPATIBILITY-BREAKING", 110);
    MN_DrawSettingRows(gameplay_rows, 13, settings_palette);
    MN_DrawPageFooter(current_menu->x, 140, 12, "3/3");
}

/* ---------------------------------------------------------------------------
 * ACCESSIBILITY and REWIND
 * ------------------------------------------------------------------------- */

static void ApplyPalette()
{
    // The flash setting takes effect at once by applying the current palette index again.
    I_ApplyPalette(sb_palette);
}

static void StoreColourFilter()
{
    // The same deferred rebuild as StoreColourSettings, but without moving `shade_resume_time`.
    frame_callback = MN_ApplyColorSettings;
}

static SettingColours FlashColours(int32_t value)
{
    return value == 0 ? kOffColours : value == 1 ? kMiddleColours : value == 2 ? kExtremeColours : kWarningColours;
}

static SettingColours BobColours(int32_t value)
{
    // The setting runs from 0 to 20, so 20 is the full amount and gets the off colours, while 0,
    // shown as OFF, gets the warning colours.
    return value == 20 ? kOffColours : value == 0 ? kWarningColours : kMiddleColours;
}

static SettingColours AutoloadColours(int32_t value)
{
    return value == 0 ? kOffColours : value == 1 ? kMiddleColours : kOnColours;
}

static SettingColours HighlightColours(int32_t value)
{
    return value == 0 ? kOffColours : value == 1 ? kOnColours : kMiddleColours;
}

// The index is the stored filter number, and `filter_notes` in MN_DrawAccessibilityPage follows
// the same order; a filter added here needs a note there and a higher bound in its row.
static const char *const filters[9] = {"NONE",        "PROTANOPIA",    "PROTANOMALY",   "DEUTERANOPIA", "DEUTERANOMALY",
                                       "TRITANOPIA",  "TRITANOMALY",   "ACHROMATOPSIA", "ACHROMATOMALY"};

// Twenty steps of 5 percent: a stored 20 stands for 100%, a stored 7 for 35%, and 0 is shown as
// "OFF".
#define PERCENT(variable) {&(variable), RULE_CLAMP, 0, 20, nullptr, nullptr, "OFF", 5, "%", nullptr, BobColours}

// The two organize rows carry RULE_NONE because the table only displays them; their menu lines
// call handlers of their own. These two are plain globals and not part of `sv`.
const SettingRow accessibility_rows[15] = {
    SETTING_COLOURED(sv.a11y_pal_flash, RULE_WRAP, 0, 3, setting_palette_flashes, ApplyPalette, FlashColours),
    PERCENT(sv.a11y_move_bob),
    PERCENT(sv.a11y_weapon_bob),
    PERCENT(sv.a11y_quake_intensity),
    SETTING(sv.a11y_colorblind, RULE_WRAP, 0, 8, filters, StoreColourFilter, nullptr),
    SETTING_NONE,
    SETTING_COLOURED(sv.autoload_wad, RULE_WRAP, 0, 2, setting_autoloads, nullptr, AutoloadColours),
    SETTING(organize_savefiles, RULE_NONE, 0, 1, setting_on_off, nullptr, nullptr),
    SETTING(organize_screenshots, RULE_NONE, 0, 1, setting_on_off, nullptr, nullptr),
    SETTING_NONE,
    SETTING_COLOURED(sv.menu_highlight, RULE_WRAP, 0, 2, setting_highlights, nullptr, HighlightColours),
    SETTING_FLIP(sv.menu_esc_key, setting_esc_keys),
    SETTING_FLIP(sv.menu_cap_fps, setting_on_off),
    SETTING_NONE,
    SETTING_NONE,
};
#undef PERCENT

MenuItem accessibility_items[15] = {
    SETTING_ITEM(ITEM_CHOICE, "PALETTE FLASH EFFECTS", accessibility_rows, 0),
    SETTING_ITEM(ITEM_STEP, "MOVEMENT BOBBING", accessibility_rows, 1),
    SETTING_ITEM(ITEM_STEP, "WEAPON BOBBING", accessibility_rows, 2),
    SETTING_ITEM(ITEM_STEP, "QUAKE INTENSITY", accessibility_rows, 3),
    SETTING_ITEM(ITEM_CHOICE, "COLORBLIND FILTER", accessibility_rows, 4),
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "AUTOLOAD WAD FILES", accessibility_rows, 6),
    {ITEM_CHOICE, "ORGANIZE SAVE FILES", M_ItemOrganizeSaveFiles, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "ORGANIZE SCREENSHOTS", M_ItemOrganizeScreenshots, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_CHOICE, "HIGHLIGHTING EFFECT", accessibility_rows, 10),
    SETTING_ITEM(ITEM_STEP, "ESC KEY BEHAVIOUR", accessibility_rows, 11),
    SETTING_ITEM(ITEM_STEP, "CAP FRAMERATE IN THE MENU", accessibility_rows, 12),
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemMiscPages, 0, MENU_NONE, 0},
};

static void FolderNotes(const char *what, int32_t on)
{
    // The longest line is "SCREENSHOTS GO TO A FOLDER NAMED AFTER" with 38 characters, so 48 bytes
    // are enough for both callers. The finished line, not the format, is what Footnote looks up
    // for a patch.
    char line[48];
    if (on)
    {
        snprintf(line, sizeof(line), "%s GO TO A FOLDER NAMED AFTER", what);
        Footnote(line, 150, 34);
        Footnote("THE WAD THE MAPS LOAD FROM", 160, 34);
    }
    else
    {
        snprintf(line, sizeof(line), "%s SHARE ONE FOLDER", what);
        Footnote(line, 150, 34);
        snprintf(line, sizeof(line), "TURN ON TO SORT %s BY WAD", what);
        Footnote(line, 160, 34);
    }
}

void MN_DrawAccessibilityPage()
{
    miscPage = MENU_ACCESSIBILITY;
    MN_DrawPageTitle("ACCESSIBILITY");
    MN_DrawHeading("FILES AND FOLDERS", 70);
    MN_DrawHeading("MENU SETTINGS", 110);
    MN_DrawSettingRows(accessibility_rows, 15, settings_palette);
    // Entry 0 is never shown, since the test below starts at 1; it only keeps the notes level with
    // `filters`.
    static const char *const filter_notes[9] = {"",           "RED-BLIND", "RED-WEAK",     "GREEN-BLIND",
                                                "GREEN-WEAK", "BLUE-BLIND", "BLUE-WEAK", "MONOCHROMACY",
                                                "BLUE CONE MONOCHROMACY"};
    // The page switch sits at y 160, the same height as the second line of a note. Rows 6 to 8 use
    // that line and so drop the footer, while a filter's note stays on 150 and leaves it in place.
    bool footer = true;
    // The range test keeps a stored value outside 1 to 8 from indexing past the notes.
    if (menu_cursor == 4 && sv.a11y_colorblind >= 1 && sv.a11y_colorblind <= 8)
        Footnote(filter_notes[sv.a11y_colorblind], 150, 34);
    else if (menu_cursor == 6)
    {
        footer = false;
        if (sv.autoload_wad == 0)
            Footnote("AUTOLOAD IS DISABLED", 150, 34);
        else
        {
            Footnote("AUTOLOAD AND FOLDER CREATION", 150, 34);
            Footnote(sv.autoload_wad == 1 ? "ONLY ALLOWED FOR IWAD FILES" : "ALLOWED FOR BOTH IWAD AND PWAD FILES",
                     160, 34);
        }
    }
    else if (menu_cursor == 7 || menu_cursor == 8)
    {
        footer = false;
        // The cursor picks both the wording and the switch, so the note describes the highlighted
        // row's current state.
        FolderNotes(menu_cursor == 7 ? "SAVE FILES" : "SCREENSHOTS",
                    menu_cursor == 7 ? organize_savefiles : organize_screenshots);
    }
    if (footer)
        MN_DrawPageFooter(current_menu->x, 160, 14, "1/2");
}

static void MN_ItemScreenshotLevel(int32_t choice)
{
    // One menu line serves two settings. The format chooses which variable is changed and its
    // range, 0 to 10 for PNG and 1 to 100 for JPEG, so switching formats keeps the other one's
    // level.
    int32_t *level = V_ScreenshotFormatIsPng() ? &sv.screenshots_png_compression : &sv.screenshots_jpg_quality;
    const int32_t low = V_ScreenshotFormatIsPng() ? 0 : 1, high = V_ScreenshotFormatIsPng() ? 10 : 100;
    // Compared with the old level before it is stored, so the sound marks a real change. This row
    // wraps instead of stopping: a step past one end arrives at the other.
    const int32_t value = V_StepWrap(*level, choice, low, high);
    if (value != *level && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    *level = value;
}

static SettingColours RewindColours(int32_t value, int32_t top)
{
    // While rewinding is off the interval, depth and timeout have no effect, and their colour says
    // so whatever the values are.
    if (!sv.rewind_enable)
        return kOffColours;
    return value == top ? kMiddleColours : kOnColours;
}

static const char *const launcher_rows[2] = {"OFF", "ON"};

// The small lambdas fix each row's top value, because a colour rule receives nothing but the
// setting: 600 for interval and depth, 25 for the timeout. They capture nothing and so still fit a
// plain function pointer. A timeout of 0 is shown as "NO LIMIT". Row 0 has RULE_NONE as its menu
// line steps it through its own handler.
const SettingRow rewind_rows[15] = {
    SETTING(sv.rewind_enable, RULE_NONE, 0, 1, setting_on_off, nullptr, nullptr),
    SETTING_COLOURED(sv.rewind_interval, RULE_WRAP, 1, 600, nullptr, nullptr,
                     [](int32_t value) { return RewindColours(value, 600); }),
    SETTING_COLOURED(sv.rewind_depth, RULE_WRAP, 10, 600, nullptr, nullptr,
                     [](int32_t value) { return RewindColours(value, 600); }),
    {&sv.rewind_timeout, RULE_WRAP, 0, 25, nullptr, nullptr, "NO LIMIT", 0, nullptr, nullptr,
     [](int32_t value) { return RewindColours(value, 25); }},
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
    SETTING_FLIP(sv.show_startup_launcher, launcher_rows),
    SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE, SETTING_NONE,
};

MenuItem rewind_items[15] = {
    {ITEM_STEP, "ENABLE REWIND", M_ItemEnableRewind, 0, MENU_NONE, 0},
    SETTING_ITEM(ITEM_STEP, "REWIND INTERWAL (S)", rewind_rows, 1),
    SETTING_ITEM(ITEM_STEP, "REWIND DEPTH (KEY FRAMES)", rewind_rows, 2),
    SETTING_ITEM(ITEM_STEP, "FULL KEY FRAME TIMEOUT (MS)", rewind_rows, 3),
    MENU_EMPTY_ROW,
    {ITEM_STEP, "SCREENSHOT FORMAT", M_ItemScreenshotFormat, 0, MENU_NONE, 0},
    {ITEM_STEP, "", MN_ItemScreenshotLevel, 0, MENU_NONE, 0},
    MENU_EMPTY_ROW,
    SETTING_ITEM(ITEM_STEP, "SHOW LAUNCHER AT STARTUP", rewind_rows, 8),
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    MENU_EMPTY_ROW,
    {ITEM_CHOICE, "", MN_ItemMiscPages, 0, MENU_NONE, 0},
};

void MN_DrawRewindPage()
{
    // The counterpart of `featuresPage` for the two miscellaneous pages, written on every draw.
    miscPage = MENU_REWIND;
    MN_DrawPageTitle("REWIND");
    MN_DrawHeading("SCREENSHOTS", 60);
    MN_DrawHeading("LAUNCHER", 90);
    MN_DrawSettingRows(rewind_rows, 15, settings_palette);
    const bool png = V_ScreenshotFormatIsPng() != 0;
    DrawValue(5, png ? "PNG" : "JPEG", kOnColours);
    // The label is painted by hand, so its highlight must be too: the row's glow is held to 0 to 5
    // and picks the alpha. The height 80 is that of row 6, 20 + 10 * 6.
    const int32_t glow = current_menu->items[6].glow;
    MN_DrawSmallTextGlow(DEH_LookupString(png ? "COMPRESSION LEVEL" : "QUALITY LEVEL"), 38, 80, 6, 3,
                         menu_glow_alpha[glow < 0 ? 0 : glow > 5 ? 5 : glow]);
    // Reads the same variable that MN_ItemScreenshotLevel steps for this format; the integer
    // becomes a double to suit the "%.0f" format.
    DrawNumberValue(6, "%.0f", png ? sv.screenshots_png_compression : sv.screenshots_jpg_quality, kOnColours);
    if (menu_cursor == 5)
    {
        Footnote("\"PNG\" PROVIDES LOSSLESS QUALITY,", 110, 34);
        Footnote("\"JPEG\" OFFERS FASTER SAVING", 120, 34);
    }
    else if (menu_cursor == 6)
    {
        // The advice follows the format because the number means opposite things: a higher PNG
        // level shrinks the file, a higher JPEG level enlarges it.
        Footnote(png ? "HIGHER = SLOWER SAVE, SMALLER FILE" : "HIGHER = BETTER QUALITY, LARGER FILE", 110, 34);
        Footnote(png ? "LOWER = FASTER SAVE, LARGER FILE" : "LOWER = WORSE QUALITY, SMALLER FILE", 120, 34);
        Footnote(png ? "DEFAULT LEVEL IS 6" : "DEFAULT LEVEL IS 90", 130, 34);
    }
    // The footer stands on row 14 at y 160. The notes end at 130, so it never has to give way as
    // it does on the accessibility page.
    MN_DrawPageFooter(current_menu->x, 160, 12 + 2, "2/2");
}
