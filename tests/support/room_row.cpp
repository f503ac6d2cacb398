// The row-of-rooms fixture level.
#include "support/room_row.h"

namespace fixture {

LevelData RowOfRooms(const std::vector<Room> &rooms, std::vector<Joint> joints, int16_t width, size_t player_room)
{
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

    // A balanced node tree: each node splits its range of rooms at the
    // middle joint; children come before their parent, so the root is last.
    struct Builder
    {
        LevelData &l;
        int16_t width;
        uint32_t Build(size_t lo, size_t hi)
        {
            if (hi - lo == 1)
                return 0x80000000u | uint32_t(lo);
            const size_t mid = (lo + hi) / 2;
            const uint32_t left = Build(lo, mid), right = Build(mid, hi);
            const int16_t x = int16_t(width * mid);
            LevelNode node{};
            node.x = x;
            node.y = 128;
            node.dx = 0;
            node.dy = -128;
            node.box[0][0] = 128, node.box[0][1] = 0, node.box[0][2] = int16_t(width * lo), node.box[0][3] = x;
            node.box[1][0] = 128, node.box[1][1] = 0, node.box[1][2] = x, node.box[1][3] = int16_t(width * hi);
            node.children[0] = left;
            node.children[1] = right;
            l.nodes.push_back(node);
            return uint32_t(l.nodes.size() - 1);
        }
    };
    if (n > 1)
        Builder{l, width}.Build(0, n);
    l.things = {{int16_t(width * player_room + width / 2), 64, 0, 1, 7}};
    return l;
}

}  // namespace fixture
