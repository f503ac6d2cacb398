// Stand-in for what the sound layer reads of the renderer not built yet: the
// view angle (east until it lands). Delete when it lands.
#include <cstdint>

uint32_t view_angle = 0;
