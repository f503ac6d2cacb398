// Levels for the motion tests: the two rooms with the player's start moved
// into a corner, loaded in the test's own copy of the program, and helpers
// that spawn things and run the thinker.
#pragma once
#include <cstring>

#include "karn/play/level_fixture.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "support/recorded_calls.h"

namespace motion {

// Left room sector 0 (x 0-128), right room sector 1 (x 128-256), joined by
// the two-sided line 2 at x = 128; player 1 starts at (16, 112).
inline fixture::LevelData Rooms()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{16, 112, 0, 1, 7}};
    return level;
}

inline void LoadRooms(const fixture::LevelData &level = Rooms())
{
    fixture::LoadLevel(fixture::WithLevel("E1M1", level));
    ClearRecordedCalls();
}

inline MapObject *Spawn(int32_t type, int32_t x, int32_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, z, type, false);
}

inline int32_t CountThings(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (th->function == P_MobjThinker && reinterpret_cast<MapObject *>(th)->type == type)
            ++n;
    return n;
}

}  // namespace motion
