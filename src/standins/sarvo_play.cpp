// Stand-in for the parts of Sarvo's play simulation not built yet: map objects
// that do not move. Delete when they land.
#include "sarvo/play/map_object.h"

bool P_XYMovement(MapObject *) { return true; }
bool P_ZMovement(MapObject *) { return true; }
