// The third game's binding pages: eight keyboard pages, three mouse pages
// and four gamepad pages (two of buttons, two of settings), their three row
// tables and drawers; the rules of waiting, binding, clearing and resetting
// are the shared binding pages'.
#pragma once
#include <cstdint>

#include "engine/menus/binding_pages.h"

constexpr int32_t kBindingKeyRows = 94;
constexpr int32_t kBindingMouseRows = 30;
constexpr int32_t kBindingPadRows = 17;

extern const BindingKeyRow binding_key_rows[kBindingKeyRows];
extern const BindingMouseRow binding_mouse_rows[kBindingMouseRows];
extern const BindingPadRow binding_pad_rows[kBindingPadRows];

extern MenuItem keys1_items[13], keys2_items[11], keys3_items[15], keys4_items[15], keys5_items[14],
    keys6_items[13], keys7_items[13], keys8_items[10];
extern MenuItem mousebind1_items[11], mousebind2_items[14], mousebind3_items[7];
extern MenuItem gamepad1_items[13], gamepad2_items[8], gamepad3_items[8], gamepad4_items[8];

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
void MN_DrawMouseBind3();
void MN_DrawGamepad1();
void MN_DrawGamepad2();
void MN_DrawGamepad3();
void MN_DrawGamepad4();

// RESET BINDINGS TO DEFAULT: the menu closes for the question (7 keyboard,
// 8 mouse, 11 gamepad).
void MN_ResetKeyBindingsItem(int32_t argument);
void MN_ResetMouseBindingsItem(int32_t argument);
void MN_ResetGamepadBindingsItem(int32_t argument);
int32_t MN_IsBindingPage(int32_t page);
// The tables are the shared rules' from the program's start.
void MN_InitBindingPages();
