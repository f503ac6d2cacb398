// Moving and turning polyobjects: each step moves the outline's vertices
// and lines, pushes the things across its lines and is undone when one is
// in the way; the slide, rotation and door movers step them each tic, and
// mirrors follow their polyobject the other way.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/system.h"
#include "core/zone.h"
#include "display/video_options.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/scripts.h"

static constexpr uint32_t ANGLE_HALF_TURN = 0x80000000u;
static constexpr uint32_t ANGLE_90 = 0x40000000u;
// One of the 256 steps that a byte argument divides a full turn into: 64 * 0x1000000 is
// 0x40000000, the quarter turn of ANGLE_90.
static constexpr uint32_t BYTE_ANGLE = 0x1000000u;
// As a distance this means no end: PO_RotateThinker never counts it down, so such a mover keeps
// turning.
static constexpr uint32_t ROTATE_FOREVER = 0xFFFFFFFFu;

// A plain search by tag that gives the first match, or null when no polyobject has the number.
// Callers either stop with I_Error on null or test for it.
Polyobject *PO_Find(int32_t number)
{
    for (int32_t i = 0; i < po_count; ++i)
        if (polyobjs[i].tag == number)
            return &polyobjs[i];
    return nullptr;
}

// Takes the polyobject out of each cell of the block box it was last linked with. It has to run
// before the outline moves and is linked again, or the old cells would go on naming it.
void PO_UnlinkFromBlockmap(Polyobject *po)
{
    if (poly_blockmap == nullptr)
        return;
    for (int32_t row = po->block_box[BOXBOTTOM]; row <= po->block_box[BOXTOP]; ++row)
        for (int32_t column = po->block_box[BOXLEFT]; column <= po->block_box[BOXRIGHT]; ++column)
        {
            // The box can reach past the edge of the map, where there are no cells to clear.
            if (row < 0 || column < 0 || row >= bmap_height || column >= bmap_width)
                continue;
            const int64_t cell = int64_t(row) * bmap_width + column;
            if (cell >= blockmap_cells)
                continue;
            for (PolyBlock *link = poly_blockmap[cell]; link != nullptr; link = link->next)
                if (link->polyobj == po)
                {
                    // The node stays in the cell's chain with a null polyobj, so code that walks a
                    // chain has to expect empty nodes.
                    link->polyobj = nullptr;
                    break;
                }
        }
}

/* -------------------------------------------------------------------------
 * Pushing things
 * ------------------------------------------------------------------------- */

static int32_t MoverSpeed(const Polyobject *po, bool *rotation)
{
    // special_data is untyped, so the think function tells what kind of mover it is. Only
    // PO_RotateThinker counts as rotation here; a door of either kind does not.
    const Thinker *mover = static_cast<const Thinker *>(po->special_data);
    *rotation = mover->function == PO_RotateThinker;
    // Every mover record keeps its speed right after its polyobject number.
    return reinterpret_cast<const PolyMover *>(mover)->speed;
}

// Pushes a thing at right angles to the seg by adding to its momentum; the thing itself moves
// later, in its own think. With a crushing polyobject, a thing that has no room one thrust further
// on takes 3 damage, again at each blocked step.
static void ThrustThing(MapObject *mobj, const Seg *seg, const Polyobject *po)
{
    // Other things get no push, but PO_PushThings still counts them as in the way.
    if (!(mobj->flags & MF_SHOOTABLE) && mobj->player == nullptr)
        return;
    const uint32_t angle = (seg->angle - ANGLE_90) >> ANGLETOFINESHIFT;
    fixed_t force = FRACUNIT;
    if (po->special_data != nullptr)
    {
        bool rotation = false;
        const int32_t speed = MoverSpeed(po, &rotation);
        // The two kinds of speed have different scales. A rotation of one byte angle a tic,
        // 0x1000000, gives 0x10000, a force of one unit; a slide of 16 units a tic gives 2 units.
        // The result is then held between 1 and 4 units.
        force = rotation ? speed >> 8 : speed >> 3;
        if (force < FRACUNIT)
            force = FRACUNIT;
        else if (force > 4 * FRACUNIT)
            force = 4 * FRACUNIT;
    }
    const fixed_t thrust_x = FixedMul(force, FineCosine[angle]);
    const fixed_t thrust_y = FixedMul(force, FineSine[angle]);
    mobj->momentum_x += thrust_x;
    mobj->momentum_y += thrust_y;
    if (po->crush && !P_CheckPosition(mobj, mobj->x + thrust_x, mobj->y + thrust_y))
        P_DamageMobj(mobj, nullptr, nullptr, 3);
}

