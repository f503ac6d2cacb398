// What the second and third games' saved games keep of the automap, which
// the play simulation's save readers and writers pass to the automap.
#pragma once
#include <cstdint>

// Whether it is open, whether it follows the player, the window's
// lower-left corner in map coordinates, the map-to-screen scale, the
// rotation and the grid; and the marks, x and y of each in turn. Restoring
// opens the map when it was open and works out the rest of its window from
// these.
struct AutomapSavedState
{
    int32_t active;
    int32_t follow;
    int64_t view_x, view_y;
    int32_t scale;
    uint32_t rotation;
    int32_t grid;
};
void AM_GetSavedState(AutomapSavedState *state, const int64_t **marks, int32_t *mark_count);
void AM_RestoreSavedState(const AutomapSavedState &state, const int64_t *marks, int32_t mark_count);
