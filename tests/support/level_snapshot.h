// What a loaded level's node data gives, by index, so that levels loaded from
// different node forms (or by different games' programs, which share the
// level records) can be compared; and a text as a regular expression, for
// the death tests that match loader messages.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/play/level_data.h"

namespace fixture {

struct LevelSnapshot
{
    std::vector<std::vector<int64_t>> segs, subsectors, nodes;
    int32_t vertex_count;
};

// Segs: start and end vertex, angle, offset, line, side, front and back
// sector (-1 none), length, render angle. Subsectors: seg count, first seg,
// sector. Nodes: partition, children, then both boxes.
inline LevelSnapshot TakeLevelSnapshot()
{
    LevelSnapshot s;
    for (int32_t i = 0; i < numsegs; ++i)
    {
        const Seg &g = segs[i];
        s.segs.push_back({g.start_vertex - vertexes, g.end_vertex - vertexes, g.angle, g.offset, g.line - lines,
                          g.side - sides, g.front_sector - sectors,
                          g.back_sector != nullptr ? g.back_sector - sectors : -1, g.length, g.render_angle});
    }
    for (int32_t i = 0; i < numsubsectors; ++i)
        s.subsectors.push_back({subsectors[i].num_lines, subsectors[i].first_line, subsectors[i].sector - sectors});
    for (int32_t i = 0; i < numnodes; ++i)
    {
        const Node &n = nodes[i];
        std::vector<int64_t> v = {n.x, n.y, n.dx, n.dy, n.children[0], n.children[1]};
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 4; ++k)
                v.push_back(n.bbox[j][k]);
        s.nodes.push_back(v);
    }
    s.vertex_count = numvertexes;
    return s;
}

// The text as a POSIX regular expression that matches only itself.
inline std::string Literal(const std::string &text)
{
    std::string out;
    for (char c : text)
    {
        if (strchr("\\^$.|?*+()[]{}", c) != nullptr)
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace fixture
