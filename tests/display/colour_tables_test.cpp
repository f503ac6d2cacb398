/*
 * Checks the tables that I_InitColorTables derives from palette_colors, and the tint that
 * I_ApplyPalette and I_PaneColor choose for a palette number and the colour settings. Tests that
 * need special colours point palette_colors at their own array and rebuild the tables before
 * looking at them. All of this is global state, so the fixture puts the palette back and rebuilds
 * once more after each test. Only the last test opens a window, because the panes there are real
 * textures.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "display/display_fixture.h"
#include "display/drawing_fixture.h"

namespace {

class ColourTables : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::SetArgs({"prog"});
        fixture::AddGameData();
        // Taken after AddGameData, which builds the palette that TearDown has to restore.
        saved_palette_ = palette_colors;
    }
    void TearDown() override
    {
        palette_colors = saved_palette_;
        // The tables do not follow the pointer by themselves, so they are rebuilt once the old
        // palette is back.
        I_InitColorTables();
        DemoWarpTarget = 0;
        system_variables.vis_smooth_palette = 0;
        system_variables.a11y_pal_flash = 0;
        system_variables.vid_saturation = 100;
    }
    uint32_t *saved_palette_ = nullptr;
};

// Extracts one channel of a 0xAARRGGBB colour: k is 0 for red, 1 for green and 2 for blue.
int Channel(uint32_t c, int k)
{
    return int((c >> (16 - 8 * k)) & 0xFF);
}

// The table against a search of every palette entry: the smallest sum of
// channel differences, and among equals the candidate carried from the
// previous blue level (entry 0 at blue 0), else the first by red and green
// distance, then by index.
void CheckAgainstBruteForce(const uint32_t *palette)
{
    int ramp[32];
    // Spreads the 32 levels over 0 to 255, rounding down: level 16 becomes 4080 / 31 = 131.
    for (int j = 0; j < 32; ++j)
        ramp[j] = j * 255 / 31;
    for (int r5 = 0; r5 < 32; ++r5)
        for (int g5 = 0; g5 < 32; ++g5)
        {
            // Starts again at entry 0 for each red and green pair; nothing is carried from one
            // pair to the next.
            int carried = 0;
            for (int b5 = 0; b5 < 32; ++b5)
            {
                const int want[3] = {ramp[r5], ramp[g5], ramp[b5]};
                // Above any possible sum, which is at most 3 * 255 = 765.
                int best_distance = 1 << 30;
                for (int k = 0; k < 256; ++k)
                {
                    int d = 0;
                    for (int c = 0; c < 3; ++c)
                        d += abs(want[c] - Channel(palette[k], c));
                    best_distance = std::min(best_distance, d);
                }
                auto distance = [&](int k) {
                    int d = 0;
                    for (int c = 0; c < 3; ++c)
                        d += abs(want[c] - Channel(palette[k], c));
                    return d;
                };
                // The strict comparison below keeps the lower index when the red and green
                // distances are equal too.
                auto rg = [&](int k) { return abs(want[0] - Channel(palette[k], 0)) + abs(want[1] - Channel(palette[k], 1)); };
                int expected = -1;
                if (distance(carried) == best_distance)
                    expected = carried;
                else
                    for (int k = 0; k < 256; ++k)
                        if (distance(k) == best_distance && (expected < 0 || rg(k) < rg(expected)))
                            expected = k;
                const int got = palette_tables.rgb555[(r5 << 10) | (g5 << 5) | b5];
                // Checked before the exact index, so a failure tells a wrong colour from a tie
                // broken the wrong way.
                ASSERT_EQ(distance(got), best_distance) << r5 << " " << g5 << " " << b5;
                ASSERT_EQ(got, expected) << r5 << " " << g5 << " " << b5;
                carried = got;
            }
        }
}

}  // namespace

TEST_F(ColourTables, Rgb555MatchesABruteForceSearch)
{
    CheckAgainstBruteForce(palette_colors);

    // A palette of few channel levels has ties everywhere.
    static uint32_t tied[256];
    // A fixed seed gives the same palette on each run. Five levels per channel allow only 125
    // colours, so 256 entries must contain duplicates.
    std::mt19937 random(7);
    const int levels[5] = {0, 64, 128, 192, 255};
    for (uint32_t &c : tied)
        c = 0xFF000000u | uint32_t(levels[random() % 5]) << 16 | uint32_t(levels[random() % 5]) << 8 |
            uint32_t(levels[random() % 5]);
    palette_colors = tied;
    I_InitColorTables();
    CheckAgainstBruteForce(tied);

    // Every entry alike but the last, which is white: the carried entry 0
    // holds wherever white is not nearer.
    static uint32_t alike[256];
    for (uint32_t &c : alike)
        c = 0xFF000000u | 90u << 16 | 20u << 8 | 200u;
    alike[255] = 0xFFFFFFFFu;
    palette_colors = alike;
    I_InitColorTables();
    CheckAgainstBruteForce(alike);
}

TEST_F(ColourTables, ExactColoursAndBlackWin)
{
    // Static because palette_colors still points here after the test body returns, until TearDown
    // replaces it.
    static uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | 77;
    // Black and white sit at the two ends of the table: index 0 has all levels 0, and 0x7FFF has
    // all three at 31.
    palette[0] = 0xFF000000u;
    palette[200] = 0xFF000000u | 255u << 16 | 255u << 8 | 255u;
    palette_colors = palette;
    I_InitColorTables();
    EXPECT_EQ(palette_tables.rgb555[0], 0);
    EXPECT_EQ(palette_tables.rgb555[0x7FFF], 200);
    for (int j = 0; j < 32; ++j)
        EXPECT_EQ(palette_tables.ramp[j], j * 255 / 31);
}

TEST_F(ColourTables, AdditiveTable)
{
    struct Case
    {
        int d, s, want;
    };
    // The wanted values are d plus three quarters of s, rounded down and capped at 255: 100 + 75 =
    // 175, while 200 + 75 stops at 255.
    for (Case c : {Case{0, 0, 0}, Case{0, 255, 191}, Case{100, 100, 175}, Case{200, 100, 255}, Case{255, 255, 255}})
        EXPECT_EQ(palette_tables.additive[c.d * 256 + c.s], c.want) << c.d << " " << c.s;
}

TEST_F(ColourTables, PaletteFlashes)
{
    // These are p * 255 / 9 rounded down, so palette 3 gives 85.
    const int damage[8] = {28, 56, 85, 113, 141, 170, 198, 226};
    for (int p = 1; p <= 8; ++p)
    {
        I_ApplyPalette(p);
        EXPECT_EQ(CurrentPaneAlpha, damage[p - 1]) << p;
    }
    // Here the steps are eighths of 255, rounded down: palette 10 is the second step and gives 63.
    const int bonus[4] = {31, 63, 95, 127};
    for (int p = 9; p <= 12; ++p)
    {
        I_ApplyPalette(p);
        EXPECT_EQ(CurrentPaneAlpha, bonus[p - 9]) << p;
    }
    struct Case
    {
        int palette, flash, alpha;
    };
    // From palette 13 up, the alpha depends on the flash setting as well: palette 13 gives 31 at
    // setting 0 but 4 at setting 3.
    for (Case c : {Case{13, 0, 31}, Case{13, 3, 4}, Case{20, 1, 102}, Case{21, 2, 32}, Case{24, 0, 52}, Case{27, 3, 0},
                   Case{14, 9, 10}})
    {
        system_variables.a11y_pal_flash = c.flash;
        I_ApplyPalette(c.palette);
        EXPECT_EQ(CurrentPaneAlpha, c.alpha) << c.palette << " " << c.flash;
    }
    system_variables.a11y_pal_flash = 0;

    // Smoothing replaces the fixed alpha for some palettes only: 1 reads slot 0 and 15 reads slot
    // 3, while 2 keeps its 56.
    system_variables.vis_smooth_palette = 1;
    SmoothPaneAlpha[0] = 17;
    SmoothPaneAlpha[3] = 19;
    I_ApplyPalette(1);
    EXPECT_EQ(CurrentPaneAlpha, 17);
    I_ApplyPalette(2);
    EXPECT_EQ(CurrentPaneAlpha, 56);
    I_ApplyPalette(15);
    EXPECT_EQ(CurrentPaneAlpha, 19);
    system_variables.vis_smooth_palette = 0;

    I_ApplyPalette(0);
    EXPECT_EQ(CurrentColorPane, nullptr);

    // Without the warp, palette 5 would set the alpha to 141.
    DemoWarpTarget = 3;
    I_ApplyPalette(5);
    EXPECT_EQ(CurrentPaneAlpha, 0) << "a demo warp leaves the pane alone";
    DemoWarpTarget = 0;

    // The valid numbers end at 27, so both neighbours of the range must stop the program. The
    // arguments are set inside the statement, which runs in a child process, and so do not reach
    // later tests.
    for (int bad : {28, -1})
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                I_ApplyPalette(bad);
            },
            testing::ExitedWithCode(255), "Unknown palette: " + std::to_string(bad) + "!");
}

TEST_F(ColourTables, PaneColours)
{
    const uint32_t base[7] = {0xFFFF0000u, 0xFFD7BA45u, 0xFF00FF00u, 0xFF2C5C24u,
                              0xFF0000E0u, 0xFF828282u, 0xFF966E00u};
    // The colour settings the panes follow, at their defaults.
    system_variables.vid_saturation = 100;
    system_variables.vid_contrast = 1.0f;
    system_variables.a11y_colorblind = 0;
    system_variables.vid_r_intensity = system_variables.vid_g_intensity = system_variables.vid_b_intensity = 1.0f;
    for (int pane = 0; pane < 7; ++pane)
        EXPECT_EQ(I_PaneColor(pane), base[pane]) << pane;

    // Saturation 0 moves 66 % toward the average of the other two channels.
    system_variables.vid_saturation = 0;
    // Red keeps 34 % of 255, which is 86. Green and blue take 66 % of their average of 127.5,
    // which is 84.
    EXPECT_EQ(I_PaneColor(0), 0xFF000000u | 86u << 16 | 84u << 8 | 84u);
    system_variables.vid_saturation = -50;  // counts as 0
    EXPECT_EQ(I_PaneColor(0), 0xFF000000u | 86u << 16 | 84u << 8 | 84u);
    system_variables.vid_saturation = 100;

    system_variables.a11y_colorblind = 7;  // achromatopsia: the luma in all three
    EXPECT_EQ(I_PaneColor(0), 0xFF000000u | 76u << 16 | 76u << 8 | 76u);
    system_variables.a11y_colorblind = 0;

    system_variables.vid_contrast = 0.5f;
    // Contrast scales each channel's distance from 128: 255 becomes 191.5, cut to 191, and 0
    // becomes 64.
    EXPECT_EQ(I_PaneColor(0), 0xFF000000u | 191u << 16 | 64u << 8 | 64u);
    system_variables.vid_contrast = 1.0f;
}

// With a window, the panes are textures of the renderer and the chosen one
// follows a rebuild.
class ColourPanes : public DisplayTest
{
};

TEST_F(ColourPanes, BuiltWithTheRendererAndShownByPalette)
{
    for (SDL_Texture *t : ColorPaneTextures)
        EXPECT_NE(t, nullptr);
    I_ApplyPalette(3);
    EXPECT_EQ(CurrentColorPane, ColorPaneTextures[0]);
    // Rebuilds the textures while a pane is showing; CurrentColorPane must then point at the new
    // texture, not the replaced one.
    I_SetColorPanes(0);
    EXPECT_EQ(CurrentColorPane, ColorPaneTextures[0]);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(ColorPaneTextures[4], &mode);
    // Without blending, a pane's alpha would have no effect and it would cover the frame.
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    I_ApplyPalette(0);
}
