// What the games' chat shares of the font: glyph widths and the line being
// typed, drawn with a shadow so it reads over any scene.
#include "engine/flow/chat_line.h"

#include "core/zone.h"
#include "display/drawing.h"
#include "w_wad/lump_directory.h"

int32_t CT_GlyphWidth(int32_t font_base, uint8_t c)
{
    const int32_t lump = font_base + c - 33;
    if (font_base < 0 || c < 33 || lump >= numlumps || W_LumpLength(lump) < 2)
        return 0;
    const auto *glyph = static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_CACHE));
    const int32_t width = PatchWidth(glyph);
    W_ReleaseLumpNum(lump);
    return width;
}

void CT_DrawLine(const ChatLine *line, int32_t font_base, const char *cursor_name)
{
    if (font_base < 0)
        return;
    int32_t x = 25;
    for (int32_t i = 0; i < line->length; ++i)
    {
        const auto c = static_cast<uint8_t>(line->text[i]);
        const int32_t lump = font_base + c - 33;
        const PatchHeader *glyph = c >= 33 && lump < numlumps ? V_CachePatchNum(lump, PU_CACHE) : nullptr;
        if (glyph == nullptr)
        {
            x += 6;
            continue;
        }
        V_DrawPatchTextShadow(x, 10, glyph);
        x += PatchWidth(glyph);
    }
    const int32_t cursor = W_CheckNumForName(cursor_name);
    const PatchHeader *glyph = cursor >= 0 ? V_CachePatchNum(cursor, PU_CACHE) : nullptr;
    if (glyph != nullptr)
        V_DrawPatchTextShadow(x, 10, glyph);
}