// Thrusts the things that the seg's line now cuts through and returns true when there was one. The
// outline must already stand in its new place, since the test is made against the moved line; the
// caller undoes the step on true.
bool PO_PushThings(Seg *seg, Polyobject *po)
{
    const Line *line = seg->line;
    if (block_links == nullptr)
        return false;
    auto cell_of = [](fixed_t coordinate, fixed_t origin, int32_t widen) {
        // Cells are 128 units wide, hence the 7 bits on top of the fraction. The sum is done in 64
        // bits because the distance between two map coordinates can overflow 32.
        return int32_t((int64_t(coordinate) - int64_t(origin) + widen) >> (FRACBITS + 7));
    };
    // Widens the search by 32 units each way to reach things filed in a neighbouring cell whose
    // body sticks out over the line. A right edge 100 units from the origin looks up to 132, so
    // cell 1 is searched as well as cell 0.
    const int32_t margin = 32 * FRACUNIT;
    const BlockRect rect = P_ClipBlockRect(
        cell_of(line->bbox[BOXLEFT], bmap_origin_x, -margin), cell_of(line->bbox[BOXRIGHT], bmap_origin_x, margin),
        cell_of(line->bbox[BOXBOTTOM], bmap_origin_y, -margin), cell_of(line->bbox[BOXTOP], bmap_origin_y, margin));
    bool blocked = false;
    for (int32_t column = rect.left; column <= rect.right; ++column)
        for (int32_t row = rect.bottom; row <= rect.top; ++row)
        {
            int32_t cell;
            if (!P_BlockRectCell(rect, column, row, &cell))
                continue;
            for (MapObject *mobj = block_links[cell]; mobj != nullptr; mobj = mobj->block_next)
            {
                // A player is tested even when not solid; other things that are not solid let the
                // polyobject pass through them.
                if (!(mobj->flags & MF_SOLID) && mobj->player == nullptr)
                    continue;
                fixed_t box[4];
                box[BOXTOP] = mobj->y + mobj->radius;
                box[BOXBOTTOM] = mobj->y - mobj->radius;
                box[BOXLEFT] = mobj->x - mobj->radius;
                box[BOXRIGHT] = mobj->x + mobj->radius;
                // Boxes that merely touch do not overlap, so a thing may stand flush against the
                // line without blocking it.
                if (box[BOXRIGHT] <= line->bbox[BOXLEFT] || box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
                    box[BOXTOP] <= line->bbox[BOXBOTTOM] || box[BOXBOTTOM] >= line->bbox[BOXTOP])
                    continue;
                // -1 means that the line crosses the box. Any other answer puts the whole thing on
                // one side, which is not in the way.
                if (P_BoxOnLineSide(box, line) != -1)
                    continue;
                ThrustThing(mobj, seg, po);
                // The search goes on after the first hit, so one step pushes everything along the
                // line.
                blocked = true;
            }
        }
    return blocked;
}

/* -------------------------------------------------------------------------
 * Moving and turning
 * ------------------------------------------------------------------------- */

bool PO_VertexSeenBefore(const Polyobject *po, int32_t index)
{
    // Segs that share a start vertex would otherwise have it shifted once for each of them. Only
    // the segs before index are compared, so the first one to use a vertex does the work.
    const Vertex *v = po->segs[index]->start_vertex;
    for (int32_t j = 0; j < index; ++j)
        if (po->segs[j]->start_vertex == v)
            return true;
    return false;
}

static void ShiftVertices(Polyobject *po, fixed_t dx, fixed_t dy)
{
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        if (PO_VertexSeenBefore(po, i))
            continue;
        Vertex *v = po->segs[i]->start_vertex;
        v->x += dx;
        v->y += dy;
        v->render_x = v->x;
        v->render_y = v->y;
    }
}

