// Stand-in for the parts of the second game's renderer not built yet: the
// automap (never shown). Delete when it lands.
#include <cstdint>

int32_t automap_active = 0;

void AM_Tick()
{
}
