// The automap's state and input: set-up scales, the scripted keys with their
// messages, panning bounds, zoom keys and wheel, the highlight cycle, mouse
// panning, the replaced-palette colours and the saved-game block.
#include "karn/render/automap_fixture.h"

#include <cstring>
#include <string>

#include "display/input.h"
#include "display/timer.h"

using namespace automap_fixture;

namespace {

// The second field holds the key number here; mouse and pad events carry their button bits in the
// same place.
InputEvent Key(int type, int key)
{
    return InputEvent{type, key, 0, 0, 0, 0};
}

// The release follows at once, so no pan or zoom stays held afterwards. The result is that of the
// key-down event alone.
int Press(int key)
{
    InputEvent down = Key(ev_keydown, key);
    const int used = AM_HandleEvent(&down);
    InputEvent up = Key(ev_keyup, key);
    AM_HandleEvent(&up);
    return used;
}

// No message reads as an empty string, because a std::string must not be built from a null
// pointer.
std::string Message()
{
    return players[0].message != nullptr ? players[0].message : "";
}

// The centre of the window in 1/4096 map units; m_x and m_y are its lower left corner.
int64_t CentreX() { return automap.m_x + automap.m_w / 2; }
int64_t CentreY() { return automap.m_y + automap.m_h / 2; }

// The 256-unit room at resolution 1: the frame is 320 x 168, the bounds
// 0 .. 2^20; min scale = min(FixedDiv(320 << 16, 2^20), FixedDiv(168 << 16,
// 2^20)) = 168 << 12 = 688128; max scale = 168 << 15; the set-up scale is
// FixedDiv(688128, 45875) = 983044, its inverse 2^32 / 983044 = 4369.
constexpr int32_t kMinScale = 688128;
// 5505024, eight times the smallest scale.
constexpr int32_t kMaxScale = 168 << 15;
constexpr int32_t kSetupScale = 983044;
// With this inverse the window is 320 x 4369 = 1398080 wide and 168 x 4369 = 733992 high: wider
// than the room's 1048576, but only about 0.7 of its height.
constexpr int32_t kSetupInverse = 4369;

}  // namespace

TEST(AutomapState, SetUpScalesAndZoomKeeping)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    AM_SetupLevel(0);
    EXPECT_EQ(automap.f_w, 320);
    EXPECT_EQ(automap.f_h, 168);
    EXPECT_EQ(automap.max_w, 1 << 20);
    EXPECT_EQ(automap.min_scale, kMinScale);
    EXPECT_EQ(automap.max_scale, kMaxScale);
    EXPECT_EQ(automap.scale_mtof, kSetupScale);
    EXPECT_EQ(automap.scale_ftom, kSetupInverse);

    // At resolution 2 with zoom keeping the scale follows the frame height:
    // 983044 x 336 / 168.
    system_variables.vid_resolution = 2;
    // The screen has to match the new vid_resolution before set-up runs, because set-up measures
    // the frame again.
    world.screen = std::make_unique<fixture::Screen>(2, 0, kBackground);
    AM_SetupLevel(1);
    EXPECT_EQ(automap.f_h, 336);
    EXPECT_EQ(automap.scale_mtof, 2 * kSetupScale);
    // Without it the scale starts again from the whole level.
    AM_SetupLevel(0);
    // 336 << 12 = 1376256 is the scale that fits the whole level into 336 rows; dividing by 45875
    // / 65536, about 0.7, gives the opening scale 1966088.
    EXPECT_EQ(automap.scale_mtof, FixedDiv(336 << 12, 45875));
}

TEST(AutomapState, DegenerateLevelsNeverDivideByZero)
{
    // All vertices on one point, and a level of one zero-length line.
    const std::vector<std::vector<LineSpec>> levels = {
        {{10, 10, 10, 10, 0, -1}},
        {{10, 10, 10, 10, 0, -1}, {10, 10, 10, 10, 0, -1}},
    };
    for (const auto &level : levels)
    {
        AutomapWorld world(1, {{0, 128}}, level);
        AM_SetupLevel(0);
        EXPECT_GT(automap.scale_mtof, 0);
        EXPECT_GT(automap.scale_ftom, 0);
        // Opening, drawing and the mini-map are run for their divisions by level size or scale;
        // getting through them is the check.
        AM_Activate();
        AM_Draw();
        AM_DrawMinimap();
        // Tiny scales saturate by sign. 2^32 / 3 = 1431655765 would still fit in 32 bits, yet the
        // limit is expected, so the clamp begins before the quotient overflows.
        EXPECT_EQ(AM_InverseScale(3), INT32_MAX);
        EXPECT_EQ(AM_InverseScale(-2), INT32_MIN);
    }
}

