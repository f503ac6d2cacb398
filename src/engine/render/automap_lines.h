// The automap's line drawing that the second and third games share
// (automap_lines.cpp): the round brush with its edge fade, the plain and the
// anti-aliased line rasterisers, clipping a line to the frame, turning a
// point about the rotation centre, the grid and the darkened background.
// Compiled only into those two programs (the first game draws its own).
#pragma once
#include <cstdint>

#include "engine/render/automap_window.h"

struct MapObject;
struct PatchHeader;

// Set while the corner box is drawn: columns mirror directly and no edge
// fades; and, there, whether the box turns by the stored rotation angle
// (rotating without following) rather than the view's.
extern int32_t automap_drawing_minimap;
extern int32_t automap_minimap_stored_angle;

// The frame pixel of an automap frame column and row.
uint32_t *AM_FramePixel(int32_t column, int32_t row);
// A distance in automap units as frame pixels at the current scale.
int64_t AM_MapToFrame(int64_t d);
// The frame pixel (x, y) of the automap frame and the brush around it,
// opaque in palette colour `color`; and the same blended by weight 0..255.
void AM_PutPixel(int32_t x, int32_t y, int32_t color);
void AM_PutPixelBlended(int32_t x, int32_t y, int32_t color, int32_t weight);
// Anti-aliased and plain lines between frame points.
void AM_DrawLinePixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
void AM_DrawPlainLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color);
// A line in automap units as frame points, clipped to the frame; false when
// nothing of it is left.
bool AM_ClipLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t *px1, int32_t *py1, int32_t *px2,
                 int32_t *py2);
void AM_RotatePoint(int64_t *x, int64_t *y);
void AM_DrawGrid();
// Darkens a rectangle of the frame by a shading level (1..12; 13 or more
// black).
void AM_ShadeBox(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t level);
// The view's interpolation applies to this frame (each game's automap says
// when).
bool AM_Interpolating();
// An object's position (automap units) and angle between tics.
void AM_LerpedPosition(const MapObject *mo, int64_t *x, int64_t *y);
uint32_t AM_LerpedAngle(uint32_t previous, uint32_t current);
// At resolution 1 a point is snapped to whole pixels, so the map does not
// shimmer as it follows.
void AM_SnapToPixel(int64_t *x, int64_t *y);
// A saved scale waiting for the next opening is applied, held between the
// level's smallest and largest scales.
void AM_RestoreZoom();
// The frame's follow, zoom and mouse pan of the full map.
void AM_FollowView();
void AM_FrameZoom();
void AM_ApplyMousePan();
// The frame black, or the background page (320 x 158 palette indexes)
// tiled over the rows above the status bar, scrolling with the window unless
// the map rotates or the scroll is off.
void AM_ClearBackground(const uint8_t *page, int32_t status_rows);
// The numbered marks: digits from the last to the first, 4 units apart,
// through a text translation; `skip_unset` passes over marks at x -1.
void AM_DrawMarkDigits(const PatchHeader *const digits[10], int32_t translation, bool skip_unset);
// A plus of three by three pixels at (x, y) in 320-wide units, in colour
// 32 through the text translation.
void AM_DrawCentreCross(int32_t x, int32_t y, int32_t translation);
// The rotation centre is the window's; the angle follows the body (when
// given) unless the overlay pans freely.
void AM_SetRotation(const uint32_t *body_angle);
