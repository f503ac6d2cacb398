// The automap drawn into a frame buffer: wall colours by scheme, the drawing
// order, secrets, thick and smooth lines, the plain stepping and its frame
// check, the squared view, the mini-map's place, network arrows and marks.
#include "karn/render/automap_fixture.h"

#include "display/input.h"
#include "karn/play/info.h"
#include "karn/play/level_loader.h"
#include "karn/play/play_tic.h"
#include "karn/menus/menu_text.h"

#include <set>
#include <string>
#include <utility>

using namespace automap_fixture;

namespace {

// A vertical line at x = 100 from y = 20 to y = 60 is column 100, rows 108 .. 148.
constexpr int kLineX = 100;
// The row halfway down that line: map y 40 lands on row 168 - 40 = 128, between 108 and 148, so
// one look there tells whether the line was drawn and in which colour.
constexpr int kProbeRow = 168 - 40;

using Pixels = std::set<std::pair<int, int>>;

// Drops repeats and order, so a test compares which pixels were touched and does not depend on the
// order in which a line or disc was drawn.
Pixels PixelSet(const std::vector<std::pair<int, int>> &drawn)
{
    return Pixels(drawn.begin(), drawn.end());
}

// One row of the wall colour table: a single line between two sectors, the settings it is drawn
// under and the colour expected of it.
struct WallCase
{
    const char *what;
    int scheme;
    // The third number of a SectorSpec is the sector's special and the fourth its remembered
    // former special. {0, 128, 9} is therefore a secret still to be found, and {0, 128, 0, 9} one
    // already found.
    SectorSpec front, back;  // back.floor < -1000: one-sided
    // The flags are those of the level's line: 0x100 for seen, 0x80 for hidden and 0x20 for
    // secret, so 0x180 is seen but hidden and 0x120 a seen secret line.
    int special, flags, secrets, cheat;
    int want;  // palette index, -1 not drawn
};

}  // namespace

// Draws one line per case and checks both its colour and its length. Several cases differ from a
// neighbour in a single value, so that the order in which the rules apply shows too: a hidden line
// stays undrawn until the cheat is on, for instance.
TEST(AutomapDrawing, WallColoursBySchemeAndRule)
{
    const SectorSpec room{0, 128};
    // Stands for the lack of a back sector. Its floor of -9999 is below the -1000 limit tested in
    // the loop, so no sector is built from it.
    const SectorSpec none{-9999, 0};
    // Against the room {0, 128}, a back of {0, 96} differs in the ceiling alone and {16, 128} in
    // the floor alone. Some wanted colours repeat on purpose: a secret line looks like that
    // scheme's one-sided wall (176, 23, 184, 32). An unfound secret with setting 1 falls back to
    // the floor colour 64, as a found one with setting 0 falls back to 55, and special 11 has no
    // exit colour in scheme 0.
    const WallCase cases[] = {
        {"ceiling differs, original", 0, room, {0, 96}, 0, 0x100, 0, 0, 231},
        {"ceiling differs, thud", 1, room, {0, 96}, 0, 0x100, 0, 0, 215},
        {"ceiling differs, remaster", 2, room, {0, 96}, 0, 0x100, 0, 0, 64},
        {"ceiling differs, osprey", 3, room, {0, 96}, 0, 0x100, 0, 0, 75},
        {"floor differs, original", 0, room, {16, 128}, 0, 0x100, 0, 0, 64},
        {"floor differs, thud", 1, room, {16, 128}, 0, 0x100, 0, 0, 55},
        {"floor differs, remaster", 2, room, {16, 128}, 0, 0x100, 0, 0, 72},
        {"floor differs, osprey", 3, room, {16, 128}, 0, 0x100, 0, 0, 163},
        {"equal heights", 0, room, room, 0, 0x100, 0, 0, -1},
        {"equal heights, cheat", 0, room, room, 0, 0x100, 0, 1, 96},
        {"equal heights, cheat, thud", 1, room, room, 0, 0x100, 0, 1, 88},
        {"not seen", 0, room, {16, 128}, 0, 0, 0, 0, -1},
        {"not seen, cheat", 0, room, {16, 128}, 0, 0, 0, 1, 64},
        {"hidden", 0, room, {16, 128}, 0, 0x180, 0, 0, -1},
        {"hidden, cheat", 0, room, {16, 128}, 0, 0x180, 0, 1, 64},
        {"special 39, original", 0, room, room, 39, 0x100, 0, 0, 184},
        {"special 97, thud", 1, room, room, 97, 0x100, 0, 0, 119},
        {"secret flag, original", 0, room, {16, 128}, 0, 0x120, 0, 0, 176},
        {"secret flag, thud", 1, room, room, 0, 0x120, 0, 0, 23},
        {"secret flag, remaster", 2, room, room, 0, 0x120, 0, 0, 184},
        {"secret flag, osprey", 3, room, room, 0, 0x120, 0, 0, 32},
        {"closed back, thud", 1, room, {16, 16}, 0, 0x100, 0, 0, 208},
        {"blue door, thud", 1, room, {0, 0}, 26, 0x100, 0, 0, 204},
        {"red door, thud", 1, room, room, 28, 0x100, 0, 0, 175},
        {"yellow door, thud", 1, room, room, 27, 0x100, 0, 0, 231},
        {"special 1, remaster", 2, room, room, 1, 0x100, 0, 0, 81},
        {"special 125, remaster", 2, room, room, 125, 0x100, 0, 0, 120},
        {"blue door, remaster", 2, room, room, 133, 0x100, 0, 0, 200},
        {"yellow door, remaster", 2, room, room, 137, 0x100, 0, 0, 160},
        {"red door, osprey", 3, room, room, 135, 0x100, 0, 0, 176},
        {"yellow door, osprey", 3, room, room, 34, 0x100, 0, 0, 228},
        {"other special, osprey", 3, room, room, 1, 0x100, 0, 0, 254},
        {"unfound secret", 0, {0, 128, 9}, {16, 128}, 0, 0x100, 2, 0, 252},
        {"unfound secret, setting 1", 0, {0, 128, 9}, {16, 128}, 0, 0x100, 1, 0, 64},
        {"found secret", 1, room, {16, 128, 0, 9}, 0, 0x100, 1, 0, 112},
        {"found secret, setting 0", 1, room, {16, 128, 0, 9}, 0, 0x100, 0, 0, 55},
        {"unfound before osprey's doors", 3, {0, 128, 9}, room, 26, 0x100, 2, 0, 200},
        {"one-sided, original", 0, room, none, 0, 0x100, 0, 0, 176},
        {"one-sided, thud", 1, room, none, 0, 0x100, 0, 0, 23},
        {"one-sided, remaster", 2, room, none, 0, 0x100, 0, 0, 184},
        {"one-sided, osprey", 3, room, none, 0, 0x100, 0, 0, 32},
        {"one-sided unfound secret", 2, {0, 128, 9}, none, 0, 0x100, 2, 0, 252},
        {"one-sided found secret", 3, {0, 128, 0, 9}, none, 0, 0x100, 1, 0, 112},
        {"exit, original", 0, room, {16, 128}, 11, 0x100, 0, 0, 64},
        {"exit, thud", 1, room, {16, 128}, 52, 0x100, 0, 0, 195},
        {"one-sided exit, remaster", 2, room, none, 124, 0x100, 0, 0, 195},
        {"exit, osprey, equal heights", 3, room, room, 51, 0x100, 0, 0, 195},
    };
    for (const WallCase &c : cases)
    {
        const bool one_sided = c.back.floor < -1000;
        std::vector<SectorSpec> sectors = {c.front};
        // The back sector becomes number 1, which is the back index given to the line below. A
        // one-sided line gets -1 there and the level has the front sector alone.
        if (!one_sided)
            sectors.push_back(c.back);
        LineSpec line{kLineX, 20, kLineX, 60, 0, one_sided ? -1 : 1, c.special, c.flags};
        AutomapWorld world(1, sectors, {line});
        system_variables.automap_scheme = c.scheme;
        system_variables.automap_secrets = c.secrets;
        automap_cheat_level = c.cheat;
        world.OneUnitOnePixel();
        AM_DrawWalls();
        // A line that must not be drawn is expected to leave the background as it was, so both
        // outcomes can be checked with the same comparison.
        const uint32_t want = c.want < 0 ? kBackground : IndexColour(c.want);
        EXPECT_EQ(world.At(kLineX, kProbeRow), want) << c.what;
        // The whole line, end points included, and nothing else.
        EXPECT_EQ(world.Drawn().size(), c.want < 0 ? 0u : 41u) << c.what;
    }
}

