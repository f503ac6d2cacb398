// The four forms of a level's BSP data (plain, xNd4, XNOD, ZNOD): telling
// them apart from the nodes lump, and reading segs, subsectors and nodes
// (and the extra vertices of the XNOD forms) into the level's records.
#pragma once
#include <cstdint>

enum NodeFormat : int32_t
{
    NODES_PLAIN = 0,
    NODES_DEEP = 1,   // "xNd4"
    NODES_XNOD = 2,   // uncompressed extended
    NODES_ZNOD = 3,   // the extended form compressed with zlib
};

// Inflated extended node data may not grow past this.
constexpr int64_t ZNOD_INFLATE_LIMIT = int64_t(256) << 20;

// The form of the map whose marker is map_lump; *no_nodes is set when the
// nodes lump is missing or empty (the level is then read as the plain form).
NodeFormat P_DetectNodeFormat(int32_t map_lump, bool *no_nodes);

// Reads subsectors, nodes and segs of the map in the given form; lines,
// sides, sectors and vertices must be loaded. Every bad number is fatal.
void P_LoadNodeData(int32_t map_lump, NodeFormat format);

// Checks once that every node child names a node or subsector that exists
// and that no node is its own descendant.
void P_CheckNodeTree();
