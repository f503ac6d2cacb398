// What the second game's main loop and start-up call of the game-flow
// modules still being built: each is defined by a stand-in in this folder
// (one file per module) until its module lands with its own header.
#pragma once
#include <cstdint>

struct InputEvent;

// Menus (velmora_menus.cpp).
void MN_Init();
int MN_HandleEvent(InputEvent *event);
void MN_Tick();
void MN_DrawMenu();

