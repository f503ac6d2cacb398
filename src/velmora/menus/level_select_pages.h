// LEVEL SELECT: three pages that choose the skill, level, health, armour,
// weapons, ammunition, keys, artifacts and monster options a game started
// from them begins with (the values are the game requests' level_select).
#pragma once
#include <cstdint>

#include "velmora/menus/menu_engine.h"

extern MenuItem levelselect1_items[17], levelselect2_items[17], levelselect3_items[17];

void MN_DrawLevelSelect1();
void MN_DrawLevelSelect2();
void MN_DrawLevelSelect3();
// Row 15 of every page: the next (1) or previous (0) page, the cursor kept
// on the row.
void MN_LevelSelectScroll(int32_t direction);
