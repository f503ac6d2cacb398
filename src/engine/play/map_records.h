// Reading a level's map lumps into the level records (level_data.h). The
// lumps follow the map marker at fixed distances; every count comes from a
// lump's size and every number that names another record is checked.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/node_formats.h"

// Distances of the map lumps from the marker.
enum MapLumpDistance
{
    ML_THINGS = 1,
    ML_LINEDEFS = 2,
    ML_SIDEDEFS = 3,
    ML_VERTEXES = 4,
    ML_SEGS = 5,
    ML_SSECTORS = 6,
    ML_NODES = 7,
    ML_SECTORS = 8,
    ML_REJECT = 9,
    ML_BLOCKMAP = 10,
    ML_BEHAVIOR = 11,
};

// What the last load found: the node form, whether the level has no nodes,
// whether it is in the third game's format, and whether the blockmap came
// from the map (0: built).
extern NodeFormat level_node_format;
extern int32_t level_no_nodes;
extern int32_t level_sarvo_format;
extern int32_t level_blockmap_loaded;
// The last load's node form as the load report names it.
const char *P_NodeFormatName();

// Every map-lump step in order, map being the marker lump and map_name the
// level's name for its coloured-light lumps: format detection, blockmap,
// vertices, sectors, coloured light, sides, lines, built blockmap, nodes,
// grouping, reject, vertex projection and seg lengths.
void P_LoadMapRecords(int32_t map, const char *map_name);
// The first steps of it: format detection, the blockmap lump, vertices and
// sectors.
void P_LoadMapFormatAndSectors(int32_t map);
// The steps after the lines: the blockmap built when the lump gave none, the
// lines' block boxes, the nodes and the grouping of lines into sectors.
void P_LoadMapBlocksAndNodes(int32_t map);

// The steps one by one; each reads the lump it is given.
// False when the lump cannot be used and the blockmap must be built.
bool P_LoadBlockMap(int32_t lump);
void P_AllocateBlockLinks();
void P_LoadVertexes(int32_t lump);
void P_LoadSectors(int32_t lump);
void P_LoadSideDefs(int32_t lump);
// Lines in the program's own format: each game defines its reader.
void P_LoadLineDefs(int32_t lump);
// The sound origin of a line in a game's own format: the middle of its box,
// halfway between the front sector's floor and ceiling (0 without one).
void P_SetLineSoundOrigin(Line *line);
// Lines in the third game's format.
void P_LoadLineDefsSarvo(int32_t lump);
// The box of the ends of the sector's lines (top, bottom, left, right).
void P_SectorLineBox(const Sector *s, fixed_t *box);
void P_GroupLines();
void P_LoadReject(int32_t lump);
void P_RemoveSlimeTrails();

// What a line of either format shares: vertices, deltas, slope, box, sides
// and sectors; fatal for a vertex or side that does not exist.
void P_SetUpLine(Line *line, int32_t number, uint16_t v1, uint16_t v2, uint16_t front, uint16_t back,
                 int32_t lump);
