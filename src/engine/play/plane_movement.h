// The one routine that moves a sector's floor or ceiling and re-fits the
// things in it, the neighbour searches the movers aim with, and the walk
// over a line's tagged sectors that starts the movers.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/fixed_math.h"
#include "core/zone.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// What P_MovePlane reports.
enum PlaneResult : int32_t
{
    PLANE_MOVED = 0,
    PLANE_CRUSHED = 1,  // a thing does not fit
    PLANE_PASTDEST = 2, // the destination is reached
};

// Which plane and which way.
constexpr int32_t PLANE_FLOOR = 0;
constexpr int32_t PLANE_CEILING = 1;

// Steps the floor (which 0) or ceiling (which 1) of the sector by speed
// toward destination, up (direction 1) or down (-1). In the first two
// games crush 1 leaves a plane that squeezes a thing where it moved; any
// other non-zero crush, and every crush in the third game (the damage the
// thing takes), damages the thing but steps back. Other which or direction
// values move nothing and give PLANE_MOVED.
int32_t P_MovePlane(Sector *sector, fixed_t speed, fixed_t destination, int32_t crush, int32_t which,
                    int32_t direction);

// ----------------------------------------------------------------------
// Neighbour searches: the sectors across the sector's two-sided lines
// ----------------------------------------------------------------------

// The lowest neighbouring floor above height. Each game defines its own
// (karn/play/line_specials.cpp, velmora/play/floors.cpp): what they do with
// no higher neighbour and with very many differs.
int32_t P_FindNextHighestFloor(Sector *sector, int32_t height);
// The lowest neighbouring ceiling, 0x7FFFFFFF without neighbours.
int32_t P_LowestNeighbourCeiling(Sector *sector);
// The highest neighbouring floor, -500 units without neighbours.
fixed_t P_HighestNeighbourFloor(Sector *sector);
// The lowest neighbouring floor, the own floor at most.
fixed_t P_LowestNeighbourFloor(Sector *sector);
// The highest neighbouring ceiling, 0 at least.
fixed_t P_HighestNeighbourCeiling(Sector *sector);

// The smallest height among the bottom textures of both sides of the
// sector's two-sided lines; 0x7FFFFFFF when there is none.
fixed_t P_ShortestLowerTexture(const Sector *sector);

// The sector across the line from sector, or null (a one-sided line, or a
// line flagged two-sided that lacks its second side).
Sector *P_NeighbourAcross(const Line *line, const Sector *sector);

// ----------------------------------------------------------------------
// Starting movers in the sectors of a line's tag
// ----------------------------------------------------------------------

// A cleared mover record (any with a leading thinker and a sector), linked
// at the end of the thinker list to run think and owning the sector. Every
// field starts at 0, so saved games and every computer agree on the ones a
// kind does not set.
template <typename Mover>
Mover *P_NewSectorMover(Sector *sector, ThinkerFunction think)
{
    Mover *mover = static_cast<Mover *>(Z_Malloc(sizeof(Mover), PU_LEVSPEC, nullptr));
    memset(mover, 0, sizeof(*mover));
    P_AddThinker(&mover->thinker);
    sector->special_data = mover;
    mover->thinker.function = think;
    mover->sector = sector;
    return mover;
}

// Calls start(sector) for each sector of the line's tag that has no mover
// when it is reached, in increasing sector number; start gives the sector
// its mover. Returns 1 when any sector was free, 0 when none was.
template <typename Start>
int32_t P_StartInFreeTaggedSectors(const Line *line, Start start)
{
    int32_t result = 0;
    for (int32_t number = -1; (number = P_FindSectorFromLineTag(line, number)) >= 0;)
    {
        Sector *sector = &sectors[number];
        if (sector->special_data != nullptr)
            continue;
        result = 1;
        start(sector);
    }
    return result;
}

// Stairs from the sector: a step of step_height above its floor, then up the
// sectors behind its lines that have its floor flat, each a step higher.
// start_step(sector, height) gives a sector its step. Of the lines of the
// current sector, the first two-sided one it is in front of whose back
// sector has the flat raises the height; a back sector that is busy only
// counts (the next free one is a step higher still), a free one takes the
// step and the walk goes on from there; it ends where no line qualifies.
template <typename StartStep>
void P_BuildStairsFrom(Sector *sector, fixed_t step_height, StartStep start_step)
{
    fixed_t height = sector->floor_height + step_height;
    const int16_t texture = sector->floor_pic;
    start_step(sector, height);

    bool found;
    do
    {
        found = false;
        for (int32_t i = 0; i < sector->line_count; ++i)
        {
            const Line *edge = sector->lines[i];
            if (!(edge->flags & ML_TWOSIDED) || edge->front_sector != sector)
                continue;
            Sector *next = edge->back_sector;
            // A two-sided flag without a second side leads nowhere.
            if (next == nullptr || next->floor_pic != texture)
                continue;
            height += step_height;
            if (next->special_data != nullptr)
                continue;
            sector = next;
            start_step(sector, height);
            found = true;
            break;
        }
    } while (found);
}

