// Which game's sound numbers the play and renderer sources shared between
// the games see: each program has its own table, and this is the one place
// that chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/sound_table.h"
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/sound_table.h"
#elif defined(MERID_GAME_SARVO)
// The third game shares only the renderer through these headers, and the
// renderer starts no sound by number.
#else
#error "game_sound_table.h is for the sources the games' programs share"
#endif
