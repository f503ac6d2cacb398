// The second game's frame overlays drawn into a frame without a window: the
// seven built-in crosshair pictures pixel by pixel, the fading of messages
// by msg_fade, the -testcontrols mouse speed box, the counters at the top
// right and the chat line being typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/drawing_fixture.h"
#include "display/input.h"
#include "display/video_options.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/frame_overlays.h"
#include "velmora/flow/game_ticker.h"
#include "engine/menus/menu_text.h"
#include "core/string_helpers.h"
#include "display/window.h"
#include "display/neighbour_services.h"
#include <cstring>
#include "velmora/flow/game_input.h"
#include "velmora/play/play_services.h"

namespace {

constexpr uint32_t kBackground = 0xFF102030u;

// The picture drawn at (0, 0) as 7 rows of digits: 0 clear, 1 index 31,
// 2 index 23, 3 index 18.
std::vector<std::string> Drawn(int number)
{
    fixture::Screen screen(1, 0, kBackground);
    V_DrawPatch(0, 0, D_CrosshairPicture(number));
    std::vector<std::string> rows;
    for (int y = 0; y < 7; ++y)
    {
        std::string row;
        for (int x = 0; x < 7; ++x)
        {
            const uint32_t p = screen.At(x, y);
            row += p == kBackground                              ? '0'
                   : p == (palette_colors[31] | 0xFF000000u)     ? '1'
                   : p == (palette_colors[23] | 0xFF000000u)     ? '2'
                   : p == (palette_colors[18] | 0xFF000000u)     ? '3'
                                                                  : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(VelmoraFrameOverlays, TheSevenCrosshairs)
{
    system_variables.vid_resolution = 1;
    fixture::AddGameData();
    const std::vector<std::vector<std::string>> want = {
        {"0002000", "0001000", "0000000", "2100012", "0000000", "0001000", "0002000"},  // cross 1
        {"0000000", "0000000", "0002000", "0021200", "0002000", "0000000", "0000000"},  // cross 2
        {"0000000", "0200020", "0010100", "0000000", "0010100", "0200020", "0000000"},  // X
        {"0000000", "0021200", "0200020", "0100010", "0200020", "0021200", "0000000"},  // circle
        {"0000000", "0000000", "0000000", "0001230", "0002000", "0003000", "0000000"},  // angle
        {"0000000", "0000000", "0000000", "0001000", "0020200", "0321230", "0000000"},  // triangle
        {"0000000", "0000000", "0000000", "0001000", "0000000", "0000000", "0000000"},  // dot
    };
    for (int n = 1; n <= 7; ++n)
    {
        SCOPED_TRACE(n);
        EXPECT_EQ(Drawn(n), want[size_t(n - 1)]);
    }
    EXPECT_EQ(D_CrosshairPicture(0), nullptr);
    EXPECT_EQ(D_CrosshairPicture(8), nullptr);
}

TEST(VelmoraFrameOverlays, MessagesFadeOverTheirLastTics)
{
    struct Case
    {
        int fade, tics, opacity;
    } cases[] = {
        {0, 1, 255},  {0, 100, 255}, {1, 35, 255}, {1, 34, 247}, {1, 1, 7},
        {2, 26, 255}, {2, 25, 182},  {3, 17, 255}, {3, 16, 116}, {4, 5, 255},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fade << " " << c.tics);
        system_variables.msg_fade = c.fade;
        EXPECT_EQ(D_MessageOpacity(c.tics), c.opacity);
    }
    system_variables.msg_fade = 0;
}

// The box's pixels on row 19 and on its frame, at a 640-pixel wide screen:
// x0 = 510.
TEST(VelmoraFrameOverlays, TheMouseSpeedBox)
{
    system_variables.vid_resolution = 2;
    fixture::AddGameData();
    const int32_t saved_test = test_controls, saved_mouse = mouse_enable;
    const int32_t saved_threshold = mouse_threshold;
    const float saved_acceleration = mouse_acceleration;
    test_controls = 1;
    mouse_enable = 1;
    const uint32_t grey55 = 0xFF555555u, grey77 = 0xFF777777u, black = 0xFF000000u, white = 0xFFFFFFFFu;
    const uint32_t yellow = 0xFFFFFF00u, red = 0xFFFF0000u;
    {
        // No acceleration: speed 60 of the largest seen, 119 at first: a
        // 60-pixel white bar.
        mouse_threshold = 0;
        mouse_box_max = 119;
        control_test_mouse_speed = 60;
        fixture::Screen screen(2, 0, kBackground);
        D_DrawControlTestBox();
        EXPECT_EQ(screen.At(510, 15), grey55);
        EXPECT_EQ(screen.At(629, 23), grey55);
        EXPECT_EQ(screen.At(511, 16), grey77);
        EXPECT_EQ(screen.At(630, 19), kBackground);
        EXPECT_EQ(screen.At(511, 19), white);
        EXPECT_EQ(screen.At(570, 19), white);
        EXPECT_EQ(screen.At(571, 19), black);
        EXPECT_EQ(screen.At(628, 19), black);
        // A faster motion raises the largest seen: the bar is then full.
        control_test_mouse_speed = 200;
        D_DrawControlTestBox();
        EXPECT_EQ(mouse_box_max, 200);
        EXPECT_EQ(screen.At(629, 19), white);
    }
    {
        // Threshold 10, acceleration 2: speed 30 counts 10 + 20 / 2 = 20,
        // 20 x 40 / 10 = 80 pixels: 40 white, 40 yellow, and the red mark.
        mouse_threshold = 10;
        mouse_acceleration = 2.0f;
        control_test_mouse_speed = 30;
        fixture::Screen screen(2, 0, kBackground);
        D_DrawControlTestBox();
        EXPECT_EQ(screen.At(511, 19), white);
        EXPECT_EQ(screen.At(549, 19), white);
        EXPECT_EQ(screen.At(551, 19), yellow);
        EXPECT_EQ(screen.At(590, 19), yellow);
        EXPECT_EQ(screen.At(591, 19), black);
        EXPECT_EQ(screen.At(550, 16), red);
        EXPECT_EQ(screen.At(550, 22), red);
        EXPECT_EQ(screen.At(550, 23), grey55);
    }
    test_controls = saved_test;
    mouse_enable = saved_mouse;
    mouse_threshold = saved_threshold;
    mouse_acceleration = saved_acceleration;
    system_variables.vid_resolution = 1;
}

}  // namespace

namespace {

// The fixture's menu fonts (the small font is also the chat font), loaded
// as the start-up does, with the small font as the widget font.
void LoadFonts()
{
    fixture::WadBuilder fonts(false);
    fixture::AddVelmoraMenuFonts(fonts);
    fixture::AddGameData(fonts.lumps());
    R_InitTextTranslations();
    system_variables.msg_text_shadows = 0;
    MN_InitTextFonts();
    system_variables.widget_font = 0;
    CT_Init();
}

// Whether a frame pixel shows the small font's colour through translation t.
bool Glyph(fixture::Screen &screen, int x, int y, int t)
{
    return screen.At(x, y) == (palette_colors[text_translations[t][fixture::kVelmoraSmallFontColour]] | 0xFF000000u);
}

// "FPS" ends at x 313 with the count 4 columns before it; the local time
// ends at 313 on the next line; the demo timer pushes both down a line.
TEST(VelmoraFrameOverlays, TheCountersEndAtTheRightMargin)
{
    system_variables.vid_resolution = 1;
    LoadFonts();
    const SystemVariables saved = system_variables;
    system_variables.widget_enable = 1;
    system_variables.vid_showfps = 1;
    system_variables.msg_local_time = 1;
    system_variables.widget_font = 0;
    FramesPerSecond = 35;
    M_StringCopy(hud_clock_text, "12:34", sizeof(hud_clock_text));
    game_state = 0;
    demo_playback = demo_recording = 0;
    for (int timer : {0, 1})
    {
        SCOPED_TRACE(timer);
        demo_playback = timer;
        system_variables.demo_timer = 1;
        fixture::Screen screen(1, 0, kBackground);
        D_DrawCounters();
        const int y = timer ? 20 : 10;
        const int label = 313 - MN_SmallTextWidth("FPS");
        EXPECT_TRUE(Glyph(screen, label, y, 34));
        EXPECT_TRUE(Glyph(screen, 313, y, 34));
        EXPECT_EQ(screen.At(314, y), kBackground);
        EXPECT_TRUE(Glyph(screen, label - 4, y, 34)) << "the count's last column";
        EXPECT_EQ(screen.At(label - 3, y), kBackground);
        EXPECT_EQ(screen.At(label - 1, y), kBackground);
        EXPECT_TRUE(Glyph(screen, label - 4 - MN_SmallTextWidth("35"), y, 34));
        EXPECT_TRUE(Glyph(screen, 313 - MN_SmallTextWidth("12:34"), y + 10, 30));
        EXPECT_TRUE(Glyph(screen, 313, y + 10, 30));
    }
    {
        // Not over the finale.
        game_state = 2;
        fixture::Screen screen(1, 0, kBackground);
        D_DrawCounters();
        EXPECT_EQ(screen.At(313, 10), kBackground);
        game_state = 0;
    }
    demo_playback = 0;
    hud_clock_text[0] = '\0';
    system_variables = saved;
}

// In a network game with the chat open: the console player's message so far
// from x 25 at y 10, and the cursor glyph FONTA59 after it.
TEST(VelmoraFrameOverlays, TheChatLineShowsTheTypedMessageAndTheCursor)
{
    system_variables.vid_resolution = 1;
    LoadFonts();
    const int32_t saved_net = net_game;
    net_game = 1;
    chat_mode = 1;
    console_player = 0;
    M_StringCopy(chat_buffers[0].text, "A B", sizeof(chat_buffers[0].text));
    chat_buffers[0].length = 3;
    fixture::Screen screen(1, 0, kBackground);
    CT_DrawInputLine();
    const uint32_t glyph = palette_colors[fixture::kVelmoraSmallFontColour] | 0xFF000000u;
    const int a = fixture::VelmoraFontGlyphWidth('A'), b = fixture::VelmoraFontGlyphWidth('B');
    EXPECT_EQ(screen.At(25, 10), glyph);
    EXPECT_EQ(screen.At(25 + a - 1, 16), glyph);
    EXPECT_EQ(screen.At(25 + a, 10), kBackground) << "a blank is 6 wide";
    EXPECT_EQ(screen.At(25 + a + 6, 10), glyph);
    // The cursor: the glyph of '[' (the 59th) after the last letter.
    EXPECT_EQ(screen.At(25 + a + 6 + b, 10), glyph);
    EXPECT_EQ(screen.At(25 + a + 6 + b + fixture::VelmoraFontGlyphWidth('[') - 1, 10), glyph);
    EXPECT_EQ(screen.At(25 + a + 6 + b + fixture::VelmoraFontGlyphWidth('['), 10), kBackground);
    chat_mode = 0;
    CT_DrawInputLine();
    net_game = saved_net;
    memset(chat_buffers, 0, sizeof(chat_buffers));
}

}  // namespace
