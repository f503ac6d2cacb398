// The second game's fixed brightmaps and the rules choosing them: by texture
// name, by flat number and by a thing's state. The tables are built once from
// their index ranges; choosing one costs comparisons and no allocation.
#include "velmora/render/brightmaps.h"

#include <strings.h>

#include "config/system_variables.h"
#include "engine/play/map_record_services.h"

// ----------------------------------------------------------------------
// The fixed tables, each a list of inclusive index ranges
// ----------------------------------------------------------------------

struct IndexRange
{
    // Both ends belong to the range, so a single palette index is written twice, as in {148, 148}.
    int16_t first, last;
};

struct BrightmapRanges
{
    int32_t count;
    IndexRange ranges[12];
};

// A row's position is its table number, and the rules below choose tables by that number, so a row
// added in the middle would shift their choices. Row 0 marks nothing and is the fallback of each
// look-up. Rows 2 and 3 differ only in index 116, which row 3 leaves out by splitting 111 .. 168
// in two.
static const BrightmapRanges kRanges[kFixedBrightmaps] = {
    {0, {}},
    {3, {{52, 64}, {145, 208}, {241, 254}}},
    {2, {{111, 168}, {241, 247}}},
    {3, {{111, 115}, {117, 168}, {241, 247}}},
    {1, {{169, 208}}},
    {2, {{142, 144}, {211, 224}}},
    {3, {{148, 148}, {150, 150}, {159, 159}}},
    {3, {{35, 35}, {145, 167}, {255, 255}}},
    {10, {{113, 115}, {121, 121}, {123, 123}, {125, 128}, {137, 142}, {145, 159}, {241, 241}, {243, 247}}},
    {1, {{0, 255}}},
    {7, {{146, 146}, {148, 155}, {157, 157}, {241, 241}, {243, 245}, {247, 247}}},
    {1, {{145, 224}}},
};

struct FixedTables
{
    uint8_t table[kFixedBrightmaps][256];
};

static FixedTables BuildFixedTables()
{
    FixedTables t = {};
    // The index counter is wider than a byte because a range may end at 255: a uint8_t would wrap
    // to 0 and the loop would not end.
    for (int32_t n = 0; n < kFixedBrightmaps; ++n)
        for (int32_t k = 0; k < kRanges[n].count; ++k)
            for (int32_t i = kRanges[n].ranges[k].first; i <= kRanges[n].ranges[k].last; ++i)
                t.table[n][i] = 1;
    return t;
}

// Filled during static initialisation, so initialisers of globals in other source files must not
// count on it.
static const FixedTables fixed_tables = BuildFixedTables();

// The pointer is to static storage: it stays valid for the whole run and callers must not free it.
// A number outside 0 .. 11 gets table 0 rather than a read past the array.
const uint8_t *R_FixedBrightmap(int32_t number)
{
    return fixed_tables.table[number >= 0 && number < kFixedBrightmaps ? number : 0];
}

// ----------------------------------------------------------------------
// Textures and flats
// ----------------------------------------------------------------------

struct NamedBrightmap
{
    const char *name;
    int32_t brightmap;
};

// Compared in this order on the first 8 characters, in any case.
static const NamedBrightmap kTextureRules[] = {
    {"DOOREXIT", 1}, {"GRSKULL3", 1}, {"SW1ON", 1},    {"SW1OFF", 1},   {"SW2ON", 1},
    {"SW2OFF", 1},   {"CANDLES1", 3}, {"CANDLES2", 3}, {"CANDLES3", 3}, {"DOOREXI3", 1},
    {"DOOREXI4", 1}, {"METLSIG1", 1}, {"METLSIG2", 1},
};

// The name must not be null, but an 8-character name needs no terminator. Shorter rule names must
// match to their end, so "sw1on" matches SW1ON while "SW1ONX" does not.
const uint8_t *R_TextureBrightmap(const char *name)
{
    for (const NamedBrightmap &rule : kTextureRules)
        if (strncasecmp(name, rule.name, 8) == 0)
            return R_FixedBrightmap(rule.brightmap);
    return R_FixedBrightmap(0);
}

// All entries are 0 until R_FindBrightFlats has run, so before that flat number 0 would pass for a
// glowing one.
int32_t bright_flats[5] = {};

void R_FindBrightFlats()
{
    static const char *const kNames[5] = {"FLOOR21", "FLOOR22", "FLOOR23", "FLOOR24", "FLOOR26"};
    for (int32_t i = 0; i < 5; ++i)
        bright_flats[i] = R_FlatNumForName(kNames[i]);
}

// R_PrepareFlatPlane passes the number after flat translation (a warped flat keeps its own), so
// the glow follows the flat being drawn.
const uint8_t *R_FlatBrightmap(int32_t flat)
{
    if (system_variables.vis_brightmaps != 0)
        for (int32_t bright : bright_flats)
            if (flat == bright)
                return R_FixedBrightmap(1);
    return R_FixedBrightmap(0);
}

// ----------------------------------------------------------------------
// Thing sprites by state
// ----------------------------------------------------------------------

struct StateRule
{
    int16_t first, last;  // state numbers, inclusive
    int8_t brightmap;
    int8_t full_only;     // only with vis_brightmaps 2
};

// The first rule that applies wins. A full_only rule is passed over in other modes: state 1188
// gets table 11 in mode 2 but table 0 in mode 1.
static const StateRule kStateRules[] = {
    {6, 6, 11, 0},       {59, 62, 11, 0},     {64, 67, 11, 0},     {93, 96, 11, 0},     {473, 473, 11, 0},
    {518, 518, 11, 0},   {78, 80, 2, 0},      {151, 153, 2, 0},    {162, 169, 2, 0},    {185, 193, 2, 0},
    {862, 867, 2, 0},    {154, 156, 3, 0},    {194, 210, 9, 0},    {729, 734, 9, 0},    {377, 377, 6, 0},
    {803, 806, 10, 0},   {809, 814, 8, 0},    {879, 896, 4, 0},    {1012, 1018, 4, 0},  {1044, 1061, 4, 0},
    {1088, 1093, 4, 0},  {1187, 1189, 11, 1}, {1194, 1199, 2, 1},
};

// R_ProjectSprite passes 0 for a thing without a state; no rule covers state 0, so it gets table
// 0.
const uint8_t *R_SpriteBrightmapForState(int32_t state)
{
    const int32_t mode = system_variables.vis_brightmaps;
    if (mode == 0)
    {
        // Without brightmaps the torches burn wholly bright.
        const bool torch = (state >= 78 && state <= 80) || (state >= 162 && state <= 169);
        return R_FixedBrightmap(torch ? 9 : 0);
    }
    for (const StateRule &rule : kStateRules)
        if (state >= rule.first && state <= rule.last && (!rule.full_only || mode == 2))
            return R_FixedBrightmap(rule.brightmap);
    return R_FixedBrightmap(0);
}
