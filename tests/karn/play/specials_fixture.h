// Levels for the specials tests: a strip of rooms side by side, each its own
// sector and subsector, with switch textures, loaded in the test's own copy
// of the program; helpers to spawn things and read what movers started.
#pragma once
#include <string>

#include "karn/play/motion_fixture.h"
#include "karn/play/switches.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/platforms.h"
#include "support/recorded_calls.h"

namespace specials {

// Room i (sector i, subsector i) spans x 128i to 128(i + 1), y 0 to 128.
// Its lines are 3i (top wall), 3i + 1 (bottom wall) and 3i + 2 (the
// two-sided line to room i + 1, front in room i, or the right wall of the
// last room); line 3n is the left wall of room 0. Every sector: floor 0,
// ceiling 128, light 160. Player 1 starts at (64, 64) facing east.
inline int32_t TopWall(int i)
{
    return 3 * i;
}
inline int32_t BottomWall(int i)
{
    return 3 * i + 1;
}
inline int32_t RightLine(int i)
{
    return 3 * i + 2;
}

inline fixture::LevelData Strip(int n)
{
    fixture::LevelData l;
    for (int i = 0; i <= n; ++i)
    {
        l.vertices.push_back({int16_t(128 * i), 0});
        l.vertices.push_back({int16_t(128 * i), 128});
    }
    auto side = [&](const std::string &mid, int sector) {
        l.sides.push_back({0, 0, "-", "-", mid, uint16_t(sector)});
        return uint16_t(l.sides.size() - 1);
    };
    for (int i = 0; i < n; ++i)
    {
        const uint16_t bl = uint16_t(2 * i), tl = uint16_t(2 * i + 1), br = uint16_t(2 * i + 2),
                       tr = uint16_t(2 * i + 3);
        l.lines.push_back({tl, tr, 1, 0, 0, side("WALL", i), 0xFFFF});
        l.lines.push_back({br, bl, 1, 0, 0, side("WALL", i), 0xFFFF});
        if (i + 1 < n)
        {
            const uint16_t front = side("-", i);
            l.lines.push_back({tr, br, 4, 0, 0, front, side("-", i + 1)});
        }
        else
        {
            l.lines.push_back({tr, br, 1, 0, 0, side("WALL", i), 0xFFFF});
        }
        l.sectors.push_back({0, 128, "FLOOR1", "FLOOR1", 160, 0, 0});
    }
    l.lines.push_back({0, 1, 1, 0, 0, side("WALL", 0), 0xFFFF});

    // Segs room by room: the left line (the back of the previous room's
    // right line, or the left wall), top, right, bottom.
    for (int i = 0; i < n; ++i)
    {
        const uint32_t first = uint32_t(l.segs.size());
        const uint32_t bl = uint32_t(2 * i), tl = uint32_t(2 * i + 1), br = uint32_t(2 * i + 2),
                       tr = uint32_t(2 * i + 3);
        if (i == 0)
            l.segs.push_back({bl, tl, uint16_t(3 * n), 0});
        else
            l.segs.push_back({bl, tl, uint16_t(RightLine(i - 1)), 1});
        l.segs.push_back({tl, tr, uint16_t(TopWall(i)), 0});
        l.segs.push_back({tr, br, uint16_t(RightLine(i)), 0});
        l.segs.push_back({br, bl, uint16_t(BottomWall(i)), 0});
        l.subsectors.push_back({4, first});
    }
    // A chain of partitions at x = 128(k + 1), the root last: room k on
    // the left, the rest of the strip on the right.
    for (int k = n - 2; k >= 0; --k)
    {
        const int16_t x = int16_t(128 * (k + 1));
        const uint32_t right = k == n - 2 ? (0x80000000u | uint32_t(n - 1)) : uint32_t(n - 3 - k);
        l.nodes.push_back({x, 128, 0, -128, {{128, 0, int16_t(x - 128), x}, {128, 0, x, int16_t(128 * n)}},
                           {0x80000000u | uint32_t(k), right}});
    }
    l.things = {{64, 64, 0, 1, 7}};
    return l;
}

// The renderer lumps with the switch textures of three built-in pairs.
inline fixture::WadBuilder Archive(const fixture::LevelData &level)
{
    fixture::WadBuilder b = fixture::WithLevel("E1M1", level);
    b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SW1GRAY", "SW2GRAY", "SW1METAL",
                                                  "SW2METAL", "SW1EXIT", "SW2EXIT"}));
    return b;
}

// Loads the strip, builds the switch list from the built-in table, and
// clears the recordings.
inline void Load(const fixture::LevelData &level)
{
    fixture::LoadLevel(Archive(level));
    P_InitSwitchList();
    ClearRecordedCalls();
}

inline int16_t TextureNumber(const char *name)
{
    return int16_t(R_TextureNumForNameOrMissing(name));
}

// The sector's active mover as "door 3", "floor 1", "stairs", "ceiling 4"
// or "plat 1" (kind and type), "" for none.
inline std::string MoverIn(int sector)
{
    const Thinker *th = static_cast<const Thinker *>(sectors[sector].special_data);
    if (th == nullptr)
        return "";
    if (th->function == P_DoorThinker)
        return "door " + std::to_string(reinterpret_cast<const DoorMover *>(th)->type);
    if (th->function == P_FloorThinker)
    {
        const FloorMover *floor = reinterpret_cast<const FloorMover *>(th);
        return floor->crush == 10 ? "stairs" : "floor " + std::to_string(floor->type);
    }
    if (th->function == P_CeilingThinker)
        return "ceiling " + std::to_string(reinterpret_cast<const CeilingMover *>(th)->type);
    if (th->function == P_PlatThinker)
        return "plat " + std::to_string(reinterpret_cast<const PlatMover *>(th)->type);
    return "other";
}

}  // namespace specials
