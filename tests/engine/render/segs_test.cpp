/*
 * Draws small rooms with the real renderer and compares the screen, pixel by pixel, with colours
 * worked out separately by the test helpers. Each drawing test loads its level first, then for
 * each mode starts the mode, places the eye and calls R_DrawView, and reads pixels or draw
 * segments after that. SegColumns gives the columns a wall should cover and ExpectedWall its rows
 * in them, which decide whether a pixel is checked as wall, ceiling or floor. One further test
 * checks the choice of precision row by wall height without drawing.
 */
#include "karn/render/view_fixture.h"

// The one-room level seen from x = 32 looking east: the east wall 96 units
// away fills the middle columns; above it the ceiling, below it the floor.
TEST(WallSegments, WallFloorAndCeilingOfOneRoomInEveryMode)
{
    // An ASSERT that fails inside the lambda returns from the lambda, so the remaining modes are
    // skipped.
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            // The eye stands at (32, 64), 41 units above the floor, and angle 0 faces east.
            SetView(32, 64, 41, 0);
            R_DrawView();
            int first, end;
            // The east wall runs from (128, 128) to (128, 0); its north end comes first because it
            // is on the left when looking east. The columns are half-open: first is covered, end
            // is not.
            SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
            ASSERT_LT(first, end);
            ASSERT_GT(first, 0) << "the north wall shows left of the east wall";
            // The distance 96 is the wall's x of 128 less the eye's 32; 128 and 0 are the ceiling
            // and floor heights.
            const std::vector<WallRows> rows =
                ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
            // One flat serves both planes, since the room has FLOOR1 above and below; only the
            // plane height differs in the calls below.
            const uint8_t *flat = R_FlatData(R_FlatNumForName("FLOOR1"));
            int wrong = 0;
            for (int x = first; x < end; ++x)
            {
                // The rows vector starts at the wall's first column, not at screen column 0.
                const WallRows &w = rows[size_t(x - first)];
                for (int y = 0; y < view_height; ++y)
                {
                    uint32_t want;
                    // Both top_row and bottom_row belong to the wall. With top 20 and bottom 99,
                    // row 19 is ceiling, rows 20 to 99 are wall and row 100 is floor.
                    if (y < w.top_row)
                        want = FlatColour(x, y, 128 * FRACUNIT, flat);
                    else if (y <= w.bottom_row)
                        want = WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast);
                    else
                        want = FlatColour(x, y, 0, flat);
                    // The counter rises only on a mismatch, and just the first three are printed.
                    // Five bad pixels give three messages, and the check after the loops still
                    // reports 5.
                    if (ViewPixel(x, y) != want && ++wrong < 4)
                    {

                        ADD_FAILURE() << std::hex << ViewPixel(x, y) << " want " << want << std::dec << " m " << mode.m << " wide " << mode.wide << " column " << x << " row " << y
                                      << " top " << w.top_row << " bottom " << w.bottom_row;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m << " first " << first << " end " << end;
            EXPECT_EQ(lines[2].flags & kLineSeen, kLineSeen);
            EXPECT_EQ(lines[0].flags & kLineSeen, 0) << "the wall behind the eye is never drawn";
        }
    });
}

