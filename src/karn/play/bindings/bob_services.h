// What the shared weapon bob asks of the first game's program: its level
// time and run key.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "karn/play/play_services.h"  // G_SpeedKeyDown
#include "karn/play/play_tic.h"       // level_time
