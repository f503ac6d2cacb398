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

// The widget font's text writer and width (velmora_hud_text.cpp), in a
// text colour translation or -1.
void HU_DrawDigText(const char *text, int32_t x, int32_t y, int32_t translation);
int32_t HU_DigTextWidth(const char *text);

// Automap (velmora_automap.cpp), intermission and finale
// (velmora_screens.cpp).
void AM_LoadPictures();
void AM_Draw();
void AM_DrawMinimap();
void AM_DrawLevelName();
void IN_Drawer();
void F_Drawer();