// Covers lines shown by the computer map and the blinking of key doors. Each door is tested with
// the blink setting on, and the yellow one also with it off, where nothing is drawn.
TEST(AutomapDrawing, ComputerMapAndBlinkingKeyDoors)
{
    const struct
    {
        const char *what;
        // The phase goes straight into automap.blink, so no time has to pass: with the setting on,
        // a blue door is 200 in phase 0 and 206 in phase 1.
        int flags, allmap, special, blink_setting, phase;
        int want;
    } cases[] = {
        {"unseen with the computer map", 0, 1, 0, 0, 0, 99},
        {"unseen hidden with the computer map", 0x80, 1, 0, 0, 0, -1},
        {"blue door, blink off phase", 0x100, 0, 26, 1, 0, 200},
        {"blue door, blink phase", 0x100, 0, 99, 1, 1, 206},
        {"red door, blink phase", 0x100, 0, 134, 1, 1, 184},
        {"yellow door, blink phase", 0x100, 0, 136, 1, 1, 165},
        {"yellow door, no blinking", 0x100, 0, 136, 0, 1, -1},
    };
    for (const auto &c : cases)
    {
        // Both sectors are 0 to 128 high, so no difference of heights can colour the line.
        // Whatever is drawn comes from the computer map or the key door rule.
        AutomapWorld world(1, {{0, 128}, {0, 128}}, {{kLineX, 20, kLineX, 60, 0, 1, c.special, c.flags}});
        players[0].powers[PW_ALLMAP] = c.allmap;
        system_variables.automap_blink = c.blink_setting;
        world.OneUnitOnePixel();
        automap.blink = c.phase;
        AM_DrawWalls();
        EXPECT_EQ(world.At(kLineX, kProbeRow), c.want < 0 ? kBackground : IndexColour(c.want)) << c.what;
    }
}

TEST(AutomapDrawing, OneSidedLinesCoverTwoSidedOnes)
{
    // Line 0 one-sided, line 1 two-sided over the same pixels and later in
    // the level: the one-sided colour still ends on top.
    AutomapWorld world(1, {{0, 128}, {16, 128}},
                       {{kLineX, 20, kLineX, 60, 0, -1}, {kLineX, 20, kLineX, 60, 0, 1}});
    world.OneUnitOnePixel();
    AM_DrawWalls();
    // Checks the whole length, since a two-sided line drawn last would show its floor colour 64
    // instead of 176 wherever it overlapped.
    for (int row = 108; row <= 148; ++row)
        ASSERT_EQ(world.At(kLineX, row), IndexColour(176)) << row;
    // The count is expected back at zero after the drawing, so no line is left over for the next
    // one.
    EXPECT_EQ(automap_line_count, 0);
}

