// The level's skies, set from the map information at level start and
// advanced by their speeds each tic: the two textures, their speeds and
// column offsets (16.16), and whether the second is drawn behind the first.
#pragma once
#include <cstdint>

extern int32_t sky1_texture, sky2_texture;
extern int32_t sky1_scroll_delta, sky2_scroll_delta;
extern int32_t sky1_column_offset, sky2_column_offset;
extern int32_t double_sky;
