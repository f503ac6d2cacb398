// The game's own classic pages: main, episode and skill, the game page,
// volume, files and the settings root, with their item routines.
// Unlike the third game's classic pages: an episode page and a level-select
// row on the settings root.
#include <cstdio>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/input.h"
#include "config/game_variables.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "sound/sound.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_requests.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/reset_settings.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// The sound control's curve for the effects volume (sound_control.h).
void S_LoadSoundCurve();

// Holds the row tables of the classic menu pages together with their drawers and item routines. A
// row names either a page to open or a routine that receives the row's option number. Starting a
// game runs through three pages: the main page leads to the episode page, whose routine stores the
// pick in chosen_episode, and the skill page then requests the game with both values. The volume
// and size routines write shared settings and pass the new value on at once, while the drawers
// read the same settings again at the next draw.
int32_t chosen_episode = 1;

// The 1 on NEW GAME is the refusal kind that MN_FileItemGuard hands to MN_CheckNetGame, so in a
// net game the player is told that no new game can start.
MenuItem main_items[5] = {
    {ITEM_SUBMENU, "NEW GAME", MN_FileItemGuard, 1, MENU_EPISODE, 0},
    {ITEM_SUBMENU, "OPTIONS", nullptr, 0, MENU_OPTIONS, 0},
    {ITEM_SUBMENU, "GAME FILES", nullptr, 0, MENU_FILES, 0},
    {ITEM_ACTION, "INFO", MN_InfoItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "QUIT GAME", MN_QuitGameItem, 0, MENU_NONE, 0},
};

// The option is the episode number itself, counted from 1, and goes unchanged into chosen_episode.
MenuItem episode_items[5] = {
    {ITEM_ACTION, "CITY OF THE DAMNED", MN_EpisodeItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, "HELL'S MAW", MN_EpisodeItem, 2, MENU_NONE, 0},
    {ITEM_ACTION, "THE DOME OF D'SPARIL", MN_EpisodeItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, "THE OSSUARY", MN_EpisodeItem, 4, MENU_NONE, 0},
    {ITEM_ACTION, "THE STAGNANT DEMESNE", MN_EpisodeItem, 5, MENU_NONE, 0},
};

// Options run from 0 to 4 in row order, so a skill number is also its row index. ApplyDefaultSkill
// relies on this when it stores the default skill as the page's last row.
MenuItem skill_items[5] = {
    {ITEM_ACTION, "THOU NEEDETH A WET-NURSE", MN_SkillItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "YELLOWBELLIES-R-US", MN_SkillItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, "BRINGEST THEM ONETH", MN_SkillItem, 2, MENU_NONE, 0},
    {ITEM_ACTION, "THOU ART A SMITE-MEISTER", MN_SkillItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, "BLACK PLAGUE POSSESSES THEE", MN_SkillItem, 4, MENU_NONE, 0},
};

MenuItem game_items[4] = {
    {ITEM_ACTION, "END GAME", MN_EndGameItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "MOUSE SENSITIVITY", MN_MouseSensitivityItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SUBMENU, "MORE...", nullptr, 0, MENU_VOLUME, 0},
};