// The map is drawn twice on the same screen without clearing it. The second drawing covers the
// same pixels, so the change from 252 to 112 comes from the sector's fields alone.
TEST(AutomapDrawing, SecretSectorTurnsFromUnfoundToFound)
{
    AutomapWorld world(1, {{0, 128, 9}, {16, 128}}, {{kLineX, 20, kLineX, 60, 0, 1}});
    system_variables.automap_secrets = 2;
    world.OneUnitOnePixel();
    AM_DrawWalls();
    EXPECT_EQ(world.At(kLineX, kProbeRow), IndexColour(252));
    // Found: the special is gone and remembered.
    sectors[0].special = 0;
    // Both fields have to change: special 0 ends the unfound colour, and the remembered 9 is what
    // still marks the sector as a secret.
    sectors[0].prior_special = 9;
    AM_DrawWalls();
    EXPECT_EQ(world.At(kLineX, kProbeRow), IndexColour(112));
}

// Plots a single point and compares the touched pixels with a disc worked out here, then repeats
// it in a corner of the frame to check the clipping.
TEST(AutomapDrawing, ThickPointsAreDiscs)
{
    // Thickness 6 gives a radius that grows with the resolution: 0 at 1, 1 at 2 and 2 at 4.
    // Thickness 3 at resolution 1 gives a radius of 3, and thickness 0 a single pixel.
    const struct
    {
        int resolution, thick;
        int radius;
    } cases[] = {{4, 6, 2}, {2, 6, 1}, {1, 6, 0}, {1, 3, 3}, {3, 0, 0}};
    for (const auto &c : cases)
    {
        AutomapWorld world(c.resolution, {{0, 128}}, {});
        system_variables.automap_thick = c.thick;
        world.OneUnitOnePixel();
        AM_PlotPixel(50, 60, 7);
        std::set<std::pair<int, int>> want;
        // A pixel belongs to the disc if its squared distance is within the squared radius. For
        // radius 2, the offset (1, 1) gives 2 and is in while (2, 1) gives 5 and is out, which
        // leaves 13 pixels.
        for (int i = -c.radius; i <= c.radius; ++i)
            for (int j = -c.radius; j <= c.radius; ++j)
                if (i * i + j * j <= c.radius * c.radius)
                    want.insert({50 + i, 60 + j});
        const auto drawn = world.Drawn();
        EXPECT_EQ(PixelSet(drawn), want)
            << "m " << c.resolution << " thick " << c.thick;
        EXPECT_EQ(world.At(50, 60), IndexColour(7));
    }
    // A disc in the frame's corner is clipped to the frame.
    AutomapWorld world(4, {{0, 128}}, {});
    system_variables.automap_thick = 6;
    world.OneUnitOnePixel();
    AM_PlotPixel(0, automap.f_h - 1, 7);
    // The screen goes on below the automap's frame, so a disc that was clipped to the screen alone
    // would spill into the rows under it.
    for (const auto &p : world.Drawn())
    {
        EXPECT_GE(p.first, 0);
        EXPECT_LT(p.second, automap.f_h);
    }
    EXPECT_EQ(world.Drawn().size(), 6u);  // (0,0) (1,0) (2,0) (0,-1) (1,-1) (0,-2)
}

// Covers lines that are mostly flat, mostly steep, exactly diagonal, running backwards on either
// axis, and a single point.
TEST(AutomapDrawing, PlainLinesFollowTheStepping)
{
    // The test's own stepping: along the longer axis, the other coordinate
    // is n x minor / major rounded half up.
    const struct
    {
        int x1, y1, x2, y2;
    } cases[] = {{3, 5, 40, 17}, {10, 60, 2, 20}, {0, 0, 7, 7}, {30, 30, 30, 30}, {5, 9, 25, 8},
                 {60, 10, 20, 12}, {12, 3, 14, 50}};
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        world.OneUnitOnePixel();
        AM_DrawLinePlain(c.x1, c.y1, c.x2, c.y2, 9);
        std::set<std::pair<int, int>> want;
        const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        // The steps are counted on absolute lengths and the signs put back afterwards, so rounding
        // goes the same way in both directions. From (5, 9) to (25, 8), step 10 is exactly half:
        // (2 x 1 x 10 + 20) / 40 = 1, and y is already 8 there.
        const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        // Equal lengths go to the second branch, where step n of (0, 0) to (7, 7) gives (14n + 7)
        // / 14 = n. The single point goes there too with both lengths 0, which is why that branch
        // guards its division and runs just once.
        if (ax > ay)
            for (int n = 0; n <= ax; ++n)
                want.insert({c.x1 + sx * n, c.y1 + sy * ((2 * ay * n + ax) / (2 * ax))});
        else
            for (int n = 0; n <= ay; ++n)
                want.insert({c.x1 + sx * (ay == 0 ? 0 : (2 * ax * n + ay) / (2 * ay)), c.y1 + sy * n});
        const auto drawn = world.Drawn();
        EXPECT_EQ(PixelSet(drawn), want) << c.x1 << "," << c.y1;
    }
}

// The plain drawer does no clipping itself: a line with an end outside the frame is refused whole,
// with a numbered message on stderr. Callers have to clip first, as AM_DrawMapLine does at the end
// of this test.
TEST(AutomapDrawing, PlainLineOutsideTheFrameSaysYuck)
{
    AutomapWorld world(1, {{0, 128}}, {});
    world.OneUnitOnePixel();
    // One coordinate is out of range in each case, and a different one each time: first x -1,
    // second x 320, first y 168, second y -3. The frame is 320 by 168, so 320 and 168 are the
    // first values past its edges.
    const struct
    {
        int x1, y1, x2, y2;
    } cases[] = {{-1, 0, 10, 10}, {0, 0, 320, 5}, {4, 168, 5, 5}, {4, 4, 5, -3}};
    for (const auto &c : cases)
    {
        // The count runs on from case to case, so it is read afresh here. The message carries the
        // value from before the increase.
        const int count = automap_yuck_count;
        testing::internal::CaptureStderr();
        AM_DrawLinePlain(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "yuck " + std::to_string(count) + "\n");
        EXPECT_EQ(automap_yuck_count, count + 1);
    }
    // The four cases share one world, so this covers them together: a refused line must not leave
    // even the part that was inside the frame.
    EXPECT_TRUE(world.Drawn().empty());
    // A line clipped by the map line drawer never gets that far.
    const int count = automap_yuck_count;
    // Map coordinates have 12 fraction bits here, so this runs from (-50, 20) to (400, 300). Both
    // ends are outside, yet the line crosses the frame and its middle must still be drawn.
    AM_DrawMapLine(-(50 << 12), 20 << 12, 400 << 12, 300 << 12, 9);
    EXPECT_EQ(automap_yuck_count, count);
    EXPECT_FALSE(world.Drawn().empty());
}

