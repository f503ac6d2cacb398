// What the games' chat shares of the font: glyph widths and the line being
// typed, drawn with a shadow so it reads over any scene.
#include "engine/flow/chat_line.h"

#include <cctype>

#include "config/game_variables.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "w_wad/lump_directory.h"

// The open line's keys by game key code.
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyBackspace = 127;

// The queue and head are shared pointers, so a code put here is at once the owner's; the tail is
// read afresh for each put.
static void Put(const ChatTyping &typing, uint8_t code)
{
    CT_RingPut(typing.queue, typing.head, *typing.tail, code);
}

int32_t CT_TypingKey(const ChatTyping &typing, int32_t key, int32_t typed, bool alt_held, uint8_t destination)
{
    if (alt_held && key >= '0' && key <= '9')
    {
        // For example, '3' - '1' is 2, the third macro.
        const int32_t macro = key == '0' ? 9 : key - '1';
        const char *text = chat_macros[macro] != nullptr ? chat_macros[macro] : "";
        // A macro of n characters takes n + 3 codes: this send, the destination, the text and the
        // closing send.
        Put(typing, typing.send);
        Put(typing, destination);
        // The cast keeps toupper defined where char is signed and the text has bytes above 127.
        for (const char *p = text; *p != '\0'; ++p)
            Put(typing, static_cast<uint8_t>(toupper(static_cast<unsigned char>(*p))));
        Put(typing, typing.send);
        return CHAT_KEY_CLOSED;
    }
    if (key == kKeyEnter)
    {
        Put(typing, typing.send);
        return CHAT_KEY_SENT;
    }
    if (key == kKeyEscape)
    {
        Put(typing, typing.cancel);
        return CHAT_KEY_CLOSED;
    }
    if (key == kKeyBackspace)
    {
        Put(typing, typing.erase);
        return CHAT_KEY_TAKEN;
    }
    // Masked to a byte, the range toupper accepts; a key that types nothing gives 0, which fails
    // the test and stays with the other responders.
    typed &= 0xff;
    if (!CT_TypedCharValid(typed))
        return CHAT_KEY_LEFT;
    Put(typing, static_cast<uint8_t>(toupper(typed)));
    return CHAT_KEY_TAKEN;
}

int32_t CT_GlyphWidth(int32_t font_base, uint8_t c)
{
    // Code 33 is '!', so 'A' (65) is the lump font_base + 32.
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
        // The test for 33 comes first because a space would otherwise pick font_base - 1, a lump
        // outside the font.
        const PatchHeader *glyph = c >= 33 && lump < numlumps ? V_CachePatchNum(lump, PU_CACHE) : nullptr;
        if (glyph == nullptr)
        {
            x += 6;
            continue;
        }
        V_DrawPatchTextShadow(x, 10, glyph);
        x += PatchWidth(glyph);
    }
    // The cursor stands where the next glyph would go; without its lump the line is drawn alone.
    const int32_t cursor = W_CheckNumForName(cursor_name);
    const PatchHeader *glyph = cursor >= 0 ? V_CachePatchNum(cursor, PU_CACHE) : nullptr;
    if (glyph != nullptr)
        V_DrawPatchTextShadow(x, 10, glyph);
}
