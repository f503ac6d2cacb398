/*
 * Checks how the video settings are derived: options from the command line, clamping of stored
 * values, and the frame dimensions worked out from resolution, widescreen and aspect. Inputs and
 * results are global variables, so what one case leaves behind is still there for the next. The
 * option tests therefore restore a baseline, install an argument list and then call
 * I_CheckVideoOptions, in that order. The geometry tests assign their three inputs before each
 * I_GetScreenDimensions call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/video_options.h"
#include "display/window.h"
#include "support/args.h"

namespace {

// The baseline is fullscreen at 640 x 480, so a row expecting 1, 640, 480 shows that its options
// changed nothing, as with a -geometry lacking its operand.
void ResetSettings()
{
    vid_fullscreen = 1;
    vid_window_width = 640;
    vid_window_height = 480;
    vid_video_display = 0;
    vid_aspect_ratio_correct = 1;
    vid_resolution = 2;
    vid_widescreen = 0;
    vid_startup_delay = 35;
    vid_resize_delay = 35;
    NoBlit = NoGrabMouse = NoMouse = 0;
}

TEST(VideoOptions, PrecedenceAndValues)
{
    // A lone -width or -height supplies the other side at 4:3: 800 * 3 / 4 = 600. The numbered
    // options multiply 320 x 240, so -6 gives 1920 x 1440, and -3 beats an explicit -geometry.
    struct Case
    {
        std::vector<std::string> args;
        int fullscreen, width, height;
    } cases[] = {
        {{}, 1, 640, 480},
        {{"-window"}, 0, 640, 480},
        {{"-nofullscreen"}, 0, 640, 480},
        // "-fullscreen" is applied last whatever the order.
        {{"-fullscreen", "-window"}, 1, 640, 480},
        {{"-nofullscreen", "-fullscreen"}, 1, 640, 480},
        {{"-geometry", "800x600"}, 0, 800, 600},
        {{"-GEOMETRY", "1024x768"}, 0, 1024, 768},
        {{"-geometry", "800"}, 1, 640, 480},
        {{"-geometry"}, 1, 640, 480},
        {{"-width"}, 1, 640, 480},
        {{"-width", "800"}, 0, 800, 600},
        {{"-height", "600"}, 0, 800, 600},
        {{"-2", "-1"}, 0, 320, 240},
        {{"-6"}, 0, 1920, 1440},
        {{"-3", "-geometry", "100x100"}, 0, 960, 720},
        // Values from the command line are clamped like the file's.
        {{"-geometry", "5x-5"}, 0, 5, 1},
        {{"-width", "junk"}, 0, 1, 1},
    };
    for (const auto &c : cases)
    {
        ResetSettings();
        std::vector<std::string> args{"prog"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        fixture::SetArgs(args);
        I_CheckVideoOptions();
        // The label holds at most two arguments; the empty check keeps args[0] from being read in
        // the first row.
        std::string name = c.args.empty() ? "(none)" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(vid_fullscreen, c.fullscreen) << name;
        EXPECT_EQ(vid_window_width, c.width) << name;
        EXPECT_EQ(vid_window_height, c.height) << name;
    }
}

TEST(VideoOptions, WithoutAspectCorrectionTheSizeOptionsUse200Lines)
{
    // The reset turns aspect correction on, so it must come before the line that clears it. With
    // -4 the height is then 4 * 200 = 800 instead of 4 * 240 = 960.
    ResetSettings();
    vid_aspect_ratio_correct = 0;
    fixture::SetArgs({"prog", "-4"});
    I_CheckVideoOptions();
    EXPECT_EQ(vid_window_width, 1280);
    EXPECT_EQ(vid_window_height, 800);
}

TEST(VideoOptions, DisplayAndSwitches)
{
    ResetSettings();
    fixture::SetArgs({"prog", "-display", "-1"});
    I_CheckVideoOptions();
    EXPECT_EQ(vid_video_display, 0);
    fixture::SetArgs({"prog", "-display", "2", "-noblit", "-nomouse", "-nograbmouse"});
    I_CheckVideoOptions();
    EXPECT_EQ(vid_video_display, 2);
    EXPECT_EQ(NoBlit, 1);
    EXPECT_EQ(NoMouse, 1);
    EXPECT_EQ(NoGrabMouse, 1);
}

TEST(VideoOptions, ConfigurationValuesAreClamped)
{
    struct Case
    {
        // Pointing at the global lets one table cover settings with different limits: 1 to 15 for
        // the resolution, 0 to 10000 for the delays.
        int32_t *setting;
        int32_t read, used;
    } cases[] = {
        {&vid_resolution, 0, 1},          {&vid_resolution, -7, 1},
        {&vid_resolution, 7, 7},          {&vid_resolution, 1000000, 15},
        {&vid_resolution, 4, 4},          {&vid_window_width, 0, 1},
        {&vid_window_width, 99999, 16384}, {&vid_window_height, -480, 1},
        {&vid_startup_delay, -1, 0},      {&vid_startup_delay, 1 << 30, 10000},
        {&vid_resize_delay, -35, 0},      {&vid_video_display, -3, 0},
    };
    for (const auto &c : cases)
    {
        ResetSettings();
        *c.setting = c.read;
        I_ClampVideoSettings();
        EXPECT_EQ(*c.setting, c.used) << c.read;
    }
}

// The geometry table: resolution, widescreen widths, aspect heights.
TEST(ScreenGeometry, Table)
{
    struct Case
    {
        int resolution, widescreen, aspect;
        // The delta is half the added width in unscaled 320-column units, rounded down: at 6x,
        // (5120 - 1920) / 2 / 6 = 266.
        int width, height, delta, actual;
    } cases[] = {
        {2, 0, 1, 640, 400, 0, 480},
        {2, 0, 0, 640, 400, 0, 400},
        {1, 0, 1, 320, 200, 0, 240},
        {6, 0, 1, 1920, 1200, 0, 1440},
        {2, 3, 1, 852, 400, 53, 480},   // 853 loses its low bits at 2x
        {2, 2, 1, 768, 400, 32, 480},   // 16:10
        {1, 4, 1, 560, 200, 120, 240},  // 21:9
        {6, 5, 1, 5120, 1200, 266, 1440},
        {3, 1, 1, 1280, 600, 53, 720},  // no display known: 16:9
        {2, 3, 0, 640, 400, 0, 400},    // widescreen needs aspect correction
        {2, 3, 2, 640, 400, 0, 400},
        {1, 3, 1, 428, 200, 54, 240},   // 426 rounded up to a multiple of 4
    };
    for (const auto &c : cases)
    {
        vid_resolution = c.resolution;
        vid_widescreen = c.widescreen;
        vid_aspect_ratio_correct = c.aspect;
        I_GetScreenDimensions();
        SCOPED_TRACE(testing::Message() << c.resolution << "/" << c.widescreen << "/" << c.aspect);
        EXPECT_EQ(ScreenWidth, c.width);
        EXPECT_EQ(ScreenHeight, c.height);
        // Widening leaves this at the 4:3 width: 640 at 2x, even when ScreenWidth is 852.
        EXPECT_EQ(NonWideWidth, 320 * c.resolution);
        EXPECT_EQ(ScreenArea, c.width * c.height);
        EXPECT_EQ(WidescreenDelta, c.delta);
    }
}

TEST(ScreenGeometry, WidescreenWidthsStayInBounds)
{
    for (int n = 1; n <= 6; ++n)
        for (int ws = 0; ws <= 9; ++ws)
        {
            vid_resolution = n;
            vid_widescreen = ws;
            // Correction must be on, or the widescreen modes would fall back to 320 * n and the
            // bounds would go untested.
            vid_aspect_ratio_correct = 1;
            I_GetScreenDimensions();
            EXPECT_LE(ScreenWidth, kMaxScreenWidth) << n << " " << ws;
            EXPECT_GE(ScreenWidth, 320 * n);
            EXPECT_EQ(ScreenWidth % 4, 0);
        }
}

}  // namespace
