// Fixtures of the third game: levels in its format (things with thing IDs,
// heights, specials and arguments; lines with a special and five arguments;
// compiled scripts), an assembler of compiled level scripts, its script
// texts and the least main data its program starts with.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace fixture {

struct SarvoThing
{
    int16_t tid, x, y, height, angle, type;
    uint16_t options;
    uint8_t special;
    std::array<uint8_t, 5> args;
};
struct SarvoLine
{
    uint16_t v1, v2, flags;
    uint8_t special;
    std::array<uint8_t, 5> args;
    uint16_t front, back;  // 0xFFFF none
};

// A level of the third game: the geometry of a LevelData (its vertices,
// sides, sectors and nodes), its own things and lines, and the compiled
// scripts of its BEHAVIOR lump.
struct SarvoLevel
{
    LevelData geometry;
    std::vector<SarvoThing> things;
    std::vector<SarvoLine> lines;
    Bytes behavior;
};

// The 20-byte thing records and the 16-byte line records.
Bytes SarvoThingRecords(const std::vector<SarvoThing> &things);
Bytes SarvoLineRecords(const std::vector<SarvoLine> &lines);
// The marker and its eleven lumps, BEHAVIOR last.
void AddSarvoLevel(WadBuilder &wad, const std::string &marker, const SarvoLevel &level,
                   NodeForm form = NodeForm::Plain);
// TwoRooms() in the third game's format: the same lines with no specials,
// player 1's start (options 0x7E7: every skill, class and mode) and no
// scripts (a BEHAVIOR lump with an empty directory).
SarvoLevel SarvoTwoRooms();
// Any geometry in the third game's format: its lines with no specials, no
// things and no scripts.
SarvoLevel SarvoLevelOf(const LevelData &geometry);
// Polyobject `number`: a 32-unit square outline drawn round (cx, cy) far
// east of the rooms, in a subsector of its own; its third line is the start
// line of the number with the mirror; its spot at (sx, sy), its anchor at
// the centre.
void AddSarvoPoly(SarvoLevel &level, int16_t cx, int16_t cy, int16_t sx, int16_t sy, uint8_t number,
                  uint8_t mirror);
// Three rooms in a row (RowOfRooms, 128 wide) with things and specials:
// room 0 floored with the animated flat FLOWA, room 1 a phased light
// (special 1), room 2 under the sky (F_SKY). Things: player 1's start at
// (64, 64) facing 90 degrees, player 2's at (32, 32), a deathmatch start at
// (96, 96), the creature of editor number 10030 (thing ID 5) at (192, 64)
// facing 100 degrees, and sound sequence 3 (thing 1403) at (320, 64). Line
// 2 (room 0's bottom wall) scrolls its texture to the left by one unit a tic
// (special 100, argument 64); line 3 is tagged line 7 (special 121).
SarvoLevel SarvoSpecialHall();
// The surface animations of SarvoMainData: FLOWA shows itself for 3 tics,
// then FLOWB for 2.
constexpr const char *kSarvoAnimDefs = "; the fixture's one animation\nflat FLOWA\n  pic 1 tics 3\n  pic 2 tics 2\n";

// Compiled level scripts from text, one statement a line, ";" comments:
//   script N [open] [args K]   starts script N (stored as 1000 + N when open)
//   NAME:                      a label: the byte offset of the next word
//   MNEMONIC OPERAND...        an opcode by its command name without "ACS_Op",
//                              any case (pushnumber, delaydirect, goto, ...),
//                              then each operand as one 32-bit word: a number,
//                              @NAME for a label, or "text" for the index of
//                              that string in the string table
//   word VALUE...              raw words (for broken code)
// The lump: 4 bytes "ACS\0", the directory's offset, every script's code in
// order, the strings with their zeros, then the directory (count; number,
// code offset and argument count per script; the string count and offsets).
// Throws std::invalid_argument on a statement it cannot read.
Bytes AssembleScripts(const std::string &text);
// The opcode of a command name, or -1.
int ScriptOpcode(const std::string &name);
// A BEHAVIOR lump with no scripts and no strings.
Bytes EmptyBehavior();

// The MAPINFO text of SarvoMainData: map 1 "FIRST HALL" (warp 1, next 5,
// cluster 1, sky SKY2 scrolling 1) and map 5 "FAR GALLERY" (warp 3, next 1,
// cluster 2, lightning, second sky SKY2, double sky).
std::string SarvoMapInfoText();
constexpr const char *kSarvoMap1Name = "FIRST HALL";
constexpr const char *kSarvoMap5Name = "FAR GALLERY";

