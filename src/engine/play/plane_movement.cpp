// The one routine that moves a sector's floor or ceiling and the neighbour
// searches that give movers their destinations. All heights are 16.16 and
// wrap in 32 bits, as the old executables' did. The games' movers run on
// this one source, compiled into each program against its own re-fit of the
// things in a moved sector and its rule for a crushing plane
// (mover_services.h).
#include "engine/play/plane_movement.h"

#include <climits>

#include "mover_services.h"
#include "core/fixed_math.h"
#include "net/tic_loop.h"

/* -------------------------------------------------------------------------
 * Plane movement
 * ------------------------------------------------------------------------- */

// The heights before the first move of a game tic, for the view to move
// smoothly between tics; taken even when the plane does not move.
static void RememberOldHeights(Sector *sector)
{
    if (sector->old_tic == gametic)
        return;
    sector->old_floor_height = sector->floor_height;
    sector->old_ceiling_height = sector->ceiling_height;
    sector->old_tic = gametic;
}

// The program's re-fit takes the crush as it is: a flag in the first two
// games, the damage a squeezed thing takes in the third.
static bool Refit(Sector *sector, int32_t crush)
{
    return P_PlaneRefit(sector, crush);
}

// Sets the plane to the destination; a thing that does not fit puts it back.
static int32_t SetToDestination(Sector *sector, fixed_t *plane, fixed_t last, fixed_t destination, int32_t crush)
{
    *plane = destination;
    if (Refit(sector, crush))
    {
        *plane = last;
        Refit(sector, crush);
    }
    return PLANE_PASTDEST;
}

int32_t P_MovePlane(Sector *sector, fixed_t speed, fixed_t destination, int32_t crush, int32_t which,
                    int32_t direction)
{
    RememberOldHeights(sector);
    if ((which != PLANE_FLOOR && which != PLANE_CEILING) || (direction != 1 && direction != -1))
        return PLANE_MOVED;

    fixed_t *plane = which == PLANE_FLOOR ? &sector->floor_height : &sector->ceiling_height;
    const fixed_t last = *plane;
    if (direction == -1 ? last - speed < destination : last + speed > destination)
        return SetToDestination(sector, plane, last, destination, crush);

    *plane = direction == -1 ? last - speed : last + speed;
    const bool no_fit = Refit(sector, crush);
    // A rising ceiling frees room; nothing can be squeezed by it.
    if (which == PLANE_CEILING && direction == 1)
        return PLANE_MOVED;
    if (!no_fit)
        return PLANE_MOVED;
    // Only a crushing plane that closes on a thing stays where it went, and
    // only in the programs whose crushers squeeze on; a falling floor always
    // steps back (it only fails for things hanging from the ceiling), and
    // crush 10 of stairs damages but steps back.
    const bool closes = (which == PLANE_FLOOR) == (direction == 1);
    if (kCrushingPlaneStays && crush == 1 && closes)
        return PLANE_CRUSHED;
    *plane = last;
    Refit(sector, crush);
    return PLANE_CRUSHED;
}

/* -------------------------------------------------------------------------
 * Neighbour searches
 * ------------------------------------------------------------------------- */

Sector *P_NeighbourAcross(const Line *line, const Sector *sector)
{
    if (!(line->flags & ML_TWOSIDED))
        return nullptr;
    // back_sector is null when the second side is missing (side 0xFFFF):
    // the side array is never read through that number.
    return line->front_sector == sector ? line->back_sector : line->front_sector;
}

fixed_t P_HighestNeighbourFloor(Sector *sector)
{
    fixed_t height = -500 * FRACUNIT;
    for (int32_t i = 0; i < sector->line_count; ++i)
        if (const Sector *other = P_NeighbourAcross(sector->lines[i], sector))
            if (other->floor_height > height)
                height = other->floor_height;
    return height;
}

fixed_t P_LowestNeighbourFloor(Sector *sector)
{
    fixed_t height = sector->floor_height;
    for (int32_t i = 0; i < sector->line_count; ++i)
        if (const Sector *other = P_NeighbourAcross(sector->lines[i], sector))
            if (other->floor_height < height)
                height = other->floor_height;
    return height;
}

int32_t P_LowestNeighbourCeiling(Sector *sector)
{
    fixed_t height = INT32_MAX;
    for (int32_t i = 0; i < sector->line_count; ++i)
        if (const Sector *other = P_NeighbourAcross(sector->lines[i], sector))
            if (other->ceiling_height < height)
                height = other->ceiling_height;
    return height;
}

fixed_t P_HighestNeighbourCeiling(Sector *sector)
{
    fixed_t height = 0;
    for (int32_t i = 0; i < sector->line_count; ++i)
        if (const Sector *other = P_NeighbourAcross(sector->lines[i], sector))
            if (other->ceiling_height > height)
                height = other->ceiling_height;
    return height;
}
