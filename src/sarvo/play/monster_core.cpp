// The third game's creature behaviour core: the state actions creatures and
// other objects share. So far the retirement of an object that leaves play
// without being removed at once.
#include "sarvo/play/monster_core.h"

#include "sarvo/play/map_object.h"

// The pig left behind by an unmorph, a shattered frozen body: it stays in
// the thinker list for its state's tics but can no longer be seen, hit,
// blocked or counted.
void A_RetireObject(MapObject *actor, Player *, PlayerSprite *)
{
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    actor->z = actor->ceiling_z + 4 * FRACUNIT;
    actor->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY | MF_SOLID | MF_COUNTKILL);
    actor->flags |= MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY;
    actor->flags2 &= ~(MF2_PASSMOBJ | MF2_LOWGRAVITY);
    actor->flags2 |= MF2_NODRAW;
    actor->player = nullptr;
    actor->health = -1000;
}
