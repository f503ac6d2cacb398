// The crowds the benchmarks and the world digest put on the grid of rooms
// 160 units square: the same spawns in the same order, so the digest pins
// the very worlds the benchmarks time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "karn/play/ceilings.h"
#include "karn/play/info.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"
#include "support/things_in_motion.h"
#include "support/wad_builder.h"

namespace fixture {

// Spreads count things over the rooms, at most two a room: the first
// moving ones are zombies (returned), the rest items and barrels at rest.
inline std::vector<MapObject *> SpreadThingsInMotion(int columns, int rows, int count, int moving)
{
    static const int32_t resting[] = {MT_STIMPACK, MT_CLIP, MT_BARREL, MT_MEDIKIT};
    return SpreadOverGrid(columns, rows, count, moving, [moving](int x, int y, int i) {
        const int32_t type = i < moving ? MT_ZOMBIE : resting[i % 4];
        return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
    });
}

// Monsters of four kinds spread as above, each with the first player as its
// target and walking in its see state.
inline void SpreadChasingMonsters(int columns, int rows, int count)
{
    static const int32_t kinds[] = {MT_ZOMBIE, MT_IMP, MT_DEMON, MT_SHOTGUY};
    SpreadOverGrid(
        columns, rows, count, 0,
        [](int x, int y, int i) {
            MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, kinds[i % 4], false);
            mo->target = players[0].mo;
            P_SetMobjState(mo, mo->info->see_state);
            return mo;
        },
        40, 88);
}

// The grid of rooms as a level in play: every sixth room (from room 3) has
// tag 1 for a crushing ceiling, every tenth (from room 5) a light that
// blinks, strobes, glows or flickers.
inline LevelData BusyGridOfRooms(int columns, int rows)
{
    static const int16_t lights[] = {1, 2, 3, 8, 17};
    LevelData level = GridOfRooms(columns, rows);
    for (size_t room = 0; room < level.sectors.size(); ++room)
    {
        if (room % 6 == 3)
            level.sectors[room].tag = 1;
        if (room % 10 == 5)
            level.sectors[room].special = lights[(room / 10) % 5];
    }
    return level;
}

// On the busy grid: pairs of monsters of four kinds fighting each other,
// one pair a room outside the player's, too strong ever to die, so that
// shots, missiles and pain go on at the same rate for as long as the level
// runs; items at rest in the middle of every third room; the crushers of
// tag 1 going. The player cannot be hurt.
inline void PopulateBusyGrid(int columns, int rows, int pairs)
{
    static const int32_t kinds[] = {MT_ZOMBIE, MT_IMP, MT_DEMON, MT_SHOTGUY};
    static const int32_t items[] = {MT_STIMPACK, MT_CLIP, MT_MEDIKIT};
    const int rooms = rows * columns;
    for (int p = 0; p < pairs; ++p)
    {
        const int room = 1 + (p * 7) % (rooms - 1);
        const int x = (room % columns) * 160, y = (room / columns) * 160;
        MapObject *a = P_SpawnMobj((x + 40) * FRACUNIT, (y + 40) * FRACUNIT, ONFLOORZ, kinds[p % 4], false);
        MapObject *b = P_SpawnMobj((x + 88) * FRACUNIT, (y + 88) * FRACUNIT, ONFLOORZ, kinds[(p + 1) % 4], false);
        a->health = b->health = 1 << 30;
        a->target = b;
        b->target = a;
        P_SetMobjState(a, a->info->see_state);
        P_SetMobjState(b, b->info->see_state);
    }
    for (int room = 2; room < rooms; room += 3)
    {
        const int x = (room % columns) * 160 + 64, y = (room / columns) * 160 + 64;
        P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, items[room % 3], false);
    }
    Line trigger{};
    trigger.tag = 1;
    EV_StartCeiling(&trigger, CEILING_CRUSH_AND_RAISE);
    players[0].cheats |= CF_GODMODE;
}

}  // namespace fixture
