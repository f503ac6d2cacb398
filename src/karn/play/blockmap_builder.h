// Building a level's blockmap from its lines when the map brings none that
// can be used (or "-blockmap" asks for it).
#pragma once

// Fills blockmap_lump, blockmap, the origin, width and height from the loaded
// vertices and lines; block_links is left to the caller.
void P_CreateBlockMap();