TEST(AutomapDrawing, MapLinesClipToTheFrame)
{
    // Map (x, y) is pixel (x, 168 - y); lines reaching out of the frame end
    // on its edges.
    const struct
    {
        // The line's ends in map units, then the pixel ends expected after clipping. For (10, -20)
        // to (10, 20) the rows would be 188 to 148, and the frame's last row 167 replaces 188.
        int x1, y1, x2, y2;
        int px1, py1, px2, py2;
    } cases[] = {
        {-40, 100, 40, 100, 0, 68, 40, 68},
        {300, 10, 400, 10, 300, 158, 319, 158},
        {10, 150, 10, 250, 10, 18, 10, 0},
        {10, -20, 10, 20, 10, 167, 10, 148},
    };
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        world.OneUnitOnePixel();
        AM_DrawMapLine(int64_t(c.x1) << 12, int64_t(c.y1) << 12, int64_t(c.x2) << 12, int64_t(c.y2) << 12, 9);
        std::set<std::pair<int, int>> want;
        // The cases are horizontal or vertical, so one difference is 0 and the other equals steps,
        // which makes the divisions below exact. A case ending on the pixel it starts from would
        // divide by zero.
        const int steps = std::max(std::abs(c.px2 - c.px1), std::abs(c.py2 - c.py1));
        for (int n = 0; n <= steps; ++n)
            want.insert({c.px1 + (c.px2 - c.px1) * n / steps, c.py1 + (c.py2 - c.py1) * n / steps});
        const auto drawn = world.Drawn();
        EXPECT_EQ(PixelSet(drawn), want) << c.x1 << "," << c.y1;
    }
}

// Draws a shallow line over black and checks the weight of every pixel it lights, then a diagonal,
// which has to come out in the full colour.
TEST(AutomapDrawing, SmoothLinesBlendPairsAcrossTheLine)
{
    AutomapWorld world(1, {{0, 128}}, {});
    world.OneUnitOnePixel();
    // Black adds nothing to a blend, so each pixel afterwards is the line's colour times its
    // weight and can be worked out without knowing what was there before.
    for (int x = 0; x < ScreenWidth; ++x)
        for (int y = 0; y < ScreenHeight; ++y)
            world.screen->At(x, y) = 0xFF000000u;
    // (10, 20) to (14, 21): the error grows by 2^16 / 4 a step, so steps 1-3
    // have weights 224/176, 192/208 and 160/240 on the line and below it.
    AM_DrawLineSmooth(10, 20, 14, 21, 200);
    const uint32_t c = IndexColour(200);
    // Scales the three colour channels one at a time and keeps the alpha byte at 0xFF. A channel
    // of 200 at weight 224 becomes 200 x 224 / 256 = 175.
    auto blend = [&](int w) {
        uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((c >> shift) & 255) * uint32_t(w)) >> 8) << shift;
        return out;
    };
    // The two weights of a step add up to 400, not 256 (224 + 176, 192 + 208, 160 + 240). A weight
    // of 255 marks an end point, compared with the unscaled colour, since blend(255) would turn a
    // channel of 200 into 199.
    const struct
    {
        int x, y, weight;
    } want[] = {{10, 20, 255}, {11, 20, 224}, {11, 21, 176}, {12, 20, 192}, {12, 21, 208},
                {13, 20, 160}, {13, 21, 240}, {14, 21, 255}};
    for (const auto &p : want)
        EXPECT_EQ(world.At(p.x, p.y), p.weight == 255 ? c : blend(p.weight)) << p.x << "," << p.y;
    // Two ends and three pairs make 8 pixels; a larger count would mean the line touched something
    // outside the table above.
    int lit = 0;
    for (int x = 0; x < ScreenWidth; ++x)
        for (int y = 0; y < ScreenHeight; ++y)
            lit += world.At(x, y) != 0xFF000000u;
    EXPECT_EQ(lit, 8);
    // Horizontal, vertical and diagonal lines are plain runs.
    AM_DrawLineSmooth(30, 5, 34, 9, 201);
    for (int i = 0; i <= 4; ++i)
        EXPECT_EQ(world.At(30 + i, 5 + i), IndexColour(201));
}

// The squeeze needs both the aspect correction and the squared view. With either one off, the room
// keeps its rows 98 to 158.
TEST(AutomapDrawing, SquareRoomIsFiveSixthsAsTall)
{
    const struct
    {
        int aspect, square;
        int top_row, bottom_row;
    } cases[] = {
        // y 10 and 70 squeezed about y 0: 8.33 and 58.33 units, rows 160 and 110.
        {1, 1, 110, 160},
        {1, 0, 98, 158},
        {0, 1, 98, 158},
    };
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {{0, 10, 60, 10, 0, -1}, {60, 10, 60, 70, 0, -1},
                                           {60, 70, 0, 70, 0, -1}, {0, 70, 0, 10, 0, -1}});
        vid_aspect_ratio_correct = c.aspect;
        system_variables.automap_square = c.square;
        world.OneUnitOnePixel();
        AM_DrawWalls();
        // The extremes start outside the screen, so the first pixel found replaces them. If
        // nothing were drawn they would stay and fail the checks.
        int top = 1000, bottom = -1, left = 1000, right = -1;
        for (const auto &p : world.Drawn())
        {
            top = std::min(top, p.second), bottom = std::max(bottom, p.second);
            left = std::min(left, p.first), right = std::max(right, p.first);
        }
        EXPECT_EQ(top, c.top_row);
        EXPECT_EQ(bottom, c.bottom_row);
        // Only the height is squeezed: the room is 60 units wide in all three cases.
        EXPECT_EQ(right - left, 60);
    }
}

