// The walk of the level's BSP tree from the eye: front-to-back subsectors,
// hidden subtrees skipped by one occlusion byte per column, sector heights
// brought to the frame's fraction of the tic, line classes cached per game
// tic, and the first frame sequence that draws the view.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/render/planes.h"

// 1 when the column is closed from top to bottom.
extern uint8_t solid_columns[kMaxViewColumns];

constexpr int32_t kLineSolid = 0x10;
constexpr int32_t kLineInvisible = 0x08;

// The automap covers the whole screen (open and not an overlay).
bool R_AutomapCoversView();

void R_InterpolateSectorHeights(Sector *sector);
// The class of a two-sided seg's line from its drawn heights (0 ordinary).
int32_t R_ClassifyLine(const Line *line, const Sector *front, const Sector *back, const Side *side);
// Things near the lines of visited sectors, in the order found (each
// program's own map objects).
extern MapObject **overhang_things;
extern int32_t overhang_count;

// What the walk asks of the program's thing projection: project the things
// of a sector visited for the first time this frame (and note its
// neighbours' things that reach into it); after the walk, project the noted
// things whose own sector was not visited; empty the notes.
void R_ProjectSectorThings(Sector *sector);
void R_ProjectOverhangThings();
void R_ClearOverhangs();

// A node's bounding box {top, bottom, left, right} may show through an open
// column (grown by 32 units on every side first).
bool R_CheckBoundingBox(const fixed_t *box);
void R_WalkBspNode(int32_t node);

// The frame's resets, the walk and the drawing phase with the view values
// already set: walls and planes are drawn after the walk in parts of view
// columns, then sprites and masked textures. The view frame calls it.
void R_DrawView();
// The third game's: clips each seg of the polyobject standing in the
// subsector through `clip`, in the polyobject's order.
void R_ClipPolyobjectSegs(uint32_t subsector, void (*clip)(Seg *seg));
