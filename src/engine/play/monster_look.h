// The looks of the second and third games' monsters: the melee reach, what a
// looking monster makes of a player's body it examines, and the search among
// monsters once the single player is dead.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;

// The target within 64 units, seen, and the heights overlapping.
bool P_InMeleeRange(MapObject *actor);

// What a looking monster makes of a player's body it examines: pass on to
// the next player (not seen, or behind it and further than 64 units unless
// it looks all around), give the search up (a shadowed body far off and
// nearly still, or a failed draw on any shadowed one), or take it.
enum PlayerBodyVerdict
{
    BODY_PASS_ON,
    BODY_GIVE_UP,
    BODY_TAKE,
};
PlayerBodyVerdict P_JudgePlayerBody(MapObject *actor, MapObject *body, bool all_around);

// With the single player dead, monsters turn on each other: when the dead
// player's body sees the actor, the first living monster within range that
// passes a draw and is seen becomes its target; after 64 sight checks it
// gives up. passes_over (may be null) lets a game skip some of them.
bool P_LookAmongMonsters(MapObject *actor, MapObject *player_body, fixed_t range,
                         bool (*passes_over)(MapObject *actor, MapObject *other));

// The chase's first steps: the reaction time and the threshold counted
// down, on nightmare the state's tics halved (3 at least), and the turn
// toward the move direction.
void P_ChaseCountdowns(MapObject *actor, bool nightmare);