TEST(AutomapInput, ScriptedKeysAndMessages)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    const Controls &c = controls;
    struct Step
    {
        const char *what;
        int key;
        int run;
        // What AM_HandleEvent returns for the key-down: 1 if the map took the key, 0 if it is left
        // for others.
        int used;
        const char *message;  // null: unchanged
    };
    // The steps share one world and must run in this order. East is refused because follow mode is
    // still on, the second M gets number 1 because spot 0 is set again just before, and run + C
    // leaves no marks for the count checked below.
    const Step steps[] = {
        {"TAB opens", 9, 0, 1, nullptr},
        {"east while following", c.key_map_east, 0, 0, nullptr},
        {"clear mark without marks", c.key_map_clearmark, 0, 0, nullptr},
        {"F", 'f', 0, 1, "Follow Mode OFF"},
        {"G", 'g', 0, 1, "Grid ON"},
        {"M", 'm', 0, 1, "Marked Spot 0"},
        {"C", 'c', 0, 1, "Cleared Spot 0"},
        {"M", 'm', 0, 1, "Marked Spot 0"},
        {"M again", 'm', 0, 1, "Marked Spot 1"},
        {"run + C", 'c', 1, 1, "All Marks Cleared"},
        {"R", 'r', 0, 1, "ROTATE MODE ON"},
        {"O", 'o', 0, 1, "OVERLAY MODE ON"},
        {"O again", 'o', 0, 1, "OVERLAY MODE OFF"},
        {"R again", 'r', 0, 1, "ROTATE MODE OFF"},
        {"G again", 'g', 0, 1, "Grid OFF"},
        {"F again", 'f', 0, 1, "Follow Mode ON"},
        {"an unbound key", 'q', 0, 0, nullptr},
    };
    for (const Step &s : steps)
    {
        // Cleared before each step, so a null message afterwards proves that this step set none,
        // not that an old one was kept.
        players[0].message = nullptr;
        SetSpeedKeyHeld(s.run);
        EXPECT_EQ(Press(s.key), s.used) << s.what;
        if (s.message != nullptr)
        {
            EXPECT_EQ(Message(), s.message) << s.what;
        }
        else
        {
            EXPECT_EQ(players[0].message, nullptr) << s.what;
        }
    }
    EXPECT_EQ(automap_active, 1);
    EXPECT_EQ(automap.mark_count, 0);
    EXPECT_EQ(Press(9), 1);
    EXPECT_EQ(automap_active, 0);
    // While closed only the toggle and the mini-map keys are taken.
    EXPECT_EQ(Press('f'), 0);
}

TEST(AutomapInput, MessagesNeedTheSettingAndNoLock)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    Press(9);
    const struct
    {
        // The first row meets both conditions; each of the others breaks exactly one of them.
        int show, lock;
        int shown;
    } cases[] = {{1, 0, 1}, {0, 0, 0}, {1, 1, 0}};
    for (const auto &k : cases)
    {
        players[0].message = nullptr;
        system_variables.msg_show = k.show;
        message_lock = k.lock;
        Press('g');
        EXPECT_EQ(players[0].message != nullptr, k.shown != 0);
        if (k.shown)
        {
            EXPECT_EQ(players[0].message_time, 140);
        }
    }
}

TEST(AutomapInput, OpeningCentresOnThePlayerInsideTheBounds)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    const struct
    {
        int x, y;
        int64_t want_x, want_y;
    } cases[] = {
        {64, 32, 64 << 12, 32 << 12},
        {-500, 300, 0, 256 << 12},  // outside the level: the centre stops at the bounds
    };
    for (const auto &k : cases)
    {
        // The body moves before the map is opened, since opening reads its position; stopping
        // first makes each case a real opening.
        world.body.x = k.x << 16, world.body.y = k.y << 16;
        AM_Stop();
        AM_Activate();
        EXPECT_EQ(automap.m_w, 320 * kSetupInverse);
        EXPECT_EQ(automap.m_h, 168 * kSetupInverse);
        // The bounds hold the centre, not the edges. In the first case m_x is 262144 - 699040 =
        // -436896, left of the level, and that is allowed.
        EXPECT_EQ(CentreX(), k.want_x);
        EXPECT_EQ(CentreY(), k.want_y);
        EXPECT_EQ(automap.m_x2, automap.m_x + automap.m_w);
    }
}

