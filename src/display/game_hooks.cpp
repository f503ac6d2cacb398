// The values every game's flow and menus set and the display code reads,
// defined once here so that no game program repeats them.
#include "display/game_hooks.h"

int32_t DemoWarpTarget = 0;
int32_t CleanScreenshot = 0;
const char *GameDescription = "";
int32_t StartupDone = 0;
int32_t EndTextShown = 0;
void (*frame_callback)() = nullptr;

int32_t MenuActive = 0;
