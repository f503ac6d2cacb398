// What the game's start-up and main loop ask of the menus: their start-up,
// the first offer of every input event, the menu tic and the drawing.
#pragma once

#include <cstdint>

#include "display/input.h"

// A prompt of the menus is shown (with or without the menu).
extern int32_t menu_message_active;

// The prompt that a save needs other data (kind 10), with the menu closed;
// the prompt puts back the pause state given.
void MN_OpenLoadPrompt(int32_t kind, int32_t previous_pause);

void MN_Init();
// 1 when the menu took the event.
int MN_HandleEvent(InputEvent *event);
void MN_Tick();
void MN_Draw();
// Opens the menu on the main page (the game responder's menu key).
void MN_Activate();
// The local player is typing a chat message (the function keys then rest).
extern int32_t chat_mode;
