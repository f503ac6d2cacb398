// Sets the program's argument vector for a test, and reads it back.
#pragma once
#include <string>
#include <vector>

namespace fixture {

void SetArgs(const std::vector<std::string> &args);
std::vector<std::string> GetArgs();

}  // namespace fixture
