// What the sector movers shared between the games ask of the program they
// are compiled into: the re-fit of the things in a moved sector and the
// texture heights. Each program has its own; this is the one place that
// chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/movement.h"       // P_SectorHeightChanged
#include "karn/play/play_services.h"  // tex_count, tex_height
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/play_services.h"   // tex_count, tex_height
#include "velmora/play/aiming.h"          // P_SectorHeightChanged
#else
#error "mover_services.h is for the mover sources the games' programs share"
#endif
