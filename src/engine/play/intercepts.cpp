// The trace pieces both games' path traversals share.
#include "engine/play/intercepts.h"

#include <climits>

#include "core/system.h"
#include "engine/play/block_links.h"
#include "engine/play/line_geometry.h"

DivLine trace;
Intercept *intercepts = nullptr;
size_t intercept_count = 0;

static size_t intercepts_room = 0;

void P_ClearIntercepts()
{
    intercept_count = 0;
}

Intercept *P_NextIntercept()
{
    // Room grows 128, 256, 512 and so on. I_Realloc may move the array, so a returned entry
    // pointer must not be kept across a later call.
    if (intercept_count == intercepts_room)
    {
        const size_t room = intercepts_room == 0 ? 128 : intercepts_room * 2;
        intercepts = static_cast<Intercept *>(I_Realloc(intercepts, room * sizeof(Intercept)));
        intercepts_room = room;
    }
    return &intercepts[intercept_count];
}

void P_AddIntercept(fixed_t fraction, Line *line, MapObject *thing)
{
    Intercept *in = P_NextIntercept();
    // P_NextIntercept leaves the entry uncounted, so it is counted here; otherwise the next call
    // would hand out the same one.
    ++intercept_count;
    in->fraction = fraction;
    in->is_line = line != nullptr ? 1 : 0;
    if (line != nullptr)
        in->object.line = line;
    else
        in->object.thing = thing;
}

void P_NudgeTraceStart(fixed_t *x, fixed_t *y)
{
    if (((*x - bmap_origin_x) & (MAPBLOCKSIZE - 1)) == 0)
        *x += FRACUNIT;
    if (((*y - bmap_origin_y) & (MAPBLOCKSIZE - 1)) == 0)
        *y += FRACUNIT;
}

void P_StartTrace(fixed_t *x1, fixed_t *y1, fixed_t x2, fixed_t y2)
{
    ++valid_count;
    P_ClearIntercepts();
    P_NudgeTraceStart(x1, y1);
    // The trace is taken after the nudge, so its length shrinks or grows by the moved unit and it
    // still ends at (x2, y2).
    trace = DivLine{*x1, *y1, x2 - *x1, y2 - *y1};
}

bool P_TraverseIntercepts(InterceptFunction function)
{
    // The list and its count are read afresh on every step, as the callbacks
    // may start traces of their own.
    for (size_t left = intercept_count; left > 0; --left)
    {
        fixed_t nearest = INT32_MAX;
        Intercept *in = nullptr;
        for (size_t i = 0; i < intercept_count; ++i)
        {
            // The strict comparison keeps the first gathered entry on ties and can't pick one
            // already marked INT32_MAX.
            if (intercepts[i].fraction < nearest)
            {
                nearest = intercepts[i].fraction;
                in = &intercepts[i];
            }
        }
        // If the nearest one left lies beyond FRACUNIT, the others do too, so the walk ends as
        // completed.
        if (in == nullptr || nearest > FRACUNIT)
            return true;
        if (!function(in))
            return false;
        in->fraction = INT32_MAX;
    }
    return true;
}
