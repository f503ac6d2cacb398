// Stand-in for the second game's sector specials and ambient sounds until
// they land: a new level gets no special thinkers and the ambient player
// nothing to reset. A test may count the calls. Delete when the specials
// land.
#include "velmora/play/spawn_services.h"

int32_t standin_specials_spawned = 0;
int32_t standin_ambient_resets = 0;

void P_SpawnSpecials()
{
    ++standin_specials_spawned;
}

void P_ResetAmbientSound()
{
    ++standin_ambient_resets;
}
