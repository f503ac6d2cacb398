// Stand-in for the second game's renderer precache until its sprites and the
// animation definitions it reads land: nothing is cached ahead. A test may
// count the calls. Delete when the renderer's precache lands.
#include "velmora/play/spawn_services.h"

int32_t standin_precaches = 0;

void R_PrecacheLevel()
{
    ++standin_precaches;
}
