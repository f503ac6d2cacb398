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

#include "support/run_program.h"

namespace fixture {

// In the xvfb child: runs a game program in a window, waits for the window,
// then quits through the menus (the quit key, then "y"), so that a run that
// starts a level (which never ends by itself) ends normally. The program's
// output is returned as RunProgram returns it.
RunResult RunInWindowAndQuit(const std::string &program, const std::vector<std::string> &args,
                             const std::map<std::string, std::string> &env = {}, const std::string &cwd = "");

}  // namespace fixture
