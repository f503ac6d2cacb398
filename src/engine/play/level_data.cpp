// The level's arrays and counts, and the tag search over sectors.
#include "engine/play/level_data.h"

#include <cstdio>

#include "patch/patch_strings.h"

int32_t numvertexes;
Vertex *vertexes;
int32_t numsectors;
Sector *sectors;
int32_t numsides;
Side *sides;
int32_t numlines;
Line *lines;
int32_t numsegs;
Seg *segs;
int32_t numsubsectors;
Subsector *subsectors;
int32_t numnodes;
Node *nodes;

int32_t *blockmap_lump;
int32_t *blockmap;
fixed_t bmap_origin_x;
fixed_t bmap_origin_y;
int32_t bmap_width;
int32_t bmap_height;
MapObject **block_links;
int32_t blockmap_lump_words;
int32_t blockmap_cells;
BlockLineBoxes block_line_boxes;

uint8_t *reject_matrix;
int32_t totallines;
MapThing player_starts[4];
int32_t valid_count;

int32_t P_FindSectorFromLineTag(const Line *line, int32_t start)
{
    // Tag 0 matches every untagged sector; the warning names the line on
    // every search, so a level author sees each faulty line.
    if (line->tag == 0)
        DEH_FPrintf(stderr, "P_FindSectorFromLineTag: Linedef %ld without tag\n", static_cast<long>(line - lines));
    for (int32_t i = start + 1; i < numsectors; ++i)
        if (sectors[i].tag == line->tag)
            return i;
    return -1;
}
