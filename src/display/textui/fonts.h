// The text screen's built-in bitmap fonts: three code page 437 sets of 256
// glyphs at 4 by 8, 8 by 16 and 16 by 32 pixels, and the high-DPI choice.
#pragma once
#include <cstdint>

struct TxtFont
{
    const char *name;
    const uint8_t *data;  // 256 glyphs, rows packed least significant bit first; null: resolved later
    uint32_t w;
    uint32_t h;
};

extern const TxtFont txt_font_small;
extern const TxtFont txt_font_normal;
extern const TxtFont txt_font_large;
extern const TxtFont txt_font_normal_highdpi;

// The fonts in lookup order: "small", "normal", "large", "normal-highdpi".
constexpr int TXT_NUM_FONTS = 4;
extern const TxtFont *const txt_fonts[TXT_NUM_FONTS];

// 1 when pixel (x, y) of glyph c is set.
int TXT_GlyphPixel(const TxtFont *font, int c, int x, int y);
