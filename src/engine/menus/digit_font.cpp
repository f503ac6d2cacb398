// The digit font: 94 glyphs for '!' .. '~', each the data's "DIG%03d"
// lump when it has one, else the program's own 5x7 picture; both games'
// widgets and messages write in it. Text may come from patch files, so
// every byte is taken as unsigned and only the glyph range is looked up.
// Unlike the crosshair pictures (engine/flow/crosshair_pictures.cpp), a glyph
// is one post per run of set pixels in one colour.
#include "engine/menus/digit_font.h"

#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

PatchHeader *digit_font[94];

const uint8_t *M_Translation(int32_t translation)
{
    if (translation < 0 || translation >= 40)
        return nullptr;
    return text_translations[translation];
}

#include "engine/menus/builtin_digit_glyphs.inc"

// Colour of the built-in glyphs' pixels: the base the text translations remap.
constexpr uint8_t kBuiltinGlyphColour = 176;
constexpr int kBuiltinGlyphWidth = 5;
constexpr int kBuiltinGlyphHeight = 7;
// Header, column offsets, and per column at most four runs of 4 + 7 bytes.
constexpr int kBuiltinGlyphBytes = 8 + 4 * kBuiltinGlyphWidth + kBuiltinGlyphWidth * (4 * 4 + kBuiltinGlyphHeight + 1);
alignas(8) static uint8_t builtin_digit_pictures[94][kBuiltinGlyphBytes];

static void Put16(uint8_t *p, int32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A picture lump of one built-in glyph, one post per run of set pixels.
static PatchHeader *BuiltinDigitGlyph(int index)
{
    uint8_t *out = builtin_digit_pictures[index];
    Put16(out, kBuiltinGlyphWidth);
    Put16(out + 2, kBuiltinGlyphHeight);
    Put16(out + 4, 0);
    Put16(out + 6, 0);
    int at = 8 + 4 * kBuiltinGlyphWidth;
    for (int x = 0; x < kBuiltinGlyphWidth; ++x)
    {
        Put16(out + 8 + 4 * x, at);
        Put16(out + 10 + 4 * x, 0);
        const int bit = kBuiltinGlyphWidth - 1 - x;
        int y = 0;
        while (y < kBuiltinGlyphHeight)
        {
            if (!((builtin_digit_glyphs[index][y] >> bit) & 1))
            {
                ++y;
                continue;
            }
            int top = y;
            while (y < kBuiltinGlyphHeight && ((builtin_digit_glyphs[index][y] >> bit) & 1))
                ++y;
            out[at++] = uint8_t(top);
            out[at++] = uint8_t(y - top);
            out[at++] = kBuiltinGlyphColour;
            for (int i = top; i < y; ++i)
                out[at++] = kBuiltinGlyphColour;
            out[at++] = kBuiltinGlyphColour;
        }
        out[at++] = 0xFF;
    }
    return reinterpret_cast<PatchHeader *>(out);
}

// The digit font needs no warning: a glyph the data lacks (or a lump of
// that name that is no picture) is drawn from the program's own picture.
void M_CacheDigitFont()
{
    char name[9];
    for (int i = 0; i < 94; ++i)
    {
        M_snprintf(name, sizeof(name), "DIG%03d", i + 33);
        const int32_t lump = W_CheckNumForName(name);
        if (lump >= 0 && V_IsPatchLump(lump))
            digit_font[i] = static_cast<PatchHeader *>(W_CachePictureNum(lump, PU_STATIC));
        else
            digit_font[i] = BuiltinDigitGlyph(i);
    }
}

static int UpperCase(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

/* ---------------------------------------------------------------------------
 * Digit font
 * ------------------------------------------------------------------------- */

static const PatchHeader *DigitGlyph(unsigned char c)
{
    int u = UpperCase(c);
    if (u < 33 || u > 126)
        return nullptr;
    return digit_font[u - 33];
}

int32_t M_DigitTextWidth(const char *text)
{
    int32_t width = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        int u = UpperCase(*p);
        if (u < 33 || u > 126)
            width += 4;
        else if (digit_font[u - 33] != nullptr)
            width += PatchWidth(digit_font[u - 33]);
    }
    return width;
}

void M_DrawDigitText(int32_t x, int32_t y, const char *text, int32_t translation)
{
    DrawTranslation = M_Translation(translation);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const PatchHeader *glyph = DigitGlyph(*p);
        if (glyph == nullptr)
        {
            int u = UpperCase(*p);
            if (u < 33 || u > 126)
                x += 4;
            continue;
        }
        V_DrawPatch(x, y, glyph);
        x += PatchWidth(glyph);
    }
    DrawTranslation = nullptr;
}

void M_DrawDigitTextCentered(int32_t y, const char *text, int32_t translation)
{
    M_DrawDigitText((320 - M_DigitTextWidth(text)) / 2, y, text, translation);
}
