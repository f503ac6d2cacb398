// Stand-in until the game flow's level names land: no level has a name yet,
// so the automap shows none.
#include "standins/velmora_loop_standins.h"

const char *G_LevelName(int32_t, int32_t)
{
    return nullptr;
}
