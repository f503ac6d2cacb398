// Stand-in for what the third game's creatures call of the missiles being
// built: no missile is spawned. Delete when the missiles land.
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"

MapObject *P_SpawnMissile(MapObject *, MapObject *, int32_t)
{
    return nullptr;
}
