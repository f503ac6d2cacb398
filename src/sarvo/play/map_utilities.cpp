// Box sides, openings, thing links, block walks, traces and sight for the
// third game's levels, on the records shared with the other games and the
// polyobjects of world.h.
#include "sarvo/play/map_utilities.h"

#include <climits>
#include <cstdlib>

#include "core/system.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/world.h"

// Answers the level's spatial questions: which lines and things lie in a blockmap cell, what a
// straight trace crosses and in what order, and whether one object sees another. P_PathTraverse
// and P_CheckSight both raise valid_count, set the shared trace, empty the intercept list and fill
// it cell by cell; only then are the crossings used, nearest first. The target search walks rings
// of cells and ends each test of a candidate with a sight check. Trace, intercept list and opening
// values are single shared copies, so a function called back during a traverse must not start
// another traverse or sight check.
int32_t opening_floor_pic = 0;
DivLine trace;
int32_t sight_counts[3];

int P_BoxOnLineSide(const fixed_t *box, const Line *line)
{
    // A slope type no loader sets leaves the box on the front.
    if (line->slope_type < ST_HORIZONTAL || line->slope_type > ST_NEGATIVE)
        return 0;
    int p1, p2;
    P_BoxCornerSidesOfLine(box, line, &p1, &p2);
    // Two corners on the same side put the whole box there; differing sides mean that the line
    // cuts through it.
    return p1 == p2 ? p1 : -1;
}

void P_LineOpening(const Line *line)
{
    // The opening is computed for every line, but the return below leaves opening_floor_pic as the
    // last two-sided line set it, so it has meaning only after a line with a back sector.
    P_ComputeOpening(line);
    if (line->side_num[1] == NO_SIDE || line->back_sector == nullptr)
        return;
    // The higher floor's picture: the front's only when it stands higher.
    const Sector *front = line->front_sector;
    const Sector *back = line->back_sector;
    // At equal heights the back sector's picture is taken.
    opening_floor_pic = front->floor_height > back->floor_height ? front->floor_pic : back->floor_pic;
}

void P_UnsetThingPosition(MapObject *thing)
{
    P_UnlinkThing(thing);
}

void P_SetThingPosition(MapObject *thing)
{
    P_LinkThing(thing);
}

// ----------------------------------------------------------------------
// Block walks
// ----------------------------------------------------------------------

// Calls visit(line) for each line of the cell's polyobjects and then of
// the cell's own list not yet marked with the current validity count.
template <class Visit>
static bool WalkCellLines(int32_t column, int32_t row, Visit visit)
{
    int32_t cell;
    // A cell without an index has nothing to visit; true lets a trace go on to its next cell.
    if (!P_BlockCellIndex(column, row, &cell))
        return true;
    if (poly_blockmap != nullptr)
    {
        for (PolyBlock *link = poly_blockmap[cell]; link != nullptr; link = link->next)
        {
            Polyobject *po = link->polyobj;
            // One polyobject can be linked into several cells, so its own stamp keeps it from
            // being gone through again under the same count.
            if (po == nullptr || po->valid_count == valid_count)
                continue;
            po->valid_count = valid_count;
            for (int32_t i = 0; i < po->num_segs; ++i)
            {
                Line *line = po->segs[i]->line;
                if (line->valid_count == valid_count)
                    continue;
                // Stamped before the visit, so the line is passed over if another seg or a later
                // cell leads to it again.
                line->valid_count = valid_count;
                if (!visit(line))
                    return false;
            }
        }
    }
    return P_IterateBlockLinesWith(column, row, visit);
}

// Raise valid_count before a new sweep, not between its cells: lines still stamped with the
// current count are skipped without a call.
bool P_BlockLinesIterator(int32_t column, int32_t row, LineFunction function)
{
    return WalkCellLines(column, row, function);
}

