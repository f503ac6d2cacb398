// The third game's brightmaps: two tables of the palette indexes drawn full
// bright, given to the wall textures of its list by name; every other
// texture, and every flat, is lit throughout.
#include "engine/render/brightmap_lookups.h"

#include <strings.h>

struct IndexRange
{
    int16_t first, last;
};

struct BrightmapTables
{
    uint8_t table[3][256];  // 0: none
};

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
    int32_t table;
};

// Compared on the first 8 characters, in any case.
static const NamedBrightmap kTextureRules[] = {
    {"SPAWN03", 1}, {"SPAWN09", 1}, {"SPAWN10", 1}, {"SW_1_DN", 1}, {"SW_1_MD", 1}, {"SW_2_DN", 1},
    {"SW_2_MD", 1}, {"X_FAC01", 1}, {"X_FAC02", 1}, {"X_FAC03", 1}, {"X_FAC04", 1}, {"X_FAC05", 1},
    {"X_FAC06", 1}, {"X_FAC07", 1}, {"X_FAC08", 1}, {"X_FAC09", 1}, {"X_FAC10", 1}, {"X_FAC11", 1},
    {"X_FAC12", 1}, {"SPAWN12", 2}, {"SW51_ON", 2}, {"SW52_ON", 2},
};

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
