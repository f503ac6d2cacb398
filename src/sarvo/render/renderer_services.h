// What the game's start-up and main loop ask of the renderer: its start-up,
// the sprite tables, the flat look-ups and the drawing of the level's view.
#pragma once
#include <cstdint>

#include "sarvo/play/render_services.h"  // the flat look-ups

void R_Init();
// The angle of the view last set up; the sound layer places sounds left or
// right of it.
extern uint32_t view_angle;
void R_InitSprites();
// The player colour tables of every class and every colour but the first
// player's ((player slots - 1) x 3 tables of 256 bytes), from the lumps
// after trantbl0 in lump order; table class x (slots - 1) + colour - 1.
extern uint8_t *player_translations;
extern int32_t player_translation_count;
void R_InitPlayerTranslations();
// The level's view and its border for the current frame.
void R_DrawFrame();
// The automap's start-up: its pictures.
void AM_Init();
// Applies the pending view change.
void R_ApplyViewSize();
// The view-size request: the main loop resizes the view before its next
// frame (size 3..13, detail 0 high, 1 low).
void R_SetViewSize(int32_t size, int32_t detail);
