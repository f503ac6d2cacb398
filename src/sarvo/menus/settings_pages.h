// The third game's settings pages: the OPTIONS root, the video and
// post-processing pages, the controls page, the page chains' remembered
// pages and footers, the tiled background, the deferred video actions and
// RESET SETTINGS.
#pragma once
#include <cstdint>

#include "engine/menus/setting_rows.h"

// The colour pairs of the values.
constexpr SettingColours kOffColours = {11, 10};
constexpr SettingColours kOnColours = {14, 15};
constexpr SettingColours kWarningColours = {9, 10};
constexpr SettingColours kMiddleColours = {23, 24};
constexpr SettingColours kExtremeColours = {27, 28};
constexpr SettingColours kBlueColours = {21, 22};
constexpr SettingColours kNumberColours = {6, 3};
extern const SettingPalette settings_palette;

extern MenuItem options_items[10];
extern MenuItem video_items[15];
extern MenuItem post_effects_items[15];
extern MenuItem controls_items[17];
extern const SettingRow video_rows[15];
extern const SettingRow post_effects_rows[15];
extern const SettingRow controls_rows[17];

void MN_DrawSettingsMenu();
void MN_DrawVideoPage();
void MN_DrawPostEffectsPage();
void MN_DrawControlsPage();

// Fills the whole frame with the flat "F_032", one texel per resolution
// step in each direction (a missing flat is fatal).
void MN_DrawBackgroundFlat();
// "SCROLL PAGES" and "PAGE " with the page text on the footer row.
void MN_DrawPageFooter(int32_t x, int32_t y, int32_t row, const char *pageText);
void MN_DrawPageTitle(const char *title);
void MN_DrawHeading(const char *text, int32_t y);
// The footer rows: to the other video page, the other misc page, or the
// next (1) or previous (0) features page, the cursor on the footer.
void MN_ItemVideoPageSwitch(int32_t choice);
void MN_ItemMiscPages(int32_t choice);
void MN_ItemFeaturesPages(int32_t choice);
// The entry rows of the chains: the page each showed last.
void MN_KeyboardBindingsItem(int32_t argument);
void MN_MouseBindingsItem(int32_t argument);
void MN_GamepadSettingsItem(int32_t argument);
void MN_GameplayFeaturesItem(int32_t argument);
void MN_MiscFeaturesItem(int32_t argument);

// The deferred video actions (run by the main loop before the next frame).
void MN_ApplyRenderingMode();
void MN_ApplyResolution();
void MN_ApplyWidescreen();
void MN_ApplyColorSettings();

// RESET SETTINGS: the question (9), and its yes answer's deferred reset.
void MN_ItemResetSettings(int32_t argument);
void MN_ResetSettings();
