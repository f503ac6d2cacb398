// The second game's walk and walls: the classes of two-sided lines (a floor
// special keeps a line drawn), the wall height precision by sector height,
// floors of different specials as different planes, and a wall range of a
// single column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/play/level_data.h"
#include "engine/render/bsp.h"
#include "engine/render/planes.h"
#include "engine/render/segs.h"
#include "support/fresh_process.h"
#include "velmora/render/automap.h"
#include "velmora/render/view_fixture.h"

using namespace velmora_view;

namespace {

struct ClassCase
{
    const char *name;
    bool two_sided;
    int back_floor, back_ceiling;
    int top, bottom, mid;  // the side's textures, 0 = none
    bool both_sky;
    int back_special;
    int32_t want;
};

}  // namespace

// Front sector: floor 0, ceiling 128, special 0.
TEST(VelmoraWalk, LineClasses)
{
    const ClassCase cases[] = {
        {"one-sided", false, 0, 128, 0, 0, 1, false, 0, kLineSolid},
        {"back ceiling at the front floor", true, 0, 0, 1, 1, 0, false, 0, kLineSolid},
        {"back floor at the front ceiling", true, 128, 200, 1, 1, 0, false, 0, kLineSolid},
        {"closed door with an upper texture", true, 0, 0, 1, 0, 0, false, 0, kLineSolid},
        {"closed door without an upper texture", true, 40, 40, 0, 1, 0, false, 0, 0},
        {"closed door above the floor without a lower texture", true, 40, 40, 1, 0, 0, false, 0, 0},
        {"closed door above the floor with a lower texture", true, 40, 40, 1, 1, 0, false, 0, kLineSolid},
        {"closed door under two skies", true, 40, 40, 1, 1, 0, true, 0, 0},
        {"same heights and looks", true, 0, 128, 0, 0, 0, false, 0, kLineInvisible},
        {"same but a middle texture", true, 0, 128, 0, 0, 1, false, 0, 0},
        {"same but the floor scrolls", true, 0, 128, 0, 0, 0, false, 20, 0},
        {"a step", true, 16, 128, 0, 1, 0, false, 0, 0},
    };
    for (const ClassCase &c : cases)
    {
        Sector front = {}, back = {};
        front.interp_floor_height = 0;
        front.interp_ceiling_height = 128 << 16;
        front.floor_pic = back.floor_pic = 3;
        front.ceiling_pic = back.ceiling_pic = c.both_sky ? sky_flat : 4;
        front.light_level = back.light_level = 160;
        back.interp_floor_height = c.back_floor << 16;
        back.interp_ceiling_height = c.back_ceiling << 16;
        back.special = int16_t(c.back_special);
        Line line = {};
        line.flags = c.two_sided ? ML_TWOSIDED : 0;
        Side side = {};
        side.top_texture = int16_t(c.top);
        side.bottom_texture = int16_t(c.bottom);
        side.mid_texture = int16_t(c.mid);
        EXPECT_EQ(R_ClassifyLine(&line, &front, &back, &side), c.want) << c.name;
    }
}

// Taller sectors get fewer fraction bits and a lower scale limit: index 0
// below 256 units, then the bits of height >> 8 up to 7.
TEST(VelmoraWalk, WallPrecisionByHeight)
{
    struct Case { int32_t height, index; };
    const Case cases[] = {{1, 0},     {255, 0},    {256, 1},    {511, 1},     {512, 2},    {1023, 2},
                          {1024, 3},  {2048, 4},   {4095, 4},   {8192, 6},    {16383, 6},  {16384, 7},
                          {32767, 7}, {40000, 7}};
    for (const Case &c : cases)
        EXPECT_EQ(R_WallPrecisionIndex(c.height), c.index) << c.height;
}

// Two rooms alike but for the far floor's special: the joining line is
// drawn (its floors are marked as two planes); alike in everything, the line
// draws nothing and one floor plane serves both rooms.
TEST(VelmoraWalk, FloorSpecialsKeepPlanesApart)
{
    fixture::InFreshProcess([] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sectors[0] = {0, 128, "FLOOR1", "CEIL1", 160, 0, 0};
        level.sectors[1] = {0, 128, "FLOOR1", "CEIL1", 160, 0, 0};
        StartLevel(level);
        StartMode({1, 0, 11});
        struct Case { int special; int32_t line_class; bool one_floor; };
        for (const Case &c : {Case{0, kLineInvisible, true}, Case{20, 0, false}})
        {
            sectors[1].special = int16_t(c.special);
            lines[2].class_tic = -1;
            R_RenderPlayerView(NearRoomView(0));
            EXPECT_EQ(lines[2].class_bits, c.line_class) << c.special;
            const int32_t flat = R_FlatNumForName("FLOOR1");
            Visplane *near_floor = R_FindPlane(0, flat, 160, 0, 0);
            Visplane *far_floor = R_FindPlane(0, flat, 160, 0, int32_t(c.special));
            EXPECT_EQ(near_floor == far_floor, c.one_floor) << c.special;
            // Both found planes were drawn into, not made by the look-up.
            EXPECT_LE(near_floor->min_x, near_floor->max_x) << c.special;
            EXPECT_LE(far_floor->min_x, far_floor->max_x) << c.special;
        }
    });
}

// A wall range of a single column has no scale step and draws its rows.
TEST(VelmoraWalk, SingleColumnWallRange)
{
    fixture::InFreshProcess([] {
        StartLevel();
        StartMode({1, 0, 11});
        // The frame's view, then one column of the far room's east wall.
        R_RenderPlayerView(NearRoomView(0));
        R_ClearDrawSegs();
        R_ClearPlanes();
        memset(solid_columns, 0, sizeof(solid_columns));
        current_seg = &segs[6];
        current_line = current_seg->line;
        front_sector = current_seg->front_sector;
        back_sector = nullptr;
        R_InterpolateSectorHeights(front_sector);
        floor_plane = ceiling_plane = nullptr;
        std::fill(screen->pixels.begin(), screen->pixels.end(), 0xFF000001u);
        R_RenderWallRange(150, 150);
        ASSERT_EQ(draw_seg_count, 1);
        EXPECT_EQ(draw_segs[0].scale_step, 0);
        EXPECT_EQ(draw_segs[0].scale1, draw_segs[0].scale2);
        R_DrawRecordedWalls(0, view_width);
        EXPECT_NE(ViewPixel(150, 100), 0xFF000001u);
        EXPECT_EQ(ViewPixel(149, 100), 0xFF000001u);
        EXPECT_EQ(ViewPixel(151, 100), 0xFF000001u);
    });
}

// With the automap over the whole screen the walk still marks the lines in
// view as seen, but nothing is drawn.
TEST(VelmoraWalk, FullScreenAutomapMarksLinesSeenAndDrawsNothing)
{
    fixture::InFreshProcess([] {
        StartLevel();
        StartMode({1, 0, 11});
        for (int32_t i = 0; i < numlines; ++i)
            lines[i].flags &= uint16_t(~kLineSeen);
        automap_active = 1;
        system_variables.automap_overlay = 0;
        R_RenderPlayerView(NearRoomView(0));
        automap_active = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x)
                ASSERT_EQ(screen->At(x, y), 0xFF000001u) << x << " " << y;
        // In view from the near room: its east wall's two sides of the
        // opening (the joining line) and the far room's walls beyond it.
        for (int line : {2, 4, 5, 6})
            EXPECT_NE(lines[line].flags & kLineSeen, 0) << line;
        // Behind the eye: the near room's west wall.
        EXPECT_EQ(lines[0].flags & kLineSeen, 0);
    });
}