static void ShiftLines(Polyobject *po, fixed_t dx, fixed_t dy)
{
    // A fresh stamp makes each line's box move once even when several segs lie on the same line.
    // Undoing a shift is a second call with its own stamp, so it reaches the same lines again.
    ++valid_count;
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        Line *line = po->segs[i]->line;
        if (line->valid_count != valid_count)
        {
            line->bbox[BOXTOP] += dy;
            line->bbox[BOXBOTTOM] += dy;
            line->bbox[BOXLEFT] += dx;
            line->bbox[BOXRIGHT] += dx;
            line->valid_count = valid_count;
        }
        po->previous_points[i].x += dx;
        po->previous_points[i].y += dy;
    }
}

// Makes the move first and tests it afterwards: the outline is shifted, each seg pushes what it
// meets, and one blocked seg takes the whole step back. Returns false when undone, so that a mover
// can try again next tic. The polyobject is linked to the blockmap again on both paths.
bool PO_MovePolyobj(int32_t number, fixed_t dx, fixed_t dy, bool from_mover)
{
    Polyobject *po = PO_Find(number);
    if (po == nullptr)
        I_Error("PO_MovePolyobj:  Invalid polyobj number: %d\n", number);
    PO_UnlinkFromBlockmap(po);
    ShiftVertices(po, dx, dy);
    po->move_x = 0;
    po->move_y = 0;
    ShiftLines(po, dx, dy);
    bool blocked = false;
    for (int32_t i = 0; i < po->num_segs; ++i)
        if (PO_PushThings(po->segs[i], po))
            blocked = true;
    if (blocked)
    {
        ShiftLines(po, -dx, -dy);
        ShiftVertices(po, -dx, -dy);
        PO_LinkToBlockmap(po);
        return false;
    }
    // The start spot moves only once the step holds. It is the centre that PO_RotatePolyobj turns
    // about, so it must keep pace with the outline.
    po->start_spot.x += dx;
    po->start_spot.y += dy;
    PO_LinkToBlockmap(po);
    if (vid_uncapped_fps && from_mover)
    {
        // Drawn from where it was, the step spread over the frames between.
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            // A shared vertex must be set back only once, or it would be drawn two steps behind.
            if (PO_VertexSeenBefore(po, i))
                continue;
            Vertex *v = po->segs[i]->start_vertex;
            v->render_x -= dx;
            v->render_y -= dy;
        }
        po->move_x = po->drawn_move_x = dx;
        po->move_y = po->drawn_move_y = dy;
    }
    return true;
}

// Rebuilds from the two end vertices what a turn changes in a line: its box, its deltas and its
// slope. A slide keeps the deltas and slope, so ShiftLines only moves the box.
static void UpdateLineGeometry(Line *line)
{
    const Vertex *v1 = line->start_vertex;
    const Vertex *v2 = line->end_vertex;
    line->bbox[BOXLEFT] = v1->x < v2->x ? v1->x : v2->x;
    line->bbox[BOXRIGHT] = v1->x < v2->x ? v2->x : v1->x;
    line->bbox[BOXBOTTOM] = v1->y < v2->y ? v1->y : v2->y;
    line->bbox[BOXTOP] = v1->y < v2->y ? v2->y : v1->y;
    line->dx = v2->x - v1->x;
    line->dy = v2->y - v1->y;
    // Vertical is ruled out first because the slope below divides by dx.
    if (line->dx == 0)
        line->slope_type = ST_VERTICAL;
    else if (line->dy == 0)
        line->slope_type = ST_HORIZONTAL;
    else
        line->slope_type = FixedDiv(line->dy, line->dx) > 0 ? ST_POSITIVE : ST_NEGATIVE;
}

