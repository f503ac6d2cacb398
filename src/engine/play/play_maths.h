// The angle arithmetic the simulation and the renderer share: the fine
// trigonometric tables, the point-to-angle functions and the lookup of the
// subsector that holds a point.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"

constexpr int FINEANGLES = 8192;
constexpr int FINEMASK = FINEANGLES - 1;
constexpr int ANGLETOFINESHIFT = 19;
constexpr int SLOPERANGE = 2048;
constexpr int SLOPEBITS = 11;
constexpr int DBITS = FRACBITS - SLOPEBITS;

constexpr uint32_t ANG45 = 0x20000000u;
constexpr uint32_t ANG90 = 0x40000000u;
constexpr uint32_t ANG180 = 0x80000000u;
constexpr uint32_t ANG270 = 0xC0000000u;

// 8192 sines a turn and a quarter turn more; the cosine of step i is entry
// i + 2048.
extern const fixed_t FineSine[5 * FINEANGLES / 4];
extern const fixed_t *const FineCosine;
// Tangents of (i - 2048 + 1/2) steps; indexed by an angle below a half turn
// shifted right by 19.
extern const fixed_t FineTangent[FINEANGLES / 2];
// The angle whose tangent is i / 2048.
extern const uint32_t TanToAngle[SLOPERANGE + 1];

// The approximate distance of the play simulations: dx + dy - min(dx, dy) / 2
// of the absolute differences (taken in 64 bits, so the most negative
// difference has one).
inline fixed_t P_ApproxDistance(fixed_t dx, fixed_t dy)
{
    const int64_t ax = dx < 0 ? -int64_t(dx) : int64_t(dx);
    const int64_t ay = dy < 0 ? -int64_t(dy) : int64_t(dy);
    return static_cast<fixed_t>(ax + ay - (ax < ay ? ax : ay) / 2);
}

// From the view origin to the point; the offsets are formed in 32 bits.
uint32_t R_ViewAngleToPoint(fixed_t x, fixed_t y);
// The same, safe against offsets that do not fit in 32 bits.
uint32_t R_ViewAngleToPointSafe(fixed_t x, fixed_t y);
// From point 1 to point 2; leaves the view origin at point 1.
uint32_t R_AngleBetweenPoints(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2);
// The subsector that contains the point (subsector 0 without nodes). A
// path through more nodes than the level has, or to a node it lacks, can
// only be broken node data: fatal, naming the map.
Subsector *R_SubsectorAtPoint(fixed_t x, fixed_t y);
// The current map's lump name (E1M1 or MAP01) for messages; each program
// defines it beside its level loader.
void R_CurrentMapName(char *out, size_t size);
// 1 when the point lies on the back side of the node's partition.
int R_PointOnSide(fixed_t x, fixed_t y, const Node *node);
