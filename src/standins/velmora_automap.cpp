// Stand-in for the second game's automap responder until the automap lands:
// it eats an event when a test says so; a test may count the re-centrings.
#include "velmora/flow/flow_services.h"

int32_t standin_automap_eats = 0;
int32_t standin_automap_recentres = 0;
int32_t automap_mark_count = 0;

int32_t AM_HandleEvent(const InputEvent *)
{
    return standin_automap_eats;
}

void AM_ResetToPlayer()
{
    ++standin_automap_recentres;
}
