// What the game's start-up and main loop ask of the renderer: its start-up,
// the sprite tables, the flat look-ups and the drawing of the level's view.
#pragma once
#include <cstdint>

void R_Init();
// The angle of the view last set up; the sound layer places sounds left or
// right of it.
extern uint32_t view_angle;
void R_InitSprites();
// The number of flats between F_START and F_END.
int32_t R_FlatCount();
// The flat's number counted from the first flat, or -1 when absent.
int32_t R_FlatNumForName(const char *name);
// The level's view and its border for the current frame.
void R_DrawFrame();
// The automap's start-up: its pictures.
void AM_Init();
// The view-size request: the main loop resizes the view before its next
// frame (size 3..13, detail 0 high, 1 low).
void R_SetViewSize(int32_t size, int32_t detail);
