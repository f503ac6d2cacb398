// Fixture builder for tests: small WAD archives and the lumps inside them,
// made in code. No game data ships with the project.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

using Bytes = std::vector<uint8_t>;

struct Lump
{
    std::string name;  // up to 8 characters, written as given
    Bytes data;
};

class WadBuilder
{
  public:
    explicit WadBuilder(bool iwad = true) : iwad_(iwad) {}

    WadBuilder &Add(const std::string &name, Bytes data = {});
    WadBuilder &Add(const std::string &name, const std::string &text);
    // Map marker followed by the ten classic map lumps (minimal contents).
    WadBuilder &AddMarker(const std::string &name) { return Add(name); }

    // The archive's bytes: 12-byte header, lump data, then the directory.
    Bytes Build() const;
    // Writes Build() to path; returns path.
    std::string WriteTo(const std::string &path) const;

    const std::vector<Lump> &lumps() const { return lumps_; }

  private:
    bool iwad_;
    std::vector<Lump> lumps_;
};

// Little-endian writers for building lump contents.
void PutU8(Bytes &b, uint8_t v);
void PutLE16(Bytes &b, uint16_t v);
void PutLE32(Bytes &b, uint32_t v);
void PutName8(Bytes &b, const std::string &name);

// Broken archives for the error paths: overwrite a little-endian 32-bit field
// of built bytes, read one back, and write raw bytes to a file.
void SetLE32(Bytes &b, size_t offset, uint32_t v);
uint32_t GetLE32(const Bytes &b, size_t offset);
std::string WriteBytes(const std::string &path, const Bytes &data);

// Offsets in built archive bytes: the header's lump count and directory
// offset, and the position and size fields of directory entry `index`.
constexpr size_t kWadCountField = 4;
constexpr size_t kWadDirectoryField = 8;
inline size_t WadEntryPositionField(const Bytes &wad, size_t index)
{
    return GetLE32(wad, kWadDirectoryField) + index * 16;
}
inline size_t WadEntrySizeField(const Bytes &wad, size_t index)
{
    return WadEntryPositionField(wad, index) + 4;
}

// 256 RGB triples. The default palette is a fixed, easily predicted ramp:
// index i is (i, 255 - i, (i * 7) & 255).
Bytes Palette();
// PLAYPAL of `count` palettes (the first is Palette(), the others tinted).
Bytes PlayPal(int count = 14);
// A 64 x 64 flat, every byte value = (x + y * 3 + seed) & 255.
Bytes Flat(uint8_t seed = 0);

// A picture in the column-post format. pixels[x][y] is a palette index or -1
// for a transparent pixel; each run of opaque pixels becomes one post.
Bytes Picture(const std::vector<std::vector<int>> &columns, int16_t left_offset = 0,
              int16_t top_offset = 0);
// A solid w x h picture of one colour.
Bytes SolidPicture(int width, int height, uint8_t colour, int16_t left_offset = 0,
                   int16_t top_offset = 0);

// A COLORMAP of `rows` rows: lit row r < 32 maps p to p * (31 - r) / 31,
// row 32 to 255 - p, later rows are the identity.
Bytes Colormap(int rows = 34);

// Texture definitions: a PNAMES lump of the names, and a TEXTURE1-style lump
// of texture records with their patch records.
Bytes PatchNames(const std::vector<std::string> &names);
struct TexturePatchDef
{
    int16_t x, y;
    int16_t patch;  // index into the patch names
};
struct TextureDef
{
    std::string name;
    int16_t width, height;
    std::vector<TexturePatchDef> patches;
};
Bytes TextureLump(const std::vector<TextureDef> &textures);
// What the renderer's start-up reads besides the palette and the flat and
// sprite sections: COLORMAP, PNAMES, TEXTURE1 with WALL1, and its patch.
class WadBuilder;
void AddRendererLumps(WadBuilder &b);
// The first game's status-bar pictures, one solid colour each (StatusBarLumps
// lists them with their sizes and colours); the border flats GRNROCK and
// FLOOR7_2 are left to the caller's flat section.
struct StatusBarLump
{
    std::string name;
    int width, height, colour;
};
const std::vector<StatusBarLump> &StatusBarLumps();
void AddStatusBarLumps(WadBuilder &b, bool with_minus = true);

