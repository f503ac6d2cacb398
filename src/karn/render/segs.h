// Wall segments: the per-column drawing of a seg's upper, middle and lower
// textures, the marking of the floor and ceiling rows it leaves open, the
// draw segments that later clip sprites, and masked middle textures.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/render/planes.h"

struct DrawSeg
{
    Seg *seg;
    int32_t x1, x2;
    fixed_t scale1, scale2;
    fixed_t scale_step;
    int32_t silhouette;  // bit 1 clips sprites from below, bit 2 from above
    fixed_t bottom_silhouette_height;
    fixed_t top_silhouette_height;
    // Indexed by screen column x1..x2.
    int32_t *sprite_top_clip;
    int32_t *sprite_bottom_clip;
    int32_t *masked_columns;  // 0x7FFFFFFF once drawn; null without a masked texture
};

constexpr int32_t kSilBottom = 1;
constexpr int32_t kSilTop = 2;
constexpr int32_t kMaskedDrawn = 0x7FFFFFFF;
constexpr uint16_t kLineSeen = 0x100;

// The walk's context for the seg being drawn.
extern Seg *current_seg;
extern Line *current_line;
extern Sector *front_sector;
extern Sector *back_sector;
extern Visplane *floor_plane;
extern Visplane *ceiling_plane;

// The frame's draw segments.
extern DrawSeg *draw_segs;
extern int32_t draw_seg_count;
extern int32_t seg_counter;
// Clip-store entries used this frame.
extern int32_t clip_store_used;

// The wall precision row a height in whole units selects (0..7).
int32_t R_WallPrecisionIndex(int32_t height);

// The frame's wall reset: no draw segments, clip store rewound, no
// recorded columns.
void R_ClearDrawSegs();
void R_RenderWallRange(int32_t start, int32_t stop);
fixed_t R_WallScaleAtAngle(uint32_t angle);
void R_DrawMaskedWallRange(DrawSeg *ds, int32_t x1, int32_t x2);
// Hands the wall columns the walk recorded and did not yet hand over to the
// frame workers, which draw them while the caller goes on; the next job on
// the workers (the planes' parts) finishes them first.
void R_HandOverRecordedWalls();
// Draws the wall columns recorded by the walk and not handed over, over view
// columns begin..end-1.
void R_DrawRecordedWalls(int32_t begin, int32_t end);
