// Levels for the moving-sector tests: a row of rooms side by side, each a
// sector of its own with a real node tree (so things land in the right
// room), joined by lines whose sides and flags each case chooses; and the
// helpers that run play tics and read the recorded sounds.
#pragma once
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "karn/play/level_fixture.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/play_tic.h"
#include "karn/play/random.h"

namespace movers {

struct Room
{
    int16_t floor = 0, ceiling = 128;
    std::string flat = "FLOOR1";
    int16_t special = 0, tag = 0;
};

// The line between room i and room i + 1.
struct Joint
{
    bool flipped = false;    // its front side faces the right room
    bool two_sided = true;   // the two-sided flag (0x04)
    bool second_side = true; // without it the side number is 0xFFFF
};

// Rooms of `width` units from x = 0 eastward, 128 deep. Lines: the joints
// first (line j between rooms j and j + 1), then each room's bottom and top
// walls, then the outer west and east walls. Player 1 starts in room
// `player_room` at its middle.
inline fixture::LevelData Row(const std::vector<Room> &rooms, std::vector<Joint> joints = {}, int16_t width = 128,
                              size_t player_room = 0)
{
    using namespace fixture;
    const size_t n = rooms.size();
    joints.resize(n - 1);
    LevelData l;
    for (size_t i = 0; i <= n; ++i)
        l.vertices.push_back({int16_t(width * i), 0});
    for (size_t i = 0; i <= n; ++i)
        l.vertices.push_back({int16_t(width * i), 128});
    auto bottom = [&](size_t i) { return uint16_t(i); };
    auto top = [&](size_t i) { return uint16_t(n + 1 + i); };
    auto side = [&](const std::string &mid, size_t room) {
        l.sides.push_back({0, 0, "-", "-", mid, uint16_t(room)});
        return uint16_t(l.sides.size() - 1);
    };

    for (size_t j = 0; j + 1 < n; ++j)
    {
        const Joint &jt = joints[j];
        const size_t front = jt.flipped ? j + 1 : j, back = jt.flipped ? j : j + 1;
        LevelLine line{};
        line.v1 = jt.flipped ? bottom(j + 1) : top(j + 1);
        line.v2 = jt.flipped ? top(j + 1) : bottom(j + 1);
        line.flags = jt.two_sided ? 4 : 1;
        line.front = side(jt.second_side ? "-" : "WALL", front);
        line.back = jt.second_side ? side("-", back) : 0xFFFF;
        l.lines.push_back(line);
    }
    const size_t walls = l.lines.size();
    for (size_t i = 0; i < n; ++i)
    {
        l.lines.push_back({bottom(i + 1), bottom(i), 1, 0, 0, side("WALL", i), 0xFFFF});
        l.lines.push_back({top(i), top(i + 1), 1, 0, 0, side("WALL", i), 0xFFFF});
    }
    l.lines.push_back({bottom(0), top(0), 1, 0, 0, side("WALL", 0), 0xFFFF});
    l.lines.push_back({top(n), bottom(n), 1, 0, 0, side("WALL", n - 1), 0xFFFF});
    const uint16_t west = uint16_t(l.lines.size() - 2), east = uint16_t(l.lines.size() - 1);

    for (const Room &r : rooms)
        l.sectors.push_back({r.floor, r.ceiling, r.flat, "FLOOR1", 160, r.special, r.tag});

    // Each room's segs, its own bottom wall first (it names the sector).
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t first = uint32_t(l.segs.size());
        l.segs.push_back({bottom(i + 1), bottom(i), uint16_t(walls + 2 * i), 0});
        if (i + 1 < n)
        {
            const Joint &jt = joints[i];
            if (!jt.flipped || jt.second_side)
                l.segs.push_back({jt.flipped ? bottom(i + 1) : top(i + 1), jt.flipped ? top(i + 1) : bottom(i + 1),
                                  uint16_t(i), int16_t(jt.flipped ? 1 : 0)});
        }
        else
            l.segs.push_back({top(n), bottom(n), east, 0});
        l.segs.push_back({top(i), top(i + 1), uint16_t(walls + 2 * i + 1), 0});
        if (i > 0)
        {
            const Joint &jt = joints[i - 1];
            if (jt.flipped || jt.second_side)
                l.segs.push_back({jt.flipped ? bottom(i) : top(i), jt.flipped ? top(i) : bottom(i), uint16_t(i - 1),
                                  int16_t(jt.flipped ? 0 : 1)});
        }
        else
            l.segs.push_back({bottom(0), top(0), west, 0});
        l.subsectors.push_back({uint32_t(l.segs.size()) - first, first});
    }

    // Node k splits at joint n - 2 - k; the last node (the root) at joint 0.
    for (size_t k = 0; k + 1 < n; ++k)
    {
        const size_t j = n - 2 - k;
        const int16_t x = int16_t(width * (j + 1));
        LevelNode node{};
        node.x = x;
        node.y = 128;
        node.dx = 0;
        node.dy = -128;
        node.box[0][0] = 128, node.box[0][1] = 0, node.box[0][2] = int16_t(width * j), node.box[0][3] = x;
        node.box[1][0] = 128, node.box[1][1] = 0, node.box[1][2] = x, node.box[1][3] = int16_t(width * n);
        node.children[0] = 0x80000000u | uint32_t(j);
        node.children[1] = j + 2 == n ? 0x80000000u | uint32_t(j + 1) : uint32_t(k - 1);
        l.nodes.push_back(node);
    }
    l.things = {{int16_t(width * player_room + width / 2), 64, 0, 1, 7}};
    return l;
}

inline void Load(const fixture::LevelData &level, const std::vector<std::string> &args = {"merid-karn"})
{
    fixture::LoadLevel(fixture::WithLevel("E1M1", level), mode_registered, 1, 1, args);
    StandinClearCalls();
}

inline MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
}

// One game tic of play, as the game ticker runs it.
inline void Tic()
{
    ++game_tic;
    P_RunTic();
}

inline void Tics(int n)
{
    for (int i = 0; i < n; ++i)
        Tic();
}

// The sound numbers started since the last call, in order; clears the record.
inline std::vector<int> Sounds()
{
    std::vector<int> out;
    std::istringstream in(standin_calls);
    std::string word;
    int number;
    while (in >> word)
        if (word == "sound" && in >> number)
            out.push_back(number);
    StandinClearCalls();
    return out;
}

// A line that names tag, for the tagged start operations.
inline Line *Trigger(int16_t tag, int16_t special = 0)
{
    Line *line = &lines[numlines - 1];
    line->tag = tag;
    line->special = special;
    return line;
}

constexpr fixed_t U = FRACUNIT;

}  // namespace movers
