// The third game's sound table with its fixed columns; the lump names stay
// empty until the sound information is read.
#include "sarvo/play/sound_table.h"

SfxInfo S_sfx[NUMSFX] = {
    {"", "", 0, nullptr, 0, 0, -1, 0, 1, nullptr},
#define SOUND(tag, priority, pitch_variation) {#tag, "", priority, nullptr, pitch_variation, 0, -1, 0, 1, nullptr},
#include "sarvo/play/sound_rows.inc"
#undef SOUND
};