// An empty row follows each slider row, and the drawer puts the sliders at 1, 3 and 5. DrawNumber
// is given 0, 2 and 4, the rows that can be selected and so carry the glow.
MenuItem volume_items[6] = {
    {ITEM_SLIDER, "SFX VOLUME", MN_SfxVolumeItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "MUSIC VOLUME", MN_MusicVolumeItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "SCREEN SIZE", MN_ScreenSizeItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
};

// The 2 on LOAD GAME selects the netplay refusal for loading. SAVE GAME has no target page because
// its routine first checks that a game is being played.
MenuItem files_items[2] = {
    {ITEM_SUBMENU, "LOAD GAME", MN_FileItemGuard, 2, MENU_LOAD, 0},
    {ITEM_ACTION, "SAVE GAME", MN_SaveGameItem, 0, MENU_NONE, 0},
};

MenuItem options_items[11] = {
    {ITEM_SUBMENU, "VIDEO OPTIONS", nullptr, 0, MENU_VIDEO1, 0},
    {ITEM_SUBMENU, "DISPLAY OPTIONS", nullptr, 0, MENU_DISPLAY, 0},
    {ITEM_SUBMENU, "SOUND OPTIONS", nullptr, 0, MENU_SOUND, 0},
    {ITEM_SUBMENU, "CONTROL SETTINGS", nullptr, 0, MENU_CONTROLS, 0},
    {ITEM_SUBMENU, "WIDGETS SETTINGS", nullptr, 0, MENU_WIDGETS, 0},
    {ITEM_SUBMENU, "AUTOMAP SETTINGS", nullptr, 0, MENU_AUTOMAP, 0},
    {ITEM_ACTION, "GAMEPLAY FEATURES", MN_GameplayFeaturesItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "MISC FEATURES", MN_MiscFeaturesItem, 0, MENU_NONE, 0},
    {ITEM_SUBMENU, "LEVEL SELECT", nullptr, 0, MENU_LEVELSELECT1, 0},
    {ITEM_ACTION, "END GAME", MN_EndGameItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "RESET SETTINGS", MN_ResetSettingsItem, 0, MENU_NONE, 0},
};

/* ---------------------------------------------------------------------------
 * Drawers
 * ------------------------------------------------------------------------- */

void MN_DrawMainMenu()
{
    V_DrawPatchTextShadow(88, 0, MN_Picture("M_VLMR"));
    // A negative skull_base means the lump has not been looked up yet, so the search by name is
    // done once and the number kept.
    if (skull_base < 0)
        skull_base = W_GetNumForName(DEH_LookupString("M_SKL00"));
    // A picture stays for three counts of menu_time, and 18 of them make a round. At menu_time 60,
    // 60 / 3 = 20 and 20 % 18 = 2.
    const int32_t f = (menu_time / 3) % 18;
    // The left skull runs through the pictures backwards while the right one runs forwards. With f
    // = 2 they show pictures 15 and 2, and both indices stay within 0 to 17.
    V_DrawPatch(40, 10, V_CachePatchNum(skull_base + 17 - f, PU_CACHE));
    V_DrawPatch(232, 10, V_CachePatchNum(skull_base + f, PU_CACHE));
}

void MN_DrawSettingsMenu()
{
    MN_DrawSmallTextCentred(DEH_LookupString("OPTIONS"), 10, 23);
}

void MN_DrawFilesMenu()
{
    // Showing this page forgets both quick slots, so the next quick save or quick load opens its
    // page and asks for a slot again.
    quick_save_state = 0;
    quick_load_state = 0;
}

void MN_DrawGameMenu()
{
    MN_DrawBigText(DEH_LookupString(system_variables.msg_show ? "ON" : "OFF"), 196, 50);
    MN_DrawSlider(current_menu, 3, 10, mouse_sensitivity, 1, 1);
}

// The item is an index into volume_items and supplies the glow, so the number brightens and fades
// with its row. With dim_at_zero set, a value of 0 takes the darker colour pair.
static void DrawNumber(int32_t value, int32_t x, int32_t y, int32_t item, bool dim_at_zero)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    const bool bright = !dim_at_zero || value > 0;
    MN_DrawSmallTextGlow(text, x, y, bright ? 32 : 8, bright ? 33 : 5, menu_glow_alpha[volume_items[item].glow]);
}

void MN_DrawVolumeMenu()
{
    const Menu *menu = current_menu;
    MN_DrawSlider(menu, 1, 16, sfx_volume, 1, 0);
    MN_DrawSlider(menu, 3, 16, music_volume, 1, 2);
    // The size runs from 3 to 13, so subtracting 3 gives slider positions 0 to 10, which fit its
    // 11 steps.
    MN_DrawSlider(menu, 5, 11, system_variables.dp_screen_size - 3, 1, 4);
    // The limits passed here repeat those of the item routines, 0 to 15 for the volumes and 3 to
    // 13 for the screen size. Change them together, or mouse and keys will reach different values.
    MN_SliderMouse(94, 40, 132, &sfx_volume, 0, 15);
    MN_SliderMouse(94, 80, 132, &music_volume, 0, 15);
    MN_SliderMouse(94, 120, 92, &system_variables.dp_screen_size, 3, 13);
    DrawNumber(sfx_volume, 252, 45, 0, true);
    DrawNumber(music_volume, 252, 85, 2, true);
    DrawNumber(system_variables.dp_screen_size, 212, 125, 4, false);
}

/* ---------------------------------------------------------------------------
 * Item routines
 * ------------------------------------------------------------------------- */

void MN_InfoItem(int32_t)
{
    info_page = 1;
    MN_StartSound(sfx_dorcls);
    MN_PauseGame();
}

