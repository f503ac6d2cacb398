// Stand-in for what the third game's play tic, map things and level specials
// call of parts not built yet: the player think (does nothing) and the
// cheats' freeze flag. Delete when they land.
#include <cstdint>

#include "engine/play/level_data.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/player.h"
#include "sarvo/play/render_services.h"

