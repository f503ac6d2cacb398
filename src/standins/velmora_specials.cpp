// Stand-in for the level start's spawning of the sector specials' thinkers
// until it lands: a new level gets none. A test may count the calls.
// Delete when the specials' spawning lands.
#include "velmora/play/spawn_services.h"

int32_t standin_specials_spawned = 0;

void P_SpawnSpecials()
{
    ++standin_specials_spawned;
}
