// The third game's DISPLAY OPTIONS and SOUND OPTIONS pages and its feature
// pages: WIDGETS, AUTOMAP, the features chain (VISUAL, STATUS BAR,
// GAMEPLAY) and the misc chain (ACCESSIBILITY, REWIND), as tables of the
// shared setting rows.
#pragma once
#include <cstdint>

#include "engine/menus/setting_rows.h"

extern MenuItem display_items[15], sound_items[14];
extern MenuItem widgets_items[11], automap_items[15], visual_items[13], status_bar_items[13], gameplay_items[13],
    accessibility_items[15], rewind_items[15];
extern const SettingRow display_rows[15], sound_rows[14], widgets_rows[11], automap_rows[15], visual_rows[13],
    status_bar_rows[13], gameplay_rows[13], accessibility_rows[15], rewind_rows[15];

void MN_DrawDisplayMenu();
void MN_DrawSoundPage();
void MN_DrawWidgetsPage();
void MN_DrawAutomapPage();
void MN_DrawVisualPage();
void MN_DrawStatusBarPage();
void MN_DrawGameplayPage();
void MN_DrawAccessibilityPage();
void MN_DrawRewindPage();

// The short text of a gamma level 0..40 ("0.50" .. "OFF" .. "5.0").
const char *MN_GammaShortText(int32_t level);
// The automap's colour scheme by its background and overlay settings.
void MN_ChooseAutomapScheme();
