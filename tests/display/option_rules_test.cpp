// The darkening behind the options pages, worked out by hand for both
// paths: true colour keeps (channel x f) >> 8, palette rendering rounds each
// channel up and brings it back into the palette through the RGB555 table.
#include <gtest/gtest.h>

#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/gamepad.h"
#include "display/neighbour_services.h"
#include "display/option_rules.h"
#include "display/window.h"

namespace {

// A 7 x 3 frame: 21 pixels, so any wide path also leaves a remainder.
class ShadeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        saved_frame = FrameBuffer;
        saved_area = ScreenArea;
        saved_colours = palette_colors;
        saved_table = palette_tables.rgb555;
        saved_truecolor = system_variables.vid_truecolor;
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = 0x00ABCDEFu ^ uint32_t(i);
        for (size_t i = 0; i < rgb555.size(); ++i)
            rgb555[i] = uint8_t(i % 251);
        palette_colors = palette.data();
        palette_tables.rgb555 = rgb555.data();
        ScreenArea = 21;
        FrameBuffer = pixels.data();
    }
    void TearDown() override
    {
        FrameBuffer = saved_frame;
        ScreenArea = saved_area;
        palette_colors = saved_colours;
        palette_tables.rgb555 = saved_table;
        system_variables.vid_truecolor = saved_truecolor;
    }
    std::vector<uint32_t> pixels = std::vector<uint32_t>(21);
    std::vector<uint32_t> palette = std::vector<uint32_t>(256);
    std::vector<uint8_t> rgb555 = std::vector<uint8_t>(32768);
    uint32_t *saved_frame = nullptr;
    int32_t saved_area = 0;
    uint32_t *saved_colours = nullptr;
    uint8_t *saved_table = nullptr;
    int32_t saved_truecolor = 0;
};

TEST_F(ShadeTest, EveryPixelOfBothPaths)
{
    struct Case
    {
        int32_t truecolor;
        int32_t level;
        uint32_t pixel;
        uint32_t want;
    };
    static const Case cases[] = {
        // f 112 (level 7): 255 -> 111, 64 -> 28, 1 -> 0; alpha becomes 255.
        {1, 7, 0x80FF4001u, 0xFF6F1C00u},
        // f 32 (level 12) keeps an eighth: 255 -> 31.
        {2, 12, 0x00FFFFFFu, 0xFF1F1F1Fu},
        // f 224 (level 1): 52 -> 45, 86 -> 75, 120 -> 105.
        {1, 1, 0x12345678u, 0xFF2D4B69u},
        // Levels 0 and above 12 leave the frame alone.
        {1, 0, 0x12345678u, 0x12345678u},
        {1, 13, 0x12345678u, 0x12345678u},
        // Palette, f 32: each 255 -> ((8160 + 255) >> 8) + 1 = 33, five bits
        // 4: index 4228, table entry 4228 % 251 = 212.
        {0, 12, 0xFFFFFFFFu, (0x00ABCDEFu ^ 212u) | 0xFF000000u},
        // Palette, f 112: 16 -> 8, 32 -> 15, 48 -> 22; five bits 1, 1, 2:
        // index 1058, entry 54.
        {0, 7, 0xFF102030u, (0x00ABCDEFu ^ 54u) | 0xFF000000u},
        // A zero product stays 0 (not rounded up to 1): index 0, entry 0.
        {0, 5, 0xFF000000u, 0x00ABCDEFu | 0xFF000000u},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.truecolor << " " << c.level << " " << std::hex << c.pixel);
        system_variables.vid_truecolor = c.truecolor;
        pixels.assign(21, c.pixel);
        V_ShadeFrame(c.level);
        for (size_t i = 0; i < pixels.size(); ++i)
            ASSERT_EQ(pixels[i], c.want) << "pixel " << i;
    }
}

// Only the frame's own pixels change, never one beyond its area.
TEST_F(ShadeTest, StopsAtTheFrameArea)
{
    system_variables.vid_truecolor = 1;
    pixels.assign(21, 0xFFFFFFFFu);
    ScreenArea = 19;
    V_ShadeFrame(12);
    EXPECT_EQ(pixels[18], 0xFF1F1F1Fu);
    EXPECT_EQ(pixels[19], 0xFFFFFFFFu);
    EXPECT_EQ(pixels[20], 0xFFFFFFFFu);
}

}  // namespace

namespace {

// Each action number starts only its own kind of capture, with that number;
// numbers between the pages' rows start nothing, and gamepad rows need the
// gamepad on and a controller open.
TEST(BindingStarters, ActionNumbersChooseTheCapture)
{
    struct Case
    {
        int32_t action;
        int32_t key, mouse, pad;
    };
    static const Case cases[] = {
        {100, 1, 0, 0},  {110, 1, 0, 0},  {111, 0, 0, 0},  {213, 1, 0, 0},  {214, 0, 0, 0},
        {313, 1, 0, 0},  {412, 1, 0, 0},  {413, 0, 0, 0},  {512, 1, 0, 0},  {610, 1, 0, 0},
        {611, 0, 0, 0},  {700, 0, 0, 0},  {99, 0, 0, 0},   {1000, 0, 1, 0}, {1009, 0, 1, 0},
        {1010, 0, 0, 0}, {2000, 0, 0, 0}, {2009, 0, 0, 0}, {0, 0, 0, 0},
    };
    const int32_t saved_enable = gamepad_enable;
    for (int32_t enable : {0, 1})
    {
        // No controller is open in the tests, so gamepad rows never start.
        gamepad_enable = enable;
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.action << " " << enable);
            binding_key_capture = binding_mouse_capture = binding_pad_capture = 0;
            binding_key_row = binding_mouse_row = binding_pad_row = 0;
            M_BindActionRoutine(c.action);
            EXPECT_EQ(binding_key_capture, c.key);
            EXPECT_EQ(binding_key_row, c.key ? c.action : 0);
            EXPECT_EQ(binding_mouse_capture, c.mouse);
            EXPECT_EQ(binding_mouse_row, c.mouse ? c.action : 0);
            EXPECT_EQ(binding_pad_capture, c.pad);
        }
    }
    gamepad_enable = saved_enable;
    binding_key_capture = binding_mouse_capture = binding_pad_capture = 0;
    binding_key_row = binding_mouse_row = binding_pad_row = 0;
}

}  // namespace

namespace {

// Only the exact text "png" is PNG; the format switch turns it into "jpg"
// and every other text (any case, trailing characters, none) into "png".
TEST(ScreenshotFormat, OnlyExactPngIsPng)
{
    struct Case
    {
        const char *stored;
        int32_t png;
        const char *after_switch;
    };
    static const Case cases[] = {
        {"png", 1, "jpg"}, {"jpg", 0, "png"}, {"PNG", 0, "png"}, {"png ", 0, "png"},
        {"pn", 0, "png"},  {"", 0, "png"},    {"jpeg", 0, "png"}, {nullptr, 0, "png"},
    };
    const char *saved = system_variables.screenshots_format;
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(none)");
        system_variables.screenshots_format = c.stored;
        EXPECT_EQ(V_ScreenshotFormatIsPng(), c.png);
        M_ItemScreenshotFormat(1);
        EXPECT_STREQ(system_variables.screenshots_format, c.after_switch);
    }
    system_variables.screenshots_format = saved;
}

}  // namespace
