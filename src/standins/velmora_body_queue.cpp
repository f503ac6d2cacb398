// Stand-in for the monsters' and players' corpse queue until the thing
// actions that fill it land: only its slot counter, which a new level
// resets. Delete when those actions land.
#include "velmora/play/spawn_services.h"

int32_t body_queue_slot = 0;