// The least main data a game program starts with: PLAYPAL, COLORMAP, a flat
// section with FLOOR1 and F_SKY1, a sprite section with TROOA0, the textures
// WALL and SKY1 after a dummy, and MAP01, the two rooms of TwoRooms().
WadBuilder MinimalMainData();
// MinimalMainData written once per test process to a temporary "karn2.wad";
// its path. For end-to-end runs that need game data but test something else.
const std::string &TestIwadPath();
// The arguments with that game data added, and with the save and screenshot
// folders in the same temporary place and no autoload folders, so a run
// leaves nothing beside the program.
std::vector<std::string> WithTestGameData(std::vector<std::string> args);
// The main loop never returns: a run of the first game's program that is to
// end by itself plays this empty demo, which quits at the first tic. Added
// (with "-playdemo") unless the arguments name a demo of their own.
constexpr const char *kQuitDemoLump = "QUITDEMO";
std::vector<std::string> WithQuitDemo(std::vector<std::string> args);

// The least main data the second game's program starts with: PLAYPAL,
// COLORMAP, the text screens LOADING and ENDTEXT (VelmoraTextScreen of their
// seeds), the automap's SMALLIN0..9 digits and AUTOPAGE, a flat section with
// FLOOR1 and F_SKY1, a sprite section with the game's marker IMPXA1, the
// textures WALL and SKY1 after a dummy, and E1M1, the two rooms of
// TwoRooms() with player 1's start, the raw title page TITLE (pixel (x, y)
// palette index VelmoraTitleIndex(x)), the pause text PAUSED (40 x 10 of
// kVelmoraPausedColour, offset 20 to the left) and the menu fonts
// (AddVelmoraMenuFonts). No E2M1: the data is the
// shareware edition's shape.
WadBuilder VelmoraMainData();
// The sound lumps of VelmoraMainData: SNDCURVE (byte i =
// VelmoraSoundCurveByte(i)), the OPL bank GENMIDI, the songs of
// AddVelmoraSongs, and the effects named in kVelmoraFixtureEffects
// (EffectLump of their place in the list).
void AddVelmoraSoundLumps(WadBuilder &wad);
// Every main lump of the second game's song table (MUS_E1M1 .. MUS_E2M9
// but MUS_E2M5, MUS_E3M2, MUS_E3M3, MUS_TITL, MUS_INTR, MUS_CPTD), each
// VelmoraFixtureSong(), a held note.
void AddVelmoraSongs(WadBuilder &wad);
inline int VelmoraSoundCurveByte(int i) { return 200 - i / 8; }
Bytes VelmoraFixtureSong();
inline const char *const kVelmoraFixtureEffects[] = {"PLRPAI", "PLRDTH", "GLDHIT", "DOROPN", "DORCLS",
                                                     "SWITCH", "ITEMUP", "KEYUP",  "CHAT",   "TELEPT"};
