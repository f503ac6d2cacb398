// Stand-in for the first game's options pages that have not landed: the
// misc and level-select page records with their layout, rings and previous
// pages, and rows that do nothing yet. The misc ring's first page is the
// real ACCESSIBILITY page.
#include "karn/menus/features_pages.h"
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_pages.h"

static MenuItem ring_items[3][16];
Menu misc_menus[2] = {
    {16, &options_menu, accessibility_items, M_DrawAccessibility, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[0], nullptr, 32, 18, 0, 1, 0, 1},
};
Menu level_select_menus[2] = {
    {16, &options_menu, ring_items[1], nullptr, 64, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[2], nullptr, 64, 18, 0, 1, 0, 1},
};

// The SKILL LEVEL value of the level-select page.
int32_t level_select_skill = 2;
