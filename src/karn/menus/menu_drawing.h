// Drawing of the first game's menu over the finished frame: backdrop,
// message box, page, item names with their highlight, the cursor; the slider
// and its pointer click; the darkening behind the menu.
#pragma once
#include <cstdint>

struct PatchHeader;

// Menu shading is left out while I_GetTime() is at or before this tic.
extern int32_t shade_resume_time;

void M_DrawMenu();
void M_ShadeBackground();
// Fills the whole frame with the flat "FLOOR4_8" (binding pages, their questions).
void M_DrawFlatBackdrop();
void M_DrawSlider(int32_t x, int32_t y, int32_t segments, int32_t value, int32_t item);
void M_SliderClick(int32_t x, int32_t y, int32_t width, int32_t *value, double minimum, double maximum);

// A menu picture by name (after patch-file renaming), or null when the data
// lacks it or the lump is not a usable picture: the picture is then not
// drawn, with one warning.
const PatchHeader *M_MenuPicture(const char *name);
// The same picture, or null (a missing one without a warning).
const PatchHeader *M_OptionalMenuPicture(const char *name);
// Draws a named menu picture with the text-shadow drawer or the plain one.
void M_DrawPictureShadow(int32_t x, int32_t y, const char *name);
void M_DrawPicturePlain(int32_t x, int32_t y, const char *name);
