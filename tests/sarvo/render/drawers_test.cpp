// The third game's column drawers through its drawer choice: one-row and
// empty runs, wrapping of power-of-two and other heights, brightmapped
// texels, the additive cap, blends in pairs of rows at resolution 2 and
// the frame columns a low-detail translated column covers.
#include <gtest/gtest.h>

#include <memory>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/render/drawer_choice.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "support/fresh_process.h"

namespace {

constexpr uint32_t kBackground = 0xFF2080F0u;
std::unique_ptr<fixture::Screen> screen;
uint32_t lit[256], bright[256];
uint8_t texels[256], translation[256], brightmap[256];

void StartView(int m, int detail)
{
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    system_variables.vid_truecolor = 1;
    system_variables.vid_resolution = m;
    fixture::AddGameData();
    R_InitLightTables();
    screen = std::make_unique<fixture::Screen>(m, 0, kBackground);
    R_SetViewSize(11, detail);
    R_ApplyViewSize();
    for (int i = 0; i < 256; ++i)
    {
        lit[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(i / 2);
        bright[i] = 0xFF000000u | uint32_t(i) << 8;
        texels[i] = uint8_t(i);
        translation[i] = uint8_t(255 - i);
        brightmap[i] = i == 77;
    }
}

// Rows first .. last at view column x, texel row = screen row - first + top.
void SetRun(int x, int first, int last, int top = 0)
{
    ColumnDrawState &s = column_state;
    s.x = x;
    s.first_row = first;
    s.last_row = last;
    s.step = FRACUNIT;
    s.texture_mid = (center_y - first + top) * FRACUNIT;
    s.texels = texels;
    s.texture_height = 0;
    s.colormap0 = lit;
    s.colormap1 = bright;
    s.brightmap = brightmap_none;
    s.translation = translation;
}

int ChangedRows(int frame_column)
{
    int n = 0;
    for (int y = 0; y < ScreenHeight; ++y)
        n += screen->At(frame_column, y) != kBackground;
    return n;
}

}  // namespace

TEST(SarvoDrawers, RunsWrapsAndBrightTexels)
{
    fixture::InFreshProcess([] {
        StartView(1, 0);
        // One row, then none.
        SetRun(3, 20, 20);
        column_drawer();
        EXPECT_EQ(ChangedRows(3), 1);
        SetRun(4, 20, 19);
        column_drawer();
        EXPECT_EQ(ChangedRows(4), 0);

        // A 128-row texture at mid -4 starts at texel row 124 and wraps
        // at 128; a 72-row one wraps at 72.
        SetRun(5, center_y, center_y + 9);
        column_state.texture_mid = -4 * FRACUNIT;
        column_state.texture_height = 128;
        column_drawer();
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(screen->At(5, center_y + r), lit[(124 + r) % 128]) << r;
        SetRun(6, 10, 19, 66);
        column_state.texture_height = 72;
        column_drawer();
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(screen->At(6, 10 + r), lit[(66 + r) % 72]) << r;

        // The brightmapped texel takes the bright row, the others the lit.
        SetRun(7, 10, 19, 72);
        column_state.brightmap = brightmap;
        column_drawer();
        EXPECT_EQ(screen->At(7, 15), bright[77]);
        EXPECT_EQ(screen->At(7, 16), lit[78]);

        // 200 and 100 in a channel add to 255.
        screen->At(8, 10) = 0xFF640000u;
        SetRun(8, 10, 10, 200);
        additive_column_drawer();
        EXPECT_EQ(screen->At(8, 10), 0xFFFF0064u);
    });
}

// At resolution 2 a blended post of five rows is written as rows 1-2 and
// 3-4 in pairs, the fifth alone.
TEST(SarvoDrawers, BlendsInPairsAtResolutionTwo)
{
    fixture::InFreshProcess([] {
        StartView(2, 0);
        for (int y = 0; y < 10; ++y)
            screen->At(9, y) = 0xFF000000u | uint32_t(y * 20) << 8;
        SetRun(9, 0, 4, 0);
        translucent_column_drawer();
        EXPECT_EQ(screen->At(9, 0), screen->At(9, 1));
        EXPECT_EQ(screen->At(9, 2), screen->At(9, 3));
        EXPECT_NE(screen->At(9, 1), screen->At(9, 2));
        EXPECT_NE(screen->At(9, 4), screen->At(9, 3));
        EXPECT_EQ(screen->At(9, 5), 0xFF000000u | 100u << 8);
    });
}

// In low detail a translated column covers the same two frame columns as
// the plain one.
TEST(SarvoDrawers, LowDetailTranslatedCoversBothColumns)
{
    fixture::InFreshProcess([] {
        StartView(1, 1);
        SetRun(10, 30, 39);
        translated_column_drawer();
        EXPECT_EQ(ChangedRows(20), 10);
        EXPECT_EQ(ChangedRows(21), 10);
        EXPECT_EQ(screen->At(21, 30), lit[translation[0]]);
        SetRun(11, 30, 39);
        column_drawer();
        EXPECT_EQ(ChangedRows(22), 10);
        EXPECT_EQ(ChangedRows(23), 10);
    });
}
