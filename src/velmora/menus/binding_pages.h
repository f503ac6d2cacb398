// The control binding pages: eight keyboard pages, two mouse pages and four
// gamepad pages. Their three tables tie each binding row to its variables
// and defaults; the capture rules, the clearing and the resets store into
// them; the drawers show a row's bindings by name.
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"

struct BindingKeyRow
{
    int32_t code;  // 100 x page + place on the page
    Menu *page;
    int32_t item;  // row on the page, blank rows counted
    int32_t *first;
    int32_t *second;
    int32_t default_first;
    int32_t default_second;
    int32_t group;  // 0 general, 1 automap, 2 message recipients
};

struct BindingMouseRow
{
    int32_t code;  // 1000..1012, 1100..1109
    Menu *page;
    int32_t item;
    int32_t *first;
    int32_t *second;
    int32_t default_first;
    int32_t default_second;
};

struct BindingPadRow
{
    int32_t code;  // 2000..2015
    Menu *page;
    int32_t item;
    int32_t *button;
    int32_t default_button;
};

constexpr int kBindingKeyRows = 94;
constexpr int kBindingMouseRows = 23;
constexpr int kBindingPadRows = 16;

extern const BindingKeyRow binding_key_rows[kBindingKeyRows];
extern const BindingMouseRow binding_mouse_rows[kBindingMouseRows];
extern const BindingPadRow binding_pad_rows[kBindingPadRows];

extern MenuItem keys1_items[12], keys2_items[11], keys3_items[15], keys4_items[15], keys5_items[10],
    keys6_items[13], keys7_items[13], keys8_items[14];
extern MenuItem mousebind1_items[13], mousebind2_items[12];
extern MenuItem gamepad1_items[12], gamepad2_items[8], gamepad3_items[8], gamepad4_items[8];

void MN_DrawKeys1();
void MN_DrawKeys2();
void MN_DrawKeys3();
void MN_DrawKeys4();
void MN_DrawKeys5();
void MN_DrawKeys6();
void MN_DrawKeys7();
void MN_DrawKeys8();
void MN_DrawMouseBind1();
void MN_DrawMouseBind2();
void MN_DrawGamepad1();
void MN_DrawGamepad2();
void MN_DrawGamepad3();
void MN_DrawGamepad4();

// The bind routine of every binding row, its item's option the action:
// the next key, mouse button or (with the gamepad on and a controller
// open) pad button is taken for that row.
void MN_BindActionItem(int32_t action);
// The reset rows ask their question (kinds 6, 7 and 10).
void MN_ResetKeyBindingsItem(int32_t argument);
void MN_ResetMouseBindingsItem(int32_t argument);
void MN_ResetGamepadBindingsItem(int32_t argument);

void MN_BindKey(int32_t key);
// The waiting mouse row takes the button; the waiting pad row the button.
void MN_BindMouseButton(int32_t button);
void MN_BindPadButton(int32_t button);
// Delete on a binding page: the cursor row's bindings go.
void MN_ClearCursorBinding();
// Whether the page is one of the keyboard, mouse or gamepad pages.
int32_t MN_IsBindingPage(int32_t page);
// The Yes answers of the three reset questions.
void MN_ResetKeyBindings();
void MN_ResetMouseBindings();
void MN_ResetGamepadBindings();
// Any capture waits.
int32_t MN_CaptureWaiting();
void MN_CancelCaptures();

const char *MN_KeyName(int32_t key);
void MN_DrawKeyBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary);
void MN_DrawMouseBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary);
void MN_DrawGamepadBinding(int32_t row, int32_t y, int32_t button);
void MN_DrawKeyBindFooter(const char *pageText);
void MN_DrawGamepadPageFooter(const char *pageNumberText);
void MN_DrawControllerLine();
const char *MN_AxisName(int32_t axis, char *buffer);
// The gamepad settings rows.
void MN_GamepadEnableItem(int32_t direction);
void MN_AnalogMovementItem(int32_t direction);
