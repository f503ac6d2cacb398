// The first game's sound table: 700 rows, row 0 no sound, rows 1-114 the
// game's sounds, rows 115-499 empty and rows 500-699 free rows that patch
// files may fill (the sound control names them at its start-up).
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

constexpr int NUMSFX = 700;
constexpr int NUM_NAMED_SFX = 115;

// The numbers of the named rows, each named by its row's lump name less the
// "DS" prefix (sfx_pistol is the row of "DSPISTOL"); every sound the program
// starts by number is one of these.
enum SoundNumber : int32_t
{
#define SOUND(name, priority, link, pitch, volume) sfx_##name,
#include "karn/play/sound_table.inc"
#undef SOUND
};
static_assert(sfx_secret == NUM_NAMED_SFX - 1, "the named rows end with the secret sound");

extern SfxInfo sound_table[NUMSFX];
