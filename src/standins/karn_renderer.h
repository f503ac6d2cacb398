// Stand-in for the parts of the first game's renderer that are not built
// yet: the picture effects. The view and sprite names the other modules
// still reach through here live in the real modules included below.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"

// The picture effects: none is on, and none draws anything.
extern int32_t view_effects_on;
extern int32_t screen_effects_on;
void R_HomShimmer(int32_t x, int32_t y, int32_t width, int32_t height);
void R_PostSupersample();
void R_PostViewEffects();
