// The control binding pages: eight keyboard pages, two mouse pages and four
// gamepad pages. Their three tables tie each binding row to its variables
// and defaults; the capture rules, the clearing and the resets store into
// them; the drawers show a row's bindings by name.
#pragma once
#include <cstdint>

#include "engine/menus/binding_pages.h"
#include "velmora/menus/menu_engine.h"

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

// The reset rows ask their question (kinds 6, 7 and 10).
void MN_ResetKeyBindingsItem(int32_t argument);
void MN_ResetMouseBindingsItem(int32_t argument);
void MN_ResetGamepadBindingsItem(int32_t argument);

// Whether the page is one of the keyboard, mouse or gamepad pages.
int32_t MN_IsBindingPage(int32_t page);
// The binding rows, their names and drawing, the waits and the resets are
// the shared binding pages' (engine/menus/binding_pages.h).
