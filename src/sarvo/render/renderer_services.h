// What the game's start-up and main loop ask of the renderer: its start-up,
// the sprite tables, the flat look-ups and the drawing of the level's view.
#pragma once
#include <cstdint>

#include "sarvo/play/render_services.h"  // the flat look-ups

void R_Init();
void R_InitSprites();
// The level's view and its border for the current frame.
void R_DrawFrame();
// The automap's start-up: its pictures.
void AM_Init();
