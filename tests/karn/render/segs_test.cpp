/*
 * Renders small levels in each of kModes and compares the frame, pixel by pixel, with colours
 * worked out separately by the ExpectedWall, WallColour and FlatColour helpers. A level is loaded
 * once, then each mode is started, the view set and the frame drawn before any pixel is read.
 * SegColumns gives the wall's columns as a half-open range from first to end, and the expected
 * rows are stored from first onwards. A separate test checks the step from a height to its
 * precision row.
 */
#include "karn/render/view_fixture.h"

// The one-room level seen from x = 32 looking east: the east wall 96 units
// away fills the middle columns; above it the ceiling, below it the floor.
TEST(WallSegments, WallFloorAndCeilingOfOneRoomInEveryMode)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(32, 64, 41, 0);
            R_DrawView();
            int first, end;
            SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
            ASSERT_LT(first, end);
            ASSERT_GT(first, 0) << "the north wall shows left of the east wall";
            // The distances follow from the eye at (32, 64): the wall at x = 128 is 96 away, and
            // its end at y = 128 lies 64 to the side.
            const std::vector<WallRows> rows =
                ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
            const uint8_t *flat = R_FlatData(R_FlatNumForName("FLOOR1"));
            int wrong = 0;
            for (int x = first; x < end; ++x)
            {
                const WallRows &w = rows[size_t(x - first)];
                for (int y = 0; y < view_height; ++y)
                {
                    uint32_t want;
                    // top_row and bottom_row both belong to the wall. Ceiling and floor share one
                    // flat and differ only in the plane height passed, 128 or 0.
                    if (y < w.top_row)
                        want = FlatColour(x, y, 128 * FRACUNIT, flat);
                    else if (y <= w.bottom_row)
                        want = WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast);
                    else
                        want = FlatColour(x, y, 0, flat);
                    // Every mismatch is counted, but only the first three are printed, since wrong
                    // is raised before it is compared with 4.
                    if (ViewPixel(x, y) != want && ++wrong < 4)
                    {

                        ADD_FAILURE() << std::hex << ViewPixel(x, y) << " want " << want << std::dec << " m " << mode.m << " wide " << mode.wide << " column " << x << " row " << y
                                      << " top " << w.top_row << " bottom " << w.bottom_row;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m << " first " << first << " end " << end;
            EXPECT_EQ(lines[2].flags & kLineSeen, kLineSeen);
            // The level is not reloaded between modes, so the flag must stay clear through all the
            // frames drawn so far.
            EXPECT_EQ(lines[0].flags & kLineSeen, 0) << "the wall behind the eye is never drawn";
        }
    });
}

TEST(WallSegments, PrecisionRowsByHeight)
{
    // The values sit on both sides of the steps. They fit a row that rises by one with each
    // doubling from 256, held between 0 and 7: 1024 is 256 doubled twice, so row 3, and 65535
    // stays at 7.
    const struct
    {
        int32_t height, row;
    } cases[] = {{1, 0}, {255, 0}, {256, 1}, {511, 1}, {512, 2}, {1024, 3}, {16384, 7}, {32767, 7}, {65535, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(R_WallPrecisionIndex(c.height), c.row) << c.height;
}

// A middle texture on the two-sided line between the rooms is drawn after
// the walls and planes, post by post, with the same rows and texels as a
// wall in its place; each column is drawn once.
TEST(WallSegments, MaskedMiddleTexture)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sides[2].mid = "WALL";
        fixture::LoadLevel(Archive(level));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(32, 64, 41, 0);
            R_DrawView();
            int first, end;
            SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
            const std::vector<WallRows> rows =
                ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
            int wrong = 0;
            for (int x = first; x < end; ++x)
            {
                const WallRows &w = rows[size_t(x - first)];
                // Compares the rows strictly between top_row and bottom_row, whereas the one-room
                // test includes both.
                for (int y = w.top_row + 1; y < w.bottom_row; ++y)
                    if (ViewPixel(x, y) != WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast) &&
                        ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " column " << x << " row " << y;
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m;
            const DrawSeg *masked = nullptr;
            // Finds the draw seg that carries the masked texture; if there were several, the last
            // would be used.
            for (int i = 0; i < draw_seg_count; ++i)
                if (draw_segs[i].masked_columns != nullptr)
                    masked = &draw_segs[i];
            ASSERT_NE(masked, nullptr);
            // masked_columns is indexed by the screen column itself, not by the offset from x1,
            // and x2 is included. After the frame each entry must hold the drawn mark.
            for (int x = masked->x1; x <= masked->x2; ++x)
                EXPECT_EQ(masked->masked_columns[x], kMaskedDrawn) << x;
        }
    });
}