// Turns the outline by angle about its start spot, with the same try, push and undo scheme as
// PO_MovePolyobj. po->angle changes only when the turn holds, while the seg angles are changed on
// the way and put back if it is blocked.
bool PO_RotatePolyobj(int32_t number, uint32_t angle, bool from_mover)
{
    Polyobject *po = PO_Find(number);
    if (po == nullptr)
        I_Error("PO_RotatePolyobj:  Invalid polyobj number: %d\n", number);
    PO_UnlinkFromBlockmap(po);
    po->rotation = 0;
    po->drawn_rotation = 0;
    // The sum wraps at a full turn by unsigned arithmetic, and the shift makes it an index into
    // the sine tables.
    const uint32_t fine = (po->angle + angle) >> ANGLETOFINESHIFT;
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        Vertex *v = po->segs[i]->start_vertex;
        po->previous_points[i].x = v->x;
        po->previous_points[i].y = v->y;
        // Each turn starts from the original points, relative to the start spot, and uses the
        // total angle. Turning the current vertices instead would add up rounding errors and
        // slowly bend the shape.
        const PolyPoint &base = po->original_points[i];
        v->x = FixedMul(base.x, FineCosine[fine]) - FixedMul(base.y, FineSine[fine]) + po->start_spot.x;
        v->y = FixedMul(base.x, FineSine[fine]) + FixedMul(base.y, FineCosine[fine]) + po->start_spot.y;
        v->render_x = v->x;
        v->render_y = v->y;
    }
    ++valid_count;
    bool blocked = false;
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        Seg *seg = po->segs[i];
        if (PO_PushThings(seg, po))
            blocked = true;
        if (seg->line->valid_count != valid_count)
        {
            UpdateLineGeometry(seg->line);
            seg->line->valid_count = valid_count;
        }
        // This runs for each seg, even after one was blocked, so the undo below can subtract the
        // angle from all of them.
        seg->angle += angle;
        seg->render_angle = seg->angle;
    }
    if (blocked)
    {
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            Vertex *v = po->segs[i]->start_vertex;
            v->x = v->render_x = po->previous_points[i].x;
            v->y = v->render_y = po->previous_points[i].y;
        }
        // The lines carry the stamp of the first pass; without a new one they would be skipped and
        // keep the turned geometry.
        ++valid_count;
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            Seg *seg = po->segs[i];
            if (seg->line->valid_count != valid_count)
            {
                UpdateLineGeometry(seg->line);
                seg->line->valid_count = valid_count;
            }
            seg->angle -= angle;
            seg->render_angle = seg->angle;
        }
        PO_LinkToBlockmap(po);
        return false;
    }
    po->angle += angle;
    PO_LinkToBlockmap(po);
    // A half turn is drawn at once: between tics it would pass the centre.
    if (vid_uncapped_fps && from_mover && angle != ANGLE_HALF_TURN)
    {
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            Vertex *v = po->segs[i]->start_vertex;
            v->render_x = po->previous_points[i].x;
            v->render_y = po->previous_points[i].y;
            po->segs[i]->render_angle -= angle;
        }
        // Kept for drawing between tics. The next turn clears both fields first, so a blocked one
        // leaves no rotation to draw.
        po->rotation = angle;
        po->drawn_rotation = angle;
    }
    return true;
}

/* -------------------------------------------------------------------------
 * Movers
 * ------------------------------------------------------------------------- */

static void StartDoorSequence(Polyobject *po)
{
    SN_StartSequence(&po->start_spot, 10 + po->sequence_type);
}

// The end of a mover: the polyobject is free when it is still its mover,
// and the scripts waiting for it go on.
static void FinishPolyMover(Thinker *thinker, int32_t number)
{
    Polyobject *po = PO_Find(number);
    if (po != nullptr)
    {
        // With override a newer mover may have taken over special_data. It must stay, or the
        // polyobject would look free while that mover still runs.
        if (po->special_data == thinker)
            po->special_data = nullptr;
        SN_StopSequence(&po->start_spot);
    }
    ACS_PolyobjFinished(number);
    P_RemoveThinker(thinker);
}

static uint32_t Magnitude(int32_t speed)
{
    // Negating in unsigned arithmetic also holds for the lowest int32_t, whose magnitude does not
    // fit in the signed type.
    return speed < 0 ? 0u - uint32_t(speed) : uint32_t(speed);
}

// The speed with the magnitude, keeping its sign.
static int32_t WithSign(uint32_t magnitude, int32_t speed)
{
    return speed < 0 ? int32_t(0u - magnitude) : int32_t(magnitude);
}

// A first step longer than the whole way would pass the end, and the
// distance still to go would wrap instead of reaching 0: the step is cut
// to the way left, so the mover stops exactly at its end.
static void CutToDistance(PolyMover *mover)
{
    if (mover->distance != ROTATE_FOREVER && mover->distance < Magnitude(mover->speed))
        mover->speed = WithSign(mover->distance, mover->speed);
}