bool P_BlockThingsIterator(int32_t column, int32_t row, ThingFunction function)
{
    int32_t cell;
    if (!P_BlockCellIndex(column, row, &cell))
        return true;
    // The next link is read after the function returns, so the function must leave the thing's
    // block_next usable.
    for (MapObject *thing = block_links[cell]; thing != nullptr; thing = thing->block_next)
        if (!function(thing))
            return false;
    return true;
}

// ----------------------------------------------------------------------
// Intercepts
// ----------------------------------------------------------------------

static Intercept *intercepts = nullptr;
// The list grows from 128 entries by doubling (256, 512 and so on) and keeps its memory between
// traces; a new trace resets only the count.
static int32_t intercept_capacity = 0;
static int32_t intercept_count = 0;
// Kept here because the line callbacks receive nothing but the line.
static bool early_out = false;

// Growing may move the array, so pointers into it hold only once gathering is over; the traversal
// hands them out after that point.
static void AddIntercept(fixed_t fraction, Line *line, MapObject *thing)
{
    if (intercept_count == intercept_capacity)
    {
        const int32_t capacity = intercept_capacity == 0 ? 128 : intercept_capacity * 2;
        const size_t bytes = size_t(capacity) * sizeof(Intercept);
        auto *grown = static_cast<Intercept *>(realloc(intercepts, bytes));
        if (grown == nullptr)
            I_Error("I_Realloc: failed on reallocation of %llu bytes", (unsigned long long)bytes);
        intercepts = grown;
        intercept_capacity = capacity;
    }
    intercepts[intercept_count++] = Intercept{fraction, line != nullptr, line, thing};
}

static bool AddLineIntercepts(Line *line)
{
    fixed_t fraction;
    if (!P_TraceCrossesLine(&trace, line, &fraction))
        return true;
    // With early out, a one-sided line crossed before the trace's end stops the gathering, and
    // P_PathTraverse then returns false without handing over a single intercept.
    if (early_out && fraction < FRACUNIT && line->back_sector == nullptr)
        return false;
    AddIntercept(fraction, line, nullptr);
    return true;
}

static bool AddThingIntercepts(MapObject *thing)
{
    fixed_t fraction;
    if (!P_TraceCrossesThingBox(&trace, thing->x, thing->y, thing->radius, &fraction))
        return true;
    AddIntercept(fraction, nullptr, thing);
    return true;
}

// Hands the intercepts over nearest first (the first collected among
// equals), up to the end of the trace.
static bool TraverseIntercepts(TraverseFunction function)
{
    // Each pass looks for the smallest fraction left, and an entry handed over is set to
    // INT32_MAX, which the strict comparison can't pick again. Fractions 0x8000, 0x4000, 0x4000
    // are thus handed over as the second, the third and then the first entry.
    for (int32_t count = intercept_count; count > 0; --count)
    {
        Intercept *nearest = nullptr;
        fixed_t distance = INT32_MAX;
        for (int32_t i = 0; i < intercept_count; ++i)
        {
            if (intercepts[i].fraction < distance)
            {
                distance = intercepts[i].fraction;
                nearest = &intercepts[i];
            }
        }
        // The smallest remaining fraction lies beyond the trace's end, so the rest do too and the
        // traversal is complete.
        if (nearest == nullptr || distance > FRACUNIT)
            return true;
        if (!function(nearest))
            return false;
        nearest->fraction = INT32_MAX;
    }
    return true;
}

