// What the renderer sources shared with the other games do in the first
// game's program. This folder is on the program's include path, so the
// shared sources include "render_variant.h" and get this one; each game's
// render folder holds its own with the same constants.
#pragma once
#include <cstdint>

// The patch a texture gets for a patch that is missing or unusable.
inline constexpr const char *kMissingPatchLump = "WIPCNT";
// The sky textures that take the height of their first patch, by name with
// trailing spaces removed, in any case; the list ends with a null.
inline constexpr const char *kPatchHeightSkyNames[] = {nullptr};
// The saturation factor of setting 99 is that of 100 (the second game's
// table of factors has no entry of its own for it).
inline constexpr bool kSaturation99IsNeutral = false;
// The colour map holds a 33rd row, the invulnerability row, drawn after the
// lit rows of the light table.
inline constexpr bool kColormapHasInvulnerabilityRow = true;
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
// Sky planes of different sector specials are different planes (the third
// game's special 200 shows the second sky).
inline constexpr bool kSkyPlanesKeepSpecial = false;
// A low-detail blend mixes its colour with each of the pair's two pixels
// (else the first column's result is copied to the second).
inline constexpr bool kLowDetailBlendsEachColumn = false;
// The masked middle texture of a line with this special is drawn
// translucent (-1: none).
inline constexpr int32_t kTranslucentMiddleSpecial = -1;
// The view border: the background flat by game mode, the eight patches (top,
// bottom, left, right, then the corners top-left, top-right, bottom-left,
// bottom-right), their thickness and the step of their tiles, in virtual
// columns and rows.
inline constexpr const char *R_BorderFlatName(int32_t mode)
{
    return mode == 2 ? "GRNROCK" : "FLOOR7_2";
}
inline constexpr const char *kBorderPieceNames[8] = {"brdr_t",  "brdr_b",  "brdr_l",  "brdr_r",
                                                     "brdr_tl", "brdr_tr", "brdr_bl", "brdr_br"};
inline constexpr int32_t kBorderThickness = 8;
inline constexpr int32_t kBorderTileStep = 8;
// The view window in virtual units for the border: its left and right
// columns, its top and bottom rows and the row of the top pieces.
struct BorderFrame
{
    int32_t left, right, top, bottom, top_pieces;
};
inline constexpr BorderFrame R_BorderFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t m,
                                           int32_t /*screen_size*/)
{
    return {x / m, x / m + width / m, y / m, y / m + height / m, y / m - 8};
}
// The reading of the sprite lumps shows this many progress steps spread
// over the lumps (R_SpriteLumpProgressStep); 0: a dot every 64 lumps.
inline constexpr int32_t kSpriteLumpProgressSteps = 0;
// The walk clips the segs of a subsector's polyobject before its own.
inline constexpr bool kPolyobjectSegs = false;
// The wipes keep the work arrays of the melt and the dissolve beside the two
// screens.
inline constexpr bool kWipesMeltAndDissolve = true;
// The save preview looks a colour up among the exact palette colours
// before the 15-bit colour table.
inline constexpr bool kSavePreviewExactColoursFirst = true;
