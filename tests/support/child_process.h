// Runs a piece of the program in a forked child, so start-up state that is
// built once per run (folder lists, cached environment) starts fresh for
// every case of a table.
#pragma once
#include <functional>
#include <string>

namespace fixture {

struct ChildResult
{
    int exit_code = -1;  // as the shell sees it; 255 after I_Error
    std::string text;    // what the function returned (empty when it did not return)
};

ChildResult RunInChild(const std::function<std::string()> &body);

}  // namespace fixture
