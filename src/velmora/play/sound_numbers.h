// Sound numbers of the second game: the rows of its sound table by name, so the
// thing rows and the play code can name the sounds they start.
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
