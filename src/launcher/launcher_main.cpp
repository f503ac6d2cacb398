// The multiplayer launcher's main.
#include "game_main.h"

#include "system.h"

void NG_Main()
{
    I_Quit();
}
