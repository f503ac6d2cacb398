// Polyobjects of the third game: building them from the level's start
// spots, anchors and outline lines, the outline walk, and their own
// blockmap.
#pragma once
#include <cstdint>

#include "sarvo/play/world.h"

// Counts (segs null) or stores (segs the list after the first seg) the segs
// of the outline that starts at start_x, start_y and goes on from x, y,
// each the first seg of the level starting where the last one ended.
void IterFindPolySegs(fixed_t start_x, fixed_t start_y, fixed_t x, fixed_t y, int32_t *count, Seg **segs);

// Enters the polyobject in every cell of the polyobject blockmap its first
// vertices' box covers, and keeps the box.
void PO_LinkToBlockmap(Polyobject *po);

// Builds the level's po_spot_count polyobjects from the things lump of the
// map whose marker is map: outlines from start lines or explicit lines,
// moved from their anchors to their start spots, then linked.
void PO_Init(int32_t map);

// Polyobject movers started by the line specials; arguments are a special's
// five bytes, argument 1 the polyobject number.
bool EV_RotatePoly(uint8_t *args, int32_t direction, bool override);
bool EV_MovePoly(uint8_t *args, bool times_eight, bool override);
// Kinds: 1 slide, 2 swing.
bool EV_OpenPolyDoor(uint8_t *args, int32_t kind);
