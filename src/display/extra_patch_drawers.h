// Picture drawers the second and third games add to the common ones: a
// picture with a dark drop shadow, a picture blended half and half with the
// screen, and a whole-screen picture that is either a picture lump or a raw
// 320-column one.
#pragma once
#include <cstdint>

struct PatchHeader;

// The drop shadow darkens by the colour-map set-up's ShadowFactor
// (display/neighbour_services.h).
void V_DrawPatchWithShadow(int32_t x, int32_t y, const PatchHeader *patch);
void V_DrawTranslucentPatch(int32_t x, int32_t y, const PatchHeader *patch);
void V_DrawFullscreenGraphic(int32_t lump);