// A start on a cell edge is moved one unit right or up, off the edge.
static void MoveOffCellEdge(fixed_t *x, fixed_t *y)
{
    // The mask finds the offset inside a cell only while MAPBLOCKSIZE is a power of two.
    if (((*x - bmap_origin_x) & (MAPBLOCKSIZE - 1)) == 0)
        *x += FRACUNIT;
    if (((*y - bmap_origin_y) & (MAPBLOCKSIZE - 1)) == 0)
        *y += FRACUNIT;
}

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int32_t flags, TraverseFunction function)
{
    // A fresh count makes lines stamped by earlier walks eligible again.
    ++valid_count;
    intercept_count = 0;
    early_out = (flags & PT_EARLYOUT) != 0;
    MoveOffCellEdge(&x1, &y1);
    // Built from the moved start and before the walk, because the collecting callbacks measure
    // against it.
    trace = DivLine{x1, y1, x2 - x1, y2 - y1};

    const bool gathered = P_WalkTraceCells(x1, y1, x2, y2, [flags](int32_t column, int32_t row) {
        int32_t cell;
        if (!P_BlockCellIndex(column, row, &cell))
            return true;
        // Lines go in before things, so within one cell a line comes ahead of a thing at the same
        // fraction.
        if ((flags & PT_ADDLINES) && !WalkCellLines(column, row, AddLineIntercepts))
            return false;
        if ((flags & PT_ADDTHINGS) && !P_BlockThingsIterator(column, row, AddThingIntercepts))
            return false;
        return true;
    });
    if (!gathered)
        return false;
    return TraverseIntercepts(function);
}

// ----------------------------------------------------------------------
// Sight
// ----------------------------------------------------------------------

static fixed_t sight_eye;
// The highest and lowest slopes from the eye that still reach the target. They are height
// differences over the whole trace, whose length counts as 1, so the starting values need no
// division.
static fixed_t sight_top_slope;
static fixed_t sight_bottom_slope;

// A line the sight trace may pass; false for a one-sided line it crosses.
static bool CollectSightLine(Line *line)
{
    // A line is crossed only if its ends lie on different sides of the trace and the trace's ends
    // on different sides of the line. Failing either test returns true, which only means that the
    // walk goes on.
    const DivLine &t = trace;
    if (P_PointOnDivlineSide(line->start_vertex->x, line->start_vertex->y, &t) ==
        P_PointOnDivlineSide(line->end_vertex->x, line->end_vertex->y, &t))
        return true;
    const DivLine dl = P_DivLineOfLine(line);
    if (P_PointOnDivlineSide(t.x, t.y, &dl) == P_PointOnDivlineSide(t.x + t.dx, t.y + t.dy, &dl))
        return true;
    // The back sector is tested besides the flag because SightThroughIntercepts reads its heights
    // without a check.
    if (!(line->flags & ML_TWOSIDED) || line->back_sector == nullptr)
    {
        ++sight_counts[1];
        return false;
    }
    // The fraction 0 is a placeholder: SightThroughIntercepts works out the real ones, once no
    // solid line has stopped the walk.
    AddIntercept(0, line, nullptr);
    return true;
}

// Narrows the two slopes at each crossed line, nearest first, until they meet (blocked) or the
// lines run out (seen). With the eye at 42 and a target from 0 to 56 they start at 14 and -42; a
// step with its top at 50 halfway along gives (50 - 42) / 0.5 = 16, which is above 14, so the
// target is hidden.
static bool SightThroughIntercepts()
{
    for (int32_t i = 0; i < intercept_count; ++i)
    {
        const DivLine dl = P_DivLineOfLine(intercepts[i].line);
        intercepts[i].fraction = P_InterceptVector(&trace, &dl);
    }
    for (int32_t count = intercept_count; count > 0; --count)
    {
        Intercept *nearest = nullptr;
        fixed_t distance = INT32_MAX;
        for (int32_t i = 0; i < intercept_count; ++i)
        {
            if (intercepts[i].fraction < distance)
            {
                distance = intercepts[i].fraction;
                nearest = &intercepts[i];
            }
        }
        if (nearest == nullptr)
            break;
        const Line *line = nearest->line;
        P_LineOpening(line);
        // An opening without height, such as a shut door, blocks sight whatever the slopes are.
        if (opening_bottom >= opening_top)
            return false;
        const fixed_t fraction = nearest->fraction;
        // The lower bound is touched only where the floors differ, the upper one below only where
        // the ceilings differ.
        if (line->front_sector->floor_height != line->back_sector->floor_height)
        {
            const fixed_t slope = FixedDiv(opening_bottom - sight_eye, fraction);
            if (slope > sight_bottom_slope)
                sight_bottom_slope = slope;
        }
        if (line->front_sector->ceiling_height != line->back_sector->ceiling_height)
        {
            const fixed_t slope = FixedDiv(opening_top - sight_eye, fraction);
            if (slope < sight_top_slope)
                sight_top_slope = slope;
        }
        if (sight_top_slope <= sight_bottom_slope)
            return false;
        nearest->fraction = INT32_MAX;
    }
    return true;
}

