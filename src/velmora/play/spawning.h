// Spawning in the second game's world: missiles launched by monsters and
// players (with the players' auto-aim and the check that a new missile fits
// where it starts), seeking missiles steered toward their tracer, and the
// level's population: each map thing of the level and the players' bodies,
// with the level-wide lists of starts and spots they fill.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "velmora/play/player.h"

struct MapObject;

// ----------------------------------------------------------------------
// Missiles
// ----------------------------------------------------------------------

// Turns a seeking missile toward its tracer (first scratch value) by at
// most maxTurn; false when it has none (any more).
bool P_SteerSeekerMissile(MapObject *missile, uint32_t threshold, uint32_t max_turn);
// Each returns the missile, or null when it exploded where it started.
MapObject *P_LaunchMissile(MapObject *source, MapObject *dest, int32_t type);
MapObject *P_LaunchMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momentum_z);
MapObject *P_LaunchPlayerMissile(MapObject *source, int32_t type);
MapObject *P_LaunchPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle);
// The end of every launch: the missile moves by its momentum shifted right
// by shift and must fit there, or it explodes; false then.
bool P_CheckMissileSpawn(MapObject *missile, int shift);

// ----------------------------------------------------------------------
// The level's population
// ----------------------------------------------------------------------

void P_SpawnMapThing(const MapThing *thing);
void P_SpawnPlayer(const MapThing *thing);
// The fresh record of a player starting over: everything cleared but the
// level counts, the secret-level flag and (keep_frags) the frags; then alive
// with 100 health, the staff and the wand with 50 crystals, and the attack
// and use buttons counted as held.
void P_ResetPlayerRecord(Player *player, bool keep_frags);

constexpr int MAX_DEATHMATCH_STARTS = 10;

struct SpotXY
{
    fixed_t x, y;
};
struct SpotXYAngle
{
    fixed_t x, y;
    uint32_t angle;
};

// Whether each player's start (player_starts, level_data.h) was met in this
// level.
extern int32_t player_start_seen[MAXPLAYERS];
// The deathmatch starts met so far (further ones are ignored); the count is
// also the cursor the level start moves back to the first.
extern MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
extern int32_t deathmatch_start_count;
// The boss's teleport spots, the firemace spots and the level's ambient
// sequences (built-in sequence numbers): lists that start with room for 8
// and double.
extern SpotXYAngle *boss_spots;
extern int32_t boss_spot_count;
extern int32_t boss_spot_room;
extern SpotXY *firemace_spots;
extern int32_t firemace_spot_count;
extern int32_t firemace_spot_room;
extern int32_t *level_ambient_sequences;
extern int32_t level_ambient_count;
extern int32_t level_ambient_room;
// Empties the ambient-sequence list and frees its room.
void P_FreeLevelAmbientSequences();

// The initial maximum ammunition by kind.
extern const int32_t initial_max_ammo[NUMAMMO];
