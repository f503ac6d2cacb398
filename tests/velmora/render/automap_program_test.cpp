// The second game's automap through the real program and real key presses:
// opening it over the view, leaving follow mode for the centre cross, a
// numbered mark and its removal, the whole-level view panned to the level's
// edge with the grid, follow mode again and the zoom held to the nearest
// scale; each frame compared with what the map's numbers give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wad_builder.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Shown;

// The fixture's two rooms (256 x 128 map units), the player at (64, 64)
// facing east so that the far room's east wall is in view and seen, and a
// yellow key (type 146) at (120, 40), which the lowest skill marks.
fixture::WadBuilder FacingEast()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 0, 1, 7}, {120, 40, 0, 80, 7}};
    fixture::WadBuilder b(false);
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

// The background's shown colour at frame pixel (x, y) for the scroll
// offsets (ox, oy).
uint32_t Page(int x, int y, int ox, int oy)
{
    return Shown(fixture::VelmoraAutomapPageIndex((ox + x) % 320, (oy + y) % 158));
}

uint32_t Mix(uint32_t colour, uint32_t old, uint32_t alpha)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((colour >> shift) & 255) * alpha + ((old >> shift) & 255) * (255 - alpha)) >> 8) << shift;
    return out;
}

}  // namespace

// The numbers below follow from the level and the frame (320 x 158 above the
// 42 rows of the status bar at multiplier 1). Level bounds 0 .. 1048576 by
// 0 .. 524288 automap units; minimum scale min(Div(320 << 16, 1048576),
// Div(158 << 16, 524288)) = 1294336, maximum 158 << 15 = 5177344, the
// opening scale Div(1294336, 45875) = 1849059 with inverse 2322: a window
// of 743040 x 366876. Following, the centre (262144, 262144) snaps to whole
// pixels: ((4 x 1849059) & ~0xFFFF) x 2322 >> 16 = 260064, so the window's
// corner is (-111456, 76626) and the player at frame pixel (159, 80).
TEST(VelmoraAutomapProgram, OpenMarkPanZoomAndFollow)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir dir;
    const std::string pwad = FacingEast().WriteTo(dir.File("east.wad"));
    std::vector<WindowStep> steps = {fixture::Pause("0.5"),   fixture::PressKey("Tab"), fixture::Pause("0.3"),
                                     fixture::TakeShot(),                                                    // 0
                                     fixture::PressKey("f"),  fixture::PressKey("m"),   fixture::Pause("0.3"),
                                     fixture::TakeShot(),                                                    // 1
                                     fixture::PressKey("c"),  fixture::Pause("0.3"),    fixture::TakeShot(),  // 2
                                     fixture::PressKey("0")};
    // Far enough right for the window's centre to stop at the level's edge.
    for (int i = 0; i < 15; ++i)
        steps.push_back(fixture::HoldKey("Right"));
    steps.insert(steps.end(), {fixture::Pause("0.3"), fixture::TakeShot(),  // 3
                               fixture::PressKey("f"), fixture::PressKey("g"), fixture::Pause("0.3"),
                               fixture::TakeShot()});  // 4
    // Held until the zoom stops at the largest scale.
    for (int i = 0; i < 12; ++i)
        steps.push_back(fixture::HoldKey("equal"));
    steps.insert(steps.end(), {fixture::Pause("0.3"), fixture::TakeShot()});  // 5
    velmora_run::Played played =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-skill", "1", "-nomouse", "-file", pwad},
                          steps);
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 6u) << played.run.result.err;

    // Open, following: the tiled background scrolled by ((-111456 x
    // 1849059 >> 32) / 4) mod 320 = 308 and ((76626 x 1849059 >> 32) / 8)
    // mod 158 = 4 covers the frame; nothing seen lies in columns 0 .. 110
    // (the arrow reaches back 93622 units, to column 119).
    // The level's title is written from (20, 146) in the small font (its
    // first letter 'E' 5 wide); from row 148 down the status bar's face
    // pieces stand up over the map.
    const fixture::Image &open = played.shots[0];
    for (int y = 0; y < 146; ++y)
        for (int x = 0; x <= 110; ++x)
            ASSERT_EQ(FramePixel(open, x, y), Page(x, y, 308, 4)) << x << " " << y;
    EXPECT_EQ(FramePixel(open, 20, 146), Shown(fixture::kVelmoraSmallFontColour));
    EXPECT_EQ(FramePixel(open, 24, 147), Shown(fixture::kVelmoraSmallFontColour));
    EXPECT_EQ(FramePixel(open, 19, 146), Page(19, 146, 308, 4));
    // The arrow's shaft, 56174 units (24 pixels) behind the player along
    // row 80 in colour 32; the pixel ahead of the nose is background.
    for (int x = 136; x <= 158; ++x)
        EXPECT_EQ(FramePixel(open, x, 80), Shown(32)) << x;
    EXPECT_EQ(FramePixel(open, 134, 80), Page(134, 80, 308, 4));
    // The key's marker (lowest skill), drawn in colour 144's smooth colour
    // on the textured background, 143: its right edge 37449 units right of
    // the key, column 275, from row 105 to 137 (fading from row 126).
    for (int y = 106; y <= 124; ++y)
        EXPECT_EQ(FramePixel(open, 275, y), Shown(143)) << y;
    // Above the status bar only.
    EXPECT_NE(FramePixel(open, 10, 170), Page(10, 170, 308, 4));

    // Follow off: the window stays, so the frame is the open one but for
    // the centre cross, 3 x 3 at (159, 78) of colour 32 through translation
    // 29. Then the mark 0 at the window's centre over it: its digit, 4 x 6
    // of one colour (translation 12), from column 158 (159 - 1) and row 78
    // (80 - 2); removing the mark leaves the cross alone again.
    const fixture::Image &marked = played.shots[1], &cleared = played.shots[2];
    const uint32_t cross = FramePixel(cleared, 160, 79);
    const uint32_t digit = FramePixel(marked, 158, 78);
    // The rows of the player's message line ("MARKED SPOT 0", "CLEARED SPOT
    // 0") are left out here; they differ between the two.
    int message_pixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 320; ++x)
            message_pixels += FramePixel(marked, x, y) != FramePixel(cleared, x, y);
    EXPECT_GT(message_pixels, 0);
    for (int y = 16; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const bool in_cross = (x == 160 && y >= 78 && y <= 80) || (y == 79 && x >= 159 && x <= 161);
            const bool in_digit = x >= 158 && x < 162 && y >= 78 && y < 84;
            ASSERT_EQ(FramePixel(cleared, x, y), in_cross ? cross : FramePixel(open, x, y)) << x << " " << y;
            ASSERT_EQ(FramePixel(marked, x, y), in_digit ? digit : FramePixel(cleared, x, y)) << x << " " << y;
        }
    EXPECT_NE(cross, FramePixel(open, 160, 79));
    EXPECT_NE(digit, FramePixel(open, 158, 78));
    EXPECT_NE(digit, cross);

    // Whole level (scale 1294336, inverse 3318: 1061760 x 524244) about the
    // centre, then panned east until the centre stops on the level's east
    // bound: corner (1048576 - 530880, 260064 - 262122) = (517696, -2058).
    // The far room's east wall at column (530880 x 1294336) >> 32 = 159,
    // colour 96 where no edge fades it; within 32 rows of the frame's top
    // and bottom it fades, (32 - row) / 4 levels at most 6: alpha 40 at rows
    // 4 and 157, 80 at row 10, 220 at row 28; over the background scrolled
    // by 156 / 4 = 39 and (-1) / 8 = 0.
    const fixture::Image &edge = played.shots[3];
    for (int y = 32; y <= 125; ++y)
    {
        if (y != 79)  // the centre cross's left arm
        {
            EXPECT_EQ(FramePixel(edge, 159, y), Shown(96)) << y;
        }
    }
    for (auto [y, alpha] : {std::pair{4, 40}, {157, 40}, {10, 80}, {28, 220}})
        EXPECT_EQ(FramePixel(edge, 159, y), Mix(Shown(96), Page(159, y, 39, 0), alpha)) << y;
    EXPECT_EQ(FramePixel(edge, 158, 60), Page(158, 60, 39, 0));
    EXPECT_EQ(FramePixel(edge, 160, 60), Page(160, 60, 39, 0));

    // Following again at the whole-level scale, with the grid: the centre
    // snaps to ((4 x 1294336) & ~0xFFFF) x 3318 >> 16 = 262122, the corner
    // is (-268758, 0), the player at (159, 80) and the shaft 16 pixels long
    // from column 143. The grid's lines every 128 map units from the
    // block-map origin (0, 0) run down columns (268758 x 1294336) >> 32 = 80
    // and ((524288 + 268758) x 1294336) >> 32 = 238 in colour 39.
    const fixture::Image &follow = played.shots[4];
    for (int x = 144; x <= 158; ++x)
        EXPECT_EQ(FramePixel(follow, x, 80), Shown(32)) << x;
    EXPECT_NE(FramePixel(follow, 142, 80), Shown(32));
    for (int y = 32; y <= 125; ++y)
    {
        EXPECT_EQ(FramePixel(follow, 80, y), Shown(39)) << y;
        if (y < 95)  // below, the key's marker crosses it
        {
            EXPECT_EQ(FramePixel(follow, 238, y), Shown(39)) << y;
        }
    }
    EXPECT_NE(FramePixel(follow, 81, 60), Shown(39));
    EXPECT_NE(FramePixel(follow, 239, 60), Shown(39));
    for (int y = 0; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_NE(FramePixel(open, x, y), Shown(39)) << "no grid before";

    // Zoomed in to the largest scale 5177344 (inverse 829): the shaft now
    // starts at column ((261964 - 56174 - 129324) x 5177344) >> 32 = 92.
    const fixture::Image &near = played.shots[5];
    for (int x = 93; x <= 158; ++x)
        EXPECT_EQ(FramePixel(near, x, 80), Shown(32)) << x;
    EXPECT_NE(FramePixel(near, 90, 80), Shown(32));
}