TEST(AutomapInput, PanningStaysInsideTheBoundsAndFlips)
{
    const struct
    {
        int flip;
        int key;  // 0 east, 1 west, 2 north, 3 south
        int64_t end_x, end_y;
        // The movement of the first update: 4 pixels of 4369 each, 17476. With flipped levels the
        // sign turns, so the east key ends at the west bound.
        int64_t first_step_x;
    } cases[] = {
        {0, 0, 1 << 20, 32 << 12, 4 * kSetupInverse},
        {1, 0, 0, 32 << 12, -4 * kSetupInverse},
        {0, 1, 0, 32 << 12, -4 * kSetupInverse},
        {0, 2, 64 << 12, 1 << 20, 0},
        {0, 3, 64 << 12, 0, 0},
    };
    for (const auto &k : cases)
    {
        // A new world for each case, so the centre starts again from the player at (64, 32).
        AutomapWorld world(1, {{0, 128}}, SquareRoom());
        system_variables.gp_flip_levels = k.flip;
        Press(9);
        Press('f');  // follow off
        const int keys[4] = {controls.key_map_east, controls.key_map_west, controls.key_map_north,
                             controls.key_map_south};
        // Only the key-down is sent, so the key counts as held and each AM_UpdatePan moves the
        // window one step further.
        InputEvent down = Key(ev_keydown, keys[k.key]);
        EXPECT_EQ(AM_HandleEvent(&down), 1);
        const int64_t x0 = CentreX();
        AM_UpdatePan();
        EXPECT_EQ(CentreX() - x0, k.first_step_x);
        // East needs 786432 / 17476, about 45 steps, to reach the bound; the remaining updates
        // check that the centre stays there.
        for (int i = 0; i < 400; ++i)
        {
            AM_UpdatePan();
            ASSERT_GE(CentreX(), automap.min_x);
            ASSERT_LE(CentreX(), automap.max_x);
            ASSERT_GE(CentreY(), automap.min_y);
            ASSERT_LE(CentreY(), automap.max_y);
        }
        EXPECT_EQ(CentreX(), k.end_x);
        EXPECT_EQ(CentreY(), k.end_y);
        InputEvent up = Key(ev_keyup, keys[k.key]);
        AM_HandleEvent(&up);
        EXPECT_EQ(automap.pan_x, 0);
        EXPECT_EQ(automap.pan_y, 0);
    }
}

