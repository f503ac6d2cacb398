// Runs a piece of the program in a forked child, so start-up state that is
// built once per run (folder lists, cached environment) starts fresh for
// every case of a table.
#pragma once
#include <functional>
#include <string>

namespace fixture {

struct ChildResult
{
    int exit_code = -1;  // as the shell sees it; 255 after I_Error; -1 when killed
    std::string text;    // what the function returned (empty when it did not return)
};

// The child is killed when it runs longer than the time limit (so a test of
// something that could block, such as a FIFO, fails instead of hanging).
// A child that ends by a fatal error skips the leak check: whatever the
// stopped call chain held is lost with it, and what the checker finds of it
// depends on what happens to lie on the stack.
ChildResult RunInChild(const std::function<std::string()> &body, int timeout_seconds = 60);

// True in a process started by RunInChild or as a death test's child.
bool InTestChild();

}  // namespace fixture
