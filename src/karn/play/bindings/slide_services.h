// What the shared wall slide asks of the first game's program: the move attempt and
// the line trace.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "karn/play/map_utilities.h"  // P_PathTraverse, Intercept
#include "karn/play/movement.h"       // P_AttemptMove

inline Line *P_InterceptLine(const Intercept *in)
{
    return in->object.line;
}
