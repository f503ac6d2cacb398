// The digit font that both games' widgets and messages write in: 94 glyphs
// ("DIG033" .. "DIG126"), each the program's built-in 5x7 picture where the
// data lacks the lump. Lower-case letters are drawn upper-case; characters
// outside the glyphs advance 4 units.
#pragma once
#include <cstdint>

struct PatchHeader;

extern PatchHeader *digit_font[94];
void M_CacheDigitFont();

void M_DrawDigitText(int32_t x, int32_t y, const char *text, int32_t translation);
void M_DrawDigitTextCentered(int32_t y, const char *text, int32_t translation);
int32_t M_DigitTextWidth(const char *text);

// The translation table of a text colour number (0..37), or null for none.
const uint8_t *M_Translation(int32_t translation);
