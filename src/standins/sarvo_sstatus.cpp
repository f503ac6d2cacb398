// Stand-in for the menu fonts' text writers that the third game's message
// line uses, until the shared menu text lands: each glyph of the small font
// (or its yellow copy) drawn plainly, 5 units for a character without one.
// Delete when the menus land.
#include "engine/menus/menu_text.h"

#include "core/zone.h"
#include "display/drawing.h"
#include "w_wad/lump_directory.h"

static const PatchHeader *StandInGlyph(const char *font, const char *end_marker, unsigned char c)
{
    const int32_t first = W_GetNumForName(font) + 1;
    const int32_t end = W_CheckNumForName(end_marker);
    const int32_t lump = first + c - '!';
    if (c < '!' || (end >= 0 && lump >= end) || !V_IsPatchLump(lump))
        return nullptr;
    return static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_CACHE));
}

static int32_t StandInWrite(const char *font, const char *end_marker, const char *text, int32_t x, int32_t y,
                            bool draw)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const unsigned char c = *p >= 'a' && *p <= 'z' ? static_cast<unsigned char>(*p - 32) : *p;
        const PatchHeader *glyph = StandInGlyph(font, end_marker, c);
        if (glyph == nullptr)
        {
            x += 5;
            continue;
        }
        if (draw)
            V_DrawPatchTextShadow(x, y, glyph);
        x += PatchWidth(glyph) - 1;
    }
    return x;
}

void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t)
{
    StandInWrite("FONTA_S", "FONTA_E", text, x, y, true);
}

int32_t MN_SmallTextWidth(const char *text)
{
    return StandInWrite("FONTA_S", "FONTA_E", text, 0, 0, false);
}

void MN_DrawYellowText(const char *text, int32_t x, int32_t y)
{
    StandInWrite("FONTAY_S", "FONTAY_E", text, x, y, true);
}
