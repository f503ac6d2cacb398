// The second game's sound and controls settings pages: one routine per
// row, and the drawers that show every value each frame.
#include "velmora/menus/sound_controls_pages.h"

#include <cstdio>

#include "config/system_variables.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "config/game_variables.h"
#include "patch/patch_strings.h"
#include "sound/music_device_ring.h"
#include "sound/sound.h"
#include "config/game_controls.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

// A short name for the shared settings, not a copy: what the rows write through it is seen by the
// whole program at once.
static SystemVariables &sv = system_variables;

// A slider's number, glowing with its caption's row.
static void DrawSliderNumber(int32_t value, int32_t x, int32_t y, int32_t row)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    // A slider at 0 is drawn with a different pair of values from one above it, so an empty slider
    // stands out.
    const bool bright = value > 0;
    MN_DrawSmallTextGlow(text, x, y, bright ? 32 : 8, bright ? 33 : 5, MN_RowGlowAlpha(row));
}

/* ---------------------------------------------------------------------------
 * SOUND OPTIONS
 * ------------------------------------------------------------------------- */

void MN_RestartAudio()
{
    // The order matters: the sound modules are shut down and set up again before the volume is
    // sent, and the song is started last, on the new device.
    S_ShutdownAudio();
    I_InitSound();
    // The slider's 0 to 15 is scaled to the device's range, so a setting of 10 sends 80 and the
    // highest sends 120.
    I_SetMusicVolume(music_volume * 8);
    // music_paused_by_volume records that the zero volume caused the pause, so music is resumed
    // only when this was the reason.
    if (music_volume == 0)
    {
        S_PauseMusic();
        music_paused_by_volume = 1;
    }
    else if (music_paused_by_volume)
    {
        S_ResumeMusic();
        music_paused_by_volume = 0;
    }
    // The shut-down leaves no current song once one was registered: then the
    // cheat's song, else the level's.
    song_restart = 1;
    // Songs of the levels count from 0, nine to an episode: episode 2 map 3 gives 2 * 9 + 3 - 10 =
    // 11.
    const int32_t song = current_song != -1     ? current_song
                         : music_override != -1 ? music_override
                                                : game_episode * 9 + game_map - 10;
    // song_restart is raised just for this call and lowered right after it, so later song starts
    // are not treated as restarts.
    S_StartSong(song, true);
    song_restart = 0;
}

void MN_MusicPlaybackItem(int32_t direction)
{
    // The device has to be stepped first, because the restart sets the sound up from the setting
    // as it then stands.
    M_StepMusicDevice(direction);
    MN_RestartAudio();
}

// These macros write out the row routines that sound_items points at; the channel count is held
// between 2 and 16.
FLIP_ITEM(MN_SoundEffectsModeItem, sv.snd_monosfx)
FLIP_ITEM(MN_PitchShiftItem, snd_pitchshift)
CLAMP_ITEM(MN_SfxChannelsItem, sv.snd_channels, 2, 16)
FLIP_ITEM(MN_MuteInactiveItem, sv.snd_mute_inactive)

static int32_t NextSoundtrack(int32_t value, int32_t direction)
{
    // Direction 1 walks 0, 1, 2 and back to 0, direction 0 walks the other way, and a set that is
    // not loaded is skipped. With only the original music loaded, 0 goes to 2 and 2 back to 0
    // either way. The first step assumes that at least one set is present, which MN_SoundtrackItem
    // checks.
    if (direction == 1)
    {
        if (value == 0)
            return remix_music_present ? 1 : 2;
        if (value == 1)
            return classic_music_present ? 2 : 0;
        return 0;
    }
    if (direction == 0)
    {
        if (value == 0)
            return classic_music_present ? 2 : 1;
        if (value == 2)
            return remix_music_present ? 1 : 0;
        return 0;
    }
    return value;
}

void MN_SoundtrackItem(int32_t direction)
{
    // Without either music set there is nothing to choose, so the setting and the playing song
    // stay as they are.
    if (!remix_music_present && !classic_music_present)
        return;
    MN_SetWithKeyup(&sv.snd_remaster_ost, NextSoundtrack(sv.snd_remaster_ost, direction));
    // The old song is stopped after the setting has changed and before the new start, so the start
    // cannot carry on with a song from the former set.
    S_StopSong();
    switch (game_state)
    {
    case GS_INTERMISSION: S_StartSong(INTERMISSION_SONG_NUMBER, true); break;
    case GS_FINALE: S_StartSong(FINALE_SONG_NUMBER, true); break;
    case GS_TITLE: S_StartSong(TITLE_SONG_NUMBER, false); break;
    // The level's song is worked out as in MN_RestartAudio, but here music_override is not
    // consulted.
    default: S_StartSong(game_episode * 9 + game_map - 10, true); break;
    }
}

