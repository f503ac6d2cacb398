// Stand-in for the parts of Velmora's game flow not built yet: the values the
// display code and the play simulation read that the main loop owns. Delete
// when the main loop lands.
#include <cstdint>

#include "display/game_hooks.h"
#include "velmora/play/play_services.h"

int32_t CleanScreenshot = 0;
void (*frame_callback)() = nullptr;

// The level clock the play tic advances.
int32_t level_time = 0;
