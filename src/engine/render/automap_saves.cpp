// The automap's part of the second and third games' saved games: what is
// kept of it, and its restoring, which opens the map when it was open.
#include "engine/play/automap_saved.h"

#include "core/system.h"
#include "engine/render/automap_window.h"

// Defined by each game's automap.
extern int32_t automap_active;
extern int32_t automap_grid;
void AM_Activate();

// Far window coordinates from a saved game are held inside this bound, so
// window arithmetic never leaves 64 bits; levels reach only 2^27.
constexpr int64_t kFarCoordinate = int64_t(1) << 48;

static int64_t Near(int64_t v)
{
    return v > kFarCoordinate ? kFarCoordinate : v < -kFarCoordinate ? -kFarCoordinate : v;
}

void AM_GetSavedState(AutomapSavedState *state, const int64_t **marks, int32_t *mark_count)
{
    const AutomapState &a = automap;
    state->active = automap_active;
    state->follow = automap_follow;
    state->view_x = a.m_x;
    state->view_y = a.m_y;
    state->scale = a.scale_mtof;
    state->rotation = a.rotation_angle;
    state->grid = automap_grid;
    static_assert(sizeof(AutomapMark) == 2 * sizeof(int64_t), "a mark is its x and y");
    *marks = reinterpret_cast<const int64_t *>(a.marks);
    *mark_count = a.mark_count > 0 ? a.mark_count : 0;
}

// Unlike the first game's block reader: the scale is kept pending for the
// next opening instead of being held to the level's scales.
void AM_RestoreSavedState(const AutomapSavedState &state, const int64_t *marks, int32_t mark_count)
{
    AutomapState &a = automap;
    automap_active = state.active != 0;
    if (automap_active)
        AM_Activate();
    automap_follow = state.follow;
    a.m_x = Near(state.view_x);
    a.m_y = Near(state.view_y);
    // A scale of 0 or below would invert to nonsense: the set-up one stays.
    if (state.scale > 0)
    {
        automap.pending_scale = state.scale;
        automap.pending_scale_set = 1;
        a.scale_mtof = state.scale;
        a.scale_ftom = AM_InverseScale(state.scale);
        a.tic_scale = state.scale;
    }
    // Restored open, the map is already at that scale: nothing is left
    // pending for a later opening, which may be on another level.
    if (automap_active)
    {
        AM_WindowFromScale();
        automap.pending_scale_set = 0;
    }
    AM_UpdateCorners();
    a.rotation_angle = state.rotation;
    const int32_t count = mark_count > 0 ? mark_count : 0;
    a.marks = static_cast<AutomapMark *>(I_Realloc(a.marks, size_t(count > 0 ? count : 1) * sizeof(AutomapMark)));
    a.mark_capacity = count > 0 ? count : 1;
    for (int32_t i = 0; i < count; ++i)
        a.marks[i] = {marks[2 * i], marks[2 * i + 1]};
    a.mark_count = count;
    automap_grid = state.grid;
}
