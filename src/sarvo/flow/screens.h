// The intermission, the finale and the status bar as the game ticker and
// the level start use them.
#pragma once
#include <cstdint>

#include "sarvo/flow/status_bar.h"

// Set by the level navigation keys: the intermission that follows shows no
// cluster text, no new frag totals and plays no music.
extern int32_t navigation_jump;
void IN_Start();
// Ends by requesting the leave-map action.
void IN_Ticker();
void F_StartFinale();
void F_Ticker();
// The status bar's tic and a full redraw (its class pictures: status_bar.h).
void SB_Ticker();
void SB_RequestFullRedraw();
// The chat's tic in a network game.
void CT_Ticker();