TEST(AutomapInput, ZoomKeysWheelAndBigState)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    Press(9);
    const struct
    {
        const char *what;
        int type, key, buttons, run;
        // Factors in 16.16: 68157 is 1.04 and 63015 its inverse, 70778 is 1.08 and 60681 its
        // inverse. Zooming out swaps the pair. The running wheel uses 1.5, so 98304 and 43690.
        fixed_t mtof, ftom;
    } cases[] = {
        {"zoom in", ev_keydown, '=', 0, 0, 68157, 63015},
        {"zoom in running", ev_keydown, '=', 0, 1, 70778, 60681},
        {"zoom out", ev_keydown, '-', 0, 0, 63015, 68157},
        {"zoom out running", ev_keydown, 252, 0, 1, 60681, 70778},
        {"wheel up", ev_mouse, 0, 8, 0, 70778, 60681},
        {"wheel down running", ev_mouse, 0, 16, 1, 43690, 98304},
        {"wheel down", ev_mouse, 0, 16, 0, 60681, 70778},
    };
    for (const auto &k : cases)
    {
        SetSpeedKeyHeld(k.run);
        InputEvent e{k.type, k.type == ev_mouse ? k.buttons : k.key, 0, 0, 0, 0};
        EXPECT_EQ(AM_HandleEvent(&e), 1) << k.what;
        EXPECT_EQ(automap.mtof_zoommul, k.mtof) << k.what;
        EXPECT_EQ(automap.ftom_zoommul, k.ftom) << k.what;
        // Put back to one by hand, as no key-up is sent here and the next case must not start from
        // this factor.
        automap.mtof_zoommul = automap.ftom_zoommul = FRACUNIT;
    }
    SetSpeedKeyHeld(0);

    // One drawn frame applies the key's factor: 983044 x 68157 >> 16.
    InputEvent in = Key(ev_keydown, '=');
    AM_HandleEvent(&in);
    AM_Draw();
    EXPECT_EQ(automap.scale_mtof, int32_t((int64_t(kSetupScale) * 68157) >> 16));
    InputEvent out = Key(ev_keyup, '=');
    AM_HandleEvent(&out);
    EXPECT_EQ(automap.ftom_zoommul, FRACUNIT);
    // A wheel step is one frame's zoom only.
    InputEvent wheel{ev_mouse, 16, 0, 0, 0, 0};
    AM_HandleEvent(&wheel);
    // Read after the event on purpose: the event only sets the factor, and the scale changes when
    // the frame is drawn.
    const int32_t before = automap.scale_mtof;
    AM_Draw();
    EXPECT_EQ(automap.scale_mtof, int32_t((int64_t(before) * 60681) >> 16));
    EXPECT_EQ(automap.ftom_zoommul, FRACUNIT);
    // Zooming out never goes below the whole level.
    for (int i = 0; i < 100; ++i)
    {
        // From about 946600, five steps of 60681 / 65536 pass below 688128; the other rounds check
        // that the scale holds at that limit.
        AM_HandleEvent(&wheel);
        AM_Draw();
    }
    EXPECT_EQ(automap.scale_mtof, kMinScale);

    // The big state shows the whole level and gives the window back.
    AM_SetupLevel(0);
    AM_Stop();
    AM_Activate();
    const int64_t w = automap.m_w, x = automap.m_x;
    Press('0');
    EXPECT_EQ(automap.scale_mtof, kMinScale);
    EXPECT_EQ(automap.big_state, 1);
    Press('0');
    EXPECT_EQ(automap.big_state, 0);
    EXPECT_EQ(automap.m_w, w);
    EXPECT_EQ(automap.m_x, x);
    // The scale is worked out again from the window's width, not kept. 2^32 / 4369 = 983055, a
    // little more than the 983044 the map opened with, because the inverse had been rounded down.
    EXPECT_EQ(automap.scale_mtof, int32_t((int64_t(320) << 32) / w));
}

TEST(AutomapInput, GamepadButtonTogglesAndHoldsThePadOff)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    InputEvent pad{ev_joystick, 1 << 3, 0, 0, 0, 0};
    // The second press is taken although the first has just set the wait, so AM_HandleEvent does
    // not check the wait itself; that is left to the code reading the pad.
    for (int want : {1, 0})
    {
        EXPECT_EQ(AM_HandleEvent(&pad), 1);
        EXPECT_EQ(automap_active, want);
        EXPECT_GE(gamepad_event_wait, I_GetTime() + 4);
    }
    InputEvent other{ev_joystick, 1 << 2, 0, 0, 0, 0};
    EXPECT_EQ(AM_HandleEvent(&other), 0);
    EXPECT_EQ(automap_active, 0);
}

TEST(AutomapInput, HighlightCyclesSectorLineCleared)
{
    // Sector 0 has tag 5; line 1 (the right wall) has tag 5 too.
    std::vector<LineSpec> room = SquareRoom();
    room[1].tag = 5;
    AutomapWorld world(1, {{0, 128, 0, 0, 5}}, room);
    Press(9);
    const char *want[] = {"HIGHLIGHT SECTOR 0, TAG 5", "HIGHLIGHT LINE 0, TAG 0", "HIGHLIGHT CLEARED",
                          "HIGHLIGHT SECTOR 0, TAG 5"};
    for (const char *w : want)
    {
        EXPECT_EQ(Press('h'), 1);
        EXPECT_EQ(Message(), w);
    }
    // The highlighted sector links its centre (128, 128) to line 1's midpoint (256, 128).
    ASSERT_EQ(automap.link_count, 1);
    // Links are in 16.16 map units, unlike the window's 1/4096 units.
    EXPECT_EQ(automap.links[0].x1, 128 << 16);
    EXPECT_EQ(automap.links[0].y1, 128 << 16);
    EXPECT_EQ(automap.links[0].x2, 256 << 16);
    EXPECT_EQ(automap.links[0].y2, 128 << 16);
    // A new level forgets the highlight, which points into the old level.
    AM_SetupLevel(0);
    EXPECT_EQ(automap.link_count, 0);
    EXPECT_EQ(Press('h'), 1);
    EXPECT_EQ(Message(), "HIGHLIGHT SECTOR 0, TAG 5");
}

