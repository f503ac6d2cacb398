// The crowds the benchmarks and the world digest put on the grid of rooms
// 160 units square: the same spawns in the same order, so the digest pins
// the very worlds the benchmarks time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixed_math.h"
#include "karn/play/info.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"

namespace fixture {

// Spreads count things over the rooms, at most two a room: the first
// moving ones are zombies (returned), the rest items and barrels at rest.
inline std::vector<MapObject *> SpreadThingsInMotion(int columns, int rows, int count, int moving)
{
    static const int32_t resting[] = {MT_STIMPACK, MT_CLIP, MT_BARREL, MT_MEDIKIT};
    std::vector<MapObject *> things;
    for (int i = 0; i < count; ++i)
    {
        const int room = (i * 7) % (rows * columns);
        const int x = (room % columns) * 160 + (i % 2 == 0 ? 32 : 96);
        const int y = (room / columns) * 160 + (i % 2 == 0 ? 32 : 96);
        const int32_t type = i < moving ? MT_ZOMBIE : resting[i % 4];
        MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
        if (i < moving)
            things.push_back(mo);
    }
    return things;
}

// Pushes the things to and fro every 8 tics, so each stays inside its room
// and keeps moving (and now and then meets a wall).
inline void PushToAndFro(const std::vector<MapObject *> &things, int tic)
{
    if (tic % 8 != 0)
        return;
    for (size_t i = 0; i < things.size(); ++i)
    {
        const fixed_t sign = (tic / 8 + int(i / 2)) % 2 == 0 ? 1 : -1;
        const fixed_t side = i % 2 == 0 ? 1 : -1;
        things[i]->momentum_x = side * sign * static_cast<fixed_t>(3 + i % 4) * FRACUNIT;
        things[i]->momentum_y = side * sign * static_cast<fixed_t>(2 + i % 3) * FRACUNIT;
    }
}

// Monsters of four kinds spread as above, each with the first player as its
// target and walking in its see state.
inline void SpreadChasingMonsters(int columns, int rows, int count)
{
    static const int32_t kinds[] = {MT_ZOMBIE, MT_IMP, MT_DEMON, MT_SHOTGUY};
    for (int i = 0; i < count; ++i)
    {
        const int room = (i * 7) % (rows * columns);
        const int x = (room % columns) * 160 + (i % 2 == 0 ? 40 : 88);
        const int y = (room / columns) * 160 + (i % 2 == 0 ? 40 : 88);
        MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, kinds[i % 4], false);
        mo->target = players[0].mo;
        P_SetMobjState(mo, mo->info->see_state);
    }
}

}  // namespace fixture
