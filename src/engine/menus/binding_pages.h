// The binding pages the second and third games share: the three row tables'
// records, the wait that a row starts, the storing of the captured key or
// button, clearing and resetting a row, the key and button names and the
// drawing of a row's bindings, footers and the gamepad settings pages. Each
// game hands over its own tables and colours in a BindingTables record.
#pragma once
#include <cstdint>

#include "engine/menus/menu_core.h"

struct BindingKeyRow
{
    int32_t code;  // the action number (100 x page + place on the page)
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
    int32_t code;
    Menu *page;
    int32_t item;
    int32_t *first;
    int32_t *second;
    int32_t default_first;
    int32_t default_second;
};

struct BindingPadRow
{
    int32_t code;
    Menu *page;
    int32_t item;
    int32_t *button;
    int32_t default_button;
};

struct BindingTables
{
    const BindingKeyRow *keys;
    int32_t keyCount;
    const BindingMouseRow *mice;
    int32_t mouseCount;
    const BindingPadRow *pads;
    int32_t padCount;
    // A bound row's value (and an "on" gamepad setting): base and glow
    // translation; unbound rows are 9 and 10, the waiting row 23 and 24.
    int32_t boundBase, boundGlow;
    // "DETECTED CONTROLLER:" is drawn at this y, the controller's name 10
    // below.
    int32_t controllerY;
};
// Set by the game's menus at start-up.
extern const BindingTables *binding_tables;

// The bind routine of every binding row, its item's option the action: the
// next key, mouse button or (with the gamepad on and a controller open) pad
// button is taken for that row. An action in no table starts nothing.
void MN_BindActionItem(int32_t action);
int32_t MN_CaptureWaiting();
void MN_CancelCaptures();
// The waiting rows take the key or button by the shared binding rules.
void MN_BindKey(int32_t key);
void MN_BindMouseButton(int32_t button);
void MN_BindPadButton(int32_t button);
// Delete on a binding page: the cursor row's bindings go (gamepad rows only
// with the gamepad on and a controller open).
void MN_ClearCursorBinding();
// The Delete key: on the load or save page with a used slot (of `slots`)
// under the cursor it pauses and asks the game's delete question with the
// prompt sound; on a binding page it clears the cursor row's bindings.
void MN_DeleteKey(const int32_t *slot_used, int32_t slots, int32_t question);
// The yes answers of the reset questions: every row its defaults (the
// gamepad reset also gives the gamepad settings theirs).
void MN_ResetKeyBindings();
void MN_ResetMouseBindings();
void MN_ResetGamepadBindings();

// The key's name in the name table, "---" for a code not in it (0 too).
const char *MN_KeyName(int32_t key);
// "OFF" for a negative axis, the six named axes, else the number written
// into the 16-byte buffer.
const char *MN_AxisName(int32_t axis, char *buffer);
void MN_DrawKeyBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary);
void MN_DrawMouseBinding(int32_t row, int32_t y, int32_t primary, int32_t secondary);
void MN_DrawGamepadBinding(int32_t row, int32_t y, int32_t button);
// Every key, mouse and pad row of the current page with its bindings.
void MN_DrawPageBindings();
void MN_DrawKeyBindFooter(const char *pageText);
void MN_DrawGamepadPageFooter(const char *pageNumberText);
void MN_DrawControllerLine();
void MN_DrawBindingHeading(const char *text, int32_t y);

// The gamepad settings rows: GAMEPAD ENABLED and ANALOG MOVEMENT flip, the
// sensitivities 0..20, axes -1..7, inverts flip, dead zones 0..100.
void MN_GamepadEnableItem(int32_t direction);
void MN_AnalogMovementItem(int32_t direction);
void MN_TurnSensitivityItem(int32_t direction);
void MN_MoveSensitivityItem(int32_t direction);
void MN_LookSensitivityItem(int32_t direction);
void MN_XAxisItem(int32_t direction);
void MN_YAxisItem(int32_t direction);
void MN_StrafeAxisItem(int32_t direction);
void MN_LookAxisItem(int32_t direction);
void MN_XInvertItem(int32_t direction);
void MN_YInvertItem(int32_t direction);
void MN_StrafeInvertItem(int32_t direction);
void MN_LookInvertItem(int32_t direction);
void MN_XDeadZoneItem(int32_t direction);
void MN_YDeadZoneItem(int32_t direction);
void MN_StrafeDeadZoneItem(int32_t direction);
void MN_LookDeadZoneItem(int32_t direction);
// GAMEPAD ENABLED on row 0 of the first gamepad page; the values of the two
// gamepad settings pages (third and fourth) on their rows 0 to 7.
void MN_DrawGamepadEnabled();
void MN_DrawGamepadSettings3();
void MN_DrawGamepadSettings4();

// What each game's binding pages define for these rules: the drawers of the
// eight keyboard pages, the first two mouse pages and the four gamepad
// pages, the reset rows (each asks its game's question) and which pages are
// binding pages.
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
void MN_ResetKeyBindingsItem(int32_t argument);
void MN_ResetMouseBindingsItem(int32_t argument);
void MN_ResetGamepadBindingsItem(int32_t argument);
int32_t MN_IsBindingPage(int32_t page);