// Turns by one step a tic and counts down the way left. A blocked step uses up no distance and is
// tried again next tic. A quarter turn of 0x40000000 at 0x3000000 a tic takes 21 full steps;
// 0x1000000 is left, so the speed is cut to that and step 22 ends at exactly 0.
void PO_RotateThinker(Thinker *thinker)
{
    PolyMover *mover = reinterpret_cast<PolyMover *>(thinker);
    CutToDistance(mover);
    if (!PO_RotatePolyobj(mover->polyobj, uint32_t(mover->speed), true))
        return;
    if (mover->distance == ROTATE_FOREVER)
        return;
    const uint32_t step = Magnitude(mover->speed);
    mover->distance -= step;
    if (mover->distance == 0)
    {
        FinishPolyMover(thinker, mover->polyobj);
        return;
    }
    if (mover->distance < step)
        mover->speed = WithSign(mover->distance, mover->speed);
}

// Splits the speed along the slide's fine angle. It must be called after each change of speed,
// because PO_MoveThinker moves by these two parts and not by speed itself.
static void SlideSpeeds(PolyMover *mover)
{
    mover->x_speed = FixedMul(mover->speed, FineCosine[mover->angle]);
    mover->y_speed = FixedMul(mover->speed, FineSine[mover->angle]);
}

void PO_MoveThinker(Thinker *thinker)
{
    PolyMover *mover = reinterpret_cast<PolyMover *>(thinker);
    // A slide told to go 0 units gets a speed of 0 here and finishes on its first step that is not
    // blocked.
    if (mover->distance < Magnitude(mover->speed))
    {
        CutToDistance(mover);
        SlideSpeeds(mover);
    }
    if (!PO_MovePolyobj(mover->polyobj, mover->x_speed, mover->y_speed, true))
        return;
    const uint32_t step = Magnitude(mover->speed);
    mover->distance -= step;
    if (mover->distance == 0)
    {
        FinishPolyMover(thinker, mover->polyobj);
        return;
    }
    if (mover->distance < step)
    {
        mover->speed = WithSign(mover->distance, mover->speed);
        SlideSpeeds(mover);
    }
}

// The way back of a slide: the fine angle as the movers have always
// reflected it (their speeds are negated, which is what moves it).
static int32_t ReverseSlide(int32_t direction)
{
    // Applying it twice gives the first direction back, so a door that turns round repeatedly does
    // not drift.
    return (FINEANGLES - 1) - direction;
}

// Runs a door through opening, waiting and closing. Tics is the pause, distance the way left in
// the present direction, and closing tells which way it goes. A new record is all zero there, so
// the door starts to open on its first think; the mover ends when the closing way is done.
void PO_DoorThinker(Thinker *thinker)
{
    PolyDoor *door = reinterpret_cast<PolyDoor *>(thinker);
    Polyobject *po = PO_Find(door->polyobj);
    if (door->tics > 0)
    {
        // The sound starts on the last tic of the pause and the door moves from the next one.
        if (--door->tics == 0 && po != nullptr)
            StartDoorSequence(po);
        return;
    }
    const bool moved = door->kind == PODOOR_SLIDE
                           ? PO_MovePolyobj(door->polyobj, door->x_speed, door->y_speed, true)
                           : door->kind == PODOOR_SWING && PO_RotatePolyobj(door->polyobj, uint32_t(door->speed), true);
    // A record of another kind has not moved, and must not be taken for a blocked door below.
    if (door->kind != PODOOR_SLIDE && door->kind != PODOOR_SWING)
        return;
    if (moved)
    {
        if (door->kind == PODOOR_SWING && door->distance == -1)
            return;
        // The last step is not cut as in the other movers, so it may pass the end. The way back
        // takes as many steps of the same size: 10 units at 3 a tic are 4 steps out and 4 back,
        // which ends where the door began.
        door->distance = int32_t(uint32_t(door->distance) - Magnitude(door->speed));
        if (door->distance > 0)
            return;
        SN_StopSequence(&po->start_spot);
        if (door->closing)
        {
            FinishPolyMover(thinker, door->polyobj);
            return;
        }
        door->distance = door->total_distance;
        door->closing = 1;
        door->tics = door->wait_tics;
        if (door->kind == PODOOR_SLIDE)
        {
            door->direction = ReverseSlide(door->direction);
            door->x_speed = -door->x_speed;
            door->y_speed = -door->y_speed;
        }
        else
            door->speed = -door->speed;
        return;
    }
    // Blocked: an opening or crushing door keeps pressing; a closing one
    // goes back open by the way it had closed.
    if (po->crush || !door->closing)
        return;
    // What it has closed so far is the way to reopen. With 64 units in all and 48 still to close,
    // it has come 16 and goes back 16. At the open end it waits and then tries to close again.
    door->distance = door->total_distance - door->distance;
    if (door->kind == PODOOR_SLIDE)
    {
        door->direction = ReverseSlide(door->direction);
        door->x_speed = -door->x_speed;
        door->y_speed = -door->y_speed;
    }
    else
        door->speed = -door->speed;
    door->closing = 0;
    StartDoorSequence(po);
}

