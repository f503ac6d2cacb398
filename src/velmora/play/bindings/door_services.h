// What the shared timed doors ask of the second game's program: its door record,
// speeds and thinker.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "velmora/play/doors.h"