// Finds the mini-map on the screen by its black shading and compares the edges. It sits against
// the right edge even on a wider screen, as the last case has it.
TEST(AutomapDrawing, MiniMapPlaceAndSize)
{
    // The sizes agree with (40 + 8 x size) by (28 + 8 x size), times the resolution: size 7 at
    // resolution 2 gives 96 x 2 = 192 by 84 x 2 = 168. The top is 9 rows down times the
    // resolution, or 18 when the frame rate is shown.
    const struct
    {
        int resolution, size, fps, wide;
        int w, h, y0;
    } cases[] = {
        {2, 7, 0, 0, 192, 168, 18},
        {2, 7, 1, 0, 192, 168, 36},
        {1, 1, 0, 0, 48, 36, 9},
        {3, 4, 0, 53, 216, 180, 27},
    };
    for (const auto &c : cases)
    {
        AutomapWorld world(c.resolution, {{0, 128}}, SquareRoom(), c.wide);
        system_variables.automap_mini = 1;
        system_variables.automap_mini_size = c.size;
        system_variables.automap_mini_shading = 13;  // black
        system_variables.vid_showfps = c.fps;
        world.body.x = world.body.y = -(4000 << 16);  // the arrow far away
        // The arrow of a game without a network is drawn at the view and not at the body, so the
        // view has to move away as well.
        view_x = view_y = world.body.x;
        AM_DrawMinimap();
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
                if (world.At(x, y) == 0xFF000000u)
                {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        EXPECT_EQ(left, ScreenWidth - c.w);
        EXPECT_EQ(right, ScreenWidth - 1);
        EXPECT_EQ(top, c.y0);
        EXPECT_EQ(bottom, c.y0 + c.h - 1);
        // The full map's frame is given back.
        EXPECT_EQ(automap.f_x, 0);
        EXPECT_EQ(automap.mini, 0);
    }
}

// The own arrow is colour 112 and the other player's 96, so they can be told apart by counting
// pixels. The own one is left out in deathmatch, unless single_demo is set.
TEST(AutomapDrawing, NetworkArrowsSkipTheOwnInDeathmatch)
{
    const struct
    {
        int deathmatch, single;
        int own_drawn;
    } cases[] = {{1, 0, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        MapObject other{};
        // The old position equals the new one, so interpolating between tics cannot move the
        // arrow.
        other.x = other.old_x = 200 << 16;
        other.y = other.old_y = 100 << 16;
        // The whole player is copied because its mo is about to point at a local object, which is
        // gone after this pass of the loop.
        Player saved = players[1];
        players[1].mo = &other;
        for (int &p : players[1].powers)
            p = 0;
        const int32_t saved_in_game[2] = {player_in_game[0], player_in_game[1]};
        const int32_t saved_single = single_demo;
        player_in_game[0] = player_in_game[1] = 1;
        net_game = 1;
        deathmatch_mode = c.deathmatch;
        single_demo = c.single;
        world.OneUnitOnePixel();
        AM_DrawPlayers();
        int own = 0, theirs = 0;
        for (const auto &p : world.Drawn())
        {
            own += world.At(p.first, p.second) == IndexColour(112);
            theirs += world.At(p.first, p.second) == IndexColour(96);
        }
        // The number of pixels is left open; it matters only whether there are any. These are
        // EXPECTs, so a failure still goes on to the restoring below.
        EXPECT_EQ(own > 0, c.own_drawn != 0);
        EXPECT_GT(theirs, 0);
        players[1] = saved;
        player_in_game[0] = saved_in_game[0], player_in_game[1] = saved_in_game[1];
        single_demo = saved_single;
    }
}

TEST(AutomapDrawing, ArrowShapesAndColours)
{
    // Not a network game: the arrow at the view, colour 209 (cheat: the
    // longer shape); the arrow's long line runs from -16 to +18.29 units.
    const struct
    {
        int cheat, spectator;
        int colour;
        size_t lines;
    } cases[] = {{0, 0, 209, 7}, {1, 0, 209, 16}, {0, 1, 80, 7}};
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        automap_cheat_level = c.cheat;
        spectating = c.spectator;
        view_x = 100 << 16, view_y = 80 << 16, view_angle = 0;
        world.OneUnitOnePixel();
        AM_DrawPlayers();
        int right = -1, left = 1000;
        for (const auto &p : world.Drawn())
        {
            ASSERT_EQ(world.At(p.first, p.second), IndexColour(c.colour));
            right = std::max(right, p.first), left = std::min(left, p.first);
        }
        // Map positions round down to a column. 74898 / 4096 is 18.29, so the tip at 118.29 falls
        // in column 118.
        EXPECT_EQ(right, 100 + (74898 >> 12));
        // The tail reaches 84260 / 4096 = 20.57 units back, to 79.43, which rounds down to column
        // 79. The shift gives 20, hence the extra 1.
        EXPECT_EQ(left, 100 - (84260 >> 12) - 1);
    }
}

// Places two visible marks among twelve, one with a single digit and one with two, and recognises
// each digit by the colour of its picture.
TEST(AutomapDrawing, MarksDrawTheirDigits)
{
    fixture::InFreshProcess([] {
        // Digit pictures 2 x 3 of colour 40 + digit.
        std::vector<fixture::Lump> lumps;
        for (int d = 0; d < 10; ++d)
            lumps.push_back({"AMMNUM" + std::to_string(d), fixture::SolidPicture(2, 3, uint8_t(40 + d))});
        fixture::AddGameData(lumps);
        AutomapWorld world(1, {{0, 128}}, {});
        AM_Init();
        world.OneUnitOnePixel();
        automap.mark_count = 12;
        automap.mark_capacity = 0;
        static AutomapMark marks[12];
        // A mark with x -1 counts as empty and must not be drawn, so ten of the twelve leave no
        // pixels.
        for (int i = 0; i < 12; ++i)
            marks[i] = {-1, 0};
        marks[3] = {int64_t(50) << 12, int64_t(100) << 12};
        marks[11] = {int64_t(150) << 12, int64_t(100) << 12};
        automap.marks = marks;
        AM_DrawMarks();
        // Mark 3 at pixel column 50: its digit at virtual x 49, y 168 - 100 - 2.
        EXPECT_EQ(world.At(49, 66), palette_colors[43]);
        // The opposite corner of the 2 x 3 picture that starts at (49, 66), so the whole digit is
        // known to be there.
        EXPECT_EQ(world.At(50, 68), palette_colors[43]);
        // Mark 11: digits 1 at x 149 and 145.
        EXPECT_EQ(world.At(149, 66), palette_colors[41]);
        EXPECT_EQ(world.At(145, 66), palette_colors[41]);
        // One digit for mark 3 and two for mark 11, 6 pixels each. A digit drawn for an empty mark
        // would raise the count.
        EXPECT_EQ(world.Drawn().size(), 3u * 6u);
        // The list is the test's own array and not the automap's memory, so it is taken out before
        // anything later can use or release it.
        automap.marks = nullptr;
        automap.mark_count = 0;
    });
}

TEST(AutomapDrawing, InterpolatedZoomAndPanFollowTheFrameFraction)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    system_variables.vid_uncapped_fps = 1;
    const int32_t saved_seen = play_tic_seen, saved_count = play_tic_count;
    const fixed_t saved_fraction = frame_fraction;
    play_tic_seen = 0, play_tic_count = 1;
    AM_Activate();
    // Half a tic of the zoom-in key: s = 8 x 0.5 = 4, f = 1 + 4 / 200 = 1.02,
    // 66846 in 16.16, applied to the scale of the last tic; almost a whole
    // tic gives 1.0399994 (68157); the running key's step 16 at a quarter
    // tic is 1.02 again; no time at all still zooms by the least step 0.01.
    const struct
    {
        fixed_t fraction;
        int speed;
        // The zoom factor in 16.16. In the last case the least step gives 1 + 0.01 / 200, and
        // 0.00005 x 65536 = 3.28 is cut to 3.
        fixed_t factor;
    } cases[] = {{32768, 0, 66846}, {65535, 0, 68157}, {16384, 1, 66846}, {0, 0, 65536 + 3}};
    for (const auto &c : cases)
    {
        SetSpeedKeyHeld(c.speed);
        InputEvent in{ev_keydown, '=', 0, 0, 0, 0};
        AM_HandleEvent(&in);
        frame_fraction = c.fraction;
        // The expected scale is worked from the last tic's scale and not from the last frame's, so
        // frames drawn within one tic do not zoom on top of each other.
        const int32_t tic_scale = automap.tic_scale;
        AM_Draw();
        EXPECT_EQ(automap.scale_mtof, int32_t((int64_t(tic_scale) * c.factor) >> 16)) << c.fraction;
        // Lets go of the key before the next case, so that each one begins with a new press.
        InputEvent out{ev_keyup, '=', 0, 0, 0, 0};
        AM_HandleEvent(&out);
    }
    SetSpeedKeyHeld(0);

    // A quarter of a tic since the last frame pans a quarter of the step.
    {
        InputEvent f{ev_keydown, 'f', 0, 0, 0, 0};
        AM_HandleEvent(&f);
        InputEvent east{ev_keydown, controls.key_map_east, 0, 0, 0, 0};
        AM_HandleEvent(&east);
        // The frame fraction moves from 8192 to 24576. The 16384 between them is a quarter of the
        // 65536 that make a tic.
        automap.last_fraction = 8192;
        frame_fraction = 8192 + 16384;
        const int64_t x0 = automap.m_x;
        AM_UpdatePan();
        EXPECT_EQ(automap.m_x - x0, automap.pan_x / 4);
    }
    play_tic_seen = saved_seen, play_tic_count = saved_count;
    frame_fraction = saved_fraction;
}