TEST(AutomapInput, NearestLineTakesTheEarlierOnTies)
{
    // The point (128, 128) is 128 from every wall: the first line wins; a
    // point past a line's end measures to the end point.
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    const struct
    {
        int x, y;
        int want;
    } cases[] = {{128, 128, 0}, {250, 128, 1}, {128, 250, 2}, {3, 128, 3}, {300, 300, 1}};
    for (const auto &k : cases)
    {
        Line *l = AM_NearestSectorLine(int64_t(k.x) << 12, int64_t(k.y) << 12, &sectors[0]);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l - lines, k.want) << k.x << "," << k.y;
    }
    // A sector without lines gives null, so a caller has to check the result.
    Sector empty{};
    EXPECT_EQ(AM_NearestSectorLine(0, 0, &empty), nullptr);
}

TEST(AutomapInput, MousePanningAccumulatesInThirtySeconds)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    Press(9);
    Press('f');
    // The sensitivities are globals that the fixture does not save, so this test keeps them and
    // puts them back at its end.
    const int32_t saved_x = mouse_sensitivity, saved_y = mouse_sensitivity_y;
    mouse_sensitivity = 5, mouse_sensitivity_y = 3;
    InputEvent move{ev_mouse, 0, 7, -9, 0, 0};
    // Mouse panning off: not used.
    EXPECT_EQ(AM_HandleEvent(&move), 0);
    system_variables.automap_mouse_pan = 1;
    EXPECT_EQ(AM_HandleEvent(&move), 1);
    // x: 7 x 5 = 35 = 32 + 3; y: -27 = -32 + 5.
    EXPECT_EQ(automap.mouse_x, 1);
    EXPECT_EQ(automap.mouse_rem_x, 3);
    // The division rounds down, not towards zero, so the remainder stays in 0 .. 31 and no
    // movement is lost: -1 x 32 + 5 = -27, and after two events -2 x 32 + 10 = -54.
    EXPECT_EQ(automap.mouse_y, -1);
    EXPECT_EQ(automap.mouse_rem_y, 5);
    EXPECT_EQ(AM_HandleEvent(&move), 1);
    // x: 3 + 35 = 38 = 32 + 6; y: 5 - 27 = -22 = -32 + 10.
    EXPECT_EQ(automap.mouse_x, 2);
    EXPECT_EQ(automap.mouse_rem_x, 6);
    EXPECT_EQ(automap.mouse_y, -2);
    EXPECT_EQ(automap.mouse_rem_y, 10);
    // A frame spends the pixels: two right, two down.
    const int64_t x0 = automap.m_x, y0 = automap.m_y;
    AM_Draw();
    EXPECT_EQ(automap.m_x - x0, 2 * kSetupInverse);
    EXPECT_EQ(automap.m_y - y0, -2 * kSetupInverse);
    EXPECT_EQ(automap.mouse_x, 0);
    mouse_sensitivity = saved_x, mouse_sensitivity_y = saved_y;
}

TEST(AutomapState, ReplacedPaletteColoursAreNearestMatches)
{
    // Runs in a process of its own, because the game data added here and the colour table AM_Init
    // fills would otherwise be seen by other tests.
    fixture::InFreshProcess([] {
        // A palette of grey 200 except index 77 (2, 2, 2), 5 (207, 0, 207)
        // and 9 (255, 255, 255).
        fixture::Bytes playpal;
        for (int i = 0; i < 256; ++i)
        {
            uint8_t r = 200, g = 200, b = 200;
            if (i == 77)
                r = g = b = 2;
            if (i == 5)
                r = 207, g = 0, b = 207;
            if (i == 9)
                r = g = b = 255;
            playpal.push_back(r), playpal.push_back(g), playpal.push_back(b);
        }
        fixture::AddGameData({}, playpal);
        const struct
        {
            // With 1 the map colours keep their own indices. With 0 they are matched to the loaded
            // palette, and the special entries 77, 9 and 5 are there to be the nearest match for
            // index 0, index 208 and the highlight. The 0 case runs last, so the check after the
            // loop sees the matched table.
            int single;
            int index0, index208, highlight;
        } cases[] = {{1, 0, 208, 252}, {0, 77, 9, 5}};
        for (const auto &k : cases)
        {
            single_playpal = k.single;
            AM_Init();
            EXPECT_EQ(automap_colors[0], k.index0);
            EXPECT_EQ(automap_colors[208], k.index208);
            EXPECT_EQ(automap_highlight_color, k.highlight);
            // An index the table does not list stays itself.
            EXPECT_EQ(automap_colors[1], 1);
        }
        // (131, 131, 131) is nearest grey 200 (every such entry ties; the
        // first, index 0, wins).
        EXPECT_EQ(automap_colors[96], 0);
    });
}

