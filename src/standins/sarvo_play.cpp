// Stand-in for the parts of Sarvo's play simulation not built yet: nothing to set up
// before a level exists, and map objects that do not move. Delete when they land.
#include "sarvo/play/play_services.h"

void P_InitFTAnims() {}

// No map object moves until the movement code lands.
#include "sarvo/play/map_object.h"

bool P_XYMovement(MapObject *) { return true; }
bool P_ZMovement(MapObject *) { return true; }
