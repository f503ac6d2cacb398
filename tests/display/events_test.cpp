/*
 * Feeds hand-made SDL events through SDL's queue into I_PollEvents and checks the two places a
 * result can show: the InputEvents drained with I_NextEvent, and globals such as vid_fullscreen,
 * ScreenVisible and MouseButtonMask. A typical test pushes an event, calls Pump and compares.
 * Those globals outlast a single pump, so the steps inside a test build on each other, and some
 * flags are reset just before the step that should set them. Mouse grabbing is tested by setting
 * its inputs directly and calling I_UpdateMouseGrab.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/events.h"
#include "display_fixture.h"

namespace {

class EventsTest : public DisplayTest
{
  protected:
    // Polls once, then drains the queue until I_NextEvent returns null, so nothing is left over
    // for the next step. Events are copied out by value because the returned pointer belongs to
    // the queue.
    static std::vector<InputEvent> Pump()
    {
        I_PollEvents();
        std::vector<InputEvent> out;
        while (InputEvent *e = I_NextEvent())
            out.push_back(*e);
        return out;
    }
    static void PushKey(uint32_t type, SDL_Scancode code, SDL_Keycode sym, uint16_t mod)
    {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = type;
        e.key.windowID = SDL_GetWindowID(ScreenWindow);
        e.key.keysym.scancode = code;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    // A window_id of 0 stands for the game window; SDL gives no real window that ID.
    static void PushWindowEvent(uint8_t what, uint32_t window_id = 0)
    {
        SDL_Event e;
        memset(&e, 0, sizeof(e));
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = window_id != 0 ? window_id : SDL_GetWindowID(ScreenWindow);
        SDL_PushEvent(&e);
    }
};

TEST_F(EventsTest, AltEnterTogglesFullscreenAndIsNotPassedOn)
{
    ASSERT_EQ(vid_fullscreen, 0);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(vid_fullscreen, 1);
    // The second toggle takes the other Enter key and the other Alt, and brings the game back to
    // windowed mode for the checks below.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(vid_fullscreen, 0);

    // Enter alone, and its release with Alt, are keys of the game.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, 0);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    auto events = Pump();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, ev_keydown);
    EXPECT_EQ(events[0].data1, 13);
    EXPECT_EQ(events[1].type, ev_keyup);
    EXPECT_EQ(events[1].data1, 13);
    EXPECT_EQ(vid_fullscreen, 0);
}

TEST_F(EventsTest, WheelPostsPressAndRelease)
{
    // The bit is the expected button: {0, -2, 4} gives a mask of 1 << 4 = 16, then 0. Two notches
    // in one SDL event still make a single press and release.
    struct Case
    {
        int x, y, bit;
    } cases[] = {{0, 1, 3}, {0, -2, 4}, {1, 0, 4}};  // horizontal alone is "down"
    for (const auto &c : cases)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.x = c.x;
        e.wheel.y = c.y;
        SDL_PushEvent(&e);
        auto events = Pump();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, ev_mouse);
        EXPECT_EQ(events[0].data1, 1 << c.bit);
        EXPECT_EQ(events[1].data1, 0);
        EXPECT_EQ(LastMouseButton, c.bit);
        EXPECT_EQ(MouseButtonMask, 0);
    }
}

TEST_F(EventsTest, MouseButtonsNeedMouseAndFocus)
{
    auto press = [](uint8_t button, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        SDL_PushEvent(&e);
    };
    press(SDL_BUTTON_MIDDLE, true);
    auto events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data1, 4);
    press(SDL_BUTTON_MIDDLE, false);
    // The release posts an event too, and clears the button so that the mask check at the end
    // starts from nothing held.
    ASSERT_EQ(Pump().size(), 1u);

    // Each condition is switched off alone and put back before the next, so an empty result can be
    // blamed on that condition.
    mouse_enable = 0;
    press(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(Pump().empty());
    mouse_enable = 1;
    NoMouse = 1;
    press(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(Pump().empty());
    NoMouse = 0;
    // Focus loss is queued ahead of the press and handled first within the same pump; it posts no
    // InputEvent of its own.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    press(SDL_BUTTON_LEFT, true);
    EXPECT_TRUE(Pump().empty());
    EXPECT_EQ(MouseButtonMask, 0);
}

TEST_F(EventsTest, QuitBecomesAnEvent)
{
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    auto events = Pump();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ev_quit);
}

TEST_F(EventsTest, WindowEventsOfTheGameWindowOnly)
{
    // The same event under a foreign window ID must leave ScreenVisible alone; the step after it
    // shows that the right ID does change it.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED, SDL_GetWindowID(ScreenWindow) + 100);
    Pump();
    EXPECT_EQ(ScreenVisible, 1);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_EQ(ScreenVisible, 0);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_EQ(ScreenVisible, 1);

    FocusChanged = 0;
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_EQ(WindowFocused, 0);
    EXPECT_EQ(FocusChanged, 1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_EQ(WindowFocused, 1);

    PendingResize = 0;
    PushWindowEvent(SDL_WINDOWEVENT_RESIZED);
    Pump();
    EXPECT_EQ(PendingResize, 1);
}

TEST_F(EventsTest, MenuPointerOnlyWhileMenusAreOpen)
{
    auto move = [](int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    };
    MenuPointerX = MenuPointerY = -1;
    MenuActive = 0;
    move(100, 120);
    Pump();
    EXPECT_EQ(MenuPointerX, -1);
    EXPECT_EQ(MenuPointerY, -1);

    MenuActive = 1;
    move(100, 120);  // logical coordinates: y / 1.2
    Pump();
    EXPECT_EQ(MenuPointerX, 100);
    EXPECT_EQ(MenuPointerY, 100);

    // With a 640x480 window, x = 320 becomes 160. y = 960 lies below the window, so it is held to
    // the last row, 479, which gives 479 * 200 / 480 = 199.
    vid_aspect_ratio_correct = 0;  // window pixels scaled to the frame buffer
    move(320, 960);
    Pump();
    EXPECT_EQ(MenuPointerX, 320 * 320 / 640);
    EXPECT_EQ(MenuPointerY, 479 * 200 / 480);
    MenuActive = 0;
}

// The grab callback takes no arguments, so the table below passes the game's answer through this
// variable.
int32_t wants_grab = 1;
int32_t WantsGrab()
{
    return wants_grab;
}

TEST_F(EventsTest, GrabFollowsFocusOptionsAndTheGame)
{
    I_SetGrabMouseCallback(WantsGrab);
    // The first row meets every condition, the next six each break one, and the last repeats the
    // first to show that the grab comes back.
    struct Case
    {
        int focused, enable, grab, nomouse, nograb, game, grabbed;
    } cases[] = {
        {1, 1, 1, 0, 0, 1, 1}, {0, 1, 1, 0, 0, 1, 0}, {1, 0, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 0, 1, 0},
        {1, 1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 1, 0}, {1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 1, 1},
    };
    for (const auto &c : cases)
    {
        WindowFocused = c.focused;
        mouse_enable = c.enable;
        mouse_grab = c.grab;
        NoMouse = c.nomouse;
        NoGrabMouse = c.nograb;
        wants_grab = c.game;
        I_UpdateMouseGrab();
        EXPECT_EQ(MouseGrabbed, c.grabbed);
    }
    // Without a callback the game has no say, and the remaining conditions alone decide the grab.
    I_SetGrabMouseCallback(nullptr);
    WindowFocused = 1;
    mouse_enable = mouse_grab = 1;
    NoMouse = NoGrabMouse = 0;
    I_UpdateMouseGrab();
    EXPECT_EQ(MouseGrabbed, 1);
}

}  // namespace

namespace {

TEST_F(EventsTest, ScreensaverQuitsAtOnceAndNeverGrabs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells what happened in the child: 3 means the mouse was grabbed, 4 means
    // polling returned after SDL_QUIT, and 0 means the quit ended the process inside I_PollEvents.
    // ScreensaverMode is changed in the child, so later tests don't see it.
    EXPECT_EXIT(
        {
            ScreensaverMode = 1;
            I_UpdateMouseGrab();
            if (MouseGrabbed)
                exit(3);
            SDL_Event e = {};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            I_PollEvents();
            exit(4);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
