// Rows of the first game's sound table that the menus start with no origin.
#pragma once
#include <cstdint>

enum MenuSound : int32_t
{
    sfx_pistol = 1,   // action chosen
    sfx_slop = 31,
    sfx_pstop = 19,   // cursor moved, page turned
    sfx_stnmov = 22,  // value changed
    sfx_swtchn = 23,  // menu or page opened
    sfx_swtchx = 24,  // menu closed, message answered
    sfx_dmpain = 26,
    sfx_popain = 27,
    sfx_oof = 34,     // refused
    sfx_telept = 35,
    sfx_posit1 = 36,
    sfx_posit3 = 38,
    sfx_sgtatk = 52,
    sfx_skeswg = 56,
    sfx_pldeth = 57,
    sfx_kntdth = 72,
    sfx_bspact = 78,
    sfx_vilact = 80,
    sfx_tink = 87,    // help, screenshot
    sfx_getpow = 93,
    sfx_boscub = 95,
};

// Starts a menu sound with no origin.
void M_StartSound(int32_t sound);
