// What the renderer sources shared by the first and second game's programs
// do differently in each program. Each shared source reads these constants;
// none tests the program itself.
#pragma once
#include <cstdint>

#if defined(MERID_GAME_KARN)
// The patch a texture gets for a patch that is missing or unusable.
inline constexpr const char *kMissingPatchLump = "WIPCNT";
// Textures named SKY1 .. SKY6 take the height of their first patch.
inline constexpr bool kSkyTexturesTakePatchHeight = false;
// The saturation factor of setting 99 is that of 100 (the second game's
// table of factors has no entry of its own for it).
inline constexpr bool kSaturation99IsNeutral = false;
// The game data's own COLORMAP gives an invulnerability row of inverted
// luminance; a replaced one gives its own row 32.
inline constexpr bool kInvulnerabilityFromLuminance = true;
// The text and patch shadow's darkness is min(this / contrast, 255 - 32 x
// contrast).
inline constexpr float kPatchShadowNumerator = 128.0f;
// In the palette look a coloured sector's tinted colour becomes the nearest
// palette colour.
inline constexpr bool kTintToNearestPaletteColour = true;
// Translucent drawing: (w0 x source + w1 x destination) >> w2 per channel.
inline constexpr uint32_t kTranslucentWeights[3] = {3, 1, 2};
// Rows of the virtual 200-row screen the status bar covers.
inline constexpr int32_t kStatusBarRows = 32;
// A reduced widescreen view's width is a multiple of this times the
// resolution multiplier.
inline constexpr int32_t kWideViewStep = 8;
// A reduced view's top row is rounded down to an even row.
inline constexpr bool kEvenViewTop = false;
// The rows of a reduced view of screen size s (3..9) at multiplier m.
inline constexpr int32_t R_ReducedViewHeight(int32_t s, int32_t m)
{
    return ((s * 168 / 10) & ~7) * m;
}
// Floors of different sector specials are different planes (and a line
// between them is drawn), since a special may scroll its floor.
inline constexpr bool kPlanesKeepSpecial = false;
// A low-detail blend mixes its colour with each of the pair's two pixels
// (else the first column's result is copied to the second).
inline constexpr bool kLowDetailBlendsEachColumn = false;
#elif defined(MERID_GAME_VELMORA)
inline constexpr const char *kMissingPatchLump = "FONTB05";
inline constexpr bool kSkyTexturesTakePatchHeight = true;
inline constexpr bool kSaturation99IsNeutral = true;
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
inline constexpr bool kLowDetailBlendsEachColumn = true;
#else
#error "render_variant.h is for the renderer sources a game program compiles"
#endif
