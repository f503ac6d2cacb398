// Stand-in for what the large creatures and bosses call and other parts
// own: the translucency flag action of the world objects, the missile
// spawn check and the dark bishop the heresiarch's summoning brings (its
// flash and its arrival). Delete when those land.
#include "sarvo/play/collision.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/world_objects.h"

void UseAltShadow(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags &= ~MF_SHADOW;
    thing->flags |= MF_ALTSHADOW;
}

bool P_CheckMissileSpawn(MapObject *missile)
{
    missile->x += missile->momentum_x >> 1;
    missile->y += missile->momentum_y >> 1;
    missile->z += missile->momentum_z >> 1;
    if (P_TryMove(missile, missile->x, missile->y))
        return true;
    P_ExplodeMissile(missile);
    return false;
}

// No flash and no bishop: the spell just ends.
void A_SummonBishopFlash(MapObject *, Player *, PlayerSprite *)
{
}

void A_SummonBishopAppear(MapObject *, Player *, PlayerSprite *)
{
}