// A room of light 0 whose wall texture and ceiling flat have a brightmap
// from a BRGHTMPS lump and whose floor is CONS1_1 (a built-in map): with
// vis_brightmaps on, the marked indexes come from light row 0, the others
// from the darkest rows; with it off every texel is lit.
TEST(WallSegments, BrightmapIndexesOfADarkRoomAtRowZero)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        // Light 0 makes unmarked texels come out black, so anything visible must come from a
        // brightmap.
        level.sectors[0].light = 0;
        level.sectors[0].floor_flat = "CONS1_1";
        fixture::WadBuilder archive = Archive(level, {{"CONS1_1", fixture::Flat(3)}});
        // The lump marks indexes 1 to 100 and ties that map to the wall texture and the ceiling
        // flat. It doesn't name CONS1_1, so the floor can be lit only by the built-in map. It has
        // to be in the archive before the level is loaded.
        archive.Add("BRGHTMPS", "BRIGHTMAP B 1-100\nTEXTURE WALL B\nFLAT FLOOR1 B\n");
        fixture::LoadLevel(archive);
        // The defined map and the built-in one of the CONS1 flats.
        uint8_t defined[256] = {}, builtin[256] = {};
        for (int i = 1; i <= 100; ++i)
            defined[i] = 1;
        // Both ends of each range are included, so {4, 4} marks a single index.
        for (const auto &[a, b] : {std::pair{4, 4}, {9, 63}, {112, 125}, {152, 255}})
            for (int i = a; i <= b; ++i)
                builtin[i] = 1;
        const uint8_t *floor_flat = R_FlatData(R_FlatNumForName("CONS1_1"));
        const uint8_t *ceiling_flat = R_FlatData(R_FlatNumForName("FLOOR1"));
        // Drawing again with the setting off, in the same level, shows that the maps are ignored
        // then even though they are loaded.
        for (const int on : {1, 0})
            for (const Mode &mode : {Mode{1, 0}, Mode{2, 0}})
            {
                system_variables.vis_brightmaps = on;
                StartMode(mode);
                SetView(32, 64, 41, 0);
                R_DrawView();
                int first, end;
                SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
                ASSERT_LT(first, end);
                const std::vector<WallRows> rows =
                    ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
                int wrong = 0, bright_pixels = 0;
                for (int x = first; x < end; ++x)
                {
                    const WallRows &w = rows[size_t(x - first)];
                    for (int y = 0; y < view_height; ++y)
                    {
                        uint32_t want;
                        if (y < w.top_row)
                            want = FlatColour(x, y, 128 * FRACUNIT, ceiling_flat, nullptr, 0, 0, 0,
                                              on ? defined : nullptr);
                        else if (y <= w.bottom_row)
                            want = WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast, 0,
                                              on ? defined : nullptr);
                        else
                            want = FlatColour(x, y, 0, floor_flat, nullptr, 0, 0, 0, on ? builtin : nullptr);
                        // Counts expected pixels that differ from the dark colour of index 0.
                        // Without this count the comparison could pass on an entirely black
                        // picture; since it also requires screen and expectation to agree, the
                        // count holds for the screen too.
                        bright_pixels += want != light_by_scale[0][0][0];
                        if (ViewPixel(x, y) != want && ++wrong < 4)
                            ADD_FAILURE() << std::hex << ViewPixel(x, y) << " want " << want << std::dec
                                          << " on " << on << " m " << mode.m << " column " << x << " row " << y;
                    }
                }
                EXPECT_EQ(wrong, 0) << "on " << on << " m " << mode.m;
                // The darkest rows are black: only the brightmaps show anything.
                if (on)
                    EXPECT_GT(bright_pixels, 0) << "m " << mode.m;
                else
                    EXPECT_EQ(bright_pixels, 0) << "m " << mode.m;
            }
        system_variables.vis_brightmaps = 0;
    });
}

// The cases fit a row that goes up by one with each doubling from 256 and stops at 7: 1024 is 2 to
// the 10th and gives 10 - 7 = 3, while 65535 would give 8 and is held at 7. Heights below 256
// share row 0.
TEST(WallSegments, PrecisionRowsByHeight)
{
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
        // The texture goes on a side of the line at x = 128, where the one-room level has its east
        // wall, so the same expected rows and columns apply.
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
                // Only rows strictly inside the opening are compared; the top and bottom edge rows
                // are left out.
                for (int y = w.top_row + 1; y < w.bottom_row; ++y)
                    if (ViewPixel(x, y) != WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast) &&
                        ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " column " << x << " row " << y;
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m;
            // Draw segments from the last mode's frame are searched for one with masked columns.
            // The ASSERT below keeps the loop from using a null pointer if none was recorded.
            const DrawSeg *masked = nullptr;
            for (int i = 0; i < draw_seg_count; ++i)
                if (draw_segs[i].masked_columns != nullptr)
                    masked = &draw_segs[i];
            ASSERT_NE(masked, nullptr);
            // Here x2 is included, and masked_columns is indexed by screen column, not by distance
            // from x1. A column holds kMaskedDrawn once it has been drawn, so any other value
            // means it was missed.
            for (int x = masked->x1; x <= masked->x2; ++x)
                EXPECT_EQ(masked->masked_columns[x], kMaskedDrawn) << x;
        }
    });
}
