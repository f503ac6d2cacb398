// Stand-in for four small world-object actions the creatures' states call:
// the flag changes they make, and no sound. Delete when the world-object
// actions bring their own.
#include "sarvo/play/map_object.h"
#include "sarvo/play/world_objects.h"

void MakeShootable(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 &= ~MF2_NONSHOOTABLE;
    thing->flags |= MF_SHOOTABLE;
}

void MakeUnshootable(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 |= MF2_NONSHOOTABLE;
    thing->flags &= ~MF_SHOOTABLE;
}

void UseAltShadow(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags &= ~MF_SHADOW;
    thing->flags |= MF_ALTSHADOW;
}

void ContinuousSound(MapObject *, Player *, PlayerSprite *)
{
}
