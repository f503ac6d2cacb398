// The second game's start-up tables: the terrain of each flat and the
// player colour translations.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "velmora/flow/startup_tables.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/play_services.h"

namespace {

TEST(VelmoraStartupTables, TerrainOfEachNamedFlatAndSolidElsewhere)
{
    fixture::WorldGuard guard;
    // Eight flats: the named liquids between solid ones, a liquid the table
    // does not name, and a lava flat whose name is also a lump past the
    // flats (the directory's last one wins, and is no flat: left solid).
    fixture::WadBuilder b(false);
    b.Add("F_START")
        .Add("FLOOR1", fixture::Flat(1))
        .Add("FLTWAWA1", fixture::Flat(2))
        .Add("FLTLAVA1", fixture::Flat(3))
        .Add("FLTSLUD1", fixture::Flat(4))
        .Add("FLTFLWW1", fixture::Flat(5))
        .Add("FLATHUH1", fixture::Flat(6))
        .Add("FLTWAWA2", fixture::Flat(7))
        .Add("F_SKY1", fixture::Flat(8))
        .Add("F_END")
        .Add("FLATHUH1", fixture::Flat(6));
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    fixture::AddVelmoraArchive(b);
    P_InitTerrainTypes();
    ASSERT_EQ(flat_terrain_count, last_flat - first_flat + 2);
    // The eight flats and one entry past them.
    ASSERT_EQ(flat_terrain_count, 9);
    const uint8_t expected[9] = {TERRAIN_SOLID, TERRAIN_WATER, TERRAIN_LAVA,  TERRAIN_SLUDGE, TERRAIN_WATER,
                                 TERRAIN_SOLID, TERRAIN_SOLID, TERRAIN_SOLID, TERRAIN_SOLID};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(flat_terrain_types[i], expected[i]) << "flat " << i;
    for (const char *name : {"FLTWAWA1", "FLTLAVA1", "FLTSLUD1", "FLTFLWW1", "FLATHUH1", "FLTWAWA2"})
        fixture::HideLumps(name);
}

TEST(VelmoraStartupTables, PlayerColoursMoveOnlyTheGreenRamp)
{
    fixture::EnsureZone();
    R_InitTranslationTables();
    ASSERT_NE(player_translations, nullptr);
    const int shifts[3] = {111, 80, 35};
    for (int table = 0; table < 3; ++table)
    {
        SCOPED_TRACE(table);
        EXPECT_EQ(player_translations[table * 256 + 224], 224);
        EXPECT_EQ(player_translations[table * 256 + 225], 225 - shifts[table]);
        EXPECT_EQ(player_translations[table * 256 + 240], 240 - shifts[table]);
        EXPECT_EQ(player_translations[table * 256 + 241], 241);
        EXPECT_EQ(player_translations[table * 256 + 0], 0);
        EXPECT_EQ(player_translations[table * 256 + 255], 255);
    }
    // Table 0 sends the ramp to 114..129, table 1 to 145..160, table 2 to
    // 190..205.
    EXPECT_EQ(player_translations[0 * 256 + 232], 121);
    EXPECT_EQ(player_translations[1 * 256 + 232], 152);
    EXPECT_EQ(player_translations[2 * 256 + 232], 197);
}

}  // namespace