// The names of the game's sprite list (the program's sprite table), each of
// which the main data carries one picture of.
// Kept equal to the program's table: a sprite without a picture is named at
// start-up and its things go undrawn, which would change what the program
// tests see.
inline constexpr const char *kSarvoSpriteNames[] = {
    "TNT1", "PLAY", "CLER", "MAGE", "PIGY", "ETTN", "CENT", "DEMN", "DEM2", "WRTH", "SSPT", "BISH", "ICEY",
    "FDMN", "FPCH", "FAXE", "FHMR", "FSRD", "CMCE", "CSSF", "CFLM", "CHLY", "MWND", "CONE", "MLNG", "MSTF",
    "WPIG", "FHFX", "FSFX", "CFFX", "CFCF", "SPIR", "SHRD", "MLFX", "MLF2", "MSP2", "BLOD",
    "BSKL", "ICEC", "ETTB", "CTDP",
    "MAN1", "MAN2", "MAN3", "PTN1", "ARM1", "ARM2", "ARM3", "ARM4", "WFAX", "WFHM", "WCSS", "WCFM", "WMCS",
    "WMLG", "WFR1", "WFR2", "WFR3", "WCH1", "WCH2", "WCH3", "WMS1", "WMS2", "WMS3", "INVU", "PTN2", "SPHL",
    "HRAD", "SUMN", "TRCH", "PORK", "SOAR", "BLST", "PSBG", "TELO", "SPED", "BMAN", "BRAC", "ATLP", "ASKU",
    "ABGM", "AGMR", "AGMG", "AGG2", "AGMB", "AGB2", "ABK1", "ABK2", "ASK2", "AFWP", "ACWP", "AMWP", "AGER",
    "AGR2", "AGR3", "AGR4", "KEY1", "KEY2", "KEY3", "KEY4", "KEY5", "KEY6", "KEY7", "KEY8", "KEY9", "KEYA",
    "KEYB", "ACLO",
    "SSDV",
    "SSXD",
    "SSFX",
    "BPFX",
    "ICPR",
    "ICWS",
    "FDMB",
    "TSPK", "DIRT", "ABAT", "SHB1", "SHB2", "XMAS",
    "POT1", "POT2", "POT3", "PBIT", "SUIT", "BBLL",
    "FOGS", "FOGM", "FOGL",
    "CPS5", "CPS6", "CPB1", "CPB2", "CPB3", "CPB4", "BDRP", "LEF1", "LEF2", "LEF3", "TLGL", "SHRM", "THRW", "TRNG",
    "FFSM", "FFLG", "STWN", "GMPD", "TWTR", "WLTR", "FBUL", "CDRN",
    "DRAG",
    "DRFX",
    "MNTR",
    "FX12",
    "FX13",
    "MNSM",
    "SORC",
    "SBMP",
    "SBMB",
    "SBMG",
    "SBS1",
    "SBS2",
    "SBS3",
    "SBS4",
    "SBFX",
    "KORX",
    "TELE",
};
// The player colour translations TRANTBL0 .. TRANTBLK, one for each class and
// colour but the first player's (3 classes x 7 colours): table k moves the
// player colour range 146 .. 161 up by k + 1 and keeps every other index.
constexpr int kSarvoPlayerTranslations = 21;
constexpr int SarvoPlayerTranslation(int k, int i)
{
    return i >= 146 && i <= 161 ? i + k + 1 : i;
}
void AddSarvoPlayerTranslations(WadBuilder &b);

// The status bar's pictures, each a solid block of its own colour index:
// the fixed ones of the table below, the digits IN0..IN9 (8 x 10, index
// kSarvoBarDigitColour + digit), the red digits inred0..9, NEGNUM, the
// power icons SPFLY0, SPMINO0, SPBOOT0, SPSHLD0 (16 frames each), the
// class pictures of each class c (0 Fighter, 1 Cleric, 2 Mage: wpslot, wpfull,
// the pieces, the life gems of every player colour and chain0..2: index
// kSarvoClassColour + c), the artifact icons, keyslot1..11, armslot1..4 and
// USEARTIA..USEARTIE, and the full-screen layouts' PTN1A0 and ARM1A0,
// ARM2A0, ARM4A0 (index kSarvoClassColour + 16 + c), with offsets of 20
// that the layouts ignore.
struct SarvoBarPicture
{
    const char *name;
    int width, height;
    uint8_t colour;
    int16_t y_offset = 0;
};
const std::vector<SarvoBarPicture> &SarvoBarPictures();
constexpr uint8_t kSarvoBarDigitColour = 120;
constexpr uint8_t kSarvoRedDigitColour = 130;
constexpr uint8_t kSarvoClassColour = 140;
void AddSarvoStatusBarPictures(WadBuilder &b);

