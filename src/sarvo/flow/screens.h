// The intermission, the finale and the status bar as the game ticker and
// the level start use them.
#pragma once
#include <cstdint>

void IN_Start();
// Ends by requesting the leave-map action.
void IN_Ticker();
void F_StartFinale();
void F_Ticker();
// The status bar's class pictures, its tic and a full redraw.
void SB_SetClassData();
void SB_Ticker();
void SB_RequestFullRedraw();
// The chat's tic in a network game.
void CT_Ticker();
