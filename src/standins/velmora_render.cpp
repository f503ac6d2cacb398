// Stand-in for the part of the second game's renderer not built yet: the
// supersampling post effect. Delete when it lands.
#include <cstdint>

void R_PostSupersample()
{
}
