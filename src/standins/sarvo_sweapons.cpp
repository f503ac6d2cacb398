// Stand-in for what the third game's weapons, missiles, attacks and damage
// call and other parts own: moves always succeed in place, line specials,
// scripts, teleports and artifacts do nothing, no dark servant serves, no
// monster is found or woken, the sound layer is silent, the fast missiles
// think as ordinary objects and the run key is never held. Delete when
// collision, line specials, scripts, teleports, pickups, artifacts, the
// monster core, the sound layer, movement and the tic-command builder land.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/bindings/bob_services.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/thing_specials.h"

int32_t freeze_mode = 0;
int32_t displayplayer = 0;

bool P_TryMove(MapObject *mobj, fixed_t x, fixed_t y)
{
    P_UnsetThingPosition(mobj);
    mobj->x = x;
    mobj->y = y;
    P_SetThingPosition(mobj);
    return true;
}

bool P_DoLineSpecial(int32_t, uint8_t *, Line *, int32_t, MapObject *)
{
    return false;
}

bool P_TriggerLine(Line *, MapObject *, int32_t, int32_t)
{
    return false;
}

bool P_StartACS(int32_t, int32_t, const uint8_t *, MapObject *, Line *, int32_t)
{
    return false;
}

bool P_TeleportThing(MapObject *, fixed_t, fixed_t, uint32_t, bool)
{
    return false;
}

void P_PlayerRemoveArtifact(Player *player, int32_t slot)
{
    if (slot >= 0 && slot < NUMINVENTORYSLOTS && player->inventory[slot].count > 0)
        --player->inventory[slot].count;
}

void P_TeleportToRandomDeathmatchStart(MapObject *) {}

MapObject *P_FindActiveDarkServant(Player *)
{
    return nullptr;
}

MapObject *P_RoughMonsterSearch(MapObject *, int32_t)
{
    return nullptr;
}

void P_WakeByNoise(MapObject *, MapObject *) {}

void S_StartSoundAtVolume(MapObject *, int32_t, int32_t) {}

bool S_SoundIsPlaying(MapObject *, int32_t)
{
    return false;
}

void P_FastMissileThinker(Thinker *thinker)
{
    P_MobjThinker(thinker);
}

int G_SpeedKeyDown()
{
    return 0;
}
