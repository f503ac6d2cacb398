// The menus' sound start; the menus name their sounds by the sound table's
// numbers (karn/play/sound_table.h).
#pragma once
#include <cstdint>

#include "karn/play/sound_table.h"

// Starts a menu sound with no origin.
void M_StartSound(int32_t sound);
