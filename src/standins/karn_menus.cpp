// Stand-in for the first game's menus: the values the display code reads.
#include "display/game_hooks.h"

int32_t MenuActive = 0;

#include "standins/karn_menus.h"

void M_Init()
{
}

int M_HandleEvent(InputEvent *)
{
    return 0;
}

void M_Tick()
{
}
