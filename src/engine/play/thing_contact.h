// What the second and third games' moves do to a thing they run into: the
// damage dice of a missile or a charging body, and the push a pushable thing
// takes from its mover. Compiled into each program against its map-object
// record.
#pragma once
#include <cstdint>

#include "engine/play/random.h"
#include "game_records.h"  // the program's MapObject and MF2_PUSHABLE (play/bindings/)

// (draw & mask) + base, times the damage.
inline int32_t P_DamageDice(int32_t mask, int32_t base, int32_t damage)
{
    // Named as the games' own dice named their draws in a trace.
    const int draw = P_NextRandomFor("Dice");
    return ((draw & mask) + base) * damage;
}

// A pushable thing takes a quarter of the mover's momentum, unless the mover
// has the game's cannot-push flag (same bit, other name in each game).
inline void P_PushThing(MapObject *thing, const MapObject *mover, uint32_t cannot_push)
{
    if ((thing->flags2 & MF2_PUSHABLE) && !(mover->flags2 & cannot_push))
    {
        thing->momentum_x += mover->momentum_x >> 2;
        thing->momentum_y += mover->momentum_y >> 2;
    }
}
