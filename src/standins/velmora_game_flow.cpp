// Stand-in for the parts of Velmora's game flow not built yet: the values the
// display code reads that the main loop owns. Delete when the main loop lands.
#include <cstdint>

#include "display/game_hooks.h"

int32_t CleanScreenshot = 0;
void (*frame_callback)() = nullptr;

// The game responder's freeze mode (the world stands still) and the status
// bar's redraw request, which the view set-up makes.
int32_t freeze_mode = 0;
void ST_RequestFullRedraw()
{
}
