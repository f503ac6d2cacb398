// The second game's terrain table and player colour translations, built
// at start-up.
#include "velmora/flow/startup_tables.h"

#include <cstdint>
#include <cstring>

#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "velmora/play/play_services.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Builds two lookup tables from zone memory: a terrain type for each flat, indexed from
// first_flat, and three 256-byte colour maps laid end to end. The flat range must be known before
// P_InitTerrainTypes runs.
const uint8_t *flat_terrain_types = nullptr;
int32_t flat_terrain_count = 0;
uint8_t *player_translations = nullptr;

namespace {

struct TerrainRow
{
    const char *flat;
    uint8_t type;
};

const TerrainRow terrain_rows[] = {
    {"FLTWAWA1", TERRAIN_WATER}, {"FLTFLWW1", TERRAIN_WATER}, {"FLTLAVA1", TERRAIN_LAVA},
    {"FLATHUH1", TERRAIN_LAVA},  {"FLTSLUD1", TERRAIN_SLUDGE}, {"FLTFLWS1", TERRAIN_WATER},
    {"FLTLAVF1", TERRAIN_LAVA},  {"FLTLAVS1", TERRAIN_LAVA},
};

}  // namespace

void P_InitTerrainTypes()
{
    // One entry per flat and one more, so that the flat past the last reads
    // as solid too.
    const int32_t count = last_flat - first_flat + 2;
    auto *types = static_cast<uint8_t *>(Z_Malloc(count, PU_STATIC, nullptr));
    memset(types, TERRAIN_SOLID, size_t(count));
    for (const TerrainRow &row : terrain_rows)
    {
        const int32_t lump = W_CheckNumForName(row.flat);
        // A flat the data lacks, or a name found outside the flat range, is skipped.
        if (lump >= first_flat && lump - first_flat < count)
            types[lump - first_flat] = row.type;
    }
    flat_terrain_types = types;
    flat_terrain_count = count;
}

void R_InitTranslationTables()
{
    player_translations = static_cast<uint8_t *>(Z_Malloc(256 * 3, PU_STATIC, nullptr));
    // Only colours 225 to 240 move, each table shifting them down by its own amount: 225 becomes
    // 114, 145 or 190. Other colours map to themselves.
    static const int shifts[3] = {111, 80, 35};
    for (int table = 0; table < 3; ++table)
        for (int i = 0; i < 256; ++i)
            player_translations[table * 256 + i] = uint8_t(i >= 225 && i <= 240 ? i - shifts[table] : i);
}
