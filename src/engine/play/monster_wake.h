// The steps both games' monsters take in waking and facing: whether a
// looking monster heard or saw something worth chasing, and the turn toward
// the target. Compiled into each program against its map-object record.
#pragma once
#include <cstdint>

struct MapObject;
struct Sector;
struct Player;
struct PlayerSprite;

// A looking monster's wake-up: forgetting its threshold, it takes the thing
// whose noise reached its sector when that can be shot (an ambusher only
// once it also sees it), else what search(actor, false) finds among the
// players. Whether it wakes; a noise made by a player no monster may target
// keeps it asleep.
bool P_MonsterWakes(MapObject *actor, bool (*search)(MapObject *actor, bool all_around));

// Turns the monster to its target, out of ambush; a shadowed target spoils
// the aim by a random spread. Nothing without a target.
void P_FaceTarget(MapObject *actor);

// Spreads a noise made by maker into the sector and on through every
// two-sided line with an opening; soundblocks counts the sound-blocking
// lines passed (0 or 1): a noise never crosses a second one. Each sector is
// entered again only by a path that passed fewer of them. The caller raises
// the validity counter once per noise.
void P_SpreadNoise(Sector *sector, int32_t soundblocks, MapObject *maker);

// The no-target cheat's forgetting: every map object aiming at a player
// loses its target, and every sector its noise.
void P_ClearPlayerTargets();

// A morphed monster's state action: its morph time runs down by tics
// (update turns it back when the time is out); while it stays morphed the
// monster's own action runs.
void P_MorphedMonsterStep(MapObject *actor, int32_t tics, bool (*update)(MapObject *actor, int32_t tics),
                          void (*action)(MapObject *actor, Player *player, PlayerSprite *psp));
