// The text screen's built-in bitmap fonts. The glyphs are kept as readable
// rows of "#" and "." in the .inc files beside this one and packed once, at
// start-up, into the bit layout the screen draws from: glyph c starts at byte
// c * w * h / 8, bits run row by row, left to right, least significant first.
#include "display/textui/fonts.h"

#include <cstddef>

namespace {

const char *const small_rows[256 * 8] = {
#include "display/textui/font_small.inc"
};
const char *const normal_rows[256 * 16] = {
#include "display/textui/font_normal.inc"
};
const char *const large_rows[256 * 32] = {
#include "display/textui/font_large.inc"
};

uint8_t small_bits[256 * 4 * 8 / 8];
uint8_t normal_bits[256 * 8 * 16 / 8];
uint8_t large_bits[256 * 16 * 32 / 8];
static_assert(sizeof(small_bits) == 1024 && sizeof(normal_bits) == 4096 && sizeof(large_bits) == 16384);

void Pack(const char *const *rows, uint32_t w, uint32_t h, uint8_t *out)
{
    size_t bit = 0;
    for (size_t row = 0; row < 256 * h; ++row)
    {
        for (uint32_t x = 0; x < w; ++x, ++bit)
        {
            if (rows[row][x] == '#')
            {
                out[bit / 8] |= uint8_t(1u << (bit % 8));
            }
        }
    }
}

// Packs the three fonts before main runs; nothing reads them earlier.
struct FontPacker
{
    FontPacker()
    {
        Pack(small_rows, 4, 8, small_bits);
        Pack(normal_rows, 8, 16, normal_bits);
        Pack(large_rows, 16, 32, large_bits);
    }
} font_packer;

}  // namespace

const TxtFont txt_font_small = {"small", small_bits, 4, 8};
const TxtFont txt_font_normal = {"normal", normal_bits, 8, 16};
const TxtFont txt_font_large = {"large", large_bits, 16, 32};
const TxtFont txt_font_normal_highdpi = {"normal-highdpi", nullptr, 8, 16};

const TxtFont *const txt_fonts[TXT_NUM_FONTS] = {
    &txt_font_small, &txt_font_normal, &txt_font_large, &txt_font_normal_highdpi};

int TXT_GlyphPixel(const TxtFont *font, int c, int x, int y)
{
    size_t bit = size_t(c & 0xff) * font->w * font->h + size_t(y) * font->w + size_t(x);
    return (font->data[bit / 8] >> (bit % 8)) & 1;
}
