/*
 * Checks what R_FillBackScreen draws around the view window and which part of it R_CopyBackScreen
 * moves to the frame. The test writes its own archive, points the display globals at local
 * buffers, then reads back_screen as palette indexes. A local guard puts the globals back at scope
 * end, so it must be built before the first one changes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/render/light_tables.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace {

// A 320 x 200 frame with a 160 x 96 view window at (80, 36): the border
// pieces are solid 8 x 8 pictures, each of its own palette index, drawn on
// the fixture flat.
TEST(ViewBorder, TilesTheFlatAndFramesTheWindowLeavingOutAMissingPiece)
{
    fixture::EnsureZone();
    static fixture::TempDir *dir = new fixture::TempDir();
    fixture::WadBuilder wad(false);
    wad.Add("FLOOR7_2", fixture::Flat(5)).Add("brdr_t", fixture::SolidPicture(8, 8, 251));
    const char *names[7] = {"brdr_b", "brdr_l", "brdr_r", "brdr_tl", "brdr_tr", "brdr_bl", "brdr_br"};
    // The index falls with i, from 250 for brdr_b to 244 for brdr_br, so a piece in the wrong
    // place gives a wrong number below.
    for (int i = 0; i < 7; ++i)
        wad.Add(names[i], fixture::SolidPicture(8, 8, uint8_t(250 - i)));
    const std::string path = wad.WriteTo(dir->File("border.wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();

    // Put back on every way out, a failed assertion's too: the frame and
    // palette pointers would otherwise point into this test's dead buffers.
    struct Restore
    {
        // The destructor reads these by position, 0 for ScreenWidth to 8 for game_mode, so both
        // must keep one order.
        std::vector<int32_t> saved = {ScreenWidth, ScreenHeight, NonWideWidth, WidescreenDelta, scaled_view_width,
                                      view_height, view_window_x, view_window_y, game_mode};
        uint32_t *const saved_frame = FrameBuffer, *const saved_target = DrawTarget,
                        *const saved_palette = palette_colors;
        ~Restore()
        {
            R_FreeBackScreen();
            ScreenWidth = saved[0], ScreenHeight = saved[1], NonWideWidth = saved[2], WidescreenDelta = saved[3];
            scaled_view_width = saved[4], view_height = saved[5], view_window_x = saved[6], view_window_y = saved[7];
            game_mode = saved[8];
            V_UpdateScaleFactors();
            FrameBuffer = saved_frame, DrawTarget = saved_target, palette_colors = saved_palette;
        }
    };
    std::vector<uint32_t> palette(256), frame(320 * 200, 0);
    // Declared after the buffers, so destroyed before them: the pointers are put back while both
    // still exist.
    const Restore restore;
    // The low byte of each colour is its index, so masking a drawn pixel gives the index back.
    for (uint32_t p = 0; p < 256; ++p)
        palette[p] = 0xFF000000u | p;
    palette_colors = palette.data();
    ScreenWidth = NonWideWidth = 320;
    ScreenHeight = 200;
    WidescreenDelta = 0;
    V_UpdateScaleFactors();
    FrameBuffer = DrawTarget = frame.data();
    scaled_view_width = 160;
    view_height = 96;
    view_window_x = 80;
    view_window_y = 36;
    game_mode = 1;

    R_FreeBackScreen();
    R_FillBackScreen();
    ASSERT_NE(back_screen, nullptr);

    const fixture::Bytes flat = fixture::Flat(5);
    // Pixels lie column by column, 200 to a column: (3, 2) is element 602. The flat lies row by
    // row.
    auto pixel = [&](int x, int y) { return back_screen[size_t(x) * 200 + size_t(y)] & 0xFF; };
    // The flat above the status bar, tiled from the corner.
    EXPECT_EQ(pixel(3, 2), flat[2 * 64 + 3]);
    EXPECT_EQ(pixel(70, 130), flat[(130 % 64) * 64 + 70 % 64]);
    for (int x = 80; x < 240; ++x)
    {
        EXPECT_EQ(pixel(x, 30), 251u) << x;
        EXPECT_EQ(pixel(x, 132), 250u) << x;
    }
    for (int y = 36; y < 132; ++y)
    {
        EXPECT_EQ(pixel(75, y), 249u) << y;
        EXPECT_EQ(pixel(240, y), 248u) << y;
    }
    // The window spans 80 to 239 and 36 to 131, so the corners' outermost pixels are 8 beyond it.
    EXPECT_EQ(pixel(72, 28), 247u);
    EXPECT_EQ(pixel(247, 28), 246u);
    EXPECT_EQ(pixel(72, 139), 245u);
    EXPECT_EQ(pixel(247, 139), 244u);
    EXPECT_EQ(DrawTarget, frame.data());

    // Four columns by three rows: 70 to 73 and 100 to 102 are copied, while column 74 and row 103
    // stay 0.
    R_CopyBackScreen(70, 100, 4, 3);
    EXPECT_EQ(frame[70 * 200 + 100], back_screen[70 * 200 + 100]);
    EXPECT_EQ(frame[73 * 200 + 102], back_screen[73 * 200 + 102]);
    EXPECT_EQ(frame[74 * 200 + 102], 0u);
    EXPECT_EQ(frame[70 * 200 + 103], 0u);
}

}  // namespace
