// Screenshots: the presented picture read back from the renderer and written
// as the next free numbered PNG or JPEG file in the screenshot folder.
#pragma once
#include <cstdint>
#include <cstdio>

// Pixels as R, G, B, A bytes, rows top to bottom; the caller frees them.
void I_ReadScreenPixels(uint8_t **pixels, int32_t *width, int32_t *height);
void V_ScreenShot();
void V_ScreenShotWrite(FILE *file, const void *data, int32_t length);
