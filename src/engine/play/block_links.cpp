// Sector and blockmap links of map objects, and the walk over a cell's
// lines: the same in every game that uses these level records.
#include "engine/play/block_links.h"

#include "engine/play/play_maths.h"

int32_t compat_blockmap_fix = 0;

// ----------------------------------------------------------------------
// Blockmap cells and links
// ----------------------------------------------------------------------

// The chain head of the cell at (x, y), or null outside the blockmap.
static MapObject **CellHead(fixed_t x, fixed_t y)
{
    int32_t cell;
    return P_BlockCellIndex(P_BlockColumn(x), P_BlockRow(y), &cell) ? &block_links[cell] : nullptr;
}

static void UnlinkFromSector(MapObject *thing, Sector *sector)
{
    if (thing->sector_next)
        thing->sector_next->sector_previous = thing->sector_previous;
    if (thing->sector_previous)
        thing->sector_previous->sector_next = thing->sector_next;
    else
        sector->thing_list = thing->sector_next;
}

static void LinkToSector(MapObject *thing, Sector *sector)
{
    thing->sector_previous = nullptr;
    thing->sector_next = sector->thing_list;
    if (sector->thing_list)
        sector->thing_list->sector_previous = thing;
    sector->thing_list = thing;
}

static void UnlinkFromCell(MapObject *thing, MapObject **head)
{
    if (thing->block_next)
        thing->block_next->block_previous = thing->block_previous;
    if (thing->block_previous)
        thing->block_previous->block_next = thing->block_next;
    else if (head != nullptr)
        *head = thing->block_next;
}

// A thing outside the blockmap is in no chain.
static void LinkToCell(MapObject *thing, MapObject **head)
{
    if (head == nullptr)
    {
        thing->block_next = nullptr;
        thing->block_previous = nullptr;
        return;
    }
    thing->block_previous = nullptr;
    thing->block_next = *head;
    if (*head)
        (*head)->block_previous = thing;
    *head = thing;
}

void P_UnlinkThing(MapObject *thing)
{
    if (!(thing->flags & MF_NOSECTOR))
        UnlinkFromSector(thing, thing->subsector->sector);
    if (!(thing->flags & MF_NOBLOCKMAP))
        UnlinkFromCell(thing, thing->block_previous ? nullptr : CellHead(thing->x, thing->y));
}

void P_LinkThing(MapObject *thing)
{
    Subsector *subsector = R_SubsectorAtPoint(thing->x, thing->y);
    thing->subsector = subsector;
    if (!(thing->flags & MF_NOSECTOR))
        LinkToSector(thing, subsector->sector);
    if (!(thing->flags & MF_NOBLOCKMAP))
        LinkToCell(thing, CellHead(thing->x, thing->y));
}

// A walking thing mostly stays in its cell, first in its chain (it was the
// last linked there); unlinking and linking it again would leave every
// link as it was but its successor's back link, so only that is written.
// Anywhere else the move is the unlink and the link themselves.
void P_MoveThingLinks(MapObject *thing, fixed_t x, fixed_t y)
{
    // A level without nodes is one subsector, as R_SubsectorAtPoint finds.
    Subsector *subsector = numnodes <= 0 ? subsectors : R_SubsectorAtPoint(x, y);
    if (!(thing->flags & MF_NOSECTOR))
    {
        Sector *from = thing->subsector->sector;
        Sector *to = subsector->sector;
        if (from == to && thing->sector_previous == nullptr && from->thing_list == thing)
        {
            if (thing->sector_next)
                thing->sector_next->sector_previous = thing;
        }
        else
        {
            UnlinkFromSector(thing, from);
            LinkToSector(thing, to);
        }
    }
    if (!(thing->flags & MF_NOBLOCKMAP))
    {
        const int32_t from_column = P_BlockColumn(thing->x), from_row = P_BlockRow(thing->y);
        int32_t from = 0;
        const bool from_valid = P_BlockCellIndex(from_column, from_row, &from);
        if (from_valid && P_BlockColumn(x) == from_column && P_BlockRow(y) == from_row &&
            thing->block_previous == nullptr && block_links[from] == thing)
        {
            if (thing->block_next)
                thing->block_next->block_previous = thing;
        }
        else
        {
            UnlinkFromCell(thing, from_valid ? &block_links[from] : nullptr);
            LinkToCell(thing, CellHead(x, y));
        }
    }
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