/* -------------------------------------------------------------------------
 * Starting
 * ------------------------------------------------------------------------- */

// The number of the polyobject that mirrors po, 0 for none.
static int32_t MirrorOf(const Polyobject *po)
{
    if (po->num_segs == 0)
        return 0;
    // The specials are indexed like the lines, so the line's place in its array finds its
    // arguments. The first seg's line holds the mirror number.
    return line_specials[po->segs[0]->line - lines].args[1];
}

// Walks po's chain of mirrors, handing each to start(mirror, step) with
// step 1 for the first. It ends at a polyobject without a mirror, a mirror
// number no polyobject has, a busy mirror when busy(mirror) says to stop,
// or where the chain comes back to a polyobject it has passed (mirror
// numbers can form a loop, which would start movers without end).
template <typename Busy, typename Start>
static void WalkMirrors(Polyobject *po, const char *caller, Busy busy, Start start)
{
    // The stamp marks the polyobjects already passed. Neither busy nor start may move a
    // polyobject, since that raises valid_count and the marks would no longer match.
    ++valid_count;
    po->valid_count = valid_count;
    for (int32_t step = 1;; ++step)
    {
        Polyobject *mirror = PO_Find(MirrorOf(po));
        // The test for 0 is needed besides the null one, since 0 means no mirror even if some
        // polyobject had that tag.
        if (MirrorOf(po) == 0 || mirror == nullptr)
            return;
        // Callers start po before the walk, so without override a loop already ends here, at a
        // polyobject made busy by this same call. The message below can then come up only with
        // override.
        if (mirror->special_data != nullptr && busy(mirror))
            return;
        if (mirror->valid_count == valid_count)
        {
            fprintf(stderr, "%s: the mirrors of polyobj %d form a loop\n", caller, mirror->tag);
            return;
        }
        mirror->valid_count = valid_count;
        start(mirror, step);
        po = mirror;
    }
}

// Makes a cleared mover record, adds it to the thinkers, makes it the polyobject's current mover
// and starts the sound. The caller has to fill in speed and distance before the thinkers next run.
// A mover that was there before is not removed: it goes on and loses only its place in
// special_data.
template <typename Record>
static Record *NewPolyThinker(Polyobject *po, ThinkerFunction think)
{
    Record *record = static_cast<Record *>(Z_Malloc(sizeof(Record), PU_LEVSPEC, nullptr));
    memset(record, 0, sizeof(*record));
    record->thinker.function = think;
    record->polyobj = po->tag;
    P_AddThinker(&record->thinker);
    po->special_data = record;
    StartDoorSequence(po);
    return record;
}

static int32_t RotationSpeed(int32_t direction, uint8_t speed)
{
    // The product is formed unsigned and then read as signed, so the shift keeps the direction. A
    // speed of 8 gives 0x1000000, one byte angle a tic; with direction -1 it gives the same amount
    // negative. The argument thus counts eighths of a byte angle.
    return int32_t(uint32_t(direction * int32_t(speed)) * BYTE_ANGLE) >> 3;
}

