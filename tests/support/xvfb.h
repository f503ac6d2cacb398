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
