// What the timed doors shared between the games ask of the program they are
// compiled into: its door record, speeds and thinker. Each program has its
// own; this is the one place that chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/doors.h"
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/doors.h"
#else
#error "door_services.h is for the door sources the games' programs share"
#endif
