// The second game's own classic pages (main, episode, skill, game, volume,
// files, options) and the file-slot pages: their rows, drawers and item
// routines, which the page list of the menu engine points at.
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"

extern MenuItem main_items[5];
extern MenuItem episode_items[5];
extern MenuItem skill_items[5];
extern MenuItem game_items[4];
extern MenuItem volume_items[6];
extern MenuItem files_items[2];
extern MenuItem options_items[11];
extern MenuItem load_items[6];
extern MenuItem save_items[6];

void MN_DrawMainMenu();
void MN_DrawSettingsMenu();
void MN_DrawVolumeMenu();
void MN_DrawFilesMenu();
void MN_DrawGameMenu();

void MN_InfoItem(int32_t argument);
void MN_EndGameItem(int32_t argument);
void MN_EpisodeItem(int32_t episode);
void MN_SkillItem(int32_t skill);
void MN_MouseSensitivityItem(int32_t direction);
void MN_MouseSensitivityYItem(int32_t direction);
void MN_SfxVolumeItem(int32_t direction);
void MN_MusicVolumeItem(int32_t direction);
void MN_ScreenSizeItem(int32_t direction);
// The remembered pages of the binding and settings groups.
void MN_KeyboardBindingsItem(int32_t argument);
void MN_MouseBindingsItem(int32_t argument);
void MN_GamepadSettingsItem(int32_t argument);
void MN_GameplayFeaturesItem(int32_t argument);
void MN_MiscFeaturesItem(int32_t argument);
// The episode chosen on the episode page (1 to 5).
extern int32_t chosen_episode;
