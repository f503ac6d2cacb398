// Stand-in for the part of the first game's renderer that is not built yet:
// sprite precaching. The view and sprite names the other modules still reach
// through here live in the real modules included below.
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"

// No sprite frames are cached ahead yet.
void R_PrecacheSprite(int32_t sprite);
