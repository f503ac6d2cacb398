// The event pump, run once per tic: window events are handled here, keys and
// mouse buttons go to the input code, device changes to the gamepad code.
// Also the mouse grab and the redraw while the window edge is dragged.
#include "display/events.h"

#include <csignal>

#include "display/gamepad.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "core/system.h"

// I_PollEvents drains the SDL queue and routes each event either to the handlers here, which
// update the window and pointer state below, or onward as input events. The pump does not touch
// the mouse grab: I_UpdateMouseGrab works out the wanted state from focus, settings and the game's
// callback, and acts only when it differs from MouseGrabbed. HandleMenuPointer records where the
// pointer was, and releasing the grab puts it back there. A resize is only noted in the pump,
// while I_ResizeEventWatch redraws at once.
int32_t WindowFocused = 1;
int32_t ScreenVisible = 1;
int32_t FocusChanged = 0;
int32_t MouseGrabbed = 0;
int32_t MouseWarpX = 0;
int32_t MouseWarpY = 0;
int32_t MenuPointerX = 0;
int32_t MenuPointerY = 0;

static GrabMouseCallback grab_callback = nullptr;

void I_SetGrabMouseCallback(GrabMouseCallback callback)
{
    grab_callback = callback;
}

// ------------------------------------------------------------------------
// Mouse grab
// ------------------------------------------------------------------------

static bool MouseShouldBeGrabbed()
{
    // Any one of these refuses the grab before the game's callback is asked.
    if (ScreensaverMode || !WindowFocused || !mouse_enable || NoMouse || NoGrabMouse || !mouse_grab)
        return false;
    return grab_callback == nullptr || grab_callback() != 0;
}

void I_UpdateMouseGrab()
{
    const bool grab = MouseShouldBeGrabbed();
    if (grab && !MouseGrabbed)
    {
        SDL_SetRelativeMouseMode(SDL_TRUE);
        // Reading the relative state resets it, so motion from before the grab does not arrive as
        // one jump.
        SDL_GetRelativeMouseState(nullptr, nullptr);
    }
    else if (!grab && MouseGrabbed)
    {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_GetRelativeMouseState(nullptr, nullptr);
        if (ScreenWindow != nullptr)
            SDL_WarpMouseInWindow(ScreenWindow, MouseWarpX, MouseWarpY);
        // The warp can itself count as motion, so the relative state is emptied a second time.
        SDL_GetRelativeMouseState(nullptr, nullptr);
    }
    MouseGrabbed = grab ? 1 : 0;
}

// ------------------------------------------------------------------------
// Window events
// ------------------------------------------------------------------------

static bool IsGameWindow(const SDL_Event *event)
{
    // The window field is meaningful only for SDL_WINDOWEVENT, so callers test the event type
    // first.
    return ScreenWindow != nullptr && event->window.windowID == SDL_GetWindowID(ScreenWindow);
}

static void HandleWindowEvent(const SDL_WindowEvent *event)
{
    switch (event->event)
    {
    case SDL_WINDOWEVENT_MOVED:
    {
        const int display = SDL_GetWindowDisplayIndex(ScreenWindow);
        // A negative index means the query failed; the last known display is then kept.
        if (display >= 0)
            vid_video_display = display;
        // A fullscreen position says nothing about where the window belongs, so only a windowed
        // one is stored.
        if (!vid_fullscreen)
        {
            int x = 0;
            int y = 0;
            SDL_GetWindowPosition(ScreenWindow, &x, &y);
            vid_window_position_x = x;
            vid_window_position_y = y;
        }
        break;
    }
    case SDL_WINDOWEVENT_RESIZED:
        PendingResize = 1;
        LastResizeTime = SDL_GetTicks();
        break;
    case SDL_WINDOWEVENT_MINIMIZED: ScreenVisible = 0; break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: ScreenVisible = 1; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
    {
        const bool gained = event->event == SDL_WINDOWEVENT_FOCUS_GAINED;
        WindowFocused = gained ? 1 : 0;
        // Exclusive fullscreen is given up with the focus and taken back with it. vid_fullscreen
        // stays set meanwhile, which is how the gain knows to restore it.
        if (vid_fullscreen_exclusive && vid_fullscreen)
            SDL_SetWindowFullscreen(ScreenWindow, gained ? SDL_WINDOW_FULLSCREEN : 0);
        FocusChanged = 1;
        break;
    }
    default: break;
    }
}

static void ToggleFullscreen()
{
    vid_fullscreen = !vid_fullscreen;
    if (ScreenWindow == nullptr)
        return;
    // Exclusive fullscreen picks its display mode from the window size, so the window first gets
    // the display's current size. When going back to a window, the size set below replaces it.
    if (vid_fullscreen_exclusive)
    {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(vid_video_display, &mode) == 0)
            SDL_SetWindowSize(ScreenWindow, mode.w, mode.h);
    }
    uint32_t flags = 0;
    if (vid_fullscreen)
        flags = vid_fullscreen_exclusive ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(ScreenWindow, flags);
    I_SetWindowIcon();
    if (!vid_fullscreen)
    {
        I_AdjustWindowSize();
        SDL_SetWindowSize(ScreenWindow, vid_window_width, vid_window_height);
    }
}