// The drawer and its hints address these rows by number: captions at 0 and 3, values at 7 to 11
// and 13. Moving or adding a row means changing those numbers and the size in the header too. The
// empty rows leave room for the sliders and subheadings.
MenuItem sound_items[14] = {
    {ITEM_SLIDER, "SFX VOLUME", MN_SfxVolumeItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "MUSIC VOLUME", MN_MusicVolumeItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "MUSIC PLAYBACK", MN_MusicPlaybackItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "SOUND EFFECTS MODE", MN_SoundEffectsModeItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "PITCH-SHIFTED SOUNDS", MN_PitchShiftItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "NUMBER OF SFX TO MIX", MN_SfxChannelsItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "MUTE INACTIVE WINDOW", MN_MuteInactiveItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "PREFFERED SOUNDTRACK", MN_SoundtrackItem, 0, MENU_NONE, 0},
};

// A path that was never set and one set to no characters count the same, and the null test must
// come first.
static bool TextUnset(const char *text)
{
    return text == nullptr || text[0] == '\0';
}

void MN_DrawSoundMenu()
{
    const Menu *menu = current_menu;
    MN_DrawPageTitle("SOUND OPTIONS");
    // Each slider is drawn one row below its caption, and the caption's row is passed last: slider
    // 1 belongs to row 0, slider 4 to row 3.
    MN_DrawSlider(menu, 1, 16, sfx_volume, 0, 0);
    MN_DrawSlider(menu, 4, 16, music_volume, 0, 3);
    // The mouse handlers receive the variables' addresses, so drawing the page can change a
    // volume; the numbers are drawn afterwards to show the value as it now is. Sixteen positions
    // match the range 0 to 15.
    MN_SliderMouse(70, 30, 134, &sfx_volume, 0, 15);
    MN_SliderMouse(70, 60, 134, &music_volume, 0, 15);
    DrawSliderNumber(sfx_volume, 228, 35, 0);
    DrawSliderNumber(music_volume, 228, 65, 3);
    MN_DrawSubheading("SOUND SYSTEM", 80);
    MN_DrawSubheading("REMASTERED MUSIC", 140);

    const int index = M_MusicDeviceIndex();
    // An index of 0 is coloured as off and a negative one as disabled.
    MN_DrawItemValue(7, M_MusicDeviceText(), index == 0 ? kValueOff : index < 0 ? kValueDisabled : kValueOn);
    MN_DrawItemValue(8, sv.snd_monosfx ? "MONO" : "STEREO", sv.snd_monosfx ? kValueMiddle : kValueOn);
    MN_DrawOnOff(9, snd_pitchshift);
    MN_DrawItemNumber(10, sv.snd_channels, kValueNumber);
    MN_DrawOnOff(11, sv.snd_mute_inactive);
    const bool sets = remix_music_present || classic_music_present;
    if (!sets)
        MN_DrawItemValue(13, "N/A", kValueDisabled);
    else
    {
        static const char *const tracks[3] = {"OFF", "REMIX", "ORIGINAL"};
        const int32_t t = sv.snd_remaster_ost;
        // A stored value outside 0 to 2 is shown as OFF, which also keeps the index inside tracks.
        MN_DrawItemValue(13, tracks[t >= 0 && t <= 2 ? t : 0], t == 1 || t == 2 ? kValueOn : kValueOff);
    }

    // At most one hint appears, and only while the cursor is on the row it concerns: a missing
    // path for device 5 or 11, or no music sets for the soundtrack row.
    if (menu_cursor == 7 && snd_musicdevice == 5 && TextUnset(gus_patch_path))
        MN_DrawSmallTextCentred(DEH_LookupString("\"GUS[PATCH[PATH\" VARIABLE IS NOT SET"), 170, 30);
    else if (menu_cursor == 7 && snd_musicdevice == 11 && TextUnset(fsynth_sf_path))
        MN_DrawSmallTextCentred(DEH_LookupString("\"FSYNTH[SF[PATH\" VARIABLE IS NOT SET"), 170, 30);
    else if (menu_cursor == 13 && !sets)
    {
        MN_DrawSmallTextCentred(DEH_LookupString("VELMORA[MUS[REMIX.WAD AND"), 170, 30);
        MN_DrawSmallTextCentred(DEH_LookupString("VELMORA[MUS[ORIG.WAD ARE NOT LOADED"), 180, 30);
    }
}

