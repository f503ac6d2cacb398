// The menu pages other modules refer to: the title pages, the slot pages,
// and the options pages whose rules the engine knows (rings, pages that stay
// open under a message box, binding pages).
#pragma once

#include "karn/menus/menu_engine.h"

// Title pages.
extern Menu main_menu;
extern Menu episode_menu;
extern Menu skill_menu;
extern Menu read_this1_menu;
extern Menu read_this2_menu;
extern Menu sound_volume_menu;

// Slot pages.
extern Menu load_menu;
extern Menu save_menu;

// Options pages.
extern Menu options_menu;
extern Menu key_binding_menus[6];
extern Menu mouse_binding_menu;
extern Menu gamepad_menus[3];
extern Menu video_menus[2];
extern Menu features_menus[3];  // visual, status bar, gameplay
extern Menu misc_menus[2];      // accessibility, rewind
extern Menu level_select_menus[2];

// The visual and gameplay ring in ring order, read by the options pages.
extern Menu *const features_ring[3];
