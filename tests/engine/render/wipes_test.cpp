/*
 * Runs the melt, crossfade and dissolve wipes on a frame held in memory and compares pixels,
 * column heights and step counts with values worked out by hand. The fixture prepares a start and
 * an end screen before each test; the test then calls one init function and steps that wipe, where
 * a result of 0 means it is still running. The wipes draw into frame_ through wipe_destination.
 * Some melt tests overwrite wipe_melt_heights after the init call to put columns exactly where
 * they need them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/play/random.h"
#include "engine/render/wipes.h"

namespace {

// A 640 x 400 frame (multiplier 2) with a start screen of one colour per
// pixel and an end screen of another; restores the globals it changes.
class WipeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        saved_ = {ScreenWidth, ScreenHeight, system_variables.vid_screenwipe,
                  system_variables.vid_uncapped_fps, system_variables.vid_truecolor, FractionalTic};
        // The size is set before wipe_ReserveBuffers, because the loop below writes 640 * 400 =
        // 256000 pixels into both wipe screens.
        ScreenWidth = 640;
        ScreenHeight = 400;
        system_variables.vid_truecolor = 1;
        system_variables.vid_uncapped_fps = 0;
        system_variables.vid_screenwipe = 1;
        frame_.assign(size_t(640 * 400), 0);
        wipe_destination = frame_.data();
        wipe_ReserveBuffers();
        for (size_t i = 0; i < frame_.size(); ++i)
        {
            // Start pixels have a red byte of 00 and end pixels one of FF, so no pixel of one
            // screen can pass for a pixel of the other. The low bits carry the position, which
            // makes a shift by a wrong number of rows visible within a column.
            wipe_start_screen[i] = 0xFF000000u | uint32_t(i & 0xFFFF);
            wipe_end_screen[i] = 0xFFFF0000u | uint32_t(i & 0xFF);
        }
    }
    void TearDown() override
    {
        wipe_FreeBuffers();
        // frame_ dies with the fixture, so the global must not keep pointing into it.
        wipe_destination = nullptr;
        ScreenWidth = saved_[0];
        ScreenHeight = saved_[1];
        system_variables.vid_screenwipe = saved_[2];
        system_variables.vid_uncapped_fps = saved_[3];
        system_variables.vid_truecolor = saved_[4];
        FractionalTic = saved_[5];
    }
    // The screens are stored column by column: pixel (x, y) lies at x * 400 + y, so (2, 5) is
    // element 805.
    uint32_t Pixel(int x, int y) const { return frame_[size_t(x) * 400 + size_t(y)]; }
    uint32_t Start(int x, int y) const { return wipe_start_screen[size_t(x) * 400 + size_t(y)]; }
    uint32_t End(int x, int y) const { return wipe_end_screen[size_t(x) * 400 + size_t(y)]; }

    // Filled and read back by position, so SetUp and TearDown must keep the same order of globals.
    std::vector<int32_t> saved_;
    std::vector<uint32_t> frame_;
};

TEST_F(WipeTest, MeltDelaysStayInRangeAndNeighboursWithinOne)
{
    const uint32_t seeds[] = {0u, 1u, 12345u, 0xDEADBEEFu, 0xFFFFFFFFu};
    for (uint32_t seed : seeds)
    {
        effect_seed = seed;
        wipe_InitMelt();
        ASSERT_EQ(wipe_melt_columns, 160);
        // Heights from -15 to 0 are start delays. Neighbours may differ by at most one, which
        // gives the melting edge its ragged but connected outline.
        for (int i = 0; i < 160; ++i)
        {
            EXPECT_GE(wipe_melt_heights[i], -15) << seed;
            EXPECT_LE(wipe_melt_heights[i], 0) << seed;
            EXPECT_EQ(wipe_melt_previous[i], wipe_melt_heights[i]);
            if (i > 0)
            {
                EXPECT_LE(std::abs(wipe_melt_heights[i] - wipe_melt_heights[i - 1]), 1) << seed << " " << i;
            }
        }
        // The init call also puts the start screen into the frame, which SetUp had left at zero.
        EXPECT_EQ(frame_[1234], wipe_start_screen[1234]);
    }
}

// Each melt column covers 4 screen columns: a height of 100 shifts the start
// screen down by s = (400 * 100 / 200) * 100 / 100 = 200 rows there only.
TEST_F(WipeTest, MeltColumnsAreFourPixelsWide)
{
    wipe_InitMelt();
    for (int i = 0; i < 160; ++i)
        wipe_melt_heights[i] = -1000;  // stays a delay for this step
    wipe_melt_heights[7] = 99;         // becomes 107 at vid_screenwipe 1
    ASSERT_EQ(wipe_StepMelt(1), 0);
    EXPECT_EQ(wipe_melt_heights[7], 107);
    // s = 200 * 107 / 100 = 214: row 213 is the last one from the end screen, row 214 shows start
    // row 0, and row 399 shows start row 185.
    const int s = (400 * 100 / 200) * 107 / 100;
    // Melt column 7 covers screen columns 28 to 31; going from 27 to 33 also checks that the
    // neighbours on both sides have not moved.
    for (int x = 27; x <= 33; ++x)
    {
        const bool inside = x >= 28 && x < 32;
        if (inside)
        {
            EXPECT_EQ(Pixel(x, s - 1), End(x, s - 1)) << x;
            EXPECT_EQ(Pixel(x, s), Start(x, 0)) << x;
            EXPECT_EQ(Pixel(x, 399), Start(x, 399 - s)) << x;
        }
        else
        {
            EXPECT_EQ(Pixel(x, 0), Start(x, 0)) << x;
            EXPECT_EQ(Pixel(x, 399), Start(x, 399)) << x;
        }
    }
}

struct MeltStepCase
{
    int32_t wipe;
    int32_t before;
    int32_t after;
};

TEST_F(WipeTest, MeltHeightSteps)
{
    // A delay counts up by 1. Heights from 0 to 15 grow by themselves plus one (15 gives 31), and
    // from 16 on by 8 times vid_screenwipe (16 gives 24, or 32 at setting 2). The result stops at
    // 200, so 195 does not become 203.
    const MeltStepCase cases[] = {
        {1, -3, -2}, {1, 0, 1}, {1, 1, 3}, {1, 15, 31}, {1, 16, 24}, {2, 16, 32},
        {1, 195, 200}, {1, 199, 200}, {1, 200, 200},
    };
    for (const MeltStepCase &c : cases)
    {
        system_variables.vid_screenwipe = c.wipe;
        wipe_InitMelt();
        for (int i = 0; i < 160; ++i)
            wipe_melt_heights[i] = c.before;
        wipe_melt_heights[0] = 0;  // keeps the wipe from being over
        wipe_StepMelt(1);
        EXPECT_EQ(wipe_melt_heights[5], c.after) << c.before;
        EXPECT_EQ(wipe_melt_previous[5], c.before);
    }
}

TEST_F(WipeTest, MeltZeroTicsRedrawsInterpolatedWithoutAdvancing)
{
    system_variables.vid_uncapped_fps = 1;
    wipe_InitMelt();
    for (int i = 0; i < 160; ++i)
        wipe_melt_heights[i] = -1000;
    wipe_melt_heights[0] = 40;
    ASSERT_EQ(wipe_StepMelt(1), 0);  // 40 -> 48, previous 40
    // Half of the 16.16 fixed-point unit 65536, so the drawn height lies midway between the
    // previous and the current one.
    FractionalTic = 32768;
    ASSERT_EQ(wipe_StepMelt(0), 0);
    EXPECT_EQ(wipe_melt_heights[0], 48);
    EXPECT_EQ(wipe_melt_previous[0], 40);
    // Halfway: height 44, s = 200 * 44 / 100 = 88.
    EXPECT_EQ(Pixel(0, 88), Start(0, 0));
    EXPECT_EQ(Pixel(0, 87), End(0, 87));
}

TEST_F(WipeTest, MeltEndsOnTheEndScreen)
{
    wipe_InitMelt();
    int steps = 0;
    // The limit turns a wipe that never finishes into a failure instead of a hang. The longest
    // delay needs 15 steps to reach 0, 5 to reach 31 and 22 to reach 200, 42 in all.
    while (wipe_StepMelt(1) == 0)
        ASSERT_LT(++steps, 100);
    EXPECT_EQ(frame_, std::vector<uint32_t>(wipe_end_screen, wipe_end_screen + frame_.size()));
}

// The whole frame of a melt step half-way through, worked out column by
// column (melt column i covers screen columns c·i/100 .. c·(i + 1)/100 − 1
// with c = 640·100/160; a delay shows the start screen, a height h the end
// screen's first 2h rows over the start screen moved down), in one part and
// in four.
TEST_F(WipeTest, MeltStepFrameInAnyNumberOfParts)
{
    for (const int parts : {1, 4})
    {
        effect_seed = 99;
        wipe_InitMelt();
        // After six tics a column without delay has gone through 1, 3, 7, 15 and 31 to 39, while
        // one that began at -15 is still waiting.
        ASSERT_EQ(wipe_StepMelt(6), 0);
        I_LimitFrameParts(parts);
        // Zero matches no pixel of either screen, so a part of the frame that the redraw leaves
        // out shows up as wrong.
        std::fill(frame_.begin(), frame_.end(), 0u);
        ASSERT_EQ(wipe_StepMelt(0), 0);
        I_LimitFrameParts(0);
        const int c = 640 * 100 / 160;
        int wrong = 0, shifted = 0;
        for (int x = 0; x < 640; ++x)
        {
            const int h = wipe_melt_heights[x * 100 / c];
            // With uncapped frames off, the current height is drawn as it is: 39 gives s = 78.
            const int s = h < 0 ? 0 : h >= 200 ? 400 : (400 * 100 / 200) * h / 100;
            shifted += s > 0 && s < 400;
            // Reports the first three wrong pixels and just counts the rest, so a broken frame
            // does not flood the log.
            for (int y = 0; y < 400; ++y)
                if (Pixel(x, y) != (y < s ? End(x, y) : Start(x, y - s)) && ++wrong < 4)
                    ADD_FAILURE() << parts << " parts, pixel " << x << "," << y;
        }
        EXPECT_EQ(wrong, 0) << parts;
        EXPECT_GT(shifted, 0) << "some columns hang half-way";
    }
}

// Without a single differing pixel the first step already reports the end, instead of running
// through all the weights.
TEST_F(WipeTest, CrossfadeOfEqualScreensEndsAtOnce)
{
    for (size_t i = 0; i < frame_.size(); ++i)
        wipe_end_screen[i] = wipe_start_screen[i];
    wipe_InitCrossfade();
    EXPECT_EQ(wipe_StepCrossfade(), 1);
}

TEST_F(WipeTest, CrossfadeBlendsWithFallingWeights)
{
    for (size_t i = 0; i < frame_.size(); ++i)
    {
        wipe_start_screen[i] = 0xFFC86400u;
        wipe_end_screen[i] = 0xFF0000FFu;
    }
    wipe_InitCrossfade();
    ASSERT_EQ(wipe_StepCrossfade(), 0);  // weight 248
    // The old and new weights are 248 and 7, and each product is cut down to a whole number: red
    // 193, green 96, blue 6.
    EXPECT_EQ(frame_[0], 0xFF000000u | ((248u * 200) >> 8) << 16 | ((248u * 100) >> 8) << 8 | ((7u * 255) >> 8));
    int steps = 1;
    while (wipe_StepCrossfade() == 0)
        ++steps;
    // Counts the calls that returned 0, including the one above; the 32nd call ends the wipe.
    EXPECT_EQ(steps, 31);
}

TEST_F(WipeTest, DissolveEndsOnTheEndScreenAfter32Steps)
{
    wipe_InitDissolve();
    EXPECT_EQ(frame_[5000], wipe_start_screen[5000]);
    int steps = 0;
    while (wipe_StepDissolve() == 0)
        ++steps;
    // The loop does not count the call that ended it, hence the extra one.
    EXPECT_EQ(steps + 1, 32);
    EXPECT_EQ(frame_, std::vector<uint32_t>(wipe_end_screen, wipe_end_screen + frame_.size()));
}

}  // namespace
