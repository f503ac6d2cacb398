// The small-font and digit-font writers and their glyph caches. Text may
// come from patch files, so every byte is taken as unsigned and only the
// glyph range is looked up; everything else advances 4 units.
#include "karn/menus/menu_text.h"

#include <cstdio>

#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Draws and measures text glyph by glyph, in the small font cached here or, through the widget
// pointers, in the digit font. M_CacheSmallFont has to fill small_font before text is drawn; until
// then each character is only a gap of 4 units. The small-font writers look glyphs up the same way
// and set the shared DrawTranslation for their text. They reset it to null at the end, so that
// patches drawn later are not recoloured.
const int32_t glow_opacity[6] = {0, 50, 100, 150, 200, 255};

// Indexed by character minus 33, for the characters 33 to 95. Null marks a glyph that couldn't be
// loaded.
PatchHeader *small_font[63];

// These three must point to the same font: text centred with the widths of the other one would sit
// off centre.
void (*widget_draw_text)(int32_t, int32_t, const char *, int32_t) = M_DrawText;
void (*widget_draw_text_centered)(int32_t, const char *, int32_t) = M_DrawTextCentered;
int32_t (*widget_text_width)(const char *) = M_TextWidth;

// A glyph lump that is missing or not a picture is left out; its character
// then advances like a space. One warning per font names how many.
static PatchHeader *CacheGlyph(const char *name, int *missing)
{
    int32_t lump = W_CheckNumForName(name);
    if (lump < 0 || !V_IsPatchLump(lump))
    {
        ++*missing;
        return nullptr;
    }
    // PU_STATIC keeps the picture from being purged, which small_font depends on because it holds
    // the bare pointer.
    return static_cast<PatchHeader *>(W_CachePictureNum(lump, PU_STATIC));
}

void M_CacheSmallFont()
{
    char name[9];
    int missing = 0;
    for (int i = 0; i < 63; ++i)
    {
        // Gives STCFN033 for the first glyph and STCFN095 for the last: eight characters, which
        // with the closing zero fill the buffer exactly.
        M_snprintf(name, sizeof(name), "STCFN%.3d", i + 33);
        small_font[i] = CacheGlyph(name, &missing);
    }
    if (missing > 0)
        fprintf(stderr, "M_CacheSmallFont: %d of the 63 glyphs are missing\n", missing);
}

void M_SelectWidgetFont(int32_t font)
{
    if (font == 1)
    {
        widget_draw_text = M_DrawDigitText;
        widget_draw_text_centered = M_DrawDigitTextCentered;
        widget_text_width = M_DigitTextWidth;
    }
    else
    {
        widget_draw_text = M_DrawText;
        widget_draw_text_centered = M_DrawTextCentered;
        widget_text_width = M_TextWidth;
    }
}

/* ---------------------------------------------------------------------------
 * Small font
 * ------------------------------------------------------------------------- */

static int UpperCase(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// The small-font glyph of a byte, or null.
static const PatchHeader *SmallGlyph(unsigned char c)
{
    // Folded before the range test, so 'a' (97) becomes 65 and finds entry 32. What is still above
    // 95, such as '{' (123), has no glyph.
    int u = UpperCase(c);
    if (u < 33 || u > 95)
        return nullptr;
    return small_font[u - 33];
}

static int32_t SmallAdvance(unsigned char c)
{
    const PatchHeader *glyph = SmallGlyph(c);
    // The 4 must match the step that the writers take for a character without a glyph, or centred
    // text would drift.
    return glyph != nullptr ? PatchWidth(glyph) : 4;
}

// Measures a single line: a newline has no glyph and adds 4 units like a space, so the parts
// around it are summed.
int32_t M_TextWidth(const char *text)
{
    int32_t width = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
        width += SmallAdvance(*p);
    return width;
}

enum class GlyphDrawer
{
    Shadow,
    Plain,
    Translucent,
};

static void WriteSmall(int32_t x, int32_t y, const char *text, int32_t translation, GlyphDrawer drawer,
                       int32_t opacity)
{
    DrawTranslation = M_Translation(translation);
    const int32_t start_x = x;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        if (*p == '\n')
        {
            // A newline returns to the starting column, 12 units further down.
            x = start_x;
            y += 12;
            continue;
        }
        const PatchHeader *glyph = SmallGlyph(*p);
        if (glyph == nullptr)
        {
            x += 4;
            continue;
        }
        switch (drawer)
        {
        case GlyphDrawer::Shadow:
            V_DrawPatchTextShadow(x, y, glyph);
            break;
        case GlyphDrawer::Plain:
            V_DrawPatch(x, y, glyph);
            break;
        case GlyphDrawer::Translucent:
            V_DrawPatchTranslucent(x, y, glyph, opacity);
            break;
        }
        x += PatchWidth(glyph);
    }
    DrawTranslation = nullptr;
}