// The automap's pictures: the mark digits SMALLIN0..9 (4 x 6, digit d all of
// palette index kVelmoraMarkDigitColour + d) and the raw 320 x 158
// background AUTOPAGE, pixel (u, v) of palette index
// VelmoraAutomapPageIndex(u, v): four columns of one colour in turn, the
// colours of odd rows 4 apart from those of even rows.
void AddVelmoraAutomapPictures(WadBuilder &b);
constexpr int kVelmoraMarkDigitColour = 150;
inline int VelmoraAutomapPageIndex(int u, int v) { return 64 + (u / 4) % 4 + 4 * (v % 2); }
// The menus' pictures, each one solid colour: the title M_VLMR, the skull
// frames M_SKL00..17 (colour kVelmoraSkullColour + frame), the cursors, the
// slider pieces, the slot frame M_FSLOT and the preview border, and the
// info pages HELP1 and HELP2 (raw, colours kVelmoraHelpColour + 0..1; the
// credit page and the question backdrop are AddVelmoraScreenPictures').
void AddVelmoraMenuPictures(WadBuilder &b);
constexpr int kVelmoraMenuTitleWidth = 144;
constexpr int kVelmoraMenuTitleHeight = 20;
constexpr uint8_t kVelmoraMenuTitleColour = 224;
constexpr uint8_t kVelmoraSkullColour = 204;
constexpr int kVelmoraCursorSize = 16;
constexpr uint8_t kVelmoraCursorColour1 = 225;
constexpr uint8_t kVelmoraCursorColour2 = 226;
constexpr uint8_t kVelmoraSliderColour = 227;
constexpr uint8_t kVelmoraSliderKnobColour = 228;
constexpr int kVelmoraSlotFrameWidth = 190;
constexpr int kVelmoraSlotFrameHeight = 18;
constexpr uint8_t kVelmoraSlotFrameColour = 229;
constexpr uint8_t kVelmoraHelpColour = 232;
inline int VelmoraTitleIndex(int x) { return 16 + x / 4; }
constexpr uint8_t kVelmoraPausedColour = 176;
// A 4000-byte text screen, cell i holding character 'A' + (i + seed) % 26 and
// attribute (i * 3 + seed) & 0x7F (no blinking cell).
Bytes VelmoraTextScreen(int seed);
constexpr int kVelmoraLoadingSeed = 1;
constexpr int kVelmoraEndTextSeed = 2;
// The second game's status-bar pictures, which VelmoraMainData carries: one
// solid colour each, offsets 0, as VelmoraStatusBarLumps lists them (the big
// digits are the big menu font's "FONTB16".."FONTB25", the tiny ones
// SMALLIN0..9). Not among them: the wide band's flats and border piece.
const std::vector<StatusBarLump> &VelmoraStatusBarLumps();
void AddVelmoraStatusBarPictures(WadBuilder &b);
// The colour of a named one (throws when there is none).
int VelmoraStatusBarColour(const std::string &name);

// The second game's two menu fonts, which VelmoraMainData carries: "FONTA_S"
// then the small glyphs "FONTA01".."FONTA59" for '!'..'[' and "FONTA_E";
// "FONTB_S", the big glyphs "FONTB01".."FONTB58" for '!'..'Z', "FONTB_E".
// Glyph c is a solid picture of its font's colour, VelmoraFontGlyphWidth(c)
// wide and 7 (small) or 12 (big) high.
constexpr int VelmoraFontGlyphWidth(int c) { return 4 + c % 4; }
constexpr uint8_t kVelmoraSmallFontColour = 190;
constexpr uint8_t kVelmoraBigFontColour = 200;
void AddVelmoraMenuFonts(WadBuilder &b);
// The pictures and flats of the second game's intermission and finale, which
// VelmoraMainData carries, each of one colour: the statistics flat
// "FLOOR16"; the finale flats of episodes 1-5 ("FLOOR25", "FLATHUH1",
// "FLTWAWA2", "FLOOR28", "FLOOR08", colour kVelmoraFinaleFlatColour + episode);
// the raw episode maps "MAPE1".."MAPE3" (kVelmoraEpisodeMapColour + episode);
// "IN_X" (8 x 8) and "IN_YAH" (10 x 10); the faces "FACEA0".."FACEA3" and
// "FACEB0".."FACEB3" (16 x 16, colour + player); the raw pages "ORDER",
// "CREDIT", "E2END", "FINAL1" and "FINAL2"; and the underwater palette
// "E2PAL", whose every colour is kVelmoraUnderwaterRgb.
void AddVelmoraScreenPictures(WadBuilder &b);
constexpr uint8_t kVelmoraStatsFlatColour = 70;
constexpr uint8_t kVelmoraFinaleFlatColour = 70;  // + episode
constexpr uint8_t kVelmoraEpisodeMapColour = 80;  // + episode
constexpr uint8_t kVelmoraBeenThereColour = 100;
constexpr uint8_t kVelmoraYouAreHereColour = 105;
constexpr uint8_t kVelmoraAliveFaceColour = 110;  // + player
constexpr uint8_t kVelmoraDeadFaceColour = 115;   // + player
constexpr uint8_t kVelmoraOrderColour = 120;
constexpr uint8_t kVelmoraCreditColour = 121;
constexpr uint8_t kVelmoraUnderwaterColour = 122;
constexpr uint8_t kVelmoraFinal1Colour = 123;
constexpr uint8_t kVelmoraFinal2Colour = 124;
constexpr uint8_t kVelmoraUnderwaterRgb[3] = {0, 64, 160};
// VelmoraMainData written once per test process to a temporary "velmora.wad";
// its path.
const std::string &VelmoraTestIwadPath();
// The arguments with that game data, no autoload folders, the save and
// screenshot folders in the same temporary place, and (as WithQuitDemo) a
// demo that ends the run at the first tic unless they name one.
std::vector<std::string> WithVelmoraGameData(std::vector<std::string> args);

