// What the renderer sources shared with the other games do in the second
// game's program (the first game's karn/render/render_variant.h says what
// each constant means).
#pragma once
#include <cstdint>

inline constexpr const char *kMissingPatchLump = "FONTB05";
inline constexpr const char *kPatchHeightSkyNames[] = {"SKY1", "SKY2", "SKY3", "SKY4", "SKY5", "SKY6", nullptr};
inline constexpr bool kSaturation99IsNeutral = true;
inline constexpr bool kColormapHasInvulnerabilityRow = true;
inline constexpr bool kInvulnerabilityFromLuminance = false;
inline constexpr float kPatchShadowNumerator = 160.0f;
inline constexpr bool kTintToNearestPaletteColour = false;
inline constexpr uint32_t kTranslucentWeights[3] = {3, 5, 3};
inline constexpr int32_t kStatusBarRows = 42;
inline constexpr int32_t kWideViewStep = 16;
inline constexpr bool kEvenViewTop = true;
inline constexpr int32_t R_ReducedViewHeight(int32_t s, int32_t m)
{
    return m * (s * 158 / 10);
}
inline constexpr bool kPlanesKeepSpecial = true;
inline constexpr bool kSkyPlanesKeepSpecial = false;
inline constexpr bool kLowDetailBlendsEachColumn = true;
inline constexpr int32_t kTranslucentMiddleSpecial = 260;
inline constexpr const char *R_BorderFlatName(int32_t mode)
{
    return mode != 0 ? "FLAT513" : "FLOOR04";
}
inline constexpr const char *kBorderPieceNames[8] = {"bordt",  "bordb",  "bordl",  "bordr",
                                                     "bordtl", "bordtr", "bordbl", "bordbr"};
inline constexpr int32_t kBorderThickness = 4;
inline constexpr int32_t kBorderTileStep = 16;
struct BorderFrame
{
    int32_t left, right, top, bottom, top_pieces;
};
// The left column rounds up; the top pieces sit one row lower on the
// smallest screen sizes.
inline constexpr BorderFrame R_BorderFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t m,
                                           int32_t screen_size)
{
    return {(x + m - 1) / m, (x + width) / m, y / m, y / m + height / m, y / m - (screen_size < 6 ? 3 : 4)};
}
inline constexpr int32_t kSpriteLumpProgressSteps = 0;
inline constexpr bool kPolyobjectSegs = false;
inline constexpr bool kWipesMeltAndDissolve = false;
// Frame letters of a sprite, from A.
inline constexpr int32_t kSpriteFrames = 26;
inline constexpr bool kSavePreviewExactColoursFirst = false;