void M_DrawText(int32_t x, int32_t y, const char *text, int32_t translation)
{
    WriteSmall(x, y, text, translation, GlyphDrawer::Shadow, 255);
}

void M_DrawTextAlpha(int32_t x, int32_t y, const char *text, int32_t translation, int32_t opacity)
{
    // Below 1 nothing is drawn. From 1 to 254 the text is translucent without a shadow; from 255
    // on it looks the same as M_DrawText.
    if (opacity < 1)
        return;
    WriteSmall(x, y, text, translation, opacity >= 255 ? GlyphDrawer::Shadow : GlyphDrawer::Translucent,
               opacity);
}

void M_DrawTextStatusLine(int32_t x, const char *text, int32_t translation)
{
    WriteSmall(x, 171, text, translation, GlyphDrawer::Plain, 255);
}

void M_DrawTextCentered(int32_t y, const char *text, int32_t translation)
{
    // Centres on a screen 320 units wide: a text of 100 units starts at 110. One wider than 320
    // starts left of the screen.
    int32_t x = 160 - M_TextWidth(text) / 2;
    DrawTranslation = M_Translation(translation);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const PatchHeader *glyph = SmallGlyph(*p);
        if (glyph == nullptr)
        {
            x += 4;
            continue;
        }
        const int32_t width = PatchWidth(glyph);
        // The first glyph that would cross the right edge ends the text; the rest is dropped.
        if (x + width > 320)
            break;
        V_DrawPatchTextShadow(x, y, glyph);
        x += width;
    }
    DrawTranslation = nullptr;
}

void M_DrawTextCenteredAlpha(int32_t y, const char *text, int32_t translation, int32_t opacity)
{
    // Goes through WriteSmall, so unlike M_DrawTextCentered it breaks lines at newlines and
    // doesn't stop at the right edge.
    M_DrawTextAlpha(160 - M_TextWidth(text) / 2, y, text, translation, opacity);
}

void M_DrawTextGlow(int32_t x, int32_t y, const char *text, int32_t base, int32_t overlay, int32_t opacity)
{
    const uint8_t *base_table = M_Translation(base);
    const uint8_t *overlay_table = M_Translation(overlay);
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p != 0; ++p)
    {
        const PatchHeader *glyph = SmallGlyph(*p);
        if (glyph == nullptr)
        {
            x += 4;
            continue;
        }
        // Set again for each glyph, because the overlay pass of the glyph before may have left its
        // own table here.
        DrawTranslation = base_table;
        V_DrawPatchTextShadow(x, y, glyph);
        // The overlay is laid over the finished base glyph. At 0 only the base shows; from 255 on
        // the overlay is drawn solid; between them it is blended in.
        if (opacity > 0)
        {
            DrawTranslation = overlay_table;
            if (opacity >= 255)
                V_DrawPatch(x, y, glyph);
            else
                V_DrawPatchUnclipped(x, y, glyph, opacity);
        }
        x += PatchWidth(glyph);
    }
    DrawTranslation = nullptr;
}
