// Stand-in for the second game's map-object movement until it exists: the
// map objects' thinker does nothing, so a map object stands still and keeps
// its state. Delete when map-object movement lands.
#include "velmora/play/map_object.h"

void P_MobjThinker(Thinker *)
{
}