static void HandleMenuPointer(const SDL_MouseMotionEvent *motion)
{
    if (vid_aspect_ratio_correct)
    {
        // The renderer maps the pointer into the logical size already.
        MenuPointerX = motion->x;
        // With setting 1 the logical picture is 1.2 times taller than the frame buffer, so y 600
        // becomes 500.
        MenuPointerY = int32_t(motion->y / (vid_aspect_ratio_correct == 1 ? 1.2 : 1.0));
    }
    else
    {
        int w = 0;
        int h = 0;
        // Returning here avoids a division by zero and leaves both the menu pointer and the warp
        // position as they were.
        if (ScreenRenderer == nullptr || SDL_GetRendererOutputSize(ScreenRenderer, &w, &h) != 0 || w < 1 || h < 1)
            return;
        // Clamping to the last pixel keeps the result inside the frame buffer: with w 1280 and
        // ScreenWidth 640, x 1279 gives 639.
        const int64_t x = SDL_clamp(motion->x, 0, w - 1);
        const int64_t y = SDL_clamp(motion->y, 0, h - 1);
        MenuPointerX = int32_t(x * ScreenWidth / w);
        MenuPointerY = int32_t(y * ScreenHeight / h);
    }
    int x = 0;
    int y = 0;
    // Event coordinates may already be in logical units, but the warp needs window coordinates, so
    // SDL is asked for them.
    SDL_GetMouseState(&x, &y);
    MouseWarpX = x;
    MouseWarpY = y;
}

static bool MouseActive()
{
    return mouse_enable && !NoMouse && WindowFocused;
}

static void HandleWheel(const SDL_MouseWheelEvent *wheel)
{
    // A wheel step has no release of its own, so a press and a release are queued together.
    // Buttons already held stay in both: with mask 1, scrolling up sends 9, then 1.
    const int bit = wheel->y > 0 ? 3 : 4;
    LastMouseButton = bit;
    InputEvent press = {ev_mouse, MouseButtonMask | (1 << bit), 0, 0, 0, 0};
    I_QueueEvent(&press);
    MouseButtonMask = press.data1 & ~(1 << bit);
    InputEvent release = {ev_mouse, MouseButtonMask, 0, 0, 0, 0};
    I_QueueEvent(&release);
}

static volatile sig_atomic_t quit_signal = 0;

static void QuitSignalHandler(int signal_number)
{
    if (quit_signal != 0)
    {
        // Nobody polled since the first one: the program is not listening.
        std::signal(signal_number, SIG_DFL);
        // The signal is blocked while its own handler runs, so this one stays pending and ends the
        // program when the handler returns.
        std::raise(signal_number);
        return;
    }
    quit_signal = signal_number;
}

void I_CatchQuitSignals()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The zeroed flags leave out SA_RESTART, so a blocking system call may return early with
    // EINTR.
    struct sigaction action = {};
    action.sa_handler = QuitSignalHandler;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void I_CheckQuitSignal()
{
    // The handler only sets the flag; quitting happens here, in ordinary code, where the exit
    // functions may run. The flag is never cleared, so another signal during the quit ends the
    // program.
    if (quit_signal != 0)
        I_Quit();
}

void I_PollEvents()
{
    I_CheckQuitSignal();
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            // A screensaver quits directly; otherwise the game receives ev_quit and decides.
            if (ScreensaverMode)
                I_Quit();
            else
            {
                InputEvent quit = {ev_quit, 0, 0, 0, 0, 0};
                I_QueueEvent(&quit);
            }
            break;
        case SDL_WINDOWEVENT:
            if (IsGameWindow(&event))
                HandleWindowEvent(&event.window);
            break;
        case SDL_KEYDOWN:
            // Alt+Enter is used up here, so the input code does not see this key press.
            if ((event.key.keysym.mod & KMOD_ALT) &&
                (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
            {
                ToggleFullscreen();
                break;
            }
            I_PostKeyEvent(&event);
            break;
        case SDL_KEYUP: I_PostKeyEvent(&event); break;
        case SDL_MOUSEMOTION:
            if (MenuActive && WindowFocused)
                HandleMenuPointer(&event.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (MouseActive())
                I_HandleMouseButtons(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEWHEEL:
            if (MouseActive())
                HandleWheel(&event.wheel);
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: I_CheckControllerConnection(); break;
        default: break;
        }
    }
}

int I_ResizeEventWatch(void * /*userdata*/, SDL_Event *event)
{
    // A watch is called as the event is added to the queue, so the picture is refreshed even while
    // a window drag holds up the polling loop.
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_RESIZED && IsGameWindow(event))
    {
        // While the exit text is up, the text screen owns the renderer's picture, so it is redrawn
        // instead of the game frame.
        if (EndTextShown)
            TXT_UpdateScreen();
        else
            I_PresentFrame();
    }
    return 0;
}
