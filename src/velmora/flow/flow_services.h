// What the second game's responder and game requests call in the parts of
// its game flow that are still being built (menus, automap, ticker, tic
// command builder). Each is
// defined by its owner; until the owner lands, by its file in src/standins/.
#pragma once
#include <cstdint>

#include "velmora/play/player.h"

struct InputEvent;
struct MapObject;

// Menus: a question box is open; opens the main menu.
extern int32_t menu_message_active;
void MN_OpenMainMenu();

// Automap: 1 when it ate the event.
int32_t AM_HandleEvent(const InputEvent *event);
void AM_ResetToPlayer();
extern int32_t automap_active;
extern int32_t automap_mark_count;
// The automap's follow-player flag and reveal level (0-2), and its centring
// on a map point within the map's bounds (the cheats set and call them).
extern int32_t automap_follow;
extern int32_t automap_cheat_level;
void AM_CenterOnPoint(int32_t x, int32_t y);

// Demos (G_FinishDemo, G_StartDemoRecording, G_FreeDemoName, first_demo_name).
#include "velmora/flow/demos.h"


