// Stand-in for the first game's options pages that have not landed: the
// features, misc and level-select page records with their layout, rings and
// previous pages, and rows that do nothing yet.
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_pages.h"

static MenuItem ring_items[7][16];
Menu features_menus[3] = {
    {16, &options_menu, ring_items[0], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[1], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[2], nullptr, 32, 18, 0, 1, 0, 1},
};
Menu misc_menus[2] = {
    {16, &options_menu, ring_items[3], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[4], nullptr, 32, 18, 0, 1, 0, 1},
};
Menu level_select_menus[2] = {
    {16, &options_menu, ring_items[5], nullptr, 64, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[6], nullptr, 64, 18, 0, 1, 0, 1},
};

Menu *const features_ring[3] = {&features_menus[0], &features_menus[1], &features_menus[2]};

// The SKILL LEVEL value of the level-select page.
int32_t level_select_skill = 2;
