// The second game's last two gameplay pages (GAMEPLAY, COMPATIBILITY-
// BREAKING) and the misc group (ACCESSIBILITY with the files, folders and
// menu settings; REWIND with the screenshot and launcher settings).
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"
#include "velmora/menus/widgets_pages.h"

// The misc group's scroll row (row 15 of both pages): the other page,
// whatever the argument, the cursor kept on row 15.
void MN_MiscScrollItem(int32_t argument);
// Row 6 of REWIND: the PNG compression 0..10 while the format is "png",
// else the JPEG quality 1..100, both wrapping; -1 only brings a stored
// value back into its range.
void MN_ScreenshotLevelItem(int32_t argument);

extern MenuItem gameplay_items[14];
extern MenuItem compatibility_items[14];
extern MenuItem accessibility_items[16];
extern MenuItem rewind_items[16];
extern const SettingRow gameplay_rows[14];
extern const SettingRow compatibility_rows[14];
extern const SettingRow accessibility_rows[16];
extern const SettingRow rewind_rows[16];
void MN_DrawGameplayMenu();
void MN_DrawCompatibilityMenu();
void MN_DrawAccessibilityMenu();
void MN_DrawRewindMenu();
