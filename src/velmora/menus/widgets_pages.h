// The second game's WIDGETS and AUTOMAP settings pages and the first two
// pages of the gameplay group (VISUAL, STATUS BAR); and the setting rows
// every feature page is made of: a configuration variable with its step
// rule, the names of its values and what a change applies at once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/menus/setting_rows.h"
#include "velmora/menus/menu_engine.h"

// Every row's value of the current page in this game's colours: disabled
// grey, the lowest value red, anything else green.
void MN_DrawSettingValues(const SettingRow *rows, int32_t count);
// The page title at y 10 and a subheading, centred, in the title colour.
void MN_DrawPageTitle(const char *text, int32_t y);

// The gameplay group's scroll row (row 13 of all four pages): 1 the next
// page of the ring, 0 the previous one, the cursor kept on row 13.
void MN_GameplayScrollItem(int32_t argument);

extern MenuItem widgets_items[14];
extern MenuItem automap_items[16];
extern MenuItem visual_items[14];
extern MenuItem status_bar_items[14];
extern const SettingRow widgets_rows[14];
extern const SettingRow automap_rows[16];
extern const SettingRow visual_rows[14];
extern const SettingRow status_bar_rows[14];
void MN_DrawWidgetsMenu();
void MN_DrawAutomapMenu();
void MN_DrawVisualMenu();
void MN_DrawStatusBarMenu();
