// Floors, ceilings and sky: the visible-plane records and their hash, the
// rows the walls leave open in them, and the pass after the walk that draws
// them as flat spans or sky columns.
#pragma once
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"  // the sky the level loader sets

// The widest view the renderer handles, in drawn columns.
constexpr int32_t kMaxViewColumns = 5136;
// The most view rows (the row stride of the slope table).
constexpr int32_t kMaxViewRows = 1200;
constexpr int32_t kPlaneBuckets = 128;
constexpr uint16_t kNoRows = 0xFFFF;

struct Visplane
{
    Visplane *next;
    fixed_t height;
    int32_t picture;  // flat number, or a negative line-sky value
    int32_t light_level;
    uint16_t color;
    // The floor's sector special where the program keeps planes of
    // different specials apart (scrolling floors), else 0.
    int32_t special;
    int32_t min_x, max_x;
    // One guard entry before column 0 and after the last; use Top()/Bottom().
    uint16_t top_rows[kMaxViewColumns + 2];
    uint16_t bottom_rows[kMaxViewColumns + 2];

    uint16_t *Top() { return top_rows + 1; }
    uint16_t *Bottom() { return bottom_rows + 1; }
};

// Per-column clips the walls keep (floor: highest row covered from below;
// ceiling: lowest row covered from above).
extern int32_t floor_clip[kMaxViewColumns];
extern int32_t ceiling_clip[kMaxViewColumns];

extern fixed_t sky_texture_mid;
// Planes walked this frame (statistics).
extern int32_t plane_counter;

// The frame's plane reset: clips, hash to the free list, row caches.
void R_ClearPlanes();
// The plane with exactly these keys, or a new empty one.
Visplane *R_FindPlane(fixed_t height, int32_t picture, int32_t light_level, uint16_t color,
                      int32_t special = 0);
// Covers start .. stop of the current wall range, splitting when columns
// of the overlap already hold rows.
Visplane *R_CheckPlane(Visplane *plane, int32_t start, int32_t stop);
Visplane *R_ExtendVisplane(Visplane *plane, int32_t stop);
Visplane *R_CopyVisplane(Visplane *plane, int32_t start, int32_t stop);
// The start column of the wall range R_ExtendVisplane measures from.
extern int32_t plane_range_start;
// A plane of the frame with its sources resolved on the main thread, so that
// the parts that draw it only read shared data.
struct PreparedPlane
{
    Visplane *plane;
    bool sky;
    // Sky columns.
    int32_t texture;
    int32_t texture_rows;
    uint32_t angle_offset;
    uint32_t flip;
    fixed_t mid;
    fixed_t step;
    const uint32_t *sky_map;
    // A layered sky's back texture (-1: none), shown where the front
    // texture's texel is palette index 0, and its turn.
    int32_t back_texture;
    uint32_t back_angle_offset;
    // Flat spans.
    const uint8_t *flat;
    const uint8_t *brightmap;
    fixed_t plane_height;
    fixed_t x_flow, y_flow;
    std::vector<const uint32_t *> rows;  // distance rows, already in the plane's colour
};

// What each program gives the plane pass (its sky and its flats): whether a
// picture shows the sky; the sky a plane shows (texture, offsets, light
// row); the flat a plane draws with its brightmap and drift. The light rows
// of a flat are the plane pass's own.
bool R_IsSkyPicture(int32_t picture);
void R_PrepareSkyPlane(PreparedPlane &pp);
// A sky plane whose picture names a line (the line number with the top bit
// set) shows that line's front upper texture in *texture, turned by its
// offset and set by its row offset; a picture naming no usable line keeps
// the level's sky (warned once a level). False for a plane of the level's
// own sky, which is left as it is.
bool R_ApplySkyTransfer(PreparedPlane &pp, int32_t *texture);
void R_PrepareFlatPlane(PreparedPlane &pp);

// Draws every plane of the hash: the main thread prepares each plane's
// sources, then view columns are drawn in parts.
void R_DrawPlanes();
// Draws the planes and recorded wall columns over view columns begin..end-1
// with the row cache of `part` (R_DrawPlanes and the frame's drawing phase).
void R_PreparePlanes();
void R_DrawPreparedPlanes(int32_t begin, int32_t end, int32_t part);
// One span of row y from x1 to x2 of the plane being drawn (with part 0's
// row cache).
void R_MapPlane(int32_t y, int32_t x1, int32_t x2);
