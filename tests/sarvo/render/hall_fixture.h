// A long lit hall of one sector for the third game's program tests of what
// the view shows, and the picture its geometry gives: for each column the
// ray from the eye meets the far wall or a side wall, and the rows between
// the wall's top and bottom there show the wall, those above the ceiling,
// those below the floor.
#pragma once
#include <cmath>
#include <cstdint>

#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace sarvo_hall {

// The hall: 1024 x 512 units, floor 0, ceiling 128, light 255; the player
// starts at (64, 256) looking east along it.
constexpr int kHallLength = 1024, kHallWidth = 512, kCeiling = 128;
constexpr int kEyeX = 64, kEyeY = 256;
// The eye's height over the floor.
constexpr int kViewHeight = 48;
constexpr uint8_t kWallIndex = 5;  // WALLPAT's colour
constexpr uint8_t kFloorIndex = 100, kCeilingIndex = 200;

inline fixture::SarvoLevel Hall(const char *ceiling_flat = "CEILSOL", int16_t special = 0)
{
    fixture::SarvoLevel level;
    fixture::LevelData &l = level.geometry;
    l.vertices = {{0, 0}, {kHallLength, 0}, {kHallLength, kHallWidth}, {0, kHallWidth}};
    // Each line's right side faces the inside.
    l.lines = {{0, 3, 1, 0, 0, 0, 0xFFFF}, {3, 2, 1, 0, 0, 1, 0xFFFF}, {2, 1, 1, 0, 0, 2, 0xFFFF},
               {1, 0, 1, 0, 0, 3, 0xFFFF}};
    for (int i = 0; i < 4; ++i)
        l.sides.push_back({0, 0, "-", "-", "WALL", 0});
    l.sectors = {{0, kCeiling, "FLOORSOL", ceiling_flat, 255, special, 0}};
    l.segs = {{0, 3, 0, 0}, {3, 2, 1, 0}, {2, 1, 2, 0}, {1, 0, 3, 0}};
    l.subsectors = {{4, 0}};
    for (const fixture::LevelLine &line : l.lines)
        level.lines.push_back({line.v1, line.v2, line.flags, 0, {0, 0, 0, 0, 0}, line.front, line.back});
    level.things.push_back({0, kEyeX, kEyeY, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = fixture::EmptyBehavior();
    return level;
}

// A picture one column wide whose column holds no posts: the fighter's
// fists, raised over the view at spawn, drawn as nothing.
inline fixture::Bytes EmptyPicture()
{
    return {1, 0, 1, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0xFF};
}

inline fixture::Bytes SolidFlat(uint8_t index)
{
    return fixture::Bytes(4096, index);
}

// The colour index of pixel (x, y) of a 320m x 200m view from the eye at
// `eye` units over the floor, the view's middle row at `centre_row` (in 320
// x 200 units: 100 for the full view, 80 for the 161 rows above the status
// bar), as the geometry gives it, or -1 within a row and a half of the
// boundary between two surfaces (where the renderer's rounding decides).
inline int ReferenceIndex(int x, int y, int m, double centre_row = 100, int eye = kViewHeight)
{
    const double centre_x = 160.0 * m, centre_y = centre_row * m, projection = 160.0 * m;
    // The ray through the middle of the column: lateral units per unit ahead.
    const double slope = (centre_x - (x + 0.5)) / projection;
    const double half = kHallWidth / 2.0;
    double ahead = kHallLength - kEyeX;
    if (std::fabs(slope) * ahead > half)
        ahead = half / std::fabs(slope);
    const double top = centre_y - (kCeiling - eye) * projection / ahead;
    const double bottom = centre_y + eye * projection / ahead;
    const double row = y + 0.5;
    if (std::fabs(row - top) < 1.5 || std::fabs(row - bottom) < 1.5)
        return -1;
    return row < top ? kCeilingIndex : row > bottom ? kFloorIndex : kWallIndex;
}

}  // namespace sarvo_hall
