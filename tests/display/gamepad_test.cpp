/*
 * Drives the game's controller code with SDL virtual joysticks, so no hardware is needed. A test
 * attaches a device, lets I_InitJoystick or the event pump open it, sets virtual axes, buttons and
 * hats, and reads one ev_joystick event back: data1 holds the button bits, data2 to data5 the x,
 * y, strafe and look values. The joystick_* settings are globals that SetUp resets. Axis and
 * button mappings may change after opening because each poll reads them afresh, but a bad axis
 * must be set before opening to be caught there.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "display/events.h"
#include "display/gamepad.h"
#include "display/input.h"

namespace {

// Gives each test one reference to SDL's controller subsystem, default settings and a list of its
// own virtual devices to detach at the end.
class GamepadTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The game opens the controller subsystem once per device search and
        // never closes it, so an earlier test in this process can leave it
        // (and its joystick and event subsystems) open several times over,
        // with whatever device events it queued. Each test starts from none.
        I_CloseGamepad();
        I_CloseJoystick();
        // SDL counts the openings of a subsystem and one quit drops a single count, hence the
        // loops.
        while (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        while (SDL_WasInit(SDL_INIT_JOYSTICK) != 0)
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        // SDL's video subsystem relies on the events subsystem, so events are closed here only
        // when video is not running.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
            while (SDL_WasInit(SDL_INIT_EVENTS) != 0)
                SDL_QuitSubSystem(SDL_INIT_EVENTS);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
        gamepad_enable = 1;
        joystick_guid = "";
        joystick_index = -1;
        // By default x and y read the first two device axes; -1 leaves strafe and look without
        // one, which counts as a valid setting.
        joystick_x_axis = 0;
        joystick_y_axis = 1;
        joystick_strafe_axis = -1;
        joystick_look_axis = -1;
        joystick_x_invert = joystick_y_invert = 0;
        joystick_x_dead_zone = joystick_y_dead_zone = 33;
        joystick_strafe_dead_zone = joystick_look_dead_zone = 33;
        // Maps each of the 11 configurable buttons to the device button of the same number, so a
        // test need only change the entry it is about.
        for (int i = 0; i < 11; ++i)
            joystick_physical_buttons[i] = i;
        I_ResetInput();
    }
    void TearDown() override
    {
        I_CloseGamepad();
        I_CloseJoystick();
        // Detaching shifts the later indices down: newest first.
        for (auto it = attached.rbegin(); it != attached.rend(); ++it)
            SDL_JoystickDetachVirtual(*it);
        // Pairs with the SDL_InitSubSystem in SetUp.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // SDL recognises this type as a game controller, so I_InitJoystick opens it as a gamepad. It
    // has 6 axes, 15 buttons and no hats.
    int AttachPad()
    {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        attached.push_back(index);
        return index;
    }
    // The unknown type keeps SDL from treating the device as a game controller, which leads to the
    // raw joystick path. Give two sticks different products when a test must tell their GUIDs
    // apart.
    int AttachStick(int axes, int buttons, int hats, uint16_t product = 1)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        desc.naxes = uint16_t(axes);
        desc.nbuttons = uint16_t(buttons);
        desc.nhats = uint16_t(hats);
        desc.vendor_id = 0x4d52;  // GUIDs differ by vendor and product
        desc.product_id = product;
        desc.name = "Virtual Joystick";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        attached.push_back(index);
        return index;
    }
    // The device SDL opened for the index, to set its virtual inputs.
    static SDL_Joystick *Device(int index) { return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index)); }
    // Runs one poll and requires exactly one event from it. The SDL updates come first because
    // virtual inputs reach the device state only on an update. EXPECT is used since ASSERT can't
    // return from a function with a result; on a missing event a zeroed one goes back, so the
    // caller fails on values and not on a null pointer.
    static InputEvent Poll()
    {
        SDL_JoystickUpdate();
        SDL_GameControllerUpdate();
        I_PollJoystick();
        InputEvent *e = I_NextEvent();
        EXPECT_NE(e, nullptr);
        InputEvent out = e != nullptr ? *e : InputEvent{};
        EXPECT_EQ(I_NextEvent(), nullptr);
        return out;
    }

    // Indices in the order of attaching, which TearDown walks backwards.
    std::vector<int> attached;
};

// A value is kept unchanged once its size reaches 32768 * percent / 100, and is 0 below that. For
// 33 percent the limit is 10813, so 10812 gives 0 and 10813 stays 10813. At 100 percent the limit
// is 32768, which -32768 reaches and 32767 does not.
TEST(DeadZone, Rule)
{
    struct Case
    {
        int32_t value, percent, result;
    } cases[] = {
        {10812, 33, 0},  {10813, 33, 10813}, {-10813, 33, -10813}, {-10812, 33, 0}, {0, 0, 0},
        {1, 0, 1},       {-32768, 0, -32768}, {32767, 100, 0},     {-32768, 100, -32768},
        {32767, 1 << 30, 0},  // a huge percentage from the file: no overflow
        {-5, -10, -5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(I_ApplyDeadZone(c.value, c.percent), c.result) << c.value << " " << c.percent;
}

TEST_F(GamepadTest, NoDeviceMeansNotConnected)
{
    I_InitJoystick();
    EXPECT_STREQ(ControllerName, "NOT CONNECTED");
    I_PollJoystick();
    EXPECT_EQ(I_NextEvent(), nullptr);
}

TEST_F(GamepadTest, GamepadIsOpenedAndRemembered)
{
    testing::internal::CaptureStdout();
    int index = AttachPad();
    I_InitJoystick();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "I_InitGamepad: Virtual Controller\n");
    EXPECT_STREQ(ControllerName, "Virtual Controller");
    // Opening writes the index and GUID back to the settings, so that the device can be found
    // again later.
    EXPECT_EQ(joystick_index, index);
    EXPECT_EQ(gamepad_type, SDL_GameControllerTypeForIndex(index));
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof(guid));
    EXPECT_STREQ(joystick_guid, guid);
}

TEST_F(GamepadTest, GamepadAxesAndButtons)
{
    int index = AttachPad();
    I_InitJoystick();
    SDL_Joystick *pad = Device(index);
    ASSERT_NE(pad, nullptr);

    joystick_strafe_axis = 2;
    joystick_look_axis = 3;
    joystick_y_invert = 1;
    // Values past the dead zone are doubled, and y is also negated: 10813 becomes -21626, while
    // 10812 is dropped. The last row negates -32768, which has no 16-bit opposite, and expects
    // 65536.
    struct Case
    {
        int16_t x, y, rx, ry;
        int32_t ex, ey, es, el;
    } cases[] = {
        {10812, 10813, 0, 0, 0, -21626, 0, 0},
        {-10813, 20000, 0, 0, -21626, -40000, 0, 0},
        {0, -32768, 32767, -32768, 0, 65536, 65534, -65536},
    };
    for (const auto &c : cases)
    {
        SDL_JoystickSetVirtualAxis(pad, 0, c.x);
        SDL_JoystickSetVirtualAxis(pad, 1, c.y);
        SDL_JoystickSetVirtualAxis(pad, 2, c.rx);
        SDL_JoystickSetVirtualAxis(pad, 3, c.ry);
        InputEvent e = Poll();
        EXPECT_EQ(e.type, ev_joystick);
        EXPECT_EQ(e.data2, c.ex);
        EXPECT_EQ(e.data3, c.ey);
        EXPECT_EQ(e.data4, c.es);
        EXPECT_EQ(e.data5, c.el);
    }

    // Buttons: event bit i reads the mapped device button for i <= 10, the
    // device button i itself above.
    joystick_physical_buttons[0] = 3;
    SDL_JoystickSetVirtualButton(pad, 3, 1);
    SDL_JoystickSetVirtualButton(pad, 12, 1);
    InputEvent e = Poll();
    // Device button 3 shows twice, through the remapped entry 0 and through its own entry 3, while
    // 12 lies above the mapped range and is read directly.
    EXPECT_EQ(e.data1, (1 << 0) | (1 << 3) | (1 << 12));
    SDL_JoystickSetVirtualButton(pad, 3, 0);
    SDL_JoystickSetVirtualButton(pad, 12, 0);
    EXPECT_EQ(Poll().data1, 0);

    // Trigger as button 21: held above 3854 as the controller reads it.
    joystick_physical_buttons[0] = kLeftTriggerButton;
    int seen_below = 0;
    int seen_above = 0;
    // SDL rescales the raw trigger axis to 0..32767, so this range runs from roughly 3384 to 4384
    // and crosses the limit. The check compares with SDL's own reading, not with the raw number.
    for (int raw = -26000; raw < -24000; raw += 7)
    {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, int16_t(raw));
        InputEvent t = Poll();
        SDL_GameController *gc = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad));
        int16_t value = SDL_GameControllerGetAxis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        EXPECT_EQ((t.data1 & 1) != 0, value > 3854) << value;
        (value > 3854 ? seen_above : seen_below)++;
    }
    // Without these two counts the loop could pass with all readings on one side of the limit.
    EXPECT_GT(seen_below, 0);
    EXPECT_GT(seen_above, 0);
}

TEST_F(GamepadTest, DisabledPollPostsNothing)
{
    AttachPad();
    I_InitJoystick();
    // The pad stays open; switching the setting off is enough to stop events, even an all-zero
    // one.
    gamepad_enable = 0;
    I_PollJoystick();
    EXPECT_EQ(I_NextEvent(), nullptr);
}

TEST_F(GamepadTest, RawJoystickPairsAndHats)
{
    int index = AttachStick(2, 8, 1);
    testing::internal::CaptureStdout();
    I_InitJoystick();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "I_InitJoystick: Virtual Joystick\n") << out;
    EXPECT_EQ(gamepad_type, 0);
    SDL_Joystick *stick = Device(index);
    ASSERT_NE(stick, nullptr);

    // x: button pair 4 (negative) / 5 (positive); y: hat 0 vertical.
    joystick_x_axis = kAxisButtonPair | (5 << 8) | 4;
    joystick_y_axis = kAxisHat | (2 << 8) | 0;
    joystick_strafe_axis = kAxisHat | (3 << 8) | 0;  // no such direction
    joystick_look_axis = 1;
    // Buttons and hats give full deflection, 32767 doubled to 65534, and both buttons of a pair
    // cancel to 0. The analogue look axis still goes through its dead zone and reaches -65536.
    struct Case
    {
        uint8_t b4, b5, hat;
        int16_t look;
        int32_t x, y, strafe, look_value;
    } cases[] = {
        {1, 0, SDL_HAT_UP, 0, -65534, -65534, 0, 0},
        {0, 1, SDL_HAT_DOWN, 10813, 65534, 65534, 0, 21626},
        {1, 1, SDL_HAT_LEFTUP, 10812, 0, -65534, 0, 0},
        {0, 0, SDL_HAT_CENTERED, -32768, 0, 0, 0, -65536},
    };
    for (const auto &c : cases)
    {
        SDL_JoystickSetVirtualButton(stick, 4, c.b4);
        SDL_JoystickSetVirtualButton(stick, 5, c.b5);
        SDL_JoystickSetVirtualHat(stick, 0, c.hat);
        SDL_JoystickSetVirtualAxis(stick, 1, c.look);
        InputEvent e = Poll();
        EXPECT_EQ(e.data2, c.x);
        EXPECT_EQ(e.data3, c.y);
        EXPECT_EQ(e.data4, c.strafe);
        EXPECT_EQ(e.data5, c.look_value);
        // The pair's buttons never show as event buttons.
        EXPECT_EQ(e.data1 & ((1 << 4) | (1 << 5)), 0);
    }
    joystick_y_axis = kAxisHat | (1 << 8) | 0;
    SDL_JoystickSetVirtualHat(stick, 0, SDL_HAT_RIGHTDOWN);
    EXPECT_EQ(Poll().data3, 65534);
    SDL_JoystickSetVirtualButton(stick, 2, 1);
    EXPECT_EQ(Poll().data1, 1 << 2);
    // A negative button number from the file reads as not held.
    joystick_physical_buttons[1] = -100000;
    EXPECT_EQ(Poll().data1, 1 << 2);
}

TEST_F(GamepadTest, AxisValidity)
{
    AttachStick(2, 4, 1);
    I_InitJoystick();
    // Axis and hat numbers are checked against the device: with two axes, code 2 fails, and with
    // one hat, 0x101 fails because its low byte asks for hat 1. Button pairs are accepted even for
    // numbers beyond the stick's four buttons.
    struct Case
    {
        int32_t code;
        bool valid;
    } cases[] = {
        {-1, true}, {0, true}, {1, true}, {2, false}, {kAxisButtonPair | 0x0907, true},
        {kAxisHat | 0x100, true}, {kAxisHat | 0x101, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(I_IsJoystickAxisValid(c.code), c.valid) << c.code;
}

TEST_F(GamepadTest, MisconfiguredJoystickIsClosed)
{
    AttachStick(2, 4, 0);
    // Axis 5 does not exist on a two-axis stick. It is set before I_InitJoystick because that call
    // does the check and closes the device again.
    joystick_look_axis = 5;
    testing::internal::CaptureStdout();
    I_InitJoystick();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "I_InitJoystick: Invalid joystick axis for configured joystick (run joystick setup again)\n");
    EXPECT_STREQ(ControllerName, "NOT CONNECTED");
}

TEST_F(GamepadTest, StoredGuidFindsAMovedDevice)
{
    AttachStick(2, 4, 0, 1);
    int second = AttachStick(3, 6, 0, 2);
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(second), guid, sizeof(guid));
    char first_guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), first_guid, sizeof(first_guid));
    // The two GUIDs must differ, or the stored index 0 would already match and no move could be
    // seen.
    ASSERT_STRNE(guid, first_guid);
    joystick_guid = guid;
    joystick_index = 0;
    testing::internal::CaptureStdout();
    I_InitJoystick();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("I_InitJoystick: Joystick moved to index 1.\n"), std::string::npos) << out;
    EXPECT_EQ(joystick_index, second);
}

TEST_F(GamepadTest, HotPlugThroughTheEventPump)
{
    I_InitJoystick();
    EXPECT_STREQ(ControllerName, "NOT CONNECTED");
    testing::internal::CaptureStdout();
    int index = AttachPad();
    // No second I_InitJoystick is needed: the pump handles SDL's device-added event and opens the
    // pad itself.
    I_PollEvents();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "I_InitGamepad: Virtual Controller\n");
    EXPECT_STREQ(ControllerName, "Virtual Controller");

    SDL_JoystickDetachVirtual(index);
    // The device is already detached, so it is taken off the list to keep TearDown from detaching
    // that index again.
    attached.clear();
    I_PollEvents();
    EXPECT_STREQ(ControllerName, "NOT CONNECTED");
    I_PollJoystick();
    EXPECT_EQ(I_NextEvent(), nullptr);
}

}  // namespace
