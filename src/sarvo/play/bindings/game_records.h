// The map-object record, thing table and state table that the shared play
// sources are compiled against in the third game's program.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "sarvo/play/map_object.h"
