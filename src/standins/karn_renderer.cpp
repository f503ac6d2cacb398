// Stand-in for the parts of the first game's renderer that are not built
// yet: sprite precaching.
#include "standins/karn_renderer.h"

void R_PrecacheSprite(int32_t)
{
}
