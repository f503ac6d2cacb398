// Coloured sector light: the registry of sector colours (entry 0 is white,
// no tint), the text helpers of the COLLIGHT definition lumps, and applying
// every such lump to the level being loaded.
#pragma once
#include <cstdint>

struct SectorColor
{
    int32_t color;         // 0xRRGGBB
    uint32_t *tables;      // light rows × 256 colours, null until built
    uint32_t **rows;       // one pointer per light row
    int32_t row_count;     // the light rows the tables were built for
};
static_assert(sizeof(SectorColor) == 32);

extern SectorColor *sector_colors;
extern int32_t sector_color_count;
extern int32_t sector_color_capacity;

// Frees every entry's tables and the registry, then holds white alone.
void R_ClearSectorColors();
// Makes the registry hold the white entry when it is empty.
void R_EnsureWhiteSectorColor();
// R_EnsureWhiteSectorColor, then every sector back to index 0.
void R_ResetSectorColors();
// The index of the colour's low 24 bits, appended when new; 0xFFFFFF is 0.
// Sector indexes are 16-bit, so past 32767 entries a new colour gets 0.
int32_t R_SectorColorIndex(int32_t color);

void R_TrimTrailingSpace(char *text);
bool R_ColorFilterMatchesGame(const char *word);
bool R_IsColorGameKeyword(const char *word);
// Cuts the comment and surrounding white space in place; returns the start.
char *R_StripColorComment(char *line);
// One definition line outside a block, for the map named map_name.
void R_ParseColorLine(const char *line, const char *map_name);

// Applies every "COLLIGHT" lump, in directory order, to the loaded sectors
// of the map named map_name.
void P_LoadSectorColors(const char *map_name);