// The least main data the third game's program starts with: PLAYPAL,
// COLORMAP and FOGMAP, the cluster text CLUS1MSG, the menu fonts of the
// second game's fixture with FONTAY_S..FONTAY_E, the cursor FBULA0, the
// pause picture PAUSED (40 x 10, index 162, centred by its offset), the
// automap's SMALLIN0..9 and AUTOPAGE, the status bar's pictures, SNDCURVE, the scripts MAPINFO,
// SNDINFO, SNDSEQ and ANIMDEFS (kSarvoAnimDefs), a flat section (FLOOR1,
// F_SKY, X_005, FLOWA, FLOWB: numbers 0-4, then the flats given, then the
// settings pages' backdrop F_032 of the one colour kSarvoSettingsFlatColour), a sprite section with the game's
// marker ETTNA1 and a picture of every sprite name, the player
// translations, the textures AADUMMY, WALL, SKY1, SKY2 (numbers 0-3), the
// levels MAP01 (SarvoSpecialHall) and MAP05 (SarvoSpecialHall, the lightning
// map of the map information), the title song SARVO, the intermission's
// song HUB and the finale's HALL, ORB and CHESS, the intermission picture INTERPIC (one colour, 60), the title
// pages TITLE (61) and CREDIT (62) with ADVISOR (63, 32 x 32), the finale's
// FINALE1-3 (64-66), chessall (67), chessc (68) and chessm (69), the texts
// WIN1MSG "The first of the ends.\n", WIN2MSG "The second.\n" and WIN3MSG
// "And the last.\n", and the demo QUITDEMO, which ends at its first tic.
WadBuilder SarvoMainData();
// The menus' pictures SarvoMainData ends with, each one solid colour: the
// main page's title "M_VLMR", the cursor's two blink pictures "M_SLCTR1" and
// "M_SLCTR2", the file slot frame "M_FSLOT", each class's box "M_FBOX",
// "M_CBOX", "M_MBOX" (kSarvoClassBoxColour + class), its four walking
// frames "M_FWALK1".."M_MWALK4", and the slider pieces "M_SLDLT", "M_SLDMD1",
// "M_SLDMD2", "M_SLDRT" (kVelmoraSliderColour) and "M_SLDKB"
// (kVelmoraSliderKnobColour) as the second game's fixture has them.
constexpr int kSarvoMenuTitleWidth = 144;
constexpr int kSarvoMenuTitleHeight = 20;
constexpr uint8_t kSarvoMenuTitleColour = 210;
constexpr int kSarvoCursorSize = 16;
constexpr uint8_t kSarvoCursorColour1 = 211;
constexpr uint8_t kSarvoCursorColour2 = 212;
constexpr int kSarvoSlotFrameWidth = 200;
constexpr int kSarvoSlotFrameHeight = 18;
constexpr uint8_t kSarvoSlotFrameColour = 213;
constexpr int kSarvoClassBoxWidth = 20;
constexpr int kSarvoClassBoxHeight = 10;
constexpr uint8_t kSarvoClassBoxColour = 220;
constexpr uint8_t kSarvoClassWalkColour = 214;
constexpr uint8_t kSarvoSettingsFlatColour = 231;
void AddSarvoMenuPictures(WadBuilder &b);
// The same with MAP01 the level given and the flats given added at the end
// of the flat section.
// Sprite pictures named in `sprites` (e.g. "ETTNA0") replace the plain
// square the data has of that name; those of frames past D are added.
WadBuilder SarvoMainDataWith(const SarvoLevel &map01, const std::vector<Lump> &flats = {},
                             const std::vector<Lump> &sprites = {});
// SarvoMainData with MAP01 the real-size level of the other games'
// benchmarks (RealSizeLevel) in this game's format, its decorations the
// crystal vial (81) by the walls, player 1's start where theirs is; and a
// demo of it as theirs (RealSizeVelmoraDemo), as the Fighter.
WadBuilder RealSizeSarvoData();
Bytes RealSizeSarvoDemo(int tics);
// SarvoMainData written once per test process to a temporary "sarvo.wad".
const std::string &SarvoTestIwadPath();
// The arguments with that game data, no autoload folders, the save and
// screenshot folders in the same temporary place, and a demo that ends the
// run at the first tic unless they name one.
std::vector<std::string> WithSarvoGameData(std::vector<std::string> args);

}  // namespace fixture
