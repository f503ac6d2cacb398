// The third game's brightmaps: two tables of the palette indexes drawn full
// bright, given to the wall textures of its list by name; every other
// texture, and every flat, is lit throughout.
#include "engine/render/brightmap_lookups.h"

#include <strings.h>

// Answers which palette indexes of a texture, flat, sprite or weapon picture glow. Each answer
// points to 256 bytes, one per index, with 1 for bright and 0 for normally lit. The tables are
// expanded from short range lists at program start and not changed again, so the pointers stay
// valid, are never null and must not be freed. Textures are matched by name, sprites and weapons
// by state number; only the state lookups depend on vis_brightmaps.
struct IndexRange
{
    int16_t first, last;
};

struct BrightmapTables
{
    uint8_t table[3][256];  // 0: none
};

// Both ends of a range are included, so {146, 204} sets 59 entries. The tables start zeroed, and
// table 0 is left that way as the answer for no glow.
static BrightmapTables BuildTables()
{
    static const IndexRange kFirst[] = {{146, 204}, {207, 207}, {209, 209}, {211, 216}, {218, 227}, {229, 230}};
    static const IndexRange kSecond[] = {{104, 104}, {127, 142}, {144, 144}, {205, 205}};
    BrightmapTables t = {};
    for (const IndexRange &r : kFirst)
        for (int32_t i = r.first; i <= r.last; ++i)
            t.table[1][i] = 1;
    for (const IndexRange &r : kSecond)
        for (int32_t i = r.first; i <= r.last; ++i)
            t.table[2][i] = 1;
    return t;
}

static const BrightmapTables tables = BuildTables();

struct NamedBrightmap
{
    const char *name;
    // Picks the row of tables.table, so it must stay between 0 and 2.
    int32_t table;
};

// Compared on the first 8 characters, in any case.
static const NamedBrightmap kTextureRules[] = {
    {"SPAWN03", 1}, {"SPAWN09", 1}, {"SPAWN10", 1}, {"SW_1_DN", 1}, {"SW_1_MD", 1}, {"SW_2_DN", 1},
    {"SW_2_MD", 1}, {"X_FAC01", 1}, {"X_FAC02", 1}, {"X_FAC03", 1}, {"X_FAC04", 1}, {"X_FAC05", 1},
    {"X_FAC06", 1}, {"X_FAC07", 1}, {"X_FAC08", 1}, {"X_FAC09", 1}, {"X_FAC10", 1}, {"X_FAC11", 1},
    {"X_FAC12", 1}, {"SPAWN12", 2}, {"SW51_ON", 2}, {"SW52_ON", 2},
};

// The names in the list have seven characters, so the eighth one compared is the terminator:
// "sw_1_dn" matches, a longer name that merely begins that way does not. A full eight-character
// name needs no terminator of its own.
const uint8_t *R_TextureBrightmap(const char *name)
{
    for (const NamedBrightmap &rule : kTextureRules)
        if (strncasecmp(name, rule.name, 8) == 0)
            return tables.table[rule.table];
    return tables.table[0];
}

const uint8_t *R_FlatBrightmap(int32_t)
{
    return tables.table[0];
}

// ----------------------------------------------------------------------
// Thing sprites by state
// ----------------------------------------------------------------------

#include "config/system_variables.h"
#include "sarvo/render/brightmaps.h"

struct IndexList
{
    int32_t table;
    // kBrightI fills all ten places, end mark included, so a longer list needs a bigger array. The
    // mark cannot be dropped from a shorter list either: unused places are {0, 0}, which would
    // light index 0.
    IndexRange ranges[10];  // ended by an empty range {0, -1}
};

static const IndexList kSpriteTables[] = {
    {kBrightFull, {{0, 255}, {0, -1}}},
    {kBrightA, {{146, 185}, {203, 210}, {217, 221}, {224, 239}, {0, -1}}},
    {kBrightB, {{146, 204}, {207, 207}, {209, 209}, {211, 216}, {218, 227}, {229, 230}, {0, -1}}},
    {kBrightC, {{122, 143}, {204, 206}, {208, 208}, {210, 210}, {227, 227}, {230, 230}, {0, -1}}},
    {kBrightD, {{122, 145}, {204, 206}, {208, 208}, {210, 210}, {227, 228}, {230, 230}, {0, -1}}},
    {kBrightE, {{122, 143}, {203, 206}, {208, 208}, {210, 210}, {230, 230}, {0, -1}}},
    {kBrightF,
     {{126, 126}, {133, 143}, {148, 163}, {204, 206}, {208, 208}, {210, 210}, {217, 218}, {230, 230}, {0, -1}}},
    {kBrightG, {{98, 100}, {102, 104}, {106, 112}, {122, 145}, {0, -1}}},
    {kBrightH, {{83, 83}, {99, 102}, {105, 110}, {123, 145}, {0, -1}}},
    {kBrightI,
     {{1, 1}, {81, 84}, {87, 91}, {97, 97}, {99, 100}, {102, 104}, {106, 113}, {123, 145}, {186, 186}, {0, -1}}},
    {kBrightJ, {{107, 107}, {123, 123}, {128, 143}, {164, 164}, {0, -1}}},
    {kBrightK, {{186, 202}, {211, 216}, {0, -1}}},
    {kBrightL, {{146, 163}, {217, 223}, {0, -1}}},
};

