// The windows the shared view set-up gives for a table of screen sizes,
// checked alike for the second and third games, whose tables differ by their
// status bars: each case's window, an even top row, widths in steps of 16
// columns per multiplier for reduced views, and a frame-buffer column for
// every window column, also in low detail.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"

namespace fixture {

struct ViewWindowCase
{
    int m, wide, size, detail;
    int scaled_width, width, height, window_x, window_y;
};

// The program's arguments, the fixture's colours and the light tables the
// view set-up needs.
inline void StartViewColours(const char *program)
{
    SetArgs({program, "-nogui"});
    AddGameData();
    R_InitLightTables();
}

inline void CheckViewWindows(const char *program, const std::vector<ViewWindowCase> &cases)
{
    InFreshProcess([&] {
        StartViewColours(program);
        for (const ViewWindowCase &c : cases)
        {
            system_variables.vid_resolution = c.m;
            system_variables.vid_widescreen = c.wide != 0;
            Screen screen(c.m, c.wide);
            R_SetViewSize(c.size, c.detail);
            R_ApplyViewSize();
            SCOPED_TRACE(testing::Message() << "m " << c.m << " wide " << c.wide << " size " << c.size);
            EXPECT_EQ(scaled_view_width, c.scaled_width);
            EXPECT_EQ(view_width, c.width);
            EXPECT_EQ(view_height, c.height);
            EXPECT_EQ(view_window_x, c.window_x);
            EXPECT_EQ(view_window_y, c.window_y);
            EXPECT_EQ(view_size_changed, 0);
            EXPECT_EQ(view_window_y % 2, 0);
            if (c.size < 10)
            {
                EXPECT_EQ(scaled_view_width % (16 * c.m), 0);
            }
            EXPECT_LE(scaled_view_width, ScreenWidth);
            ASSERT_EQ(column_offset.size(), size_t(c.scaled_width));
            for (int x : {0, c.scaled_width - 1})
                EXPECT_EQ(column_offset[size_t(x)], ScreenHeight * (c.window_x + x));
        }
        system_variables.vid_widescreen = 0;
    });
}

}  // namespace fixture
