// Stand-in for the first game's options pages until they land: the page
// records with their layout, rings and previous pages, and rows that do
// nothing yet (the OPTIONS page's END GAME row already ends the game).
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_pages.h"

static MenuItem options_items[11] = {
    {1, 0, "VIDEO OPTIONS", nullptr, 'v'},    {1, 0, "DISPLAY OPTIONS", nullptr, 'd'},
    {1, 0, "SOUND OPTIONS", nullptr, 's'},    {1, 0, "CONTROL SETTINGS", nullptr, 'c'},
    {1, 0, "WIDGETS SETTINGS", nullptr, 'w'}, {1, 0, "AUTOMAP SETTINGS", nullptr, 'a'},
    {1, 0, "GAMEPLAY FEATURES", nullptr, 'g'}, {1, 0, "MISC FEATURES", nullptr, 'm'},
    {1, 0, "LEVEL SELECT", nullptr, 'l'},     {1, 0, "END GAME", M_ItemOptionsEndGame, 'e'},
    {1, 0, "RESET SETTINGS", nullptr, 'r'},
};

Menu options_menu = {11, &main_menu, options_items, nullptr, 93, 18, 0, 1, 0, 0};

static Menu control_settings_menu = {0, &options_menu, nullptr, nullptr, 48, 18, 0, 1, 0, 0};

static MenuItem key_items[6][16];
Menu key_binding_menus[6] = {
    {12, &control_settings_menu, key_items[0], nullptr, 32, 18, 0, 1, 1, 1},
    {16, &control_settings_menu, key_items[1], nullptr, 32, 18, 0, 1, 1, 1},
    {15, &control_settings_menu, key_items[2], nullptr, 32, 18, 0, 1, 1, 1},
    {13, &control_settings_menu, key_items[3], nullptr, 32, 18, 0, 1, 1, 1},
    {13, &control_settings_menu, key_items[4], nullptr, 32, 18, 0, 1, 1, 1},
    {14, &control_settings_menu, key_items[5], nullptr, 32, 18, 0, 1, 1, 1},
};

static MenuItem mouse_items[12];
Menu mouse_binding_menu = {12, &control_settings_menu, mouse_items, nullptr, 48, 18, 0, 1, 0, 0};

static MenuItem pad_items[3][14];
Menu gamepad_menus[3] = {
    {14, &control_settings_menu, pad_items[0], nullptr, 48, 18, 0, 1, 0, 1},
    {8, &control_settings_menu, pad_items[1], nullptr, 48, 18, 0, 1, 0, 1},
    {8, &control_settings_menu, pad_items[2], nullptr, 48, 18, 0, 1, 0, 1},
};

static MenuItem ring_items[9][16];
Menu video_menus[2] = {
    {16, &options_menu, ring_items[0], nullptr, 48, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[1], nullptr, 48, 18, 0, 1, 0, 1},
};
Menu features_menus[3] = {
    {16, &options_menu, ring_items[2], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[3], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[4], nullptr, 32, 18, 0, 1, 0, 1},
};
Menu misc_menus[2] = {
    {16, &options_menu, ring_items[5], nullptr, 32, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[6], nullptr, 32, 18, 0, 1, 0, 1},
};
Menu level_select_menus[2] = {
    {16, &options_menu, ring_items[7], nullptr, 64, 18, 0, 1, 0, 1},
    {16, &options_menu, ring_items[8], nullptr, 64, 18, 0, 1, 0, 1},
};

Menu *const features_ring[3] = {&features_menus[0], &features_menus[1], &features_menus[2]};

// The SKILL LEVEL value of the level-select page.
int32_t level_select_skill = 2;