bool P_CheckSight(MapObject *looker, MapObject *target)
{
    const int64_t s1 = looker->subsector->sector - sectors;
    const int64_t s2 = target->subsector->sector - sectors;
    // One bit for each ordered pair of sectors, 64 bits wide so the product can't overflow. With
    // 10 sectors, looker in 3 and target in 5 give pair 35: byte 4, bit 3.
    const int64_t pair = s1 * numsectors + s2;
    if (reject_matrix != nullptr && (reject_matrix[pair >> 3] & (1 << (pair & 7))))
    {
        ++sight_counts[0];
        return false;
    }

    ++valid_count;
    // The eye sits at three quarters of the height: 42 above the feet for a height of 56.
    sight_eye = looker->z + looker->height - (looker->height >> 2);
    sight_top_slope = target->z + target->height - sight_eye;
    sight_bottom_slope = target->z - sight_eye;

    fixed_t x1 = looker->x, y1 = looker->y;
    const fixed_t x2 = target->x, y2 = target->y;
    // Only the copies move; the looker stays where it is.
    MoveOffCellEdge(&x1, &y1);
    trace = DivLine{x1, y1, x2 - x1, y2 - y1};
    int32_t cell;
    // An end off the blockmap counts as unseen, and none of the three counters records it.
    if (!P_BlockCellIndex(P_BlockColumn(x1), P_BlockRow(y1), &cell) ||
        !P_BlockCellIndex(P_BlockColumn(x2), P_BlockRow(y2), &cell))
        return false;

    intercept_count = 0;
    early_out = false;
    const bool open = P_WalkTraceCells(x1, y1, x2, y2, [](int32_t column, int32_t row) {
        return WalkCellLines(column, row, CollectSightLine);
    });
    if (!open)
        return false;
    // Counted before the heights are examined, so checks that fail on the slopes are included.
    ++sight_counts[2];
    return SightThroughIntercepts();
}

// ----------------------------------------------------------------------
// Rough search for a target
// ----------------------------------------------------------------------

// The dark servant and the bloodscourge's missile search by rules of their
// own; every other searcher by the common one.
static constexpr int32_t kServantType = 309;
static constexpr int32_t kScourgeMissileType = 259;

