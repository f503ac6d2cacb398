// The third game's creature behaviour core: how noise wakes monsters, how
// they look for targets, walk toward them in eight directions and choose an
// attack, and the state actions creatures and other objects share (pain,
// death cries, corpses, the retirement of objects leaving play, the pig).
#pragma once
#include <cstdint>

#include "engine/play/monster_look.h"  // P_InMeleeRange

struct MapObject;
struct Player;
struct PlayerSprite;
struct Sector;

// The player-body queue: the bodies players left behind, the oldest of 32
// removed when another comes. The corpse queue is the map objects'.
constexpr int32_t BODY_QUEUE_SIZE = 32;
extern MapObject *body_queue[BODY_QUEUE_SIZE];
extern int32_t body_queue_slot;

// With the player's no-target flag set: monsters forget every player target
// and sectors their sound targets.
void P_ForgetPlayerTargets(Player *player);
// Propagates a noise from the emitter's sector; target is the one heard.
void P_WakeByNoise(MapObject *target, MapObject *emitter);
// The flood behind it, carrying the noise being spread.
void P_FloodSound(Sector *sector, int32_t soundblocks);

// Attack decisions beside P_InMeleeRange: the target 64 to 128 units off, seen, the
// heights overlapping; and whether a far attack is taken now.
bool P_InNearMeleeBand(MapObject *actor);
bool P_MayFireMissile(MapObject *actor);

// One step in the move direction; the same with a new move count; a new
// direction toward the target.
bool P_StepMove(MapObject *actor);
bool P_TryStep(MapObject *actor);
void P_NewChaseDir(MapObject *actor);
// The chase's variations: without the missile step, without the active
// sound, with the melee step leading elsewhere (0: the melee state), or
// undoing a step onto another floor picture.
struct ChaseRules
{
    bool missile;
    bool active_sound;
    int32_t melee_state;
    bool keep_floor_picture;
};
void P_ChaseBy(MapObject *actor, const ChaseRules &rules);
// Whether a target was found (all_around: behind the actor too).
bool P_LookForPlayers(MapObject *actor, bool all_around);

// Counts a pig's morph time down by tics; true when it turned back into
// its monster.
bool P_UpdateMorphedMonster(MapObject *actor, int32_t tics);
// Empties the corpse queue; with scan, refills it from the map's corpses.
void P_RebuildCorpseQueue(bool scan);

// State actions.
void A_Look(MapObject *actor, Player *player, PlayerSprite *psp);
void A_Chase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_FaceTarget(MapObject *actor, Player *player, PlayerSprite *psp);
void A_Pain(MapObject *actor, Player *player, PlayerSprite *psp);
void A_Scream(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ClearSolid(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AddCorpseToQueue(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AddPlayerBodyToQueue(MapObject *actor, Player *player, PlayerSprite *psp);
// State 1's action: the object leaves play but stays for the state's tics.
void A_RetireObject(MapObject *actor, Player *player, PlayerSprite *psp);
// Radius damage around the object (128 over 128 units unless its type says
// otherwise), then a splash when near the floor.
void A_Explode(MapObject *actor, Player *player, PlayerSprite *psp);
// Ice deaths: the body freezes solid, later shatters into chunks (a
// player's view rides one up); each chunk melts by its floor.
void A_FreezeSolid(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ShatterIce(MapObject *actor, Player *player, PlayerSprite *psp);
void A_IceChunkDelay(MapObject *actor, Player *player, PlayerSprite *psp);
void A_IceHeadCheckDone(MapObject *actor, Player *player, PlayerSprite *psp);
// A player's head flies off as a bloody skull that takes the view.
void A_SkullPop(MapObject *actor, Player *player, PlayerSprite *psp);
void A_CheckSkullFloor(MapObject *actor, Player *player, PlayerSprite *psp);
// A dead player's view leaves with special2 666 (set when the player is reborn).
void A_CheckSkullDone(MapObject *actor, Player *player, PlayerSprite *psp);
void A_CheckBurnGone(MapObject *actor, Player *player, PlayerSprite *psp);
void A_PigLook(MapObject *actor, Player *player, PlayerSprite *psp);
void A_PigChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_PigBite(MapObject *actor, Player *player, PlayerSprite *psp);
void A_PigPain(MapObject *actor, Player *player, PlayerSprite *psp);
