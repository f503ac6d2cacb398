// The levels and thing rows the third game's movement and collision tests
// share: the two rooms with their floors and ceilings changed, a room
// crossed by many special lines, test rows for thing types that the table
// does not hold yet (put back when the test ends), and the terrain of the
// fixture's floor flat.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/play/random.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "world_fixture.h"

namespace fixture {

constexpr fixed_t U = FRACUNIT;

inline WadBuilder MotionArchive(const SarvoLevel &level, NodeForm form = NodeForm::Plain)
{
    WadBuilder b = SarvoLevelArchive();
    AddSarvoLevel(b, "MAP01", level, form);
    return b;
}

// A level needs its first player's start; the body spawned there is taken
// away again, so that only what a test spawns stands in the way.
inline void RemoveStartBody()
{
    if (MapObject *body = players[0].mo)
    {
        players[0].mo = nullptr;  // a body its player holds is never removed
        P_RemoveMobj(body);
    }
    players[0] = Player{};
    level_time = 0;
}

// The two rooms (x 0-128 and 128-256, joined by line 2 at x = 128) with
// nothing in them; edit changes the level before it is loaded.
inline void LoadMotionRooms(const std::function<void(SarvoLevel &)> &edit = {})
{
    SarvoLevel level = SarvoTwoRooms();
    if (edit)
        edit(level);
    LoadSarvoLevel(MotionArchive(level));
    RemoveStartBody();
}

// One 128-unit room crossed by `count` two-sided lines with special 80 at
// x = first, first + 2, ... (lines 4 onward), all of the room's one sector;
// no nodes.
inline void LoadRoomOfSpecialLines(int count, int first)
{
    SarvoLevel level = SarvoTwoRooms();
    level.geometry = OneRoom();
    level.lines.clear();
    for (const auto &l : level.geometry.lines)
        level.lines.push_back({l.v1, l.v2, l.flags, 0, {0, 0, 0, 0, 0}, l.front, l.back});
    for (int i = 0; i < count; ++i)
    {
        const auto x = int16_t(first + 2 * i);
        const auto v = uint16_t(level.geometry.vertices.size());
        level.geometry.vertices.push_back({x, 128});
        level.geometry.vertices.push_back({x, 0});
        const auto side = uint16_t(level.geometry.sides.size());
        level.geometry.sides.push_back({0, 0, "-", "-", "-", 0});
        level.geometry.sides.push_back({0, 0, "-", "-", "-", 0});
        level.geometry.lines.push_back({v, uint16_t(v + 1), 4, 0, 0, side, uint16_t(side + 1)});
        level.lines.push_back({v, uint16_t(v + 1), 4, 80, {0, 0, 0, 0, 0}, side, uint16_t(side + 1)});
    }
    LoadSarvoLevel(MotionArchive(level, NodeForm::None));
    RemoveStartBody();
}

// Rows of the thing and state tables set for one test and put back after.
class TableRows
{
public:
    TableRows() = default;
    TableRows(const TableRows &) = delete;
    TableRows &operator=(const TableRows &) = delete;
    ~TableRows()
    {
        for (auto it = things_.rbegin(); it != things_.rend(); ++it)
            mobjinfo[it->first] = it->second;
        for (auto it = states_.rbegin(); it != states_.rend(); ++it)
            states[it->first] = it->second;
    }
    MobjInfo &Thing(int32_t type, const MobjInfo &row)
    {
        things_.emplace_back(type, mobjinfo[type]);
        mobjinfo[type] = row;
        return mobjinfo[type];
    }
    void State(int32_t number, const MobjState &row)
    {
        states_.emplace_back(number, states[number]);
        states[number] = row;
    }

private:
    std::vector<std::pair<int32_t, MobjInfo>> things_;
    std::vector<std::pair<int32_t, MobjState>> states_;
};

// A thing row: radius and height in whole units.
inline MobjInfo ThingRow(int32_t radius, int32_t height, uint32_t flags, uint32_t flags2, int32_t mass = 100,
                         int32_t speed = 0, int32_t damage = 0, int32_t death_state = 0)
{
    MobjInfo row{};
    row.editor_number = -1;
    row.spawnhealth = 100;
    row.radius = radius * U;
    row.height = height * U;
    row.flags = int32_t(flags);
    row.flags2 = int32_t(flags2);
    row.mass = mass;
    row.speed = speed;
    row.damage = damage;
    row.deathstate = death_state;
    return row;
}

// The terrain of every flat of the fixture set to one type while it lives.
class FloorTerrain
{
public:
    explicit FloorTerrain(int32_t type) : saved_(terrain_types)
    {
        for (int32_t &t : table_)
            t = type;
        terrain_types = table_;
    }
    FloorTerrain(const FloorTerrain &) = delete;
    FloorTerrain &operator=(const FloorTerrain &) = delete;
    ~FloorTerrain() { terrain_types = saved_; }

private:
    int32_t table_[16];
    int32_t *saved_;
};

// The k-th play draw (1 first) after the index stood at start.
inline int Draw(int32_t start, int k)
{
    return random_table[(start + k) & 0xFF];
}

// The map objects of the type, in thinker order.
inline std::vector<MapObject *> ThingsOfType(int32_t type)
{
    std::vector<MapObject *> found;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == type)
            found.push_back(reinterpret_cast<MapObject *>(th));
    return found;
}

// A player's body of the fighter class for slot 0.
inline MapObject *SpawnPlayerBody(fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    MapObject *mo = P_SpawnMobj(x, y, z, MT_PLAYER_FIGHTER);
    players[0] = Player{};
    players[0].mo = mo;
    players[0].player_class = 0;
    players[0].view_height = 48 * U;
    mo->player = &players[0];
    return mo;
}

}  // namespace fixture
