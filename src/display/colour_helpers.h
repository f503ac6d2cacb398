// Colour helpers: the nearest palette colour, text colour translations by hue,
// saturation and value, and the choice of the disk icon.
#pragma once
#include <cstdint>

struct PatchHeader;

// Disk icon: picture name, place in virtual units and the cached picture
// (null when the lump is missing).
extern const char *DiskIconName;
extern int32_t DiskIconX;
extern int32_t DiskIconY;
extern const PatchHeader *DiskIconPicture;

int32_t V_FindNearestColor(const uint8_t *palette, int32_t red, int32_t green, int32_t blue);
int32_t V_TranslateColorHSV(const uint8_t *palette, int32_t translation, int32_t index, int32_t keep);
void V_InitDiskIcon();
