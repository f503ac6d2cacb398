// Sector and blockmap links of map objects, and the walk over a cell's
// lines: the same in every game that uses these level records.
#include "engine/play/block_links.h"

#include "engine/play/play_maths.h"

int32_t compat_blockmap_fix = 0;

// ----------------------------------------------------------------------
// Blockmap cells and links
// ----------------------------------------------------------------------

// Each list a thing joins is kept in the thing (linked_sector, linked_cell):
// it leaves by those, so a thing whose flags or place were changed without
// its links (damaged saved games and patch files do) still leaves the lists
// it is in, and none other.
static void UnlinkFromSector(MapObject *thing)
{
    Sector *sector = thing->linked_sector;
    if (sector == nullptr)
        return;
    if (thing->sector_next)
        thing->sector_next->sector_previous = thing->sector_previous;
    if (thing->sector_previous)
        thing->sector_previous->sector_next = thing->sector_next;
    else
        sector->thing_list = thing->sector_next;
    thing->linked_sector = nullptr;
}

static void LinkToSector(MapObject *thing, Sector *sector)
{
    thing->sector_previous = nullptr;
    thing->sector_next = sector->thing_list;
    if (sector->thing_list)
        sector->thing_list->sector_previous = thing;
    sector->thing_list = thing;
    thing->linked_sector = sector;
}

static void UnlinkFromCell(MapObject *thing)
{
    if (thing->linked_cell == 0)
        return;
    if (thing->block_next)
        thing->block_next->block_previous = thing->block_previous;
    if (thing->block_previous)
        thing->block_previous->block_next = thing->block_next;
    else
        block_links[thing->linked_cell - 1] = thing->block_next;
    thing->linked_cell = 0;
}

// A thing outside the blockmap is in no chain.
static void LinkToCell(MapObject *thing, fixed_t x, fixed_t y)
{
    int32_t cell;
    if (!P_BlockCellIndex(P_BlockColumn(x), P_BlockRow(y), &cell))
    {
        thing->block_next = nullptr;
        thing->block_previous = nullptr;
        thing->linked_cell = 0;
        return;
    }
    MapObject **head = &block_links[cell];
    thing->block_previous = nullptr;
    thing->block_next = *head;
    if (*head)
        (*head)->block_previous = thing;
    *head = thing;
    thing->linked_cell = cell + 1;
}

void P_UnlinkThing(MapObject *thing)
{
    UnlinkFromSector(thing);
    UnlinkFromCell(thing);
}

// A thing taken out of the world this tic is still moved by a caller now
// and then (its action removed it); it joins no list again, or the lists
// would keep it once it is freed.
static bool Removed(const MapObject *thing)
{
    return P_ThinkerIsRemoved(&thing->thinker);
}

void P_LinkThing(MapObject *thing)
{
    Subsector *subsector = R_SubsectorAtPoint(thing->x, thing->y);
    thing->subsector = subsector;
    if (Removed(thing))
        return;
    if (!(thing->flags & MF_NOSECTOR))
        LinkToSector(thing, subsector->sector);
    if (!(thing->flags & MF_NOBLOCKMAP))
        LinkToCell(thing, thing->x, thing->y);
}

static void MoveLinks(MapObject *thing, Sector *to_sector, fixed_t x, fixed_t y)
{
    if (!(thing->flags & MF_NOSECTOR))
    {
        if (thing->linked_sector == to_sector && thing->sector_previous == nullptr && to_sector->thing_list == thing)
        {
            if (thing->sector_next)
                thing->sector_next->sector_previous = thing;
        }
        else
        {
            UnlinkFromSector(thing);
            LinkToSector(thing, to_sector);
        }
    }
    else
    {
        UnlinkFromSector(thing);
    }
    if (!(thing->flags & MF_NOBLOCKMAP))
    {
        int32_t to = 0;
        const bool to_valid = P_BlockCellIndex(P_BlockColumn(x), P_BlockRow(y), &to);
        if (to_valid && thing->linked_cell == to + 1 && thing->block_previous == nullptr && block_links[to] == thing)
        {
            if (thing->block_next)
                thing->block_next->block_previous = thing;
        }
        else
        {
            UnlinkFromCell(thing);
            LinkToCell(thing, x, y);
        }
    }
    else
    {
        UnlinkFromCell(thing);
    }
}

// A walking thing mostly stays in its cell, first in its chain (it was the
// last linked there); unlinking and linking it again would leave every
// link as it was but its successor's back link, so only that is written.
// Anywhere else the move is the unlink and the link themselves.
void P_MoveThingLinks(MapObject *thing, fixed_t x, fixed_t y)
{
    // A level without nodes is one subsector, as R_SubsectorAtPoint finds.
    Subsector *subsector = numnodes <= 0 ? subsectors : R_SubsectorAtPoint(x, y);
    if (Removed(thing))
        P_UnlinkThing(thing);
    else
        MoveLinks(thing, subsector->sector, x, y);
    thing->subsector = subsector;
    thing->x = x;
    thing->y = y;
}

// ----------------------------------------------------------------------
// Block iteration
// ----------------------------------------------------------------------

bool P_IterateBlockLines(int32_t column, int32_t row, LineFunction function)
{
    return P_IterateBlockLinesWith(column, row, function);
}
