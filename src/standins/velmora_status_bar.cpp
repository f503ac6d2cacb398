// Stand-in for the second game's status bar, until it lands: nothing drawn.
#include "standins/velmora_loop_standins.h"

void SB_Init()
{
}

void SB_Drawer()
{
}
