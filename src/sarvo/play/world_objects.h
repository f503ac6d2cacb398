// The third game's world-object actions: the state actions of decorations
// and environment things: the earthquake focus, hiding and showing, the
// flag changes, breaking pottery and suits of armour, the bell's reset,
// the flames that burn out, the fog that drifts, hanging corpses, leaves,
// the magic bridge's orbs, poison clouds, the thrown flechette and the
// banishment trail.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "sarvo/play/flow_services.h"

struct MapObject;
struct Player;
struct PlayerSprite;

// How hard each player slot's view shakes (0 still); the frame display
// reads it and the saved games keep it.
extern int32_t quake_intensity[kSarvoPlayerSlots];

// The focus's step every second tic: counts its duration down, shakes the
// players within its tremor radius and hurts and pushes those on the floor
// within its damage radius; at the end the shaking stops and it goes.
void QuakeShake(MapObject *focus, Player *player, PlayerSprite *psp);

// Hide and show a thing (a dormant artifact waiting to come back).
void HideThing(MapObject *thing, Player *player, PlayerSprite *psp);
void UnHideThing(MapObject *thing, Player *player, PlayerSprite *psp);

// Flag changes of the states that call them.
void MakeShootable(MapObject *thing, Player *player, PlayerSprite *psp);
void MakeUnshootable(MapObject *thing, Player *player, PlayerSprite *psp);
void UseAltShadow(MapObject *thing, Player *player, PlayerSprite *psp);
void SetNoGravity(MapObject *thing, Player *player, PlayerSprite *psp);

// The sound of a thing that keeps sounding, by its type.
void ContinuousSound(MapObject *thing, Player *player, PlayerSprite *psp);
void AmbientSound(MapObject *thing, Player *player, PlayerSprite *psp);

// Pottery breaks into three to six bits and leaves what its first argument
// names (no creature under -nomonsters); each bit lies a while and goes
// only when no player looks at it.
void PotteryShatter(MapObject *pot, Player *player, PlayerSprite *psp);
void PotteryBitPick(MapObject *bit, Player *player, PlayerSprite *psp);
void PotteryBitWatch(MapObject *bit, Player *player, PlayerSprite *psp);

// A suit of armour breaks into ten chunks and leaves what its first
// argument names.
void ArmorSuitShatter(MapObject *suit, Player *player, PlayerSprite *psp);

// A rung bell hangs and can be rung again.
void BellResetFloat(MapObject *bell, Player *player, PlayerSprite *psp);
void BellResetShootable(MapObject *bell, Player *player, PlayerSprite *psp);

// A flame burns its first argument's count of steps down and goes.
void FlameCountdown(MapObject *flame, Player *player, PlayerSprite *psp);

// A mushroom waits a random while between puffs.
void ShroomPause(MapObject *shroom, Player *player, PlayerSprite *psp);

// A fog spawner releases a patch every args[2] + 1 of its steps; a patch
// drifts at its speed along its angle, bobbing, until its lifetime ends.
void FogSpawnerEmit(MapObject *spawner, Player *player, PlayerSprite *psp);
void FogDrift(MapObject *patch, Player *player, PlayerSprite *psp);
// The landed summoning missile brings its master's dark servant, or leaves
// the artifact where the servant would not fit.
void SummonServant(MapObject *missile, Player *player, PlayerSprite *psp);

// A hanging corpse drips blood now and then; the other kind bursts into
// bits and its skull when struck down.
void CorpseBloodDrip(MapObject *corpse, Player *player, PlayerSprite *psp);
void CorpseBurst(MapObject *corpse, Player *player, PlayerSprite *psp);

// A leaf spawner lets one to four leaves go along its angle; a falling
// leaf catches the air now and then; a lying leaf ages, drifts along its
// spawner's angle and now and then lifts off again.
void LeafSpawnerEmit(MapObject *spawner, Player *player, PlayerSprite *psp);
void LeafFlutter(MapObject *leaf, Player *player, PlayerSprite *psp);
void LeafDrift(MapObject *leaf, Player *player, PlayerSprite *psp);

// Where an orb stands round its bridge at each of its 256 steps.
struct OrbitOffset
{
    fixed_t x, y;
};
extern const OrbitOffset BridgeOrbit[256];

// The magic bridge puts out three orbs a third of a turn apart; each steps
// round it until the bridge is taken away.
void BridgeSpawnOrbs(MapObject *bridge, Player *player, PlayerSprite *psp);
void BridgeOrbOrbit(MapObject *orb, Player *player, PlayerSprite *psp);

// A poison bag or a hurt mushroom lets out a poison cloud; the cloud burns
// what stands in it and bobs, and thins away once its cycles are counted.
void PoisonCloudSpawn(MapObject *source, Player *player, PlayerSprite *psp);
void PoisonCloudCountdown(MapObject *cloud, Player *player, PlayerSprite *psp);
void PoisonCloudBurn(MapObject *cloud, Player *player, PlayerSprite *psp);

// The thrown flechette comes to rest once it has nearly stopped and bursts
// when its count runs out.
void FlechetteSettle(MapObject *bomb, Player *player, PlayerSprite *psp);

// The banishment missile leaves a ring of each of its four looks behind;
// a ring fades after its second step.
void BanishTrail1(MapObject *missile, Player *player, PlayerSprite *psp);
void BanishTrail2(MapObject *missile, Player *player, PlayerSprite *psp);
void BanishTrail3(MapObject *missile, Player *player, PlayerSprite *psp);
void BanishTrail4(MapObject *missile, Player *player, PlayerSprite *psp);
void BanishTrailFade(MapObject *ring, Player *player, PlayerSprite *psp);
