// Stand-in for the second game's cheat matcher until the cheats land: it
// never eats a key; a test may read the last key it was given.
#include "velmora/flow/flow_services.h"

int32_t standin_cheat_key = -1;

int32_t G_CheatResponder(uint8_t key)
{
    standin_cheat_key = key;
    return 0;
}
