// Catch-up of the moving parts between tics. A polyobject mover's step is
// drawn from where it was (the play tic leaves the drawn vertices behind and
// the rest of the move in the polyobject's record); each frame moves the
// drawn vertices by the tic's share since the last frame, never past what
// remains, so a frame rate that does not divide the tic rate still ends
// each tic where the world is. Scrolling walls show their offsets the
// fractional tic past the tic's own.
#include "sarvo/render/catch_up.h"

#include <cstdint>

#include "core/fixed_math.h"
#include "display/timer.h"
#include "engine/play/level_data.h"
#include "engine/play/level_specials.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/world.h"

// The fractional tic and world tic of the previous frame.
static int32_t previous_fraction = 0;
static int32_t previous_tic = -1;

// The share of the tic (16.16) since the previous frame.
static int32_t FrameShare()
{
    int32_t share;
    if (FractionalTic < previous_fraction)
        share = FractionalTic;  // a new tic began
    else if (world_tic != previous_tic)
    {
        share = 0;
        previous_fraction = 0;
        previous_tic = world_tic;
        return share;
    }
    else
        share = FractionalTic - previous_fraction;
    previous_fraction = FractionalTic;
    previous_tic = world_tic;
    return share;
}

// speed x share / 65536, of the sign of what remains and never past it.
static int32_t Part(int32_t speed, int32_t share, int32_t remaining)
{
    int64_t step = int64_t(speed) * share / 65536;
    if (remaining >= 0)
        return int32_t(step < 0 ? 0 : step > remaining ? remaining : step);
    return int32_t(step > 0 ? 0 : step < remaining ? remaining : step);
}

static void CatchUpPolyobject(Polyobject *po, int32_t share)
{
    if (po->move_x != 0 || po->move_y != 0)
    {
        const fixed_t dx = Part(po->drawn_move_x, share, po->move_x);
        const fixed_t dy = Part(po->drawn_move_y, share, po->move_y);
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            if (PO_VertexSeenBefore(po, i))
                continue;
            Vertex *v = po->segs[i]->start_vertex;
            v->render_x += dx;
            v->render_y += dy;
        }
        po->move_x -= dx;
        po->move_y -= dy;
    }
    if (po->rotation != 0)
    {
        const int32_t remaining = int32_t(po->rotation);
        const int32_t step = Part(int32_t(po->drawn_rotation), share, remaining);
        po->rotation = uint32_t(remaining - step);
        const uint32_t drawn = po->angle - po->rotation;
        const uint32_t fine = drawn >> ANGLETOFINESHIFT;
        for (int32_t i = 0; i < po->num_segs; ++i)
        {
            Seg *seg = po->segs[i];
            Vertex *v = seg->start_vertex;
            const PolyPoint &base = po->original_points[i];
            v->render_x = FixedMul(base.x, FineCosine[fine]) - FixedMul(base.y, FineSine[fine]) + po->start_spot.x;
            v->render_y = FixedMul(base.x, FineSine[fine]) + FixedMul(base.y, FineCosine[fine]) + po->start_spot.y;
            seg->render_angle += uint32_t(step);
        }
    }
}

static void CatchUpScrollingWalls()
{
    for (int32_t i = 0; i < scrolling_line_count; ++i)
    {
        const Line *line = scrolling_lines[i];
        if (line->side_num[0] >= numsides)
            continue;
        Side *side = &sides[line->side_num[0]];
        const fixed_t ahead =
            fixed_t(int64_t(FractionalTic) * line_specials[line - lines].args[0] / 65536 * 1024);
        switch (line->special)
        {
        case 100: side->texture_offset = fixed_t(uint32_t(side->base_texture_offset) + uint32_t(ahead)); break;
        case 101: side->texture_offset = fixed_t(uint32_t(side->base_texture_offset) - uint32_t(ahead)); break;
        case 102: side->row_offset = fixed_t(uint32_t(side->base_row_offset) + uint32_t(ahead)); break;
        case 103: side->row_offset = fixed_t(uint32_t(side->base_row_offset) - uint32_t(ahead)); break;
        default: break;
        }
    }
}

void R_CatchUpMovers()
{
    const int32_t share = FrameShare();
    for (int32_t i = 0; i < po_count; ++i)
        CatchUpPolyobject(&polyobjs[i], share);
    CatchUpScrollingWalls();
}
