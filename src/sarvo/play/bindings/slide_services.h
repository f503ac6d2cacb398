// What the shared wall slide asks of the third game's program: the move attempt and
// the line trace.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "sarvo/play/collision.h"      // P_TryMove
#include "sarvo/play/map_utilities.h"  // P_PathTraverse, Intercept

inline bool P_AttemptMove(MapObject *mobj, fixed_t x, fixed_t y)
{
    return P_TryMove(mobj, x, y);
}

inline Line *P_InterceptLine(const Intercept *in)
{
    return in->line;
}
