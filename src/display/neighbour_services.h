// Services of the colour, drawing, disk-icon, lump-reading and text-mode
// modules that the window and event code call. Gathered in one place so that
// the modules' own headers can take over here.
#pragma once
#include <cstdint>

#include <SDL.h>

// Colour panes: seven textures of the current renderer, the chosen one and
// its alpha. I_SetColorPanes(1) first recreates the frame surface
// (I_CreateFrameSurface) and then builds the panes.
void I_SetColorPanes(int32_t recreate_surface);
extern SDL_Texture *ColorPaneTextures[7];
extern SDL_Texture *CurrentColorPane;
extern int32_t CurrentPaneAlpha;

// Drawing: the published frame buffer, the drawers' target and the picture
// scale factors.
extern uint32_t *FrameBuffer;
extern uint32_t *DrawTarget;
void V_UpdateScaleFactors();

// Disk icon: the picture and position chosen by V_InitDiskIcon.
struct PatchHeader;
extern const PatchHeader *DiskIconPicture;
extern int32_t DiskIconX;
extern int32_t DiskIconY;
void V_DrawPatch(int32_t x, int32_t y, const PatchHeader *picture);

// Lump reading: lump_bytes_read, the bytes read by W_ReadLump; the
// presentation resets it each frame.
#include "w_wad/lump_directory.h"

// Text-mode screen: renders the cell buffer and presents it.
void TXT_UpdateScreen();
