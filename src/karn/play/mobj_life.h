// Life of the first game's map objects: spawning from the level's things and
// the player starts, the state machine, the per-tic thinker (momentum,
// friction, gravity, corpse torque, nightmare respawn), removal with the
// item-respawn queue, puffs and monster missiles.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/map_object.h"
#include "karn/play/settled_state.h"

// z values P_SpawnMobj reads as "on the floor" and "hanging from the ceiling".
constexpr fixed_t ONFLOORZ = INT32_MIN;
constexpr fixed_t ONCEILINGZ = INT32_MAX;

constexpr fixed_t MAXMOVE = 30 * FRACUNIT;
constexpr fixed_t STOPSPEED = 0x1000;
constexpr fixed_t FRICTION = 0xE800;
constexpr fixed_t GRAVITY = FRACUNIT;
constexpr fixed_t FLOATSPEED = 4 * FRACUNIT;

// Items taken in deathmatch wait here for their return (a ring; the oldest
// entry is lost when it is full).
constexpr int ITEM_QUEUE_SIZE = 128;
struct ItemRespawnEntry
{
    MapThing spot;
    int32_t time;  // level time when the item was taken
};
extern ItemRespawnEntry item_respawn_queue[ITEM_QUEUE_SIZE];
extern int32_t item_respawn_head;  // next entry to fill
extern int32_t item_respawn_tail;  // next entry to respawn

// Deathmatch starts (at most 10) and the co-operative starts' seen flags.
constexpr int MAX_DEATHMATCH_STARTS = 10;
extern MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
extern int32_t deathmatch_start_count;
extern int32_t player_start_seen[4];
// The key skull marks: 3 once the level has spawned that colour's skull key
// (blue, yellow, red), added to the status bar's key icon number.
extern int32_t level_thing_counters[3];

// Things that respawn in this level (nightmare or "-respawn") come from the
// new-game set-up; the current attack range comes from the hitscan code.
extern fixed_t attack_range;

bool P_SetMobjState(MapObject *mobj, int32_t state);
void P_DetonateMissile(MapObject *mobj);
void P_DetonateMissileCosmetic(MapObject *mobj, bool cosmetic);
void P_MobjThinker(Thinker *thinker);
MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type, bool cosmetic);
void P_RemoveMobj(MapObject *mobj);
void P_SpawnPlayer(const MapThing *thing);
void P_SpawnMapThing(const MapThing *thing);
void P_SpawnBulletPuff(fixed_t x, fixed_t y, fixed_t z);
// The same puff drawn only from the cosmetic random index, for shots whose
// puff must leave the play random sequence alone.
void P_SpawnBulletPuffCosmetic(fixed_t x, fixed_t y, fixed_t z);
MapObject *P_SpawnMonsterMissile(MapObject *source, MapObject *target, int32_t type);
// The launch of a new missile: tics cut at random, half a tic's move, and
// an explosion at once when that move fails.
void P_MissileSpawnCheck(MapObject *missile);
// A player's missile, autoaimed along the body's facing (or along the look
// in a private game with free vertical aim).
MapObject *P_FirePlayerMissile(MapObject *source, int32_t type);

// The torque, floating powerups and free aim act only in a single-player
// game that neither records nor plays back a demo.
bool P_PrivateGame();

// One sine period of the floating-powerup bob for settings 1 to 3.
extern const fixed_t floating_wave[3][64];
