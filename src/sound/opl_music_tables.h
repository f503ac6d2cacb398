// Fixed tables of the OPL music module: the volume curve and the frequency
// table with its 1/32-semitone steps.
#pragma once
#include <cstdint>

// MIDI volume or velocity 0-127 to an output level 0-127.
extern const uint8_t opl_volume_curve[128];
// 668 frequency words: F[i] = floor(307.245 x 2^(i / 384)) for i < 667.
uint16_t I_OPL_FrequencyWord(int index);