// Checks the first and last shaded rows and the row just below. Screen size 10 leaves the status
// bar's rows from 168 down untouched, while size 11 shades all 200.
TEST(AutomapDrawing, OverlayShadingDarkensAboveTheStatusBar)
{
    const struct
    {
        int shading, screen_size;
        uint32_t want;
        int rows;
    } cases[] = {
        // 0x10, 0x20, 0x30 times 160 / 256, and times 0 for value 13.
        {5, 10, 0xFF0A141Eu, 168},
        {5, 11, 0xFF0A141Eu, 200},
        {13, 10, 0xFF000000u, 168},
        {0, 10, kBackground, 0},
    };
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        system_variables.automap_overlay = 1;
        system_variables.automap_shading = c.shading;
        system_variables.dp_screen_size = c.screen_size;
        AM_Activate();
        AM_Draw();
        EXPECT_EQ(world.At(5, 0), c.want);
        // Without shading there are no darkened rows, and c.rows - 1 would be row -1.
        if (c.rows > 0)
        {
            EXPECT_EQ(world.At(300, c.rows - 1), c.want);
        }
        // When the shading reaches row 199 there is no row below it to look at.
        if (c.rows < 200)
        {
            EXPECT_EQ(world.At(300, c.rows), kBackground);
        }
    }
}

