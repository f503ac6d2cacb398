// What the game's start-up and main loop ask of the menus: their start-up,
// the first offer of every input event, the menu tic and the drawing.
#pragma once

#include "display/input.h"

void MN_Init();
// 1 when the menu took the event.
int MN_HandleEvent(InputEvent *event);
void MN_Tick();
void MN_Draw();
// Opens the menu on the main page (the game responder's menu key).
void MN_Activate();
// The local player is typing a chat message (the function keys then rest).
extern int32_t chat_mode;