// Whether the candidate passes the searcher's rules.
static bool SuitableTarget(MapObject *searcher, MapObject *candidate)
{
    const bool kill = (candidate->flags & MF_COUNTKILL) != 0;
    const bool player = candidate->player != nullptr;
    if ((candidate->flags & MF_SHOOTABLE) == 0 || (candidate->flags2 & MF2_DORMANT) != 0)
        return false;
    // In a net game without deathmatch players are no targets, whoever searches.
    if (player && netgame != 0 && deathmatch == 0)
        return false;
    if (searcher->player != nullptr)
    {
        if (!kill && !(player && candidate != searcher))
            return false;
        // A player's own servant, known by the master held in its first special, is spared.
        if (candidate->type == kServantType && P_SpecialObject(candidate, 1) == searcher)
            return false;
    }
    else if (searcher->type == kServantType)
    {
        if (!kill && !(player && candidate != P_SpecialObject(searcher, 1)))
            return false;
        // Servants of one master (this one among them) leave each other be.
        if (candidate->type == kServantType && candidate->special1 == searcher->special1)
            return false;
    }
    else if (searcher->type == kScourgeMissileType)
    {
        // A missile's target field holds its shooter, so this keeps the shooter from being chosen
        // as a player.
        if (!kill && !(player && candidate != searcher->target))
            return false;
    }
    else
    {
        if (!kill && !player)
            return false;
        // The present target is left out, so the search can only bring a new one.
        if (candidate == searcher->target)
            return false;
    }
    // Sight comes after the cheap tests because it walks the blockmap; it also overwrites the
    // shared trace and intercepts.
    if (!P_CheckSight(searcher, candidate))
        return false;
    if (searcher->type == kScourgeMissileType)
    {
        // Only what lies ahead of the shooter, within about 41 degrees
        // either side of its facing.
        const MapObject *shooter = searcher->target;
        if (shooter == nullptr)
            return false;
        const uint32_t angle = R_AngleBetweenPoints(shooter->x, shooter->y, candidate->x, candidate->y) - shooter->angle;
        // The top byte counts steps of about 1.4 degrees, and the unsigned difference wraps.
        // Values 0 to 29 and 227 to 255 pass; a candidate at 90 degrees gives 64 and is refused.
        const uint32_t top = angle >> 24;
        if (top >= 30 && top <= 226)
            return false;
    }
    return true;
}

static MapObject *SearchCell(MapObject *searcher, int32_t column, int32_t row)
{
    int32_t cell;
    if (!P_BlockCellIndex(column, row, &cell))
        return nullptr;
    // The first suitable thing in list order wins, not the nearest in the cell.
    for (MapObject *candidate = block_links[cell]; candidate != nullptr; candidate = candidate->block_next)
        if (SuitableTarget(searcher, candidate))
            return candidate;
    return nullptr;
}

static int32_t Limit(int32_t value, int32_t high)
{
    return value < 0 ? 0 : value > high ? high : value;
}

// Searches the object's own cell, then square rings 1 to distance cells out, so a distance of 0
// covers the own cell alone. Nearness counts by ring, not by exact distance.
MapObject *P_RoughMonsterSearch(MapObject *mobj, int32_t distance)
{
    const int32_t cx = P_BlockColumn(mobj->x);
    const int32_t cy = P_BlockRow(mobj->y);
    int32_t cell;
    if (P_BlockCellIndex(cx, cy, &cell))
    {
        if (MapObject *found = SearchCell(mobj, cx, cy))
            return found;
    }
    for (int32_t d = 1; d <= distance; ++d)
    {
        // At the map's border a ring's side is pulled back onto the edge cells: column 1 with d =
        // 3 gives -2, which becomes 0. Such cells may be searched again by wider rings.
        const int32_t x0 = Limit(cx - d, bmap_width - 1);
        const int32_t y0 = Limit(cy - d, bmap_height - 1);
        int32_t x1 = cx + d;
        int32_t y1 = cy + d;
        // This ring lies wholly left of or below the map, but a wider one may still reach it.
        if (x1 < 0 || y1 < 0)
            continue;
        x1 = x1 >= bmap_width ? bmap_width - 1 : x1;
        y1 = y1 >= bmap_height ? bmap_height - 1 : y1;
        // Round the ring: along the bottom row, up the right column, back
        // along the top row and down the left one; the corners where two
        // runs meet are searched by both.
        MapObject *found = nullptr;
        for (int32_t x = x0; x <= x1 && found == nullptr; ++x)
            found = SearchCell(mobj, x, y0);
        for (int32_t y = y0; y <= y1 && found == nullptr; ++y)
            found = SearchCell(mobj, x1, y);
        for (int32_t x = x1; x >= x0 && found == nullptr; --x)
            found = SearchCell(mobj, x, y1);
        // Stopping short of y0 leaves out the bottom left corner, where the first run began.
        for (int32_t y = y1; y > y0 && found == nullptr; --y)
            found = SearchCell(mobj, x0, y);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}
