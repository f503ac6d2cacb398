// The first game's sound table: 700 rows, row 0 no sound, rows 1-114 the
// game's sounds, rows 115-499 empty and rows 500-699 free rows that patch
// files may fill (the sound control names them at its start-up).
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

constexpr int NUMSFX = 700;
constexpr int NUM_NAMED_SFX = 115;

extern SfxInfo sound_table[NUMSFX];
