/*
 * Checks the colour tables the renderer draws with: the gamma curves, the light and palette
 * tables, the shadow factors and the text translations. Most tests write a small WAD with a
 * palette and a colour map, add it, set the global options, call the init function and then read
 * the global tables it filled. Archives pile up in one process, so each test that needs the
 * fixture data adds it again on top. A changed option or archive shows in the tables only after
 * the next init call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "karn/render/colour_settings_fixture.h"
#include "config/system_variables.h"
#include "engine/render/light_tables.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

using fixture::Bytes;

namespace {

// Adds an archive of the fixture PLAYPAL and COLORMAP (and the extra lumps)
// on top of whatever earlier tests added, so its lumps are the ones found.
void AddColourData(const std::vector<fixture::Lump> &extra = {}, const Bytes &colormap = fixture::Colormap())
{
    fixture::EnsureZone();
    // Kept for the whole run and never deleted, so the directory outlives every archive written
    // into it. The serial number gives each call its own file, so an archive added earlier is not
    // overwritten.
    static fixture::TempDir *dir = new fixture::TempDir();
    static int serial = 0;
    fixture::WadBuilder wad(false);
    wad.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", colormap);
    for (const fixture::Lump &l : extra)
        wad.Add(l.name, l.data);
    const std::string path = wad.WriteTo(dir->File("colours" + std::to_string(serial++) + ".wad"));
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

// Packs an opaque pixel with red in bits 16 to 23. The channels are not clamped, so each must
// already be 0 to 255.
uint32_t Colour(int r, int g, int b)
{
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The fixture palette entry i through gamma row 10 (i + 1 below 128).
uint32_t Gamma10(int i, uint32_t mask)
{
    const Bytes pal = fixture::Palette();
    // The lift stops at 128, so 127 and 128 both give 128 and 255 cannot overflow. The mask comes
    // after the lift: with 0xFC, 127 becomes 128, while masking first would give 125.
    auto g = [](int v) { return v < 128 ? v + 1 : v; };
    return Colour(g(pal[3 * i]) & mask, g(pal[3 * i + 1]) & mask, g(pal[3 * i + 2]) & mask);
}

// Starts each test from the default settings and afterwards puts back the globals these tests
// change. The tables themselves are not rebuilt on the way out, so a test must call
// R_InitColormaps before reading them.
class LightTables : public testing::Test
{
  protected:
    void SetUp() override { fixture::DefaultColourSettings(); }
    void TearDown() override
    {
        SystemVariables &v = system_variables;
        v.vid_truecolor = 0;
        v.vid_contrast = 1.0f;
        v.vid_gamma = 10;
        v.a11y_invul = 0;
        single_colormap = 1;
    }
};

}  // namespace

TEST(GammaTable, RowsFollowTheirCurves)
{
    EXPECT_EQ(gamma_table[10][0], 1);
    EXPECT_EQ(gamma_table[10][127], 128);
    EXPECT_EQ(gamma_table[10][128], 128);
    EXPECT_EQ(gamma_table[10][255], 255);
    struct Case { int row, i, want; };
    const Case cases[] = {
        {0, 64, 16},    // 255 (64/255)^2 = 16.06
        {0, 0, 0},
        {9, 255, 255},
        {11, 0, 1},     // black lifted
        {25, 0, 19},
        {40, 0, 50},
        {20, 128, 181},  // 255 (128/255)^(1/2) = 180.7 at row 20's exponent 2.0
        {40, 1, 64},     // 255 (1/255)^(1/4) = 63.8
    };
    for (const Case &c : cases)
        EXPECT_EQ(gamma_table[c.row][c.i], c.want) << c.row << " " << c.i;
    // Row 10 is left out because it follows the add-one rule checked above, not a power curve.
    // Index 0 is left out because the formula gives 0 there, while row 11 and the later rows
    // sampled above lift black.
    for (int row = 0; row < 41; ++row)
        for (int i = 1; i < 256 && row != 10; ++i)
        {
            // Rows 0 to 9 use gammas 0.50 to 0.95, and rows 11 to 40 use 1.1 to 4.0. Row 20 gives
            // 1.1 + 0.1 * 9 = 2.0.
            const double g = row < 10 ? 0.5 + 0.05 * row : 1.1 + 0.1 * (row - 11);
            ASSERT_EQ(gamma_table[row][i], int(std::lround(255 * std::pow(i / 255.0, 1 / g)))) << row << " " << i;
        }
}

TEST_F(LightTables, PaletteLookRowsAreTheColourMapColoursMasked)
{
    AddColourData();
    R_InitColormaps();
    EXPECT_EQ(light_rows, 32);
    for (int r : {0, 5, 31})
        for (int p : {0, 1, 100, 200, 255})
        {
            // The palette index the fixture map is expected to hold, rounded down: row 5, entry
            // 200 gives 200 * 26 / 31 = 167. Row 0 keeps p and row 31 sends every entry to 0.
            const int q = p * (31 - r) / 31;
            EXPECT_EQ(light_table[r * 256 + p], Gamma10(q, 0xFC)) << r << " " << p;
        }
    // The full-bright palette is not masked; every lit colour maps back.
    for (int p : {0, 3, 130, 255})
    {
        EXPECT_EQ(palette_colors[p], Gamma10(p, 0xFF));
        EXPECT_EQ(R_ColorIndex(palette_colors[p]), p);
    }
    // A masked colour must also lead back to the index it was built from, here the colour map's
    // own entry for row 7, index 90.
    EXPECT_EQ(R_ColorIndex(light_table[7 * 256 + 90]), colormap_copy[7 * 256 + 90]);
    EXPECT_EQ(color_index_mask + 1, 32768u);
}

// A level's set-up builds the tables again only when what they come from
// changed; another archive's colour map under the same name is a change,
// and a palette shown for a while is replaced by the game's own.
TEST_F(LightTables, TablesFollowTheColourMapsBytesAndThePaletteComesBack)
{
    AddColourData();
    R_InitColormaps();
    EXPECT_EQ(light_table[5 * 256 + 200], Gamma10(200 * 26 / 31, 0xFC));
    Bytes dark = fixture::Colormap();
    // Only row 5 is blacked out, so row 4 below still expects 200 * 27 / 31 = 174.
    for (int p = 0; p < 256; ++p)
        dark[5 * 256 + p] = 0;
    AddColourData({}, dark);
    R_InitColormaps();
    EXPECT_EQ(light_table[5 * 256 + 200], Gamma10(0, 0xFC));
    EXPECT_EQ(light_table[4 * 256 + 200], Gamma10(200 * 27 / 31, 0xFC));
    // With nothing changed, another call must leave the darkened row in place.
    R_InitColormaps();
    EXPECT_EQ(light_table[5 * 256 + 200], Gamma10(0, 0xFC));

    Bytes grey(768, 77);
    R_SetPaletteColours(grey.data());
    EXPECT_EQ(palette_colors[200], Colour(78, 78, 78));  // 77 lifted by gamma row 10
    R_InitColormaps();
    EXPECT_EQ(palette_colors[200], Gamma10(200, 0xFF));
    // A setting read by the build is a change too.
    system_variables.vid_gamma = 0;
    R_InitColormaps();
    EXPECT_NE(palette_colors[64], Gamma10(64, 0xFF));
    system_variables.vid_gamma = 10;
    R_InitColormaps();
    EXPECT_EQ(palette_colors[64], Gamma10(64, 0xFF));
}

TEST_F(LightTables, TrueColourEndsEqualTheColourMapEnds)
{
    AddColourData();
    for (int mode : {1, 2})
    {
        system_variables.vid_truecolor = mode;
        R_InitColormaps();
        EXPECT_EQ(light_rows, 256);
        for (int p : {0, 50, 128, 255})
        {
            EXPECT_EQ(light_table[p], Gamma10(p, 0xFF)) << mode << " " << p;
            EXPECT_EQ(light_table[255 * 256 + p], Gamma10(0, 0xFF)) << mode << " " << p;  // row 31 maps all to 0
        }
    }
    // Mode 2 fades straight: row 128 is the rounded-down mean of the ends.
    const uint32_t mid = light_table[128 * 256 + 200];
    const uint32_t a = Gamma10(200, 0xFF), b = Gamma10(0, 0xFF);
    const double w = 128 / 255.0;
    // Compares the red channel only. The weight is 128/255, slightly over a half, and the cast
    // drops the fraction: ends of 200 and 0 would give 99.6, so 99.
    EXPECT_EQ((mid >> 16) & 0xFF, uint32_t(((a >> 16) & 0xFF) * (1 - w) + ((b >> 16) & 0xFF) * w));
}

TEST_F(LightTables, InvulnerabilityRowByColourMapCount)
{
    const Bytes pal = fixture::Palette();
    AddColourData();
    for (int single : {1, 0})
    {
        single_colormap = single;
        R_InitColormaps();
        for (int p : {0, 10, 200})
        {
            int v;
            uint32_t want;
            if (single)
            {
                // The brightness is cut to a whole number before it is subtracted: 100.6 gives 255
                // - 100 = 155, not 154. Gamma and then the mask follow, as in Gamma10.
                v = 255 - int(0.299 * pal[3 * p] + 0.587 * pal[3 * p + 1] + 0.114 * pal[3 * p + 2]);
                v = v < 128 ? v + 1 : v;
                want = Colour(v & 0xFC, v & 0xFC, v & 0xFC);
            }
            else
                want = Gamma10(255 - p, 0xFC);  // the fixture's row 32
            // Row 32 sits just past the 32 light rows of the palette look.
            EXPECT_EQ(light_table[32 * 256 + p], want) << single << " " << p;
        }
    }
    // single_colormap is still 0 from the loop, so this shows the option overriding the colour
    // map's own row 32. The result is a plain, uninverted average of entry 10's channels, which
    // are bytes 30 to 32.
    system_variables.a11y_invul = 1;
    R_InitColormaps();
    const int grey = (pal[30] + pal[31] + pal[32]) / 3;
    const int g = grey < 128 ? grey + 1 : grey;
    EXPECT_EQ(light_table[32 * 256 + 10], Colour(g & 0xFC, g & 0xFC, g & 0xFC));
}

TEST_F(LightTables, DarknessFactorsFromContrast)
{
    AddColourData();
    struct Case { float contrast; int shadow, fuzz; };
    // Doubling the contrast halves both values, rounding down (211 to 105), but halving it does
    // not double them. A negative contrast gives 0.
    const Case cases[] = {{1.0f, 128, 211}, {2.0f, 64, 105}, {0.5f, 239, 251}, {-1.0f, 0, 0}};
    for (const Case &c : cases)
    {
        system_variables.vid_contrast = c.contrast;
        R_InitColormaps();
        EXPECT_EQ(shadow_darkness, c.shadow) << c.contrast;
        // ShadowFactor must carry the same value as shadow_darkness after every build.
        EXPECT_EQ(ShadowFactor, c.shadow) << c.contrast;
        EXPECT_EQ(fuzz_darkness, c.fuzz) << c.contrast;
    }
}

TEST(TextTranslations, BuiltInTablesCodesAndReplacements)
{
    AddColourData();
    R_InitTextTranslations();
    for (int j = 0; j < 38; ++j)
    {
        ASSERT_NE(text_translations[j], nullptr);
        // Codes run on through ASCII from '0', so they pass the digits: index 10 is ':' and index
        // 37 is 'U'.
        EXPECT_EQ(text_color_codes[j], std::string("~") + char(48 + j));
    }
    EXPECT_EQ(std::string(text_color_codes[10]), "~:");
    EXPECT_EQ(std::string(text_color_codes[37]), "~U");
    struct Case { int index, blue, green; };
    // Samples the edges of the remapped ranges. Indices 0 and 192 stay as they are, and neighbours
    // such as 188 and 189 share one target.
    const Case cases[] = {{0, 0, 0}, {44, 207, 127}, {67, 207, 127}, {176, 200, 114}, {188, 206, 126},
                          {189, 206, 126}, {190, 207, 127}, {191, 207, 127}, {192, 192, 192}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(text_translations[38][c.index], c.blue) << c.index;
        EXPECT_EQ(text_translations[39][c.index], c.green) << c.index;
    }
    // A full CRGREEN replaces the green table; a short CRBLUE2 is refused.
    Bytes green(256, 9), blue(100, 3);
    AddColourData({{"CRGREEN", green}, {"CRBLUE2", blue}});
    testing::internal::CaptureStderr();
    R_InitTextTranslations();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("CRBLUE2 is shorter"), std::string::npos);
    EXPECT_EQ(text_translations[39][5], 9);
    // Index 44 still gives the built-in 207, not the 3 of the refused lump.
    EXPECT_EQ(text_translations[38][44], 207);
}

TEST(LightTablesDeathTest, ShortPaletteOrColourMapStops)
{
    // One palette takes 768 bytes, so 700 is too few. Each case builds its own archive because
    // AddColourData always writes a full PLAYPAL.
    struct Case { const char *name; Bytes playpal, colormap; const char *message; };
    const Case cases[] = {
        {"short PLAYPAL", Bytes(700, 1), fixture::Colormap(), "R_InitColormaps: PLAYPAL is shorter than one palette"},
        {"32-row COLORMAP", fixture::PlayPal(1), fixture::Colormap(32), "R_InitColormaps: COLORMAP is shorter than 33 rows"},
    };
    for (const Case &c : cases)
    {
        fixture::UseFreshProcesses();
        // The init call must end the process itself with code 255 and the message. If it returns,
        // the _exit(0) after it makes the check fail.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                fixture::EnsureZone();
                fixture::TempDir dir;
                const std::string path =
                    fixture::WadBuilder(false).Add("PLAYPAL", c.playpal).Add("COLORMAP", c.colormap).WriteTo(dir.File("b.wad"));
                W_AddArchive(path.c_str());
                W_BuildHashTable();
                R_InitColormaps();
                _exit(0);
            },
            testing::ExitedWithCode(255), c.message)
            << c.name;
    }
}
