// The things the walk projects: those of each visited sector,
// and those of neighbouring sectors that reach over a two-sided line into
// one, kept once each in an insertion-ordered list with an open-addressing
// set and projected after the walk with the light of their own sector.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "karn/play/level_data.h"
#include "karn/play/game_records.h"
#include "karn/render/bsp.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "karn/render/view_setup.h"
#include "core/system.h"

// Draws sprites for the sectors a view walk reaches. Before the walk, R_ClearOverhangs empties the
// list; during it, R_ProjectSectorThings projects a sector's own things and then gathers those
// standing near its two-sided lines in neighbours not yet visited; after it,
// R_ProjectOverhangThings handles what was gathered. A sector counts as visited when its
// valid_count equals the global one, and that test keeps a thing from being projected by both
// routes. The list fixes the order of drawing, while the set beside it only answers whether a
// thing is already listed.
MapObject **overhang_things = nullptr;
int32_t overhang_count = 0;

// ----------------------------------------------------------------------
// Overhanging things: an insertion-ordered list with an open-addressing set
// ----------------------------------------------------------------------

static int32_t overhang_capacity = 0;
// Holds the same pointers as the list, with null marking a free slot. The capacity is zero or a
// power of two, which the masking in SetSlot relies on.
static MapObject **overhang_set = nullptr;
static uint32_t overhang_set_capacity = 0;
static std::vector<int32_t> scan_stamps;
static int32_t scan_stamp = 0;

// A null block makes realloc allocate afresh, so this serves first allocations too. Contents
// beyond the old size are uninitialised.
static void *Grow(void *block, size_t bytes)
{
    void *grown = realloc(block, bytes);
    if (grown == nullptr)
        I_Error("I_Realloc: failed on reallocation of %llu bytes", static_cast<unsigned long long>(bytes));
    return grown;
}

// The low four address bits are dropped because aligned allocations barely vary there, and higher
// bits are folded in. Address 0x1230 with capacity 128 gives 0x123 & 127 = slot 35.
static uint32_t SetSlot(const MapObject *p, uint32_t capacity)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return uint32_t((v >> 4) ^ (v >> 20)) & (capacity - 1);
}

static bool SetInsert(MapObject *p)
{
    // Grows before the new entry would fill three quarters of the slots: with 128 slots and 95
    // things, 384 <= 384, so the set doubles to 256. The free slots that remain are what end the
    // probing loops.
    if (overhang_set_capacity == 0 || 3 * uint64_t(overhang_set_capacity) <= 4 * uint64_t(overhang_count) + 4)
    {
        const uint32_t capacity = overhang_set_capacity == 0 ? 128 : overhang_set_capacity * 2;
        free(overhang_set);
        overhang_set = static_cast<MapObject **>(Grow(nullptr, capacity * sizeof(MapObject *)));
        memset(overhang_set, 0, capacity * sizeof(MapObject *));
        overhang_set_capacity = capacity;
        // Slots depend on the capacity, so the set is rebuilt from the list. The thing being
        // inserted is not in the list yet and gets its slot below.
        for (int32_t i = 0; i < overhang_count; ++i)
        {
            uint32_t s = SetSlot(overhang_things[i], capacity);
            while (overhang_set[s] != nullptr)
                s = (s + 1) & (capacity - 1);
            overhang_set[s] = overhang_things[i];
        }
    }
    uint32_t s = SetSlot(p, overhang_set_capacity);
    while (overhang_set[s] != nullptr)
    {
        if (overhang_set[s] == p)
            return false;
        s = (s + 1) & (overhang_set_capacity - 1);
    }
    overhang_set[s] = p;
    return true;
}

static void OverhangAdd(MapObject *p)
{
    if (!SetInsert(p))
        return;
    if (overhang_count == overhang_capacity)
    {
        overhang_capacity = overhang_capacity == 0 ? 128 : overhang_capacity * 2;
        overhang_things =
            static_cast<MapObject **>(Grow(overhang_things, size_t(overhang_capacity) * sizeof(MapObject *)));
    }
    overhang_things[overhang_count++] = p;
}

// Keeps both allocations for the next frame. List and set must be emptied together, or things left
// in the set would be refused as duplicates.
void R_ClearOverhangs()
{
    overhang_count = 0;
    if (overhang_set != nullptr)
        memset(overhang_set, 0, overhang_set_capacity * sizeof(MapObject *));
}

static void GatherOverhangs(Sector *sector)
{
    if (scan_stamps.size() < size_t(numsectors))
        scan_stamps.resize(size_t(numsectors), 0);
    if (++scan_stamp == 0)
    {
        std::fill(scan_stamps.begin(), scan_stamps.end(), 0);
        scan_stamp = 1;
    }
    const fixed_t margin = 32 * FRACUNIT;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Line *line = sector->lines[i];
        if (!(line->flags & ML_TWOSIDED) || line->front_sector == nullptr || line->back_sector == nullptr)
            continue;
        Sector *neighbour = line->front_sector != sector ? line->front_sector : line->back_sector;
        const ptrdiff_t index = neighbour - sectors;
        if (neighbour == sector || neighbour->valid_count == valid_count || index < 0 || index >= numsectors ||
            scan_stamps[size_t(index)] == scan_stamp)
            continue;
        scan_stamps[size_t(index)] = scan_stamp;
        const Vertex *v1 = line->start_vertex, *v2 = line->end_vertex;
        // The sums are 64-bit because a 16.16 coordinate near the map's limit would overflow with
        // the margin added. For a line from (0,0) to (64,0) the box spans y -32 to 32, so a thing
        // of radius 20 at y 50 reaches down to 30 and is taken, while one at y 53 is not.
        const int64_t left = int64_t(v1->x < v2->x ? v1->x : v2->x) - margin;
        const int64_t right = int64_t(v1->x > v2->x ? v1->x : v2->x) + margin;
        const int64_t bottom = int64_t(v1->y < v2->y ? v1->y : v2->y) - margin;
        const int64_t top = int64_t(v1->y > v2->y ? v1->y : v2->y) + margin;
        for (MapObject *t = neighbour->thing_list; t != nullptr; t = t->sector_next)
            if (int64_t(t->x) + t->radius >= left && int64_t(t->x) - t->radius <= right &&
                int64_t(t->y) + t->radius >= bottom && int64_t(t->y) - t->radius <= top)
                OverhangAdd(t);
    }
}


void R_SetSpriteLightFromSector(const Sector *sector)
{
    int32_t level = (sector->light_level >> light_seg_shift) + extra_light * light_bright;
    level = level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
    sprite_lights = light_by_scale[size_t(level)].data();
    sprite_color = sector->color_index;
}

void R_ProjectSectorThings(Sector *sector)
{
    R_SetSpriteLightFromSector(sector);
    for (MapObject *t = sector->thing_list; t != nullptr; t = t->sector_next)
        R_ProjectSprite(t);
    GatherOverhangs(sector);
}

void R_ProjectOverhangThings()
{
    for (int32_t i = 0; i < overhang_count; ++i)
    {
        MapObject *t = overhang_things[i];
        const Sector *sector = t->subsector != nullptr ? t->subsector->sector : nullptr;
        // A neighbour unvisited when its things were gathered may have been reached later in the
        // walk, which projected them already.
        if (sector == nullptr || sector->valid_count == valid_count)
            continue;
        R_SetSpriteLightFromSector(sector);
        R_ProjectSprite(t);
    }
}
