// The second game's VIDEO OPTIONS pages (the video page and the
// miscellaneous and post-processing page, one ring) and its DISPLAY
// OPTIONS page, with the value drawing every settings page shares.
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"

extern MenuItem video1_items[15];
extern MenuItem video2_items[15];
extern MenuItem display_items[15];

void MN_DrawVideo1Menu();
void MN_DrawVideo2Menu();
void MN_DrawDisplayMenu();

// A value text's colours: its translation and the overlay drawn over it at
// the item's glow.
struct ValueColours
{
    int32_t base;
    int32_t overlay;
};
constexpr ValueColours kValueOn = {12, 13};
constexpr ValueColours kValueOff = {9, 10};
constexpr ValueColours kValueMiddle = {23, 24};
constexpr ValueColours kValueNumber = {32, 33};
constexpr ValueColours kValueDisabled = {11, 10};

// The settings pages' common drawing: the title centred at y 10, a
// subheading centred at its y, and an item's value ending at 320 - page x
// on the item's row, glowing with the item.
void MN_DrawPageTitle(const char *title);
// The overlay alpha of the current page's row by its glow (0 off the page).
int32_t MN_RowGlowAlpha(int32_t row);
void MN_DrawSubheading(const char *text, int32_t y);
void MN_DrawItemValue(int32_t row, const char *text, ValueColours colours);
void MN_DrawOnOff(int32_t row, int32_t on);
// The value's decimal text.
void MN_DrawItemNumber(int32_t row, int32_t value, ValueColours colours);
// The settings rows' step rules: the new value kept, "keyup" when it
// differs unless the menu's own "switch" sounds for the selected row.
void MN_SetWithKeyup(int32_t *variable, int32_t value);
// Row routines of one line each: a setting stepped with the keyup rule,
// wrapping or stopping at its ends, or flipped (silently).
#define WRAP_ITEM(name, variable, low, high)                                           \
    void name(int32_t direction)                                                       \
    {                                                                                  \
        MN_SetWithKeyup(&(variable), V_StepWrap(variable, direction, low, high));      \
    }
#define CLAMP_ITEM(name, variable, low, high)                                          \
    void name(int32_t direction)                                                       \
    {                                                                                  \
        MN_SetWithKeyup(&(variable), V_StepClamp(variable, direction, low, high));     \
    }
#define FLIP_ITEM(name, variable)      \
    void name(int32_t)                 \
    {                                  \
        variable = V_Toggle(variable); \
    }

// The scroll row of the video ring: to the other page, the cursor on row 14.
void MN_VideoScrollItem(int32_t direction);

// The deferred applies of the video rows, run by the main loop at the
// start of a frame: the video reset after a resolution change (the frame
// size, view, border, sky and automap, then the pointer read afresh), the
// same without the pointer after a widescreen change, and the colour
// refresh after a colour setting.
void MN_ApplyResolution();
void MN_ApplyWidescreen();
void MN_ApplyColourSettings();

// The row routines of the three pages (the rows' order).
void MN_RenderingModeItem(int32_t direction);
void MN_RenderingResolutionItem(int32_t direction);
void MN_WidescreenModeItem(int32_t direction);
void MN_ExclusiveFullscreenItem(int32_t direction);
void MN_UncappedFramerateItem(int32_t direction);
void MN_FramerateLimitItem(int32_t direction);
void MN_EnableVsyncItem(int32_t direction);
void MN_ShowFpsItem(int32_t direction);
void MN_GraphicalStartupItem(int32_t direction);
void MN_ScreenWipeItem(int32_t direction);
void MN_EndTextItem(int32_t direction);
void MN_SupersampleItem(int32_t direction);
void MN_OverglowItem(int32_t direction);
void MN_BloomItem(int32_t direction);
void MN_RgbDriftItem(int32_t direction);
void MN_VhsItem(int32_t direction);
void MN_VignetteItem(int32_t direction);
void MN_FilmGrainItem(int32_t direction);
void MN_MotionBlurItem(int32_t direction);
void MN_DepthOfFieldItem(int32_t direction);
void MN_FieldOfViewItem(int32_t direction);
void MN_MenuShadingItem(int32_t direction);
void MN_LevelBrightnessItem(int32_t direction);
void MN_GammaItem(int32_t direction);
void MN_SaturationItem(int32_t direction);
void MN_ContrastItem(int32_t direction);
void MN_RedIntensityItem(int32_t direction);
void MN_GreenIntensityItem(int32_t direction);
void MN_BlueIntensityItem(int32_t direction);
void MN_MessagesItem(int32_t direction);
void MN_TextShadowsItem(int32_t direction);
void MN_MessageFadeItem(int32_t direction);
void MN_LocalTimeItem(int32_t direction);
