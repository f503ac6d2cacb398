// What the second game's main loop and start-up call of the game-flow
// modules still being built: each is defined by a stand-in in this folder
// (one file per module) until its module lands with its own header.
#pragma once
#include <cstdint>

struct InputEvent;

// Demos (velmora_demos.cpp): "-timedemo" ("-playdemo" is the ticker's
// G_RequestPlayDemo, ticker_services.h).
void G_StartTimeDemo(const char *lump_name);

// Menus, chat and messages (velmora_menus.cpp).
void MN_Init();
int MN_HandleEvent(InputEvent *event);
void MN_Tick();
void MN_DrawMenu();
void CT_Init();

// Status bar (velmora_status_bar.cpp), intermission and finale
// (velmora_screens.cpp); the level names (velmora_level_names.cpp).
void SB_Init();
void SB_Drawer();
const char *G_LevelName(int32_t episode, int32_t map);
void IN_Drawer();
void F_Drawer();