struct SpriteTables
{
    uint8_t table[kSpriteBrightmapCount][256];
};

// Each list names its own slot, so the order of the lists is free. kBrightNone has no list and
// stays all zero.
static SpriteTables BuildSpriteTables()
{
    SpriteTables t = {};
    for (const IndexList &list : kSpriteTables)
        for (const IndexRange &r : list.ranges)
        {
            if (r.last < r.first)
                break;
            // The counter is wider than a byte because kBrightFull runs to 255, where an 8-bit
            // counter would wrap and never finish.
            for (int32_t i = r.first; i <= r.last; ++i)
                t.table[list.table][i] = 1;
        }
    return t;
}

static const SpriteTables sprite_tables = BuildSpriteTables();

// A number outside the tables gets the one without glow instead of reading past the array.
const uint8_t *R_SpriteBrightmapTable(int32_t which)
{
    return sprite_tables.table[which >= 0 && which < kSpriteBrightmapCount ? which : kBrightNone];
}

struct StateRange
{
    int16_t first, last;  // state numbers, inclusive
    int8_t table;
};

// The ranges do not overlap, so their order does not matter; if two ever did, ByState would take
// the earlier one.
static const StateRange kBrightmapsOn[] = {
    {184, 187, kBrightA},   {219, 222, kBrightA},   {419, 419, kBrightA},   {455, 457, kBrightA},
    {469, 472, kBrightA},   {520, 536, kBrightA},   {545, 560, kBrightA},   {598, 600, kBrightD},
    {723, 725, kBrightF},   {903, 907, kBrightF},   {764, 771, kBrightE},   {779, 779, kBrightFull},
    {780, 787, kBrightC},   {809, 815, kBrightG},   {817, 818, kBrightG},   {820, 820, kBrightG},
    {821, 829, kBrightI},   {830, 842, kBrightJ},   {921, 927, kBrightH},   {1940, 1945, kBrightB},
    {2468, 2478, kBrightB}, {2780, 2798, kBrightB},
};

// Without brightmaps the glowing things burn wholly bright.
static const StateRange kBrightmapsOff[] = {
    {455, 457, kBrightFull}, {520, 536, kBrightFull}, {545, 560, kBrightFull}, {723, 725, kBrightFull},
    {764, 771, kBrightFull}, {780, 787, kBrightFull}, {809, 815, kBrightFull}, {817, 817, kBrightFull},
    {820, 842, kBrightFull}, {903, 907, kBrightFull}, {921, 927, kBrightFull},
};

// N is deduced from the array, so lists of different lengths share one search. A state in no range
// gets the table without glow.
template <size_t N>
static const uint8_t *ByState(const StateRange (&rules)[N], int32_t state)
{
    for (const StateRange &rule : rules)
        if (state >= rule.first && state <= rule.last)
            return R_SpriteBrightmapTable(rule.table);
    return R_SpriteBrightmapTable(kBrightNone);
}

// The setting is read at each call, so a change shows at the next lookup. State 781 gives kBrightC
// with brightmaps on and kBrightFull with them off; state 184 gives kBrightA or no glow.
const uint8_t *R_SpriteBrightmapForState(int32_t state)
{
    return system_variables.vis_brightmaps ? ByState(kBrightmapsOn, state) : ByState(kBrightmapsOff, state);
}

// Weapon states have lists of their own: 1100 glows by kBrightB here but has no entry in the lists
// for things.
static const StateRange kWeaponBrightmapsOn[] = {
    {1025, 1045, kBrightB}, {1098, 1123, kBrightB}, {1221, 1237, kBrightB}, {1241, 1242, kBrightB},
    {1469, 1506, kBrightB}, {1509, 1512, kBrightB}, {1193, 1196, kBrightK}, {1199, 1199, kBrightK},
    {1373, 1409, kBrightL}, {1559, 1565, kBrightL},
};

// Just these two groups stay bright with the setting off; the other weapon states, such as 1025,
// lose their glow.
static const StateRange kWeaponBrightmapsOff[] = {
    {1098, 1123, kBrightFull},
    {1373, 1409, kBrightFull},
};

const uint8_t *R_WeaponBrightmapForState(int32_t state)
{
    return system_variables.vis_brightmaps ? ByState(kWeaponBrightmapsOn, state)
                                           : ByState(kWeaponBrightmapsOff, state);
}
