// The menu fonts. Text may come from patch files, so every
// byte is taken as unsigned and only the glyph range is looked up; any other
// byte advances a fixed amount. The glyph pictures are looked up once.
#include "engine/menus/menu_text.h"

#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

const int32_t menu_glow_alpha[6] = {0, 50, 100, 150, 200, 255};

namespace {

struct MenuFont
{
    int32_t last;     // highest character with a glyph; the first is '!'
    int32_t blank;    // advance of every other character
    PatchHeader *glyphs[91 - 33 + 1];
};

MenuFont small_font = {91, 5, {}};
MenuFont big_font = {90, 8, {}};
MenuFont yellow_font = {91, 5, {}};

// The glyph of character c is the lump `base` + c - 33. A glyph past the end
// of the lumps, or one that is no picture, is left out (V_CachePatchNum
// warns of the broken one); its character then advances like a blank.
void CacheFont(MenuFont &font, int32_t base)
{
    for (int32_t c = 33; c <= font.last; ++c)
    {
        const int32_t lump = base + c - 33;
        font.glyphs[c - 33] = lump < numlumps ? V_CachePatchNum(lump, PU_STATIC) : nullptr;
    }
}

const PatchHeader *Glyph(const MenuFont &font, unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 32);
    if (c < 33 || c > font.last)
        return nullptr;
    return font.glyphs[c - 33];
}

// Glyphs overlap by one column.
int32_t Advance(const MenuFont &font, unsigned char c)
{
    const PatchHeader *glyph = Glyph(font, c);
    return glyph != nullptr ? PatchWidth(glyph) - 1 : font.blank;
}

int32_t Width(const MenuFont &font, const char *text)
{
    int32_t width = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
        width += Advance(font, *p);
    return width;
}

const uint8_t *Translation(int32_t translation)
{
    if (translation < 0 || translation > 37)
        return nullptr;
    return text_translations[translation];
}

enum class Pass
{
    Shadowed,  // the shadow-casting drawer
    Alpha,     // translucent below 255, shadowed at 255
    Overlay,   // plain at 255, the opacity drawer below
};

void DrawGlyph(Pass pass, int32_t x, int32_t y, const PatchHeader *glyph, int32_t alpha)
{
    switch (pass)
    {
    case Pass::Shadowed:
        V_DrawPatchTextShadow(x, y, glyph);
        break;
    case Pass::Alpha:
        V_DrawPatchTranslucent(x, y, glyph, alpha);
        break;
    case Pass::Overlay:
        if (alpha >= 255)
            V_DrawPatch(x, y, glyph);
        else if (alpha >= 1)
            V_DrawPatchUnclipped(x, y, glyph, alpha);
        break;
    }
}

// One pass of a text: each glyph drawn in the translation.
void Write(const MenuFont &font, const char *text, int32_t x, int32_t y, int32_t translation, Pass pass,
           int32_t alpha)
{
    DrawTranslation = Translation(translation);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const PatchHeader *glyph = Glyph(font, *p);
        if (glyph != nullptr)
            DrawGlyph(pass, x, y, glyph, alpha);
        x += Advance(font, *p);
    }
    DrawTranslation = nullptr;
}

// The two-pass glow: each glyph in the base translation with its shadow,
// then again over itself in the overlay translation at the alpha.
void WriteGlow(const MenuFont &font, const char *text, int32_t x, int32_t y, int32_t translation,
               int32_t overlay_translation, int32_t alpha)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const PatchHeader *glyph = Glyph(font, *p);
        if (glyph != nullptr)
        {
            DrawTranslation = Translation(translation);
            DrawGlyph(Pass::Shadowed, x, y, glyph, 255);
            DrawTranslation = Translation(overlay_translation);
            DrawGlyph(Pass::Overlay, x, y, glyph, alpha);
        }
        x += Advance(font, *p);
    }
    DrawTranslation = nullptr;
}

}  // namespace

void MN_InitTextFonts()
{
    CacheFont(small_font, W_GetNumForName(DEH_LookupString("FONTA_S")) + 1);
    CacheFont(big_font, W_GetNumForName(DEH_LookupString("FONTB_S")) + 1);
}

void MN_InitYellowFont()
{
    CacheFont(yellow_font, W_GetNumForName(DEH_LookupString("FONTAY_S")) + 1);
}

void MN_DrawYellowText(const char *text, int32_t x, int32_t y)
{
    Write(yellow_font, text, x, y, kMenuNoTranslation, Pass::Shadowed, 255);
}

void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    Write(small_font, text, x, y, translation, Pass::Shadowed, 255);
}

void MN_DrawSmallTextAlpha(const char *text, int32_t x, int32_t y, int32_t translation, int32_t alpha)
{
    if (alpha < 1)
        return;
    Write(small_font, text, x, y, translation, Pass::Alpha, alpha);
}

void MN_DrawSmallTextCentred(const char *text, int32_t y, int32_t translation)
{
    MN_DrawSmallText(text, 160 - MN_SmallTextWidth(text) / 2, y, translation);
}

void MN_DrawSmallTextGlow(const char *text, int32_t x, int32_t y, int32_t translation, int32_t overlay_translation,
                          int32_t alpha)
{
    WriteGlow(small_font, text, x, y, translation, overlay_translation, alpha);
}

int32_t MN_SmallTextWidth(const char *text)
{
    return Width(small_font, text);
}

void MN_DrawBigText(const char *text, int32_t x, int32_t y)
{
    Write(big_font, text, x, y, kMenuNoTranslation, Pass::Shadowed, 255);
}

void MN_DrawBigTextGlow(const char *text, int32_t x, int32_t y, int32_t overlay_translation, int32_t alpha)
{
    WriteGlow(big_font, text, x, y, kMenuNoTranslation, overlay_translation, alpha);
}

int32_t MN_BigTextWidth(const char *text)
{
    return Width(big_font, text);
}
