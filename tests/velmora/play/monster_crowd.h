// The second game's crowd on the grid of rooms 160 units square, for the
// world digest tests and the simulation benchmark: the same spawns in the
// same order, so the tests pin the very worlds the benchmark times. No
// test framework here: the benchmark includes it too.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "engine/play/thinker.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "support/things_in_motion.h"
#include "velmora/play/play_services.h"
#include "core/zone.h"

namespace fixture {

// Pairs of monsters of four kinds (walkers and fliers, close and far
// attacks), one pair a room from room 1 on, each the other's target, in
// their see states, with hit points times `toughness`; a pod beside every
// pair (pushed about by the fight, sliding along the walls, stood on by the
// fliers) and a bobbing vial in the middle of every third room. Each
// monster's spawn point is its place, so it can come back there.
inline void PopulateVelmoraGrid(int columns, int rows, int pairs, int32_t toughness)
{
    static const int32_t kinds[] = {MT_GOLEM, MT_FIRE_GARGOYLE, MT_SABRECLAW, MT_DISCIPLE};
    const int rooms = rows * columns;
    auto spawn = [](int x, int y, int32_t type) {
        MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
        mo->spawn_point = MapThing{int16_t(x), int16_t(y), 0, int16_t(mobjinfo[type].editor_number), 7};
        return mo;
    };
    for (int p = 0; p < pairs; ++p)
    {
        const int room = 1 + (p * 7) % (rooms - 1);
        const int x = (room % columns) * 160, y = (room / columns) * 160;
        MapObject *a = spawn(x + 36, y + 36, kinds[p % 4]);
        MapObject *b = spawn(x + 92, y + 92, kinds[(p + 1) % 4]);
        a->health *= toughness;
        b->health *= toughness;
        a->target = b;
        b->target = a;
        P_SetMobjState(a, a->info->see_state);
        P_SetMobjState(b, b->info->see_state);
        spawn(x + 92, y + 36, MT_POD);
    }
    for (int room = 2; room < rooms; room += 3)
        spawn((room % columns) * 160 + 64, (room / columns) * 160 + 64, MT_CRYSTAL_VIAL);
}

// The usual population: count things spread over the rooms, at most two a
// room; the first `moving` are golems (returned, for PushToAndFro), the rest
// items at rest (bobbing vials and shields, pods, flasks).
inline std::vector<MapObject *> SpreadVelmoraThingsInMotion(int columns, int rows, int count, int moving)
{
    static const int32_t resting[] = {MT_CRYSTAL_VIAL, MT_POD, MT_SILVER_SHIELD, MT_QUARTZ_FLASK};
    return SpreadOverGrid(columns, rows, count, moving, [moving](int x, int y, int i) {
        const int32_t type = i < moving ? MT_GOLEM : resting[i % 4];
        return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
    });
}

// Monsters of four kinds spread as the first game's chasing monsters are,
// each with the body as its target and walking in its see state.
inline void SpreadVelmoraChasingMonsters(int columns, int rows, int count, MapObject *body)
{
    static const int32_t kinds[] = {MT_GOLEM, MT_FIRE_GARGOYLE, MT_SABRECLAW, MT_DISCIPLE};
    SpreadOverGrid(
        columns, rows, count, 0,
        [body](int x, int y, int i) {
            MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, kinds[i % 4], false);
            mo->target = body;
            P_SetMobjState(mo, mo->info->see_state);
            return mo;
        },
        40, 88);
}

}  // namespace fixture
