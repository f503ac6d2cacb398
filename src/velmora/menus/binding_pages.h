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

// The drawers, the reset rows (questions of kinds 6, 7 and 10) and the
// binding-page test are declared with the binding rows, their names and
// drawing, the waits and the resets of the shared binding pages
// (engine/menus/binding_pages.h).
