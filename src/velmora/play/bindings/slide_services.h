// What the shared wall slide asks of the second game's program: the move attempt and
// the line trace.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "velmora/play/collision.h"      // P_AttemptMove
#include "velmora/play/map_utilities.h"  // P_PathTraverse, Intercept

inline Line *P_InterceptLine(const Intercept *in)
{
    return in->object.line;
}
