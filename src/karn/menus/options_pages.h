// The first game's options section: the rules every options page follows
// (value texts and their colours, footers, page-turn rows, ring entries),
// and the OPTIONS, video, display, sound, control, binding and gamepad pages.
#pragma once
#include <cstdint>

#include "karn/menus/menu_engine.h"

// A value text's colours: normal translation and highlight translation.
struct ValueColours
{
    int32_t base;
    int32_t overlay;
};
constexpr ValueColours kColourOff = {11, 10};     // D
constexpr ValueColours kColourOn = {12, 13};      // G
constexpr ValueColours kColourGold = {23, 24};    // Y
constexpr ValueColours kColourOrange = {25, 26};  // O
constexpr ValueColours kColourRed = {9, 10};      // R
constexpr ValueColours kColourPlain = {-1, 0};    // P
constexpr ValueColours kColourBlue = {21, 22};    // B
constexpr ValueColours kColourGrey = {32, 33};    // S

extern Menu display_options_menu;
extern Menu sound_options_menu;
extern Menu control_settings_menu;

extern int32_t keys_last_page;
extern int32_t features_last_page;
extern int32_t misc_last_page;
extern int32_t pad_last_page;

// Value text of a row of the current page, right-aligned at 320 - x.
void M_DrawValue(int32_t row, const char *text, ValueColours colours);
void M_DrawHeading(int32_t row, const char *text);
void M_DrawPageFooter(int32_t x, int32_t y, int32_t row, const char *page);
// "CURRENT RESOLUTION: WxH" for the current settings, into a buffer.
void M_CurrentResolutionText(char *buffer, int size);
const char *M_AxisName(int32_t axis, char buffer[16]);

void M_ItemVideoOptions(int32_t choice);
void M_ItemDisplayOptions(int32_t choice);
void M_ItemSoundOptions(int32_t choice);
void M_ItemControlSettings(int32_t choice);
void M_ItemKeyboardBindings(int32_t choice);
void M_ItemMouseBindings(int32_t choice);
void M_ItemGamepadSettings(int32_t choice);
void M_ItemGameplayFeatures(int32_t choice);
void M_ItemMiscFeatures(int32_t choice);
void M_ItemPostNextPage(int32_t choice);

void M_ItemRenderingMode(int32_t choice);
void M_ItemRenderingResolution(int32_t choice);
void M_ItemWidescreenMode(int32_t choice);
void M_ItemExclusiveFullscreen(int32_t choice);
void M_ItemFramerateLimit(int32_t choice);
void M_ItemEnableVsync(int32_t choice);

void M_ApplyResolution();
void M_ApplyWidescreen();
void M_ApplyRenderingMode();
void M_ApplyVsync();
void M_ApplyColorSettings();

void M_ItemGammaCorrection(int32_t choice);
void M_ItemContrast(int32_t choice);

void M_ItemSfxPlayback(int32_t choice);
// The restart after an SFX PLAYBACK change: music stopped, every channel and
// effect forgotten, the modules shut down and chosen again, the effects
// cached, both volumes set again and the current song started anew.
void M_RestartSound();
void M_ItemMusicPlayback(int32_t choice);
void M_ItemSoundEffectsMode(int32_t choice);
void M_CycleRemasterMusic(int32_t choice);

void M_ItemKeyResetBindingsToDefault(int32_t choice);
void M_ItemMouseResetBindingsToDefault(int32_t choice);
void M_ItemPadResetBindingsToDefault(int32_t choice);
void M_KeyResetAnswer(int32_t key);
void M_MouseResetAnswer(int32_t key);
void M_PadResetAnswer(int32_t key);
