// The level's skies as the renderer draws them: set from the map
// information at level start, advanced by their scroll speeds each play tic
// (the offsets wrap), and switched by lightning, which shows the map's
// second sky in the first's place.
#pragma once
#include <cstdint>

struct SkyState
{
    int32_t texture[2];
    uint32_t column_offset[2];  // 16.16 columns
    int32_t speed[2];           // added to the offsets each tic
    int32_t double_sky;         // the second sky is drawn behind the first
};
extern SkyState sky_state;
