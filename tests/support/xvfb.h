// Runs one test of this test program again in a child process on a virtual
// X display (xvfb-run), for the few tests that need a real display.
#pragma once
#include <string>

namespace fixture {

// True when xvfb-run can be found on the PATH.
bool XvfbAvailable();
// Set in the child: the test runs its display part when this is true.
bool InXvfbChild();
// Runs this program with --gtest_filter=`test_name` under xvfb-run with
// SDL's X11 driver on a screen of `screen` (width x height x depth); returns
// the child's exit code (-1 when it did not run).
int RunTestUnderXvfb(const std::string &test_name, const std::string &screen = "1024x768x24");

}  // namespace fixture

#include <map>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"

namespace fixture {

// True when xdotool, which the window drivers press keys with, is installed.
bool XdotoolAvailable();

// What a window driver does once the program's window shows, in order.
struct WindowStep
{
    enum Kind
    {
        kKey,    // press the key named (an X key name, e.g. "Tab")
        kShot,   // press the screenshot key until a new picture is written
        kPause,  // wait `text` seconds
        kGrab,   // copy the X screen as shown (see RunTestUnderXvfbWithScreenFile)
        kFocus,  // give the program's window the keyboard focus again
        kMouse,  // move the pointer by `text`, "DX DY" in X screen pixels
        kHold,   // hold the key named down a fifth of a second, then let go
        kDown,   // put the key named down and keep it down
        kUp,     // let the key named go
        kFile,   // wait until the file named is written (see WaitForFile)
    } kind;
    std::string text;
};
inline WindowStep PressKey(const std::string &name) { return {WindowStep::kKey, name}; }
// A press as a player's finger gives it, over several tics: for the game
// keys the tic command reads while they are down (PressKey's press and
// release can both come before the next tic, which then sees no key).
inline WindowStep HoldKey(const std::string &name) { return {WindowStep::kHold, name}; }
// A key held down over the steps between, e.g. a fire key held while
// screenshots are taken (bind such a game key to a key that is no modifier:
// the screenshot presses clear the modifiers).
inline WindowStep KeyDown(const std::string &name) { return {WindowStep::kDown, name}; }
inline WindowStep KeyUp(const std::string &name) { return {WindowStep::kUp, name}; }
inline WindowStep TakeShot() { return {WindowStep::kShot, ""}; }
// Waits until the file at `path` exists and is not empty, and its size has
// held still for a tenth of a second (a save written): checked every tenth
// of a second, at most 15 seconds; a file that never comes ends the run
// (exit code 5).
inline WindowStep WaitForFile(const std::string &path) { return {WindowStep::kFile, path}; }
inline WindowStep Pause(const std::string &seconds) { return {WindowStep::kPause, seconds}; }
// What the window shows on the X screen, after presentation (overlays the
// program lays over its frame when it presents it, which its screenshots
// lack, included), without pressing a key: for runs whose program takes no
// screenshot key. Only under RunTestUnderXvfbWithScreenFile; read the
// picture with ReadWindowGrab.
inline WindowStep GrabScreen() { return {WindowStep::kGrab, ""}; }
// For runs of two programs on one display: the keys go to the window that
// has the focus, which the other run's driver may have taken.
inline WindowStep Focus() { return {WindowStep::kFocus, ""}; }
// A relative pointer motion, as a player's mouse gives.
inline WindowStep MoveMouse(int dx, int dy)
{
    return {WindowStep::kMouse, std::to_string(dx) + " " + std::to_string(dy)};
}

// Two screenshots: the first shows that the program takes keys, but can be
// taken at its first tic, before any frame is shown (a black picture); the
// second, half a second later, is of a frame on show.
inline std::vector<WindowStep> ShotsOfAShownFrame() { return {TakeShot(), Pause("0.5"), TakeShot()}; }

struct WindowRun
{
    RunResult result;  // exit code 3: no window; 4: a screenshot never came; 5: a file never came
    // The picture each kShot and kGrab step got, in step order.
    std::vector<std::string> shots;
};

// In the xvfb child: runs a game program in a window, waits for the window,
// takes the steps, then quits through the menus (the quit key, then "y"),
// so that a run that starts a level (which never ends by itself) ends
// normally. The program must write its screenshots as PNG files into
// `shot_folder` (its "-shotdir"). A key pressed before the program has set
// up its display is dropped, so a kShot step presses the screenshot key
// again until a picture comes (a first kShot step thus also waits until the
// program takes keys); at most 30 seconds. Presses queued meanwhile can
// come out together: the step's picture is the last of them.
WindowRun RunInWindow(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<WindowStep> &steps, const std::string &shot_folder,
                      const std::map<std::string, std::string> &env = {}, const std::string &cwd = "");

// RunTestUnderXvfb on a virtual X server that keeps its screen in a file,
// which the kGrab steps of the child's window runs copy.
int RunTestUnderXvfbWithScreenFile(const std::string &test_name, const std::string &screen = "1024x768x24");
// The window's part of a kGrab picture; an empty picture (width 0) when the
// file cannot be read.
Image ReadWindowGrab(const std::string &path);

// RunInWindow without steps.
RunResult RunInWindowAndQuit(const std::string &program, const std::vector<std::string> &args,
                             const std::map<std::string, std::string> &env = {}, const std::string &cwd = "");

}  // namespace fixture

// The opening of a test that runs its body on a virtual display: outside the
// xvfb child it skips without xvfb-run or xdotool, else runs this same test
// in the child (through `runner`, one of the RunTestUnderXvfb functions) and
// expects it to pass there.
#define MERID_RUN_TEST_UNDER_XVFB_THROUGH(runner)                                                          \
    do                                                                                                      \
    {                                                                                                       \
        if (!fixture::InXvfbChild())                                                                        \
        {                                                                                                   \
            if (!fixture::XvfbAvailable() || !fixture::XdotoolAvailable())                                  \
                GTEST_SKIP() << "xvfb-run or xdotool is not installed";                                     \
            const ::testing::TestInfo *merid_test = ::testing::UnitTest::GetInstance()->current_test_info(); \
            EXPECT_EQ(runner(std::string(merid_test->test_suite_name()) + "." + merid_test->name()), 0);     \
            return;                                                                                         \
        }                                                                                                   \
    } while (0)

#define MERID_RUN_TEST_UNDER_XVFB() MERID_RUN_TEST_UNDER_XVFB_THROUGH(fixture::RunTestUnderXvfb)
// The same for a test whose window runs take kGrab steps.
#define MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE() \
    MERID_RUN_TEST_UNDER_XVFB_THROUGH(fixture::RunTestUnderXvfbWithScreenFile)
