// The numbers of the second game's sound table: 142 rows, row 0 no sound,
// each named by its row's name (sound_names.inc, one row a line). Every
// sound the play simulation starts by number is one of these.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

enum SoundNumber : int32_t
{
#define SOUND(name) sfx_##name,
#include "velmora/play/sound_names.inc"
#undef SOUND
    NUMSFX
};
static_assert(NUMSFX == 142);
static_assert(sfx_doropn == 98 && sfx_stnmov == 105, "the movers' sounds sit where patches expect them");

// The rows of the sound table: each row's lump name is its sound's name.
// Patch files may rename a row and change its numbers; the sound control
// keeps its use counts and lump numbers here.
extern SfxInfo sound_table[NUMSFX];