// Starts a rotation of args[0] at speed args[1] over args[2] byte angles, and of its mirrors.
// Returns false when the polyobject is busy and override is not set; an unknown number is a fatal
// error.
bool EV_RotatePoly(const uint8_t *args, int32_t direction, bool override)
{
    Polyobject *po = PO_Find(args[0]);
    if (po == nullptr)
        I_Error("EV_RotatePoly:  Invalid polyobj num: %d\n", args[0]);
    if (po->special_data != nullptr && !override)
        return false;
    // A full turn of 256 byte angles does not fit in 32 bits, and the highest value is taken by
    // ROTATE_FOREVER, so 0 gets the one just below it.
    const uint32_t distance = args[2] == 0     ? 0xFFFFFFFEu  // all but a full turn
                              : args[2] == 255 ? ROTATE_FOREVER
                                               : args[2] * BYTE_ANGLE;
    auto start = [&](Polyobject *target, int32_t way) {
        PolyMover *mover = NewPolyThinker<PolyMover>(target, PO_RotateThinker);
        mover->speed = RotationSpeed(way, args[1]);
        mover->distance = distance;
    };
    start(po, direction);
    WalkMirrors(
        po, "EV_RotatePoly", [&](Polyobject *) { return !override; },
        [&](Polyobject *mirror, int32_t step) { start(mirror, step & 1 ? -direction : direction); });
    return true;
}

bool EV_MovePoly(const uint8_t *args, bool times_eight, bool override)
{
    Polyobject *po = PO_Find(args[0]);
    if (po == nullptr)
        I_Error("EV_MovePoly:  Invalid polyobj num: %d\n", args[0]);
    if (po->special_data != nullptr && !override)
        return false;
    auto start = [&](Polyobject *target, int32_t byte_angle) {
        PolyMover *mover = NewPolyThinker<PolyMover>(target, PO_MoveThinker);
        // The distance is in whole units, or in eights of them, while the speed below is in
        // eighths of a unit a tic: a speed of 16 over 10 units takes 5 tics.
        mover->distance = uint32_t(args[3]) * FRACUNIT * (times_eight ? 8u : 1u);
        mover->speed = args[1] * (FRACUNIT / 8);
        // A byte angle times 32 is a fine angle: 64 becomes 2048, a quarter turn. The mask wraps
        // the half turns added for mirrors, so a first mirror of 64 gets 192, and the second is
        // back at 64.
        mover->angle = (byte_angle & 255) * 32;
        SlideSpeeds(mover);
    };
    start(po, args[2]);
    WalkMirrors(
        po, "EV_MovePoly", [&](Polyobject *) { return !override; },
        [&](Polyobject *mirror, int32_t step) { start(mirror, args[2] + 128 * step); });
    return true;
}

// Opens a door and its mirrors, sliding or swinging by kind. There is no override: a busy door
// returns false, and a busy mirror ends the chain.
bool EV_OpenPolyDoor(const uint8_t *args, int32_t kind)
{
    Polyobject *po = PO_Find(args[0]);
    if (po == nullptr)
        I_Error("EV_OpenPolyDoor:  Invalid polyobj num: %d\n", args[0]);
    if (po->special_data != nullptr)
        return false;
    auto start = [&](Polyobject *target, int32_t step) {
        PolyDoor *door = NewPolyThinker<PolyDoor>(target, PO_DoorThinker);
        door->kind = kind;
        if (kind == PODOOR_SLIDE)
        {
            // The pause is args[4] for a slide, which needs args[2] for its angle and args[3] for
            // its length; a swing has no such angle and takes its pause from args[3].
            door->wait_tics = args[4];
            door->speed = args[1] * (FRACUNIT / 8);
            door->distance = door->total_distance = args[3] * FRACUNIT;
            door->direction = ((args[2] + 128 * step) & 255) * 32;
            door->x_speed = FixedMul(door->speed, FineCosine[door->direction]);
            door->y_speed = FixedMul(door->speed, FineSine[door->direction]);
        }
        else if (kind == PODOOR_SWING)
        {
            door->wait_tics = args[3];
            // Step 0 is the door itself. All its mirrors swing the other way, without the
            // alternation of EV_RotatePoly.
            door->direction = step == 0 ? 1 : -1;
            const uint32_t speed = uint32_t(args[1]) * BYTE_ANGLE;
            door->speed = int32_t(step == 0 ? speed : 0u - speed) >> 3;
            door->distance = door->total_distance = int32_t(args[2] * BYTE_ANGLE);
        }
    };
    start(po, 0);
    WalkMirrors(
        po, "EV_OpenPolyDoor", [](Polyobject *) { return true; },
        [&](Polyobject *mirror, int32_t step) { start(mirror, step); });
    return true;
}