TEST(AutomapDrawing, CrosshairWhenNotFollowingThroughTranslation32)
{
    AutomapWorld world(1, {{0, 128}}, {});
    uint8_t translation[256];
    // The table changes nothing but 90 into 91. Finding 91 on the screen thus shows both that the
    // crosshair is drawn in 90 and that it goes through table 32.
    for (int i = 0; i < 256; ++i)
        translation[i] = uint8_t(i == 90 ? 91 : i);
    uint8_t *saved = text_translations[32];
    text_translations[32] = translation;
    const struct
    {
        int follow;
        int drawn;
    } cases[] = {{0, 1}, {1, 0}};
    for (const auto &c : cases)
    {
        AM_Activate();
        // Set after AM_Activate, so that whatever activation does to the flag cannot decide the
        // case.
        automap_follow = c.follow;
        AM_Draw();
        const int plus[5][2] = {{160, 84}, {159, 85}, {160, 85}, {161, 85}, {160, 86}};
        for (const auto &p : plus)
            EXPECT_EQ(world.At(p[0], p[1]) == IndexColour(91), c.drawn != 0) << p[0] << "," << p[1];
        // This pixel is diagonal to the centre and not part of the plus, so it shows the map's own
        // fill. The screen is shared by both cases, and that fill is also what removes the first
        // case's crosshair before the second is checked.
        EXPECT_EQ(world.At(159, 84), IndexColour(0));
    }
    text_translations[32] = saved;
}

// The full map mirrors over the screen, 319 - 10 = 309. The mini-map mirrors inside its own frame:
// column 110 becomes 139, and not 319 - 110 = 209.
TEST(AutomapDrawing, FlippedLevelsMirrorTheColumns)
{
    const struct
    {
        int flip, mini;
        int want_column;
    } cases[] = {{0, 0, 10}, {1, 0, 309}, {0, 1, 110}, {1, 1, 100 + 50 - 1 - 10}};
    for (const auto &c : cases)
    {
        AutomapWorld world(1, {{0, 128}}, {});
        system_variables.gp_flip_levels = c.flip;
        for (int x = 0; x < ScreenWidth; ++x)
            flip_column[size_t(x)] = c.flip ? ScreenWidth - 1 - x : x;
        world.OneUnitOnePixel();
        if (c.mini)
        {
            automap.mini = 1;
            automap.f_x = 100, automap.f_w = 50;
        }
        AM_PlotPixel(10, 20, 5);
        const auto drawn = world.Drawn();
        // An ASSERT, because the next lines read the first element.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].first, c.want_column);
        EXPECT_EQ(drawn[0].second, 20);
        automap.mini = 0;
    }
}

// The map is turned by 90 degrees less the view angle, so that the way the player faces points up.
// The stored angle, used with the overlay when not following, is the turn itself: 0x80000000 sends
// (10, 0) to (-10, 0), where the view would give (0, 10).
TEST(AutomapDrawing, RotationTurnsTheMapWithTheView)
{
    AutomapWorld world(1, {{0, 128}}, {});
    system_variables.automap_rotate = 1;
    automap.rotation_cx = automap.rotation_cy = 0;
    const struct
    {
        uint32_t view;
        int follow, overlay;
        uint32_t stored;
        int64_t x, y;  // where (10, 0) units goes, within the table's rounding
    } cases[] = {
        {0x40000000u, 1, 0, 0, 10, 0},     // facing north: unturned
        {0, 1, 0, 0, 0, 10},               // facing east: east turns to north
        {0x80000000u, 0, 0, 0, 0, -10},    // facing west, overlay off: east turns south
        {0, 0, 1, 0x80000000u, -10, 0},    // overlay on, not following: the stored angle
    };
    for (const auto &c : cases)
    {
        view_angle = c.view;
        automap_follow = c.follow;
        system_variables.automap_overlay = c.overlay;
        automap.rotation_angle = c.stored;
        int64_t x = int64_t(10) << 12, y = 0;
        AM_RotatePoint(&x, &y);
        // Coordinates have 12 fraction bits, so the tolerance of 32 is 1/128 of a unit.
        EXPECT_NEAR(double(x), double(c.x << 12), 32.0) << c.view;
        EXPECT_NEAR(double(y), double(c.y << 12), 32.0) << c.view;
    }
}

// Draws one thing at a time and requires all its pixels to have one colour. A monster's colour
// depends on its health, its target and the action of its state, that of the other things on their
// flags or type.
TEST(AutomapDrawing, ThingColoursUnderTheSecondCheatLevel)
{
    AutomapWorld world(1, {{0, 128}}, {});
    world.OneUnitOnePixel();
    automap_cheat_level = 2;
    // Two fixed values unlike the other colours in the table, so a result shows which of the two
    // cycling colours was used.
    automap.cycle_a = 180, automap.cycle_b = 173;
    MobjState look{}, chase{};
    look.action = A_Look;
    chase.action = A_Chase;
    MapObject target{};
    const struct
    {
        // A living monster gets cycle_b only if it has a target and is not in its looking state;
        // otherwise it gets cycle_a. At health 0 it gets 96, like any other plain thing. The
        // things that are not monsters have no state, so the drawing must not read an action for
        // them.
        const char *what;
        int type;
        uint32_t flags;
        int health;
        int with_target;
        MobjState *state;
        int want;
    } cases[] = {
        {"looking monster", 1, 0x400000, 20, 1, &look, 180},
        {"monster without target", 1, 0x400000, 20, 0, &chase, 180},
        {"chasing monster", 1, 0x400000, 20, 1, &chase, 173},
        {"dead monster", 1, 0x400000, 0, 1, &chase, 96},
        {"counted item", 60, 0x800000, 0, 0, nullptr, 112},
        {"type 18", 18, 0, 0, 0, nullptr, 231},
        {"other thing", 60, 0, 0, 0, nullptr, 96},
        {"blue key", 47, 0, 0, 0, nullptr, 200},
        {"red key", 51, 0, 0, 0, nullptr, 176},
        {"yellow key", 50, 0, 0, 0, nullptr, 160},
    };
    for (const auto &c : cases)
    {
        MapObject thing{};
        thing.x = thing.old_x = 150 << 16;
        thing.y = thing.old_y = 80 << 16;
        thing.radius = 20 << 16;
        thing.type = c.type;
        thing.flags = c.flags;
        thing.health = c.health;
        thing.target = c.with_target ? &target : nullptr;
        thing.state = c.state;
        // The thing becomes the sector's whole list. It lives for one pass of the loop, so it is
        // unlinked again at the end.
        sectors[0].thing_list = &thing;
        for (auto &p : world.screen->pixels)
            p = kBackground;
        AM_DrawThings();
        const auto drawn = world.Drawn();
        // Without this, a thing that was not drawn at all would pass, since the loop below would
        // have nothing to compare.
        ASSERT_FALSE(drawn.empty()) << c.what;
        for (const auto &p : drawn)
            ASSERT_EQ(world.At(p.first, p.second), IndexColour(c.want)) << c.what;
        sectors[0].thing_list = nullptr;
    }
}

