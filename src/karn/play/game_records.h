// Which game's map-object record, thing table and state table the play
// sources shared between the games are compiled against: each program has
// its own, and this is the one place that chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/map_object.h"
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/map_object.h"
#else
#error "game_records.h is for the play sources the games' programs share"
#endif
