// How the second game's monsters wake, pick targets, walk toward them in
// eight directions and choose between close and far attacks, and how a
// player's noise spreads from sector to sector to wake them.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/chase_direction.h"
#include "engine/play/level_data.h"
#include "engine/play/monster_look.h"  // P_InMeleeRange
#include "velmora/play/map_object.h"

struct Player;

// The body whose noise is being spread.
extern MapObject *noise_maker;

// The scratch value that keeps a map object (P_ScratchObject reads it).
inline int64_t P_ObjectScratch(MapObject *mo)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(mo));
}

// Spreads the current noise (noise_maker) into the sector and on through
// the openings; soundBlocks counts the sound-blocking lines passed (0 or 1).
void P_PropagateSound(Sector *sector, int32_t soundBlocks);
// A player's shot wakes what hears it, unless the player is not a target.
void P_NoiseAlert(Player *player);
// The not-a-target cheat: monsters forget every player, sectors their noise.
void P_ForgetPlayerTargets(Player *player);
// One step in the move direction, then a new move count.
bool P_TryStep(MapObject *actor);
void P_NewChaseDir(MapObject *actor);
bool P_LookForPlayers(MapObject *actor, bool allAround);

// ---------------------------------------------------------------- used by actions and damage

// Drops an item from a dying monster when a draw allows it (count: what the
// item gives).
void P_DropLoot(MapObject *actor, int32_t type, int32_t count, int32_t chance);
// The boss's second form moves to a boss spot at least 128 units away.
void P_SorcererTeleport(MapObject *actor);
// Counts a chicken's morph time down by tics; true when it turned back into
// its monster.
bool P_UpdateMorphedMonster(MapObject *actor, int32_t tics);

// The player corpses of the level: 32 slots, the oldest removed when a 33rd
// comes; the level start empties it.
constexpr int32_t BODY_QUEUE_SIZE = 32;
extern MapObject *body_queue[BODY_QUEUE_SIZE];
extern int32_t body_queue_count;
