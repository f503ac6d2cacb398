// What the second game's responder and game requests read of the modules
// beside them: the demos, the automap and the menus.
#pragma once
#include <cstdint>

#include "velmora/flow/demos.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"