// A picture built post by post, for shapes the pixel form cannot give (tall
// pictures whose top deltas count from the previous post, empty posts).
struct Post
{
    uint8_t top_delta;
    std::vector<uint8_t> pixels;
};
Bytes PictureFromPosts(int16_t width, int16_t height, const std::vector<std::vector<Post>> &columns,
                       int16_t left_offset = 0, int16_t top_offset = 0);

// A PNG file: IHDR, the extra chunks, PLTE (when a palette is given, as RGB
// triples), an optional tRNS, IDAT of `rows` (the raw scanline bytes, row by
// row, each given filter 0) and IEND. Nothing is checked, so broken headers
// can be made too.
struct PngChunk
{
    std::string type;
    Bytes data;
};
Bytes Png(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type, const Bytes &rows,
          const Bytes &palette = {}, const std::vector<PngChunk> &extra = {}, const Bytes &trns = {});
// The data of a "grAb" offset chunk: left and top as big-endian int32.
Bytes GrabChunk(int32_t left, int32_t top);

}  // namespace fixture

namespace fixture {

// ----------------------------------------------------------------------
// Levels of the first game
// ----------------------------------------------------------------------

struct LevelVertex
{
    int16_t x, y;
};
struct LevelLine
{
    uint16_t v1, v2, flags;
    int16_t special, tag;
    uint16_t front, back;  // 0xFFFF none
};
struct LevelSide
{
    int16_t x_offset, y_offset;
    std::string top, bottom, mid;
    uint16_t sector;
};
struct LevelSector
{
    int16_t floor, ceiling;
    std::string floor_flat, ceiling_flat;
    int16_t light, special, tag;
};
struct LevelThing
{
    int16_t x, y, angle, type, options;
};
struct LevelSeg
{
    uint32_t v1, v2;
    uint16_t line;
    int16_t side;
};
struct LevelSubsector
{
    uint32_t count, first;
};
// Children as the loader keeps them: bit 31 marks a subsector.
struct LevelNode
{
    int16_t x, y, dx, dy;
    int16_t box[2][4];  // right then left; top, bottom, left, right
    uint32_t children[2];
};

struct LevelData
{
    std::vector<LevelVertex> vertices;
    std::vector<LevelLine> lines;
    std::vector<LevelSide> sides;
    std::vector<LevelSector> sectors;
    std::vector<LevelThing> things;
    std::vector<LevelSeg> segs;
    std::vector<LevelSubsector> subsectors;
    std::vector<LevelNode> nodes;
    Bytes reject;    // empty: all zero, of the size the sectors need
    Bytes blockmap;  // empty: an empty lump, so the loader builds one
};

enum class NodeForm
{
    Plain,
    Deep,   // "xNd4"
    Xnod,
    Znod,
    None,   // an empty nodes lump
};

// The lumps of one level, each in its record layout.
Bytes ThingsLump(const LevelData &level);
Bytes LinesLump(const LevelData &level);
Bytes SidesLump(const LevelData &level);
Bytes VertexesLump(const LevelData &level);
Bytes SectorsLump(const LevelData &level);
Bytes SegsLump(const LevelData &level, NodeForm form);
Bytes SubsectorsLump(const LevelData &level, NodeForm form);
Bytes NodesLump(const LevelData &level, NodeForm form);
// The extended node content after its signature (new vertices none).
Bytes ExtendedNodeContent(const LevelData &level);
Bytes RejectLump(const LevelData &level);

// The map marker and its ten lumps.
void AddLevel(WadBuilder &wad, const std::string &marker, const LevelData &level, NodeForm form = NodeForm::Plain);
// The same level in the third game's format: 20-byte things (identifier,
// x, y, height, angle, type, options, special and arguments), 16-byte lines
// (the special's low byte and five argument bytes in place of special and
// tag), and a BEHAVIOR lump after the ten.
Bytes SarvoThingsLump(const LevelData &level);
Bytes SarvoLinesLump(const LevelData &level);
void AddSarvoFormatLevel(WadBuilder &wad, const std::string &marker, const LevelData &level,
                         NodeForm form = NodeForm::Plain);

// Two 128-unit square rooms side by side (sectors 0 and 1, x 0-128 and
// 128-256), joined by the two-sided line 2 at x = 128, which is also the one
// node's partition; subsector 0 is the left room. Player 1 starts at 64, 64.
LevelData TwoRooms();
// One 128-unit room, one subsector and no nodes.
LevelData OneRoom();

// The texture-definition lump for the named textures (each 64 x 128 of the
// one patch "WALLPAT"), and the patch-name lump. Texture 0 stands for "no
// texture" wherever the game tests it, so lists begin with a dummy.
Bytes NamedWallTextures(const std::vector<std::string> &names);
Bytes PatchNamesLump();
// The small font's 63 pictures "STCFN033".."STCFN095", 7 high; character c
// is SmallFontGlyphWidth(c) wide. MinimalMainData carries them.
constexpr int SmallFontGlyphWidth(int c) { return 3 + c % 5; }
void AddSmallFont(WadBuilder &b);

// The songs the level start looks for: D_E1M1..D_E3M9 and the second
// edition's map songs, each an empty MUS song.
void AddLevelMusicLumps(WadBuilder &b);
// What the renderer's start-up reads before a level loads: the palette and
// colour map, flats FLOOR1 and F_SKY1, an empty sprite section, and the
// textures WALL and SKY1 after a dummy, all of the one patch WALLPAT.
void AddLevelRendererLumps(WadBuilder &b);

// A level of real size: a grid of closed 128-unit rooms 160 units apart,
// four one-sided lines each, all in one subsector; player 1 at (64, 64).
LevelData GridOfRooms(int columns, int rows);

// The benchmarks' corridor: `rooms` rooms side by side (32 x 256 units each,
// varied floors, ceilings and light, every seventh room under the sky), with
// a balanced node tree; player 1 at its west end (16, 128), looking east.
// The corridor is at most 1,000 rooms long (its east end near the largest
// coordinate).
LevelData CorridorOfRooms(int rooms);

// The programs' level of real size for time demos: the corridor of 1,000
// rooms, looked down from its west end over about 1,200 segs and 80
// visplanes, with a decoration of editor number `decoration` in every
// twelfth room from room 6 (83 in all), by the north and the south wall in
// turn, out of the player's way.
LevelData RealSizeLevel(int16_t decoration);
// The first game's least main data (MinimalMainData, the second edition's
// shape) with MAP01 that level, its decoration the tall column (30) and that
// column's sprite COL1A0; the second game's (VelmoraMainData) with E1M1 that
// level, its decoration the barrel (44) and the sprite BARLA0.
WadBuilder RealSizeKarnData();
WadBuilder RealSizeVelmoraData();
// A demo of the level for each game: skill 2, player 1 alone, `tics` tics
// of walking east at a quarter of the running speed, turning to and fro by
// up to 28 degrees (a turn of 80 tics: 20 left, 40 right, 20 left).
Bytes RealSizeKarnDemo(int tics);
Bytes RealSizeVelmoraDemo(int tics);
// The turn of those demos' tic t, in the records' units of 1/256 of a circle.
uint8_t RealSizeTurn(int t);

// A level of awkward geometry in one subsector of over 150 segs (more than
// one run of 128, and not a whole number of runs of 4): lines of every
// slope (level, upright, steep, shallow, diagonal) scattered over a square
// of 1,240 units, one-sided and two-sided between sectors of other heights
// (each two-sided line with a seg on both sides), some with specials, and
// two short lines far off at opposite corners, from (-far, -far) and from
// (far, far - 1000) (at most 32,757); player 1 at (620, 620).
LevelData ScatteredLines(int16_t far);

}  // namespace fixture
