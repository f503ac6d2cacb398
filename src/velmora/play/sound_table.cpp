// The second game's sound table rows, named from sound_names.inc. Every row
// starts never played (use count -1) and not looked up (lump number 0), with
// the middle priority and no channel limit.
#include "velmora/play/sound_table.h"

SfxInfo sound_table[NUMSFX] = {
#define SOUND(name) {nullptr, #name, 32, nullptr, 0, 0, -1, 0, -1, nullptr},
#include "velmora/play/sound_names.inc"
#undef SOUND
};
