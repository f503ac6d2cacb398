// What the shared weapon bob asks of the third game's program: its level
// time and run key.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "sarvo/play/map_object.h"  // level_time

// Nonzero while the run key is held (the tic-command builder's key state).
int G_SpeedKeyDown();
