/*
 * Checks that a sector colour turns the global light table into tinted tables of its own, and that
 * a refresh builds them just for colours in use. The fixture swaps the light table, the sector
 * list and the colour mode for small test data and empties the colour registry around each test.
 * Three tests pass a local entry straight to the builder, so they free its two arrays themselves.
 * The last one goes through the registry, whose entries are left to the clearing call in TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "engine/play/level_data.h"
#include "engine/play/sector_colors.h"
#include "engine/render/light_tables.h"
#include "engine/render/sector_light_tables.h"

namespace {

// A two-row light table of chosen colours, a handful of sectors, and the
// registry; every global is put back afterwards.
class SectorLightTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        saved_table_ = light_table;
        saved_rows_ = light_rows;
        saved_truecolor_ = system_variables.vid_truecolor;
        saved_sectors_ = sectors;
        saved_count_ = numsectors;
        table_.assign(257 * 256, 0);
        // Three rows are filled though two are in use at first, because the refresh test later
        // raises the row count to 3. Red holds the index and blue the index XOR row, so index 44
        // of row 1 is 0xFF2CD32D.
        for (int r = 0; r < 3; ++r)
            for (int p = 0; p < 256; ++p)
                table_[size_t(r * 256 + p)] = 0xFF000000u | uint32_t(p) << 16 | uint32_t(255 - p) << 8 | uint32_t(p ^ r);
        light_table = table_.data();
        light_rows = 2;
        system_variables.vid_truecolor = 1;
        sector_store_.assign(4, Sector{});
        sectors = sector_store_.data();
        numsectors = 4;
        R_ClearSectorColors();
    }
    void TearDown() override
    {
        // The globals point into vectors owned by this object, so they must be put back before it
        // is destroyed.
        R_ClearSectorColors();
        light_table = saved_table_;
        light_rows = saved_rows_;
        system_variables.vid_truecolor = saved_truecolor_;
        sectors = saved_sectors_;
        numsectors = saved_count_;
    }

    std::vector<uint32_t> table_;
    std::vector<Sector> sector_store_;
    uint32_t *saved_table_ = nullptr;
    int32_t saved_rows_ = 0, saved_truecolor_ = 0, saved_count_ = 0;
    Sector *saved_sectors_ = nullptr;
};

struct TintCase
{
    // Written 0xRRGGBB without alpha, whereas the two table colours below carry 0xFF in the top
    // byte.
    int32_t color;
    uint32_t light;     // a light-table colour
    uint32_t expected;  // its tinted colour
};

TEST_F(SectorLightTest, TrueColourTints)
{
    const TintCase cases[] = {
        // Red alone keeps the red channel and drops green and blue.
        {0xFF0000, 0xFF8040C0u, 0xFF800000u},
        // 0x80 scales each channel by 128/255, rounded: (128 * c + 127) / 255.
        {0x808080, 0xFFFF8002u, 0xFF000000u | 128u << 16 | ((128u * 128 + 127) / 255) << 8 | ((128u * 2 + 127) / 255)},
        {0x00FF00, 0xFF123456u, 0xFF003400u},
        {0x000000, 0xFFFFFFFFu, 0xFF000000u},
    };
    for (const TintCase &c : cases)
    {
        table_[300] = c.light;  // row 1, index 44
        SectorColor entry{c.color, nullptr, nullptr, 0};
        R_BuildSectorColorTables(&entry);
        // An ASSERT here stops the test before the reads below could touch tables that were never
        // built.
        ASSERT_EQ(entry.row_count, 2);
        EXPECT_EQ(entry.tables[300], c.expected) << std::hex << c.color;
        // Rows are pointers into one block, 256 entries apart.
        EXPECT_EQ(entry.rows[1], entry.tables + 256);
        free(entry.tables);
        free(entry.rows);
    }
}

TEST_F(SectorLightTest, HalfGreyHalvesEveryChannel)
{
    SectorColor entry{0x808080, nullptr, nullptr, 0};
    R_BuildSectorColorTables(&entry);
    for (int i = 0; i < 512; ++i)
        for (int shift : {0, 8, 16})
        {
            const int plain = int(table_[size_t(i)] >> shift & 0xFF);
            const int tinted = int(entry.tables[i] >> shift & 0xFF);
            // Rounding may leave doubled values one off: 255 becomes 128, and 2 * 128 - 255 is 1.
            EXPECT_LE(std::abs(2 * tinted - plain), 1) << i;
        }
    free(entry.tables);
    free(entry.rows);
}

TEST_F(SectorLightTest, PaletteLookWritesPaletteColours)
{
    std::vector<uint8_t> rgb555(32768);
    // The table is indexed by 15 bits with red in the top five, so green and blue don't affect the
    // result.
    for (size_t i = 0; i < rgb555.size(); ++i)
        rgb555[i] = uint8_t(i >> 10 << 3);  // the red level picks the index
    std::vector<uint32_t> palette(256);
    for (size_t p = 0; p < 256; ++p)
        palette[p] = 0xFF000000u | uint32_t(p) << 8;
    // The fixture doesn't save these two pointers, so the test restores them itself before its
    // local vectors go away.
    uint8_t *const saved_555 = palette_tables.rgb555;
    uint32_t *const saved_palette = palette_colors;
    palette_tables.rgb555 = rgb555.data();
    palette_colors = palette.data();
    system_variables.vid_truecolor = 0;
    SectorColor entry{0xFF0000, nullptr, nullptr, 0};
    R_BuildSectorColorTables(&entry);
    for (int i = 0; i < 512; ++i)
    {
        const uint32_t red = table_[size_t(i)] >> 16 & 0xFF;
        // The red tint leaves the red channel as it was, and the lookup drops its low three bits:
        // red 207 gives level 25, index 200 and so 0xFF00C800.
        EXPECT_EQ(entry.tables[i], palette[(red >> 3) << 3]) << i;
    }
    free(entry.tables);
    free(entry.rows);
    palette_tables.rgb555 = saved_555;
    palette_colors = saved_palette;
}

TEST_F(SectorLightTest, RefreshBuildsOnlyUsedColours)
{
    const int32_t red = R_SectorColorIndex(0xFF0000);
    const int32_t blue = R_SectorColorIndex(0x0000FF);
    // Both colours are registered but just red is given to a sector, so blue must stay without
    // tables.
    sectors[2].color_index = int16_t(red);
    R_RefreshSectorColorTables();
    EXPECT_EQ(sector_colors[0].tables, nullptr);
    EXPECT_EQ(sector_colors[red].row_count, 2);
    EXPECT_NE(sector_colors[red].tables, nullptr);
    EXPECT_EQ(sector_colors[blue].tables, nullptr);
    // With a true-colour table of more rows the tables follow.
    light_rows = 3;
    // The light table pointer is unchanged here; the new row count alone must make the refresh
    // rebuild.
    R_RefreshSectorColorTables();
    EXPECT_EQ(sector_colors[red].row_count, 3);
    // Without a light table every entry loses its tables.
    light_table = nullptr;
    R_RefreshSectorColorTables();
    EXPECT_EQ(sector_colors[red].tables, nullptr);
    EXPECT_EQ(sector_colors[red].row_count, 0);
}

}  // namespace
