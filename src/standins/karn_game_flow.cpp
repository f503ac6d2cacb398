// Stand-in for the first game's game flow: the values the display code reads.
#include "display/game_hooks.h"

int32_t UnthrottledTics = 0;
int32_t DemoWarpTarget = 0;
int32_t CleanScreenshot = 0;
const char *GameDescription = "";
int32_t StartupDone = 0;
int32_t EndTextShown = 0;
