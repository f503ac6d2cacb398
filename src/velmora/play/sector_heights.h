// The re-fit of the things in a sector whose floor or ceiling moved: each is
// lifted, lowered or crushed, and the movers learn whether one did not fit.
#pragma once

#include "karn/play/level_data.h"

// Re-checks every map object in the sector's block box after a height
// change, damaging what does not fit when crush_change is set; whether one
// did not fit.
bool P_SectorHeightChanged(Sector *sector, bool crush_change);
