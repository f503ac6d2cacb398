// Stand-in for what the sound layer reads of modules not built yet: the
// display player (the game ticker's; the console player until it lands) and
// the view angle (the renderer's; east until it lands). Delete when they land.
#include <cstdint>

int32_t displayplayer = 0;
uint32_t view_angle = 0;
