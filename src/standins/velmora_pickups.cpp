// Stand-in for the second game's pickups until they exist: touching an item
// gives nothing and leaves it lying; a test may watch the touches. Delete
// when pickups land.
#include "velmora/play/pickups.h"

void (*standin_pickup_hook)(MapObject *item, MapObject *toucher) = nullptr;

void P_SpecialThing(MapObject *item, MapObject *toucher)
{
    if (standin_pickup_hook != nullptr)
        standin_pickup_hook(item, toucher);
}
