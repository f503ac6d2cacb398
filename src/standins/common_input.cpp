// Stand-in for the keyboard input module: only the scan-code translation the
// text screen needs, until the input module lands.
#include <SDL.h>

#include <cstdint>

// Turns an SDL key event into the game's own key code. I_TranslateKey answers for the Ctrl, Shift
// and Alt keys in a switch and looks up the rest in this table, which is indexed by SDL scancode,
// so an entry's position matters as much as its value.
static const int32_t scan_table[104] = {
    0, 0, 0, 0,
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
    'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0',
    13, 27, 127, 9, ' ', '-', '=', '[', ']', '\\', 0, ';', '\'', '`', ',', '.', '/',
    186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 215, 216,
    217, 198, 255, 210, 199, 201, 211, 207, 209, 174, 172, 175, 173,
    197, 250, 253, 252, 251, 13, 241, 242, 243, 244, 245, 246, 247, 248, 249, 240, 254,
    92, 0, 0, 61,
};
static_assert(sizeof(scan_table) / sizeof(scan_table[0]) == 104);

int32_t I_TranslateKey(const SDL_Keysym *key)
{
    int code = key->scancode;
    switch (code)
    {
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return 157;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return 182;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return 184;
    default:
        // The range check keeps the index inside the table: SDL_SCANCODE_A is 4 and gives 'a',
        // while scancode 104 is past the end and gives 0.
        return code >= 0 && code < 104 ? scan_table[code] : 0;
    }
}
