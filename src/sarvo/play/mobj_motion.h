// How the third game's map objects move each tic beyond the collision
// checks.
#pragma once

#include "engine/play/thinker.h"

// The thinker of the mage's wand missile and the cleric's firestorm: eight
// small steps a tic.
void P_FastMissileThinker(Thinker *thinker);
