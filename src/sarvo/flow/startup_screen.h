// The third game's graphical start-up screen: a 640 by 480 picture of 16
// colours faded in while the game starts, with progress notches along its
// bottom (the sprite tables' set-up) and one mark per joining player of a
// network game, and the start-up song.
#pragma once
#include <cstdint>

#include "sarvo/play/flow_services.h"  // ST_ProgressStep, the renderer's step

constexpr int kStartupWidth = 640;
constexpr int kStartupHeight = 480;
constexpr int kStartupPaletteBytes = 48;
// The STARTUP lump: the palette, then four bit planes of the picture.
constexpr int kStartupLumpBytes = kStartupPaletteBytes + 4 * (kStartupWidth * kStartupHeight / 8);
constexpr int kProgressNotches = 32;
constexpr int kNetNotches = 8;

// 1 from a successful ST_Init on, also after ST_Done.
extern int32_t startupShown;
extern int32_t startupNotches;
extern int32_t startupNetNotches;

void ST_Init();
// Draws a planar picture of w x h (4 planes of w x h / 8 bytes, plane 0
// first) at x, y of the picture, then shows what changed.
void ST_BlitPlanar(int x, int y, int w, int h, const uint8_t *planar);
// The 16 colours of 6-bit components; then the whole picture is shown.
void ST_SetPalette(const uint8_t *palette);
// From black to the palette over 2000 milliseconds.
void ST_FadeIn(const uint8_t *palette);
// The picture scaled into the game's frame buffer, 4:3 and centred, shown.
void ST_RedrawMainWindow();
// 1 when one of the pending window events pressed Escape (all are drained).
int32_t ST_EscapePressed();
void ST_Done();
// The next network mark (at most 8) with its drip, while the screen shows.
void ST_NetProgressStep();