TEST(AutomapState, SavedBlockRoundTrip)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    Press(9);
    Press('f');
    Press('m');
    automap.m_x = 12345, automap.m_y = -777;
    automap.scale_mtof = 800000;
    automap.scale_ftom = AM_InverseScale(800000);
    automap.rotation_angle = 0x12345678;
    automap_grid = 1;
    std::vector<uint8_t> block(AM_SavedBlockSize());
    // 5 bytes for open and follow, 8 each for x and y, and 4 each for scale, rotation, mark count
    // and grid make 37; each mark adds 16.
    ASSERT_EQ(block.size(), 37u + 16u);
    AM_WriteSavedBlock(block.data());
    // Byte layout: open, follow, x, y, scale, rotation, count, marks, grid.
    EXPECT_EQ(block[0], 1);
    // Numbers are stored low byte first. The count's offset of 29 is 5 + 8 + 8 + 4 + 4.
    EXPECT_EQ(block[5], 0x39);  // 12345 = 0x3039
    EXPECT_EQ(block[6], 0x30);
    EXPECT_EQ(block[29], 1);

    // The state is changed before reading, so the values checked below must come from the block.
    AM_Stop();
    automap_follow = 1, automap_grid = 0;
    automap.m_x = automap.m_y = 0;
    automap.mark_count = 0;
    // The result is the number of bytes used, which lets a caller step past the block.
    EXPECT_EQ(AM_ReadSavedBlock(block.data(), block.size()), block.size());
    EXPECT_EQ(automap_active, 1);
    EXPECT_EQ(automap_follow, 0);
    EXPECT_EQ(automap.m_x, 12345);
    EXPECT_EQ(automap.m_y, -777);
    EXPECT_EQ(automap.scale_mtof, 800000);
    // The inverse is not in the block; it is worked out from the scale, 2^32 / 800000 = 5368, and
    // the window's size follows from it.
    EXPECT_EQ(automap.scale_ftom, int32_t((int64_t(1) << 32) / 800000));
    EXPECT_EQ(automap.m_w, 320 * int64_t(automap.scale_ftom));
    EXPECT_EQ(automap.rotation_angle, 0x12345678u);
    EXPECT_EQ(automap.mark_count, 1);
    EXPECT_EQ(automap_grid, 1);
}

TEST(AutomapState, BadSavedBlocksLoadCleanly)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    // Builds a block field by field. The stated count and the marks really held are separate, so
    // that a count can claim more than the bytes contain.
    auto block = [](int32_t scale, uint32_t count, size_t marks_held, int64_t x) {
        std::vector<uint8_t> b(37 + 16 * marks_held, 0);
        b[0] = 1;
        for (int i = 0; i < 8; ++i)
            b[5 + size_t(i)] = uint8_t(uint64_t(x) >> (8 * i));
        for (int i = 0; i < 4; ++i)
        {
            b[21 + size_t(i)] = uint8_t(uint32_t(scale) >> (8 * i));
            b[29 + size_t(i)] = uint8_t(count >> (8 * i));
        }
        return b;
    };
    const struct
    {
        const char *what;
        std::vector<uint8_t> bytes;
        size_t used;
        // A scale of zero or less falls back to the set-up scale, while a positive one is clamped
        // to the allowed range: 1 becomes 688128.
        int32_t scale;
        // A count is cut to the marks the bytes can hold: of 69 bytes 37 are fixed, and the other
        // 32 make two marks.
        int32_t marks;
        int64_t x;
    } cases[] = {
        {"scale 0", block(0, 0, 0, 5), 37, kSetupScale, 0, 5},
        {"negative scale", block(-40, 0, 0, 5), 37, kSetupScale, 0, 5},
        {"more marks than held", block(900000, 0xFFFFFFFFu, 2, 5), 37 + 32, 900000, 2, 5},
        {"far window", block(900000, 0, 0, INT64_MIN), 37, 900000, 0, -(int64_t(1) << 48)},
        {"scale far out", block(1, 0, 0, 5), 37, kMinScale, 0, 5},
        {"scale far in", block(INT32_MAX, 0, 0, 5), 37, kMaxScale, 0, 5},
    };
    for (const auto &k : cases)
    {
        // The map is never opened by hand here. The first case expects the set-up scale, so
        // reading a block has to set up the level by itself.
        AM_Stop();
        EXPECT_EQ(AM_ReadSavedBlock(k.bytes.data(), k.bytes.size()), k.used) << k.what;
        EXPECT_EQ(automap.scale_mtof, k.scale) << k.what;
        EXPECT_GT(automap.scale_ftom, 0) << k.what;
        EXPECT_EQ(automap.mark_count, k.marks) << k.what;
        EXPECT_EQ(automap.m_x, k.x) << k.what;
        // Drawing with the loaded values shows that the frame copes with them.
        AM_Draw();
    }
    // Cut short: nothing is read.
    const std::vector<uint8_t> short_block(36, 0);
    // 36 bytes is one short of the smallest block, and the result 0 tells the caller that nothing
    // was used.
    EXPECT_EQ(AM_ReadSavedBlock(short_block.data(), short_block.size()), 0u);
}

