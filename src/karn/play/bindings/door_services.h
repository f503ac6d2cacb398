// What the shared timed doors ask of the first game's program: its door record,
// speeds and thinker.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "karn/play/doors.h"
