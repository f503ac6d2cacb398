// The numbers of the second game's sound table: 142 rows, row 0 no sound,
// each named by its row's name (sound_names.inc, one row a line). Every
// sound the play simulation starts by number is one of these.
#pragma once
#include <cstdint>

enum SoundNumber : int32_t
{
#define SOUND(name) sfx_##name,
#include "velmora/play/sound_names.inc"
#undef SOUND
    NUMSFX
};
static_assert(NUMSFX == 142);
static_assert(sfx_doropn == 98 && sfx_stnmov == 105, "the movers' sounds sit where patches expect them");