// Turns on what mixes colours, smooth lines and overlay shading, over a background that is mostly
// not in the palette. The result still has to consist of palette colours.
TEST(AutomapDrawing, PaletteLookWritesOnlyPaletteColours)
{
    fixture::InFreshProcess([] {
        fixture::AddGameData();
        AutomapWorld world(2, {{0, 128}, {16, 128}}, {{20, 20, 90, 50, 0, 1}, {10, 60, 100, 61, 0, -1}});
        system_variables.vid_truecolor = 0;
        system_variables.automap_smooth = 1;
        system_variables.automap_overlay = 1;
        system_variables.automap_shading = 4;
        // A frame of every colour, not only palette ones.
        for (size_t i = 0; i < world.screen->pixels.size(); ++i)
            world.screen->pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
        AM_SetupLevel(0);
        AM_Activate();
        automap_follow = 0;
        AM_Draw();
        std::set<uint32_t> palette(world.palette.begin(), world.palette.end());
        int outside = 0;
        // Leaves out the bottom 64 rows, the 32 of the status bar at resolution 2, because the
        // overlay does not touch them and they keep the mixed background.
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight - 64; ++y)
                outside += palette.count(world.At(x, y)) == 0;
        EXPECT_EQ(outside, 0);
    });
}

// Replaces the small font with solid pictures in a colour per character, so that a pixel tells
// which glyph was drawn and where. Covers the alignments, line breaks, gaps and the stop at the
// right edge.
TEST(AutomapDrawing, LevelNameLineStartsAt160AndStopsAtTheEdge)
{
    AutomapWorld world(1, {{0, 128}}, {}, 20);
    system_variables.msg_text_shadows = 0;
    // Glyphs 6 wide, colour 40 + the character's offset from '!'.
    std::vector<fixture::Bytes> glyphs;
    PatchHeader *saved[63];
    for (int i = 0; i < 63; ++i)
    {
        saved[i] = small_font[i];
        glyphs.push_back(fixture::SolidPicture(6, 7, uint8_t(40 + i)));
    }
    // The pointers are taken in a second loop, once the vector has stopped growing and its
    // pictures can no longer be moved.
    for (int i = 0; i < 63; ++i)
        small_font[i] = reinterpret_cast<PatchHeader *>(glyphs[size_t(i)].data());
    const char *saved_title = level_title;
    const struct
    {
        int alignment, screen_size;
        const char *title;
        std::vector<std::pair<int, int>> glyph_at;  // virtual x, y of each drawn glyph's first pixel
        std::vector<char> chars;
    } cases[] = {
        // Alignment 0: from the widescreen edge (-20); lower case is drawn
        // as capitals, a character outside the font is a gap of 4.
        {0, 10, "AB\nc!", {{-20, 160}, {-14, 160}, {-20, 172}, {-14, 172}}, {'A', 'B', 'C', '!'}},
        {0, 10, "a~z", {{-20, 160}, {-10, 160}}, {'A', 'Z'}},
        {1, 13, "A", {{0, 160}}, {'A'}},
        {2, 13, "A", {{-20, 160}}, {'A'}},
        {2, 10, "A", {{0, 160}}, {'A'}},
    };
    for (const auto &c : cases)
    {
        for (auto &p : world.screen->pixels)
            p = kBackground;
        system_variables.widget_alignment = c.alignment;
        system_variables.dp_screen_size = c.screen_size;
        level_title = c.title;
        AM_DrawLevelName();
        for (size_t i = 0; i < c.glyph_at.size(); ++i)
        {
            // The screen is 20 columns wider on each side, so virtual x -20 is column 0.
            const int x = c.glyph_at[i].first + 20, y = c.glyph_at[i].second;
            EXPECT_EQ(world.At(x, y), IndexColour(40 + c.chars[i] - '!')) << c.title << " " << i;
            // The last pixel of a 6 x 7 glyph. Together with the first one and the count of 42
            // pixels a glyph, it pins the whole picture.
            EXPECT_EQ(world.At(x + 5, y + 6), IndexColour(40 + c.chars[i] - '!')) << c.title << " " << i;
        }
        EXPECT_EQ(world.Drawn().size(), c.glyph_at.size() * 42) << c.title;
    }
    // A long name stops before a glyph would pass the right edge (340):
    // 60 glyphs from -20 fit until x 334.
    for (auto &p : world.screen->pixels)
        p = kBackground;
    system_variables.widget_alignment = 0;
    // 70 glyphs would need 420 columns where there are 360, so the last ten must be dropped.
    const std::string long_title(70, 'M');
    level_title = long_title.c_str();
    AM_DrawLevelName();
    EXPECT_EQ(world.Drawn().size(), 60u * 42u);
    level_title = saved_title;
    // The pictures are freed with the test, so the font must not go on pointing at them.
    for (int i = 0; i < 63; ++i)
        small_font[i] = saved[i];
}
