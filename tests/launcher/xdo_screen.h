// The text screen on a real (virtual) X display, driven as a person would:
// keys, typing and mouse clicks through xdotool, each followed by the
// handling of the input it caused; the cells are then read back from the
// screen buffer.
#pragma once
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/textui/screen.h"
#include "display/textui/windows.h"

extern char **environ;

namespace fixture {

// Runs xdotool with the arguments; waits for it unless `wait` is false
// (the process id is returned then, to be reaped with WaitXdo).
inline pid_t Xdo(const std::vector<std::string> &args, bool wait = true)
{
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    if (wait)
    {
        int status;
        waitpid(pid, &status, 0);
    }
    return pid;
}

// Runs a program with the arguments and returns its exit code (-1 when it
// did not run).
inline int RunCommand(const std::vector<std::string> &args)
{
    std::vector<std::string> all = args;
    std::vector<char *> argv;
    for (std::string &a : all)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void WaitXdo(pid_t pid)
{
    if (pid > 0)
    {
        int status;
        waitpid(pid, &status, 0);
    }
}

class XdoScreen
{
  public:
    // Opens the screen with the 8 by 16 font (a 640 by 400 window) and gives
    // it the keyboard.
    void Open()
    {
        setenv("TEXTSCREEN_FONT", "normal", 1);
        txt_screen.clip_made = 0;
        ASSERT_EQ(TXT_Init(), 1) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(txt_screen.window, &info)) << SDL_GetError();
        window_id_ = std::to_string(info.info.x11.window);
        for (int i = 0; i < 200 && !(SDL_GetWindowFlags(txt_screen.window) & SDL_WINDOW_SHOWN); ++i)
        {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
        Xdo({"windowfocus", "--sync", window_id_});
        // The pointer starts outside every widget (the desktop's bottom line).
        Xdo({"mousemove", "--window", window_id_, "4", "392"});
        Settle();
    }
    void Close()
    {
        while (TXT_TopWindow() != nullptr)
        {
            TXT_CloseWindow(TXT_TopWindow());
        }
        TXT_Shutdown();
        unsetenv("TEXTSCREEN_FONT");
    }

    const std::string &WindowId() const { return window_id_; }

    // Presses a key by its X name ("Return", "Tab", "space", "Escape").
    void Key(const std::string &name)
    {
        Xdo({"key", "--clearmodifiers", name});
        Settle();
    }
    void Type(const std::string &text)
    {
        Xdo({"type", "--delay", "30", text});
        Settle();
    }
    // Clicks button 1 (left), 4 (wheel up) or 5 (wheel down) on a cell.
    void Click(int cx, int cy, int button = 1)
    {
        Xdo({"mousemove", "--window", window_id_, std::to_string(cx * 8 + 4), std::to_string(cy * 16 + 8), "click",
             std::to_string(button)});
        Settle();
    }
    void Hover(int cx, int cy)
    {
        Xdo({"mousemove", "--window", window_id_, std::to_string(cx * 8 + 4), std::to_string(cy * 16 + 8)});
        Settle();
    }

    // Handles what the last action caused: waits (at most 5 seconds) for its
    // first event, then handles events until none has come for 150 ms, and
    // draws the desktop into the cells.
    static void Settle()
    {
        for (int i = 0; i < 500 && !EventPending(); ++i)
        {
            SDL_Delay(10);
        }
        Uint32 quiet_since = SDL_GetTicks();
        while (SDL_GetTicks() - quiet_since < 150)
        {
            if (EventPending())
            {
                TXT_HandleEvents();
                quiet_since = SDL_GetTicks();
            }
            else
            {
                SDL_Delay(5);
            }
        }
        TXT_DrawDesktop();
    }

    static int Char(int x, int y) { return TXT_GetScreenData()[(y * 80 + x) * 2]; }
    static int Attr(int x, int y) { return TXT_GetScreenData()[(y * 80 + x) * 2 + 1]; }
    static std::string Row(int y, int x0, int x1)
    {
        std::string s;
        for (int x = x0; x < x1; ++x)
        {
            s += char(Char(x, y));
        }
        return s;
    }

  private:
    static bool EventPending()
    {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    }

    std::string window_id_;
};

}  // namespace fixture
