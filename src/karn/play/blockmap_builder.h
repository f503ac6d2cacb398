// Building a level's blockmap from its lines when the map brings none that
// can be used (or "-blockmap" asks for it).
#pragma once

#include "fixed_math.h"

// Fills blockmap_lump, blockmap, the origin, width and height from the loaded
// vertices and lines; block_links is left to the caller.
void P_CreateBlockMap();

// Fills block_line_boxes for the blockmap and lines now loaded, and the
// map of the squares the lines' boxes reach.
void P_BuildBlockLineBoxes();
// True when the box surely misses the box of every line of the level, so of
// every line a walk over the blockmap visits; false when it may not, or
// when the boxes were made for other lines or another blockmap.
bool P_BoxMissesEveryLine(const fixed_t *box);
// Marks block_line_boxes as describing no blockmap (a new one is made).
void P_ForgetBlockLineBoxes();
