// Until vopt-video lands: the controls page's three rows that open the
// remembered binding pages (the page's other rows come with it).
#include "velmora/menus/menu_pages.h"

MenuItem controls_items[3] = {
    {ITEM_ACTION, "KEYBOARD BINDINGS", MN_KeyboardBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "MOUSE BINDINGS", MN_MouseBindingsItem, 0, MENU_NONE, 0},
    {ITEM_ACTION, "GAMEPAD SETTINGS", MN_GamepadSettingsItem, 0, MENU_NONE, 0},
};
