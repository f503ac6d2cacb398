// Stand-in for the start-up launcher window: no window, the game goes on.
#include "standins/common_startup_launcher.h"

int I_RunStartupLauncher()
{
    return 1;
}
