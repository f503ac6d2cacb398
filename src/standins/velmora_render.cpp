// Stand-in for the parts of the second game's renderer not built yet: the
// automap (never shown) and the supersampling post effect. Delete when
// those land.
#include <cstdint>

int32_t automap_active = 0;

void R_PostSupersample()
{
}

void AM_Tick()
{
}
