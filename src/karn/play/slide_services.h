// What the wall slide shared between the games asks of the program it is
// compiled into: the move attempt and the line trace. Each program has its
// own; this is the one place that chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/map_utilities.h"  // P_PathTraverse, Intercept
#include "karn/play/movement.h"       // P_AttemptMove
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/collision.h"      // P_AttemptMove
#include "velmora/play/map_utilities.h"  // P_PathTraverse, Intercept
#else
#error "slide_services.h is for the slide source the games' programs share"
#endif
