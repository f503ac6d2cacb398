// Map objects of the second game on fixture levels: a row of rooms loaded
// in the test process with an empty thinker list, fixture rows written into
// the state and thing tables for the test's life (restored afterwards), and
// a random table of the test's own so every draw has a known value.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/play/random.h"
#include "support/room_row.h"
#include "velmora/play/info.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/map_object.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/play_services.h"

namespace fixture {

constexpr fixed_t U = FRACUNIT;

// Rows of the tables the fixtures write. The settled-state lookup keeps its
// last answer by state number, so each test that asks it uses chains of
// its own numbers.
constexpr int32_t kFixtureType = 150;
constexpr int32_t kSecondType = 151;
constexpr int32_t kStandState = 1100;

// Saves both tables, the random table and indexes, the effect generator and
// the game-flow values play reads; puts them all back when the test ends.
// No flat is the sky's until the test says which (the fixture levels are
// loaded without the renderer's start-up, which finds it).
class WorldGuard
{
public:
    WorldGuard()
        : saved_states_(new MobjState[NUMSTATES]), saved_info_(new MobjInfo[NUMMOBJTYPES])
    {
        memcpy(saved_states_.get(), states, sizeof(states));
        memcpy(saved_info_.get(), mobjinfo, sizeof(mobjinfo));
        saved_table_ = random_table;
        saved_seed_ = effect_seed;
        saved_skill_ = game_skill;
        saved_time_ = level_time;
        saved_terrain_ = flat_terrain_types;
        saved_terrain_count_ = flat_terrain_count;
        saved_fix_ = compat_blockmap_fix;
        saved_sky_ = sky_flat;
        sky_flat = -1;
    }
    ~WorldGuard()
    {
        memcpy(states, saved_states_.get(), sizeof(states));
        memcpy(mobjinfo, saved_info_.get(), sizeof(mobjinfo));
        random_table = saved_table_;
        M_ClearRandom();
        effect_seed = saved_seed_;
        game_skill = saved_skill_;
        level_time = saved_time_;
        flat_terrain_types = saved_terrain_;
        flat_terrain_count = saved_terrain_count_;
        compat_blockmap_fix = saved_fix_;
        sky_flat = saved_sky_;
        P_InitThinkers();
    }
    WorldGuard(const WorldGuard &) = delete;
    WorldGuard &operator=(const WorldGuard &) = delete;

private:
    std::unique_ptr<MobjState[]> saved_states_;
    std::unique_ptr<MobjInfo[]> saved_info_;
    const uint8_t *saved_table_;
    uint32_t saved_seed_;
    int32_t saved_skill_, saved_time_;
    const uint8_t *saved_terrain_;
    int32_t saved_terrain_count_, saved_fix_, saved_sky_;
};

// A random table whose every entry is value.
inline const uint8_t *ConstantRandomTable(uint8_t value)
{
    static std::array<std::array<uint8_t, 256>, 256> tables = [] {
        std::array<std::array<uint8_t, 256>, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[v].fill(uint8_t(v));
        return t;
    }();
    return tables[value].data();
}

// A random table whose entry i is i.
inline const uint8_t *RampRandomTable()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = uint8_t(i);
        return t;
    }();
    return table.data();
}

// A plain thing type: radius 16, height 56, 100 hit points, its spawn state
// one row that lasts forever.
inline void WriteFixtureType(int32_t type, int32_t state = kStandState)
{
    states[state] = MobjState{3, 2, -1, nullptr, state, 0, 0};
    MobjInfo info{};
    info.editor_number = -1;
    info.spawn_state = state;
    info.spawn_health = 100;
    info.radius = 16 * U;
    info.height = 56 * U;
    mobjinfo[type] = info;
}

// Loads the rooms (128 units square each, from x = 0 eastward; the built
// blockmap's origin is (0, 0)) with the play streams at 0.
inline void LoadRooms(const std::vector<Room> &rooms, const std::vector<Joint> &joints = {},
                      const Bytes &reject = {})
{
    LevelData level = RowOfRooms(rooms, joints);
    level.reject = reject;
    LoadVelmoraLevel(VelmoraWithLevel("E1M1", level));
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
}

// The map objects of the thinker list in order.
inline std::vector<MapObject *> MapObjects()
{
    std::vector<MapObject *> out;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th))
            out.push_back(reinterpret_cast<MapObject *>(th));
    return out;
}

}  // namespace fixture
