// Reading a saved configuration file in tests.
#pragma once
#include <string>

namespace fixture {

// The value written on the named row's line of a saved file (from column
// 31), "(short line)" when the line holds none, or "(missing)".
inline std::string ConfigValue(const std::string &text, const std::string &name)
{
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        if (line.compare(0, name.size() + 1, name + " ") == 0)
            return line.size() > 30 ? line.substr(30) : "(short line)";
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return "(missing)";
}

}  // namespace fixture