// The pause the box's No gives back: the game's own when the menu was
// open (it paused the game), else the pause now.
static void RememberPause()
{
    if (!MenuActive)
        saved_pause = paused;
}

void MN_EndGameItem(int32_t)
{
    // Neither a net game nor a demo can be ended from here, and the row then does nothing.
    if (net_game || demo_playback)
        return;
    // The old pause state must be remembered before paused is set, or answering No would give back
    // the box's own pause.
    RememberPause();
    paused = 1;
    MN_RaiseMessage(2);
}

void MN_EpisodeItem(int32_t episode)
{
    chosen_episode = episode;
    MN_SetNextMenu(MENU_SKILL);
}

void MN_SkillItem(int32_t skill)
{
    // The skill is the row's option, and the episode comes from the page before. If no episode was
    // picked, chosen_episode still has its starting value 1.
    G_RequestNewGame(skill, chosen_episode, 1);
    MN_DeactivateMenu();
}

// A value stepped by one within its range; "keyup" when it changed, unless
// the menu's own "switch" sounds for the selected row.
static void StepInt(int32_t *value, int32_t direction, int32_t low, int32_t high)
{
    // Direction 1 steps up and 0 steps down; other directions leave the value alone. Comparing
    // with the old value keeps the routine silent at either end of the range.
    const int32_t old = *value;
    if (direction == 1 && *value < high)
        ++*value;
    else if (direction == 0 && *value > low)
        --*value;
    if (*value != old && !MN_StepItemSelected())
        MN_StartSound(sfx_keyup);
}

void MN_MouseSensitivityItem(int32_t direction)
{
    StepInt(&mouse_sensitivity, direction, 0, 255);
}

void MN_MouseSensitivityYItem(int32_t direction)
{
    StepInt(&mouse_sensitivity_y, direction, 0, 255);
}

void MN_SfxVolumeItem(int32_t direction)
{
    StepInt(&sfx_volume, direction, 0, 15);
    // The curve is loaded again even when the step changed nothing, so a call with a direction
    // other than 0 or 1 simply applies the present volume.
    S_LoadSoundCurve();
}


void MN_MusicVolumeItem(int32_t direction)
{
    StepInt(&music_volume, direction, 0, 15);
    // Steps 0 to 15 become 0 to 120 for the music device.
    I_SetMusicVolume(music_volume * 8);
    // The flag records that volume zero paused the music. It stops a second pause while the volume
    // stays at zero, and lets the music resume only if this routine had paused it.
    if (music_volume == 0 && !music_paused_by_volume)
    {
        S_PauseMusic();
        music_paused_by_volume = 1;
    }
    else if (music_volume != 0 && music_paused_by_volume)
    {
        S_ResumeMusic();
        music_paused_by_volume = 0;
    }
}

void MN_ScreenSizeItem(int32_t direction)
{
    int32_t &size = system_variables.dp_screen_size;
    // Without widescreen, size 11 is skipped both ways: up from 10 gives 12 and down from 12 gives
    // 10. With widescreen, 10 steps to 11 as usual.
    if (direction == 1 && size < 13)
        size = size == 10 && !system_variables.vid_widescreen ? 12 : size + 1;
    else if (direction == 0 && size > 3)
        size = size == 12 && !system_variables.vid_widescreen ? 10 : size - 1;
    // The view is set up even when the size is already at its limit, and unlike StepInt the sound
    // then plays too.
    R_SetViewSize(size, system_variables.dp_detail_level);
    if (direction == 0 || direction == 1)
        MN_StartSound(sfx_keyup);
}

void MN_KeyboardBindingsItem(int32_t)
{
    MN_SetNextMenu(remembered_pages[GROUP_KEYBOARD]);
}

void MN_MouseBindingsItem(int32_t)
{
    MN_SetNextMenu(remembered_pages[GROUP_MOUSE]);
}

void MN_GamepadSettingsItem(int32_t)
{
    MN_SetNextMenu(remembered_pages[GROUP_GAMEPAD]);
}

void MN_GameplayFeaturesItem(int32_t)
{
    // The gameplay drawers store their own page in this entry, so the row returns to the page of
    // the group that was drawn last.
    MN_SetNextMenu(remembered_pages[GROUP_GAMEPLAY]);
}

void MN_MiscFeaturesItem(int32_t)
{
    // The accessibility and rewind drawers keep this entry up to date in the same way.
    MN_SetNextMenu(remembered_pages[GROUP_MISC]);
}
