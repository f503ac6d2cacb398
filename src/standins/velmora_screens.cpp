// Stand-in for the second game's intermission and finale screens, until
// they land: nothing drawn.
#include "standins/velmora_loop_standins.h"

void IN_Drawer()
{
}

void F_Drawer()
{
}
