// The view border: the tiled flat and bevelled frame around a view window
// narrower than the frame buffer, drawn once into a saved back screen.
#pragma once
#include <cstdint>

// W x H pixels, column-major like the frame buffer; null until first filled.
extern uint32_t *back_screen;

// Redraws the back screen (nothing while the view spans the full width).
void R_FillBackScreen();
// Copies columns x .. x + columns - 1, rows y .. y + rows - 1 of the back
// screen into the frame buffer.
void R_CopyBackScreen(int32_t x, int32_t y, int32_t columns, int32_t rows);
// Drops the back screen, so that the next fill allocates it at the new size.
void R_FreeBackScreen();
