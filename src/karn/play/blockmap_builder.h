// Building a level's blockmap from its lines when the map brings none that
// can be used (or "-blockmap" asks for it).
#pragma once

// Fills blockmap_lump, blockmap, the origin, width and height from the loaded
// vertices and lines; block_links is left to the caller.
void P_CreateBlockMap();

// Fills block_line_boxes for the blockmap and lines now loaded.
void P_BuildBlockLineBoxes();
// Marks block_line_boxes as describing no blockmap (a new one is made).
void P_ForgetBlockLineBoxes();
