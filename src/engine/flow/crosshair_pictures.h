// The seven 7 x 7 crosshair pictures of the second and third games: picture
// lumps of one one-pixel post per set pixel, offsets 0, built once from the
// game's shapes into the set the game keeps.
#pragma once
#include <cstdint>

struct PatchHeader;

constexpr int32_t kCrosshairSide = 7;
constexpr int32_t kCrosshairCount = 7;
// Header, column offsets, and per column at most seven one-pixel posts of
// 5 bytes and the end mark.
constexpr int32_t kCrosshairPictureBytes = 8 + 4 * kCrosshairSide + kCrosshairSide * (kCrosshairSide * 5 + 1);

// A shape's pixels by [column][row]: palette indices, 0 clear.
using CrosshairGrid = uint8_t[kCrosshairSide][kCrosshairSide];

struct CrosshairSet
{
    alignas(8) uint8_t pictures[kCrosshairCount][kCrosshairPictureBytes];
    bool built;
};

// Picture `number` (1 to 7) of the set, all seven built on first use from
// fill(shape, grid) (shape 0 to 6, grid cleared before); null for another
// number.
const PatchHeader *D_CrosshairFromSet(CrosshairSet *set, int32_t number,
                                      void (*fill)(int32_t shape, CrosshairGrid &grid));
