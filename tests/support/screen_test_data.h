// Game data and settings for the first game's screenshot tests: main data
// whose every picture drawn over the view (status bar, font, weapon) is
// transparent, so that a screenshot shows only the screen under test; a
// title picture, a room with a textured wall, two flats and one thing; the
// configuration and options of a windowed run.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace fixture {

// Texel (c, r) of the wall texture "WALL" (64 x 128): every texel differs
// from its neighbours.
inline int ScreenTestWallTexel(int c, int r) { return (3 * c + 5 * r + 1) & 255; }
// Pixel (x, y) of the 320 x 200 title picture, every one opaque.
inline int ScreenTestTitlePixel(int x, int y) { return (x + 2 * y + (x / 40) * 17) & 255; }
// The two pieces of the view border that have transparent pixels: pixel (c,
// r) of the 8 x 8 "brdr_t" and "brdr_l", -1 where the flat shows through.
inline int ScreenTestTopBorderPixel(int c, int r) { return r < 5 ? 200 + c : -1; }
inline int ScreenTestLeftBorderPixel(int c, int r) { return c < 3 || r == 0 ? 216 + r : -1; }
// The solid colours of the other six pieces, in the order brdr_b, brdr_r,
// brdr_tl, brdr_tr, brdr_bl, brdr_br.
constexpr int kScreenTestBorderColours[6] = {230, 231, 232, 233, 234, 235};
// The flats: the floor "FLOOR1" is Flat(1), the ceiling "CEIL1" Flat(90),
// the border "FLOOR7_2" Flat(4).

// The data of the last lump of that name; empty when there is none.
Bytes LumpData(const WadBuilder &wad, const std::string &name);
// A picture in the column-post format read back: columns of palette indexes,
// -1 where transparent, and its offsets.
struct DecodedPicture
{
    std::vector<std::vector<int>> columns;
    int left_offset = 0, top_offset = 0;
};
DecodedPicture DecodePicture(const Bytes &lump);
// The colour of palette index i of a PLAYPAL lump's first palette, 0xRRGGBB.
inline uint32_t PaletteColour(const Bytes &playpal, int i)
{
    return uint32_t(playpal[size_t(3 * i)]) << 16 | uint32_t(playpal[size_t(3 * i + 1)]) << 8 |
           playpal[size_t(3 * i + 2)];
}

// A colour (0xRRGGBB) as the programs show it with the default colour
// settings: the default gamma row (`vid_gamma` 10, "no correction") raises
// every channel below 128 by one; the other steps leave it.
inline uint32_t ShownColour(uint32_t colour)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t c = (colour >> shift) & 255;
        out |= (c < 128 ? c + 1 : c) << shift;
    }
    return out;
}

// The colour of every pixel of the small-font glyph of character c (33..95)
// in the data of ScreenTestMainData(..., true): one palette index per
// character, none of them 109 (which the text colour translations keep).
inline int ScreenTestGlyphColour(int c) { return 100 + c; }

// A picture of the size given with no opaque pixel.
Bytes TransparentPicture(int width, int height);

// E1M1 of the first edition: the two rooms of TwoRooms(), the right one
// with its floor 16 units up, its ceiling 24 down and light 200; the
// player at (40, 64) looking east at a tall green column (thing type 30,
// sprite COL1A0) in the right room at (192, 72).
LevelData ScreenTestLevel();

// What the first game's program starts with, as "karn.wad" (the first
// edition): palette, colour map, the transparent status-bar pictures, small
// font and pistol frames, the border flat and pieces (without "brdr_t" when
// `top_border` is false), the title picture and empty title demos (no other
// page: the title stays on show), flats, textures, the column's sprite and
// the level. With `visible_font` the small font's glyphs are solid blocks
// of ScreenTestGlyphColour, SmallFontGlyphWidth(c) wide and 7 high, so
// that every text drawn in it can be read off a screenshot.
WadBuilder ScreenTestMainData(bool top_border = true, bool visible_font = false);

// The same data with E1M1 replaced by that level, and the flats and sprites
// given added to the ends of their sections.
WadBuilder ScreenTestDataWith(const WadBuilder &base, const LevelData &level, const std::vector<Lump> &flats = {},
                              const std::vector<Lump> &sprites = {});

// The configuration of a windowed run: a 640 x 400 window showing the frame
// without aspect correction or widescreen, no wipe, widgets or crosshair,
// PNG screenshots, with the resolution and screen size given.
std::string ScreenTestConfig(int resolution, int screen_size);

// Runs "merid-karn" on the virtual display with the data and configuration
// written into a fresh folder, the options given (after "-iwad", "-config",
// the save and screenshot folders and "-nosound"), and the steps; quits
// through the menus.
WindowRun RunScreenTest(const WadBuilder &data, const std::string &config, const std::vector<std::string> &options,
                        const std::vector<WindowStep> &steps);
// The same in a folder the caller keeps: what the run writes there (its
// "saves" folder, demos recorded by a relative name) outlives the run. The
// data is written under the name given, which tells the edition. The
// program's environment gets `env` besides its own settings.
WindowRun RunScreenTestIn(const std::string &folder, const WadBuilder &data, const std::string &config,
                          const std::vector<std::string> &options, const std::vector<WindowStep> &steps,
                          const std::string &iwad_name = "karn.wad",
                          const std::map<std::string, std::string> &env = {});

}  // namespace fixture
