// Fuzzes the chat stream: bytes that other computers put in their commands'
// chat field become lines, shown lines and widths in both fonts, and nothing
// outside a line, a composed line or a font's glyphs may be touched.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "karn/flow/chat.h"
#include "karn/menus/menu_text.h"
#include "karn/play/player.h"
#include "karn/flow/game_main.h"
#include "core/zone.h"

// Kept, so the width look-ups are not optimised away.
int32_t chat_fuzz_widths;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    // No data: every digit glyph is the built-in picture, the small font empty.
    M_CacheDigitFont();
    return 0;
}

// Byte 0: the console player and the players in the game; then pairs of
// (sender, chat byte), as the ticker applies them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    memset(chat_lines, 0, sizeof(chat_lines));
    memset(chat_composed, 0, sizeof(chat_composed));
    console_player = data[0] & 3;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = (data[0] >> (4 + i)) & 1;
    player_in_game[console_player] = 1;
    players[console_player].message = nullptr;
    int32_t widths = 0;
    for (size_t at = 1; at + 1 < size; at += 2)
    {
        CT_ApplyChatChar(data[at] & 3, data[at + 1]);
        const char *shown = players[console_player].message;
        if (shown != nullptr)
        {
            widths += M_TextWidth(shown) + M_DigitTextWidth(shown);
            players[console_player].message = nullptr;
        }
    }
    for (const ChatLine &line : chat_lines)
        if (line.length < 0 || line.length > CHAT_LINE_SIZE - 1 || line.text[line.length] != '\0')
            __builtin_trap();
    chat_fuzz_widths = widths;
    return 0;
}
