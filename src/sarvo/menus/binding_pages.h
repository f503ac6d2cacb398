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

// Its third mouse page, for the artifacts; the other drawers and the reset
// rows are declared with the shared rules. The reset rows close the menu
// for the question (7 keyboard, 8 mouse, 11 gamepad).
void MN_DrawMouseBind3();
// The tables are the shared rules' from the program's start.
void MN_InitBindingPages();
