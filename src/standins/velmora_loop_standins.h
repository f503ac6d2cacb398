// What the second game's main loop and start-up call of the game-flow
// modules still being built: each is defined by a stand-in in this folder
// (one file per module) until its module lands with its own header.
#pragma once
#include <cstdint>

struct InputEvent;

// Demos (velmora_demos.cpp): "-timedemo" ("-playdemo" is the ticker's
// G_RequestPlayDemo, ticker_services.h).
void G_StartTimeDemo(const char *lump_name);

// Chat and messages (velmora_chat.cpp).
void CT_Init();

// Status bar (velmora_status_bar.cpp), automap (velmora_automap.cpp),
// intermission and finale (velmora_screens.cpp).
void SB_Init();
void SB_Drawer();
void AM_LoadPictures();
void AM_Draw();
void AM_DrawMinimap();
void AM_DrawLevelName();
void IN_Drawer();
void F_Drawer();
