// The benchmarks' corridor of 1,000 rooms side by side (32 x 256 units each,
// varied floors, ceilings and light, every seventh room under the sky), with
// a balanced node tree, and the player at its west end looking east.
#pragma once
#include <cstdint>
#include <vector>

#include "support/wad_builder.h"

namespace bench {

constexpr int kRooms = 1000;
constexpr int kRoomWidth = 32;
constexpr int kRoomHeight = 256;

inline uint32_t BuildCorridorNodes(fixture::LevelData &l, int first, int end)
{
    if (end - first == 1)
        return 0x80000000u | uint32_t(first);
    const int mid = (first + end) / 2;
    const uint32_t west = BuildCorridorNodes(l, first, mid), east = BuildCorridorNodes(l, mid, end);
    fixture::LevelNode n{};
    n.x = int16_t(mid * kRoomWidth);
    n.y = kRoomHeight;
    n.dx = 0;
    n.dy = -kRoomHeight;
    // Boxes: front (west) then back (east); top, bottom, left, right.
    n.box[0][0] = kRoomHeight, n.box[0][1] = 0, n.box[0][2] = int16_t(first * kRoomWidth);
    n.box[0][3] = int16_t(mid * kRoomWidth);
    n.box[1][0] = kRoomHeight, n.box[1][1] = 0, n.box[1][2] = int16_t(mid * kRoomWidth);
    n.box[1][3] = int16_t(end * kRoomWidth);
    n.children[0] = west;
    n.children[1] = east;
    l.nodes.push_back(n);
    return uint32_t(l.nodes.size() - 1);
}

inline fixture::LevelData Corridor()
{
    fixture::LevelData l;
    for (int k = 0; k <= kRooms; ++k)
    {
        l.vertices.push_back({int16_t(k * kRoomWidth), 0});
        l.vertices.push_back({int16_t(k * kRoomWidth), kRoomHeight});
    }
    for (int i = 0; i < kRooms; ++i)
        l.sectors.push_back({int16_t((i % 5) * 8), int16_t(200 - (i % 3) * 24), "FLOOR1", i % 7 == 0 ? "F_SKY1" : "FLOOR1",
                             int16_t(128 + (i % 4) * 32), 0, 0});
    auto side = [&](uint16_t sector, bool two_sided) {
        l.sides.push_back({0, 0, two_sided ? "WALL" : "-", two_sided ? "WALL" : "-", two_sided ? "-" : "WALL", sector});
        return uint16_t(l.sides.size() - 1);
    };
    auto line = [&](uint32_t v1, uint32_t v2, uint16_t front, uint16_t back) {
        l.lines.push_back({uint16_t(v1), uint16_t(v2), uint16_t(back == 0xFFFF ? 1 : 4), 0, 0, front, back});
        return uint16_t(l.lines.size() - 1);
    };
    // Lines: the west end, then per room its north and south walls and the
    // line on its east side (to the next room, or the east end).
    const uint16_t west_end = line(0, 1, side(0, false), 0xFFFF);
    std::vector<uint16_t> north(kRooms), south(kRooms), east(kRooms);
    for (int i = 0; i < kRooms; ++i)
    {
        const uint32_t sw = uint32_t(2 * i), nw = sw + 1, se = sw + 2, ne = sw + 3;
        north[size_t(i)] = line(nw, ne, side(uint16_t(i), false), 0xFFFF);
        south[size_t(i)] = line(se, sw, side(uint16_t(i), false), 0xFFFF);
        if (i + 1 < kRooms)
        {
            const uint16_t f = side(uint16_t(i), true);
            east[size_t(i)] = line(ne, se, f, side(uint16_t(i + 1), true));
        }
        else
            east[size_t(i)] = line(ne, se, side(uint16_t(i), false), 0xFFFF);
    }
    for (int i = 0; i < kRooms; ++i)
    {
        const uint32_t sw = uint32_t(2 * i), nw = sw + 1, se = sw + 2, ne = sw + 3;
        const uint32_t first = uint32_t(l.segs.size());
        if (i == 0)
            l.segs.push_back({sw, nw, west_end, 0});
        else
            l.segs.push_back({sw, nw, east[size_t(i - 1)], 1});
        l.segs.push_back({nw, ne, north[size_t(i)], 0});
        l.segs.push_back({ne, se, east[size_t(i)], 0});
        l.segs.push_back({se, sw, south[size_t(i)], 0});
        l.subsectors.push_back({4, first});
    }
    BuildCorridorNodes(l, 0, kRooms);
    l.things = {{16, kRoomHeight / 2, 0, 1, 7}};
    return l;
}

}  // namespace bench
