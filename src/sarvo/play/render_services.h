// What the play simulation asks of the renderer: the flats' numbers and
// their count (the terrain table has one entry per flat), and the skies.
#pragma once
#include <cstdint>

// The number of flats between F_START and F_END.
int32_t R_FlatCount();
// The flat's number counted from the first flat, or -1 when absent.
int32_t R_FlatNumForName(const char *name);

// The sky the renderer draws: the first and second sky's texture (lightning
// shows the map's second sky in the first's place) and their column offsets,
// which the play tic advances by the skies' scroll speeds and which wrap.
struct SkyState
{
    int32_t texture[2];
    uint32_t column_offset[2];
};
extern SkyState sky_state;
