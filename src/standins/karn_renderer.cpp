// Stand-in for the parts of the first game's renderer that are not built
// yet: the picture effects.
#include "standins/karn_renderer.h"

int32_t view_effects_on = 0;
int32_t screen_effects_on = 0;

void R_HomShimmer(int32_t, int32_t, int32_t, int32_t)
{
}

void R_PostSupersample()
{
}

void R_PostViewEffects()
{
}