TEST(AutomapState, TicCyclesAndBlink)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    system_variables.automap_blink = 1;
    Press(9);  // runs one tic update at game tic 0
    // Cycle C steps every tic from 80 up to 96 and back; A every odd tic
    // from 176 to 186 and back; B is (tic / 2) mod 10 + 172.
    std::vector<int> c_seen, a_seen;
    // The game tic is itself the loop counter, because the tic update takes its phase from it.
    // Entry n of the lists therefore belongs to tic n + 1.
    for (gametic = 1; gametic <= 40; ++gametic)
    {
        AM_Tick();
        c_seen.push_back(automap.cycle_c);
        a_seen.push_back(automap.cycle_a);
        EXPECT_EQ(automap.cycle_b, (gametic / 2) % 10 + 172);
        EXPECT_EQ(automap.blink, gametic % 20 < 10 ? 1 : 0);
    }
    // After the opening tic C was 81: it reaches 96 at tic 15 and goes back down.
    EXPECT_EQ(c_seen[0], 82);
    EXPECT_EQ(c_seen[14], 96);
    EXPECT_EQ(c_seen[15], 95);
    // Sixteen steps down from 96 at tic 15 reach 80 at tic 31, where the direction turns again.
    EXPECT_EQ(c_seen[30], 80);
    EXPECT_EQ(c_seen[31], 81);
    // A moves on tics 1, 3, 5 ...: 177 at tic 1, 186 at tic 19, 185 at tic 21.
    EXPECT_EQ(a_seen[0], 177);
    // Tic 2 is even, so A keeps the value of tic 1.
    EXPECT_EQ(a_seen[1], 177);
    EXPECT_EQ(a_seen[18], 186);
    EXPECT_EQ(a_seen[20], 185);
    gametic = 0;
}

TEST(AutomapInput, ResetToPlayerRecentresAndClearsMotion)
{
    AutomapWorld world(1, {{0, 128}}, SquareRoom());
    MapObject other{};
    other.x = 200 << 16, other.y = 150 << 16;
    // The fixture saves player 0 alone, so player 1 is kept and restored here; its body is a local
    // that must not stay pointed at after the test.
    Player saved = players[1];
    players[1].mo = &other;
    Press(9);
    Press('f');
    InputEvent east = Key(ev_keydown, controls.key_map_east);
    // East and zoom in are sent without a release, so there is motion for the reset to clear.
    AM_HandleEvent(&east);
    InputEvent in = Key(ev_keydown, '=');
    AM_HandleEvent(&in);
    automap.mouse_x = 3;
    // The reset follows the displayed player, so the map must change to player 1 and centre on
    // (200, 150).
    display_player = 1;
    AM_ResetToPlayer();
    EXPECT_EQ(automap.player, &players[1]);
    EXPECT_EQ(CentreX(), int64_t(200) << 12);
    EXPECT_EQ(CentreY(), int64_t(150) << 12);
    EXPECT_EQ(automap.pan_x, 0);
    EXPECT_EQ(automap.mtof_zoommul, FRACUNIT);
    EXPECT_EQ(automap.mouse_x, 0);
    display_player = 0;
    players[1] = saved;
}