/* ---------------------------------------------------------------------------
 * CONTROLS CONFIGURATION
 * ------------------------------------------------------------------------- */

void MN_AccelerationItem(int32_t direction)
{
    // Steps by a tenth between 1.0 and 5.0.
    mouse_acceleration = MN_StepValue(mouse_acceleration, 1.0f, 5.0f, 0.1f, direction);
}

CLAMP_ITEM(MN_AccelerationThresholdItem, mouse_threshold, 0, 32)

void MN_MouseLookItem(int32_t)
{
    sv.mouse_look = V_Toggle(sv.mouse_look);
    // With mouse look off the player could no longer level the view by mouse, so turning it off
    // also asks for the view to be centred.
    if (!sv.mouse_look)
        G_RequestLookCentre();
}

// The first of these stores the opposite of its caption: mouse_novert set means that vertical
// movement is off.
FLIP_ITEM(MN_VerticalMovementItem, mouse_novert)
FLIP_ITEM(MN_InvertVerticalItem, mouse_y_invert)
FLIP_ITEM(MN_NoArtiSkipItem, game_controls.ctrl_noartiskip)

MenuItem controls_items[17] = {
    {ITEM_ACTION, "KEYBOARD BINDINGS", MN_KeyboardBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "MOUSE BINDINGS", MN_MouseBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "GAMEPAD SETTINGS", MN_GamepadSettingsItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "HORIZONTAL SENSITIVITY", MN_MouseSensitivityItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_SLIDER, "VERTICAL SENSITIVITY", MN_MouseSensitivityYItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_STEP, "ACCELERATION", MN_AccelerationItem, 0, MENU_NONE, 0},
    {ITEM_STEP, "ACCELERATION THRESHOLD", MN_AccelerationThresholdItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "MOUSE LOOK", MN_MouseLookItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "VERTICAL MOUSE MOVEMENT", MN_VerticalMovementItem, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "INVERT VERTICAL AXIS", MN_InvertVerticalItem, 0, MENU_NONE, 0},
    {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0},
    {ITEM_CHOICE, "PERMANENT \"NOARTISKIP\" MODE", MN_NoArtiSkipItem, 0, MENU_NONE, 0},
};

void MN_DrawControlsMenu()
{
    const Menu *menu = current_menu;
    MN_DrawPageTitle("CONTROLS CONFIGURATION");
    MN_DrawSubheading("MOUSE CONFIGURATION", 50);
    MN_DrawSubheading("MISCELLANEOUS", 170);
    // Captions sit on rows 4 and 7 of controls_items with the sliders one row below, and the mouse
    // handlers can change both values before their numbers are drawn.
    MN_DrawSlider(menu, 5, 16, mouse_sensitivity, 0, 4);
    MN_DrawSlider(menu, 8, 16, mouse_sensitivity_y, 0, 7);
    MN_SliderMouse(66, 70, 132, &mouse_sensitivity, 0, 15);
    MN_SliderMouse(66, 100, 132, &mouse_sensitivity_y, 0, 15);
    DrawSliderNumber(mouse_sensitivity, 227, 75, 4);
    DrawSliderNumber(mouse_sensitivity_y, 227, 105, 7);
    char text[16];
    snprintf(text, sizeof(text), "%.1f", double(mouse_acceleration));
    // At 1.0, the lowest step, the acceleration is coloured as off; a threshold of 0 is treated
    // the same way.
    MN_DrawItemValue(10, text, mouse_acceleration == 1.0f ? kValueOff : kValueNumber);
    MN_DrawItemNumber(11, mouse_threshold, mouse_threshold == 0 ? kValueOff : kValueNumber);
    MN_DrawOnOff(12, sv.mouse_look);
    // Inverted to match the caption, so the row reads ON while mouse_novert is 0.
    MN_DrawOnOff(13, mouse_novert == 0);
    MN_DrawOnOff(14, mouse_y_invert);
    MN_DrawOnOff(16, game_controls.ctrl_noartiskip);
}
