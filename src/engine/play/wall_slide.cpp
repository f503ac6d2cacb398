// The wall slide of both games. Shared source: each program compiles it
// against its own map objects, move attempt and line trace with the line of
// a crossing (slide_services.h).
#include "engine/play/wall_slide.h"

#include <cstdlib>

#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "slide_services.h"
#include "core/system.h"

// A body steps up at most this far, so a line whose opening bottom is
// higher blocks it.
static constexpr fixed_t SLIDE_STEP = 24 * FRACUNIT;

// The traverse callback receives only an intercept, so P_WallSlide hands it the body here and
// reads the nearest hit back from the two variables below. Nothing here is kept for a nested call.
static MapObject *slide_thing;
static fixed_t best_slide_fraction;
static Line *best_slide_line;

// Returns true to let the trace pass a line and false at a line that blocks the body, after
// recording it if it is the nearest so far.
static bool PTR_SlideTraverse(Intercept *in)
{
    if (!in->is_line)
        I_Error("PTR_SlideTraverse: not a line?");
    Line *line = P_InterceptLine(in);
    if (!(line->flags & ML_TWOSIDED))
    {
        // A one-sided line blocks only from its front; a body behind it (side 1) passes.
        if (P_SideOfLine(slide_thing->x, slide_thing->y, line))
            return true;
    }
    else
    {
        P_ComputeOpening(line);
        // The body passes if the gap is as tall as it is, leaves headroom above its present z, and
        // needs a step of at most 24 units.
        if (opening_range >= slide_thing->height && opening_top - slide_thing->z >= slide_thing->height &&
            opening_bottom - slide_thing->z <= SLIDE_STEP)
            return true;
    }
    // The comparison holds across the three corner traces of a round; on equal fractions the
    // earlier hit stays.
    if (in->fraction < best_slide_fraction)
    {
        best_slide_fraction = in->fraction;
        best_slide_line = line;
    }
    return false;
}

// The move, projected onto the best slide line.
static void HitSlideLine(const Line *line, fixed_t *move_x, fixed_t *move_y)
{
    if (line->slope_type == ST_HORIZONTAL)
    {
        *move_y = 0;
        return;
    }
    if (line->slope_type == ST_VERTICAL)
    {
        *move_x = 0;
        return;
    }
    const int side = P_SideOfLine(slide_thing->x, slide_thing->y, line);
    // The line's direction is reversed for a body behind it, so a move into the line lies 0 to 180
    // degrees from it. Example: from the north of a line running east, a move south-east (315)
    // less 180 gives 135; the negative cosine along 180 leads east.
    uint32_t line_angle = R_AngleBetweenPoints(0, 0, line->dx, line->dy);
    if (side == 1)
        line_angle += ANG180;
    const uint32_t move_angle = R_AngleBetweenPoints(0, 0, *move_x, *move_y);
    uint32_t delta = move_angle - line_angle;
    if (delta > ANG180)
        delta += ANG180;
    const fixed_t ax = std::abs(*move_x);
    const fixed_t ay = std::abs(*move_y);
    // Approximate length without a root: the larger part plus half the smaller, so 3 and 4 give
    // 5.5.
    const fixed_t move_length = ax + ay - ((ax < ay ? ax : ay) >> 1);
    const fixed_t new_length = FixedMul(move_length, FineCosine[delta >> ANGLETOFINESHIFT]);
    *move_x = FixedMul(new_length, FineCosine[line_angle >> ANGLETOFINESHIFT]);
    *move_y = FixedMul(new_length, FineSine[line_angle >> ANGLETOFINESHIFT]);
}

void P_WallSlide(MapObject *body)
{
    slide_thing = body;
    for (int round = 0; round < 2; ++round)
    {
        fixed_t lead_x, trail_x, lead_y, trail_y;
        if (body->momentum_x > 0)
        {
            lead_x = body->x + body->radius;
            trail_x = body->x - body->radius;
        }
        else
        {
            lead_x = body->x - body->radius;
            trail_x = body->x + body->radius;
        }
        if (body->momentum_y > 0)
        {
            lead_y = body->y + body->radius;
            trail_y = body->y - body->radius;
        }
        else
        {
            lead_y = body->y - body->radius;
            trail_y = body->y + body->radius;
        }

        // One past the end of the trace means that no line was hit; a hit at exactly FRACUNIT
        // still counts.
        best_slide_fraction = FRACUNIT + 1;
        P_PathTraverse(lead_x, lead_y, lead_x + body->momentum_x, lead_y + body->momentum_y, PT_ADDLINES,
                       PTR_SlideTraverse);
        P_PathTraverse(trail_x, lead_y, trail_x + body->momentum_x, lead_y + body->momentum_y, PT_ADDLINES,
                       PTR_SlideTraverse);
        P_PathTraverse(lead_x, trail_y, lead_x + body->momentum_x, trail_y + body->momentum_y, PT_ADDLINES,
                       PTR_SlideTraverse);

        // The traces look at lines only, so a move blocked by another body ends here and goes on
        // to the stair-step.
        if (best_slide_fraction == FRACUNIT + 1)
            break;
        // Stop 1/32 of the move short of the wall. With a hit at 0x8000 the body advances 0x7800;
        // the 0x800 is added back below, so 0x8000 remains to slide.
        best_slide_fraction -= 0x800;
        if (best_slide_fraction > 0)
        {
            const fixed_t new_x = FixedMul(body->momentum_x, best_slide_fraction);
            const fixed_t new_y = FixedMul(body->momentum_y, best_slide_fraction);
            if (!P_AttemptMove(body, body->x + new_x, body->y + new_y))
                break;
        }
        best_slide_fraction = FRACUNIT - (best_slide_fraction + 0x800);
        if (best_slide_fraction > FRACUNIT)
            best_slide_fraction = FRACUNIT;
        if (best_slide_fraction <= 0)
            return;
        fixed_t move_x = FixedMul(body->momentum_x, best_slide_fraction);
        fixed_t move_y = FixedMul(body->momentum_y, best_slide_fraction);
        HitSlideLine(best_slide_line, &move_x, &move_y);
        // The second round and the stair-step start from this turned momentum, which is how a
        // corner of two walls is handled.
        body->momentum_x = move_x;
        body->momentum_y = move_y;
        if (P_AttemptMove(body, body->x + move_x, body->y + move_y))
            return;
    }
    // Stair-step: one axis at a time.
    if (!P_AttemptMove(body, body->x, body->y + body->momentum_y))
        P_AttemptMove(body, body->x + body->momentum_x, body->y);
}
