// The sight window both games' line-of-sight tests narrow.
#include "engine/play/sight_window.h"

#include <cstdint>

#include "engine/play/line_geometry.h"
#include "game_records.h"

fixed_t sight_eye_z;
fixed_t sight_top_slope;
fixed_t sight_bottom_slope;

bool P_SightRejected(const MapObject *looker, const MapObject *other)
{
    const int64_t s1 = looker->subsector->sector - sectors;
    const int64_t s2 = other->subsector->sector - sectors;
    // 64 bits: the pair index of a level with 46341 sectors overflows 32.
    const int64_t pair = s1 * numsectors + s2;
    // The table is a row of bits for each looker sector, low bit first. With 10 sectors, looker 2
    // and other 5 give pair 25, which is bit 1 of byte 3.
    return (reject_matrix[pair >> 3] & (1 << (pair & 7))) != 0;
}

void P_OpenSightWindow(const MapObject *looker, const MapObject *other)
{
    // Subtracting a quarter leaves three quarters: a height of 56 units puts the eye 42 above the
    // foot.
    sight_eye_z = looker->z + looker->height - (looker->height >> 2);
    sight_top_slope = other->z + other->height - sight_eye_z;
    sight_bottom_slope = other->z - sight_eye_z;
}

// Only tightens the shared window, so P_OpenSightWindow must have set it for this trace first.
bool P_NarrowSightWindow(const Sector *front, const Sector *back, fixed_t open_bottom, fixed_t open_top,
                         fixed_t fraction)
{
    if (front->floor_height != back->floor_height)
    {
        // Dividing by the fraction stretches the height difference to the whole trace: 8 units
        // above the eye a quarter of the way along becomes a slope of 32.
        const fixed_t slope = FixedDiv(open_bottom - sight_eye_z, fraction);
        if (slope > sight_bottom_slope)
            sight_bottom_slope = slope;
    }
    if (front->ceiling_height != back->ceiling_height)
    {
        const fixed_t slope = FixedDiv(open_top - sight_eye_z, fraction);
        if (slope < sight_top_slope)
            sight_top_slope = slope;
    }
    // Equal slopes count as closed.
    return sight_top_slope > sight_bottom_slope;
}

bool P_NarrowSightWindowAtLine(const Line *line, fixed_t fraction)
{
    P_ComputeOpening(line);
    if (opening_bottom >= opening_top)
        return false;
    return P_NarrowSightWindow(line->front_sector, line->back_sector, opening_bottom, opening_top, fraction);
}
