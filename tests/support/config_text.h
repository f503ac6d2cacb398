// Configuration text in tests: a saved file read back, and the variables of
// a configuration set in this process.
#pragma once
#include <string>

#include "config/config_file.h"
#include "support/text_lines.h"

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

// Sets the variables of a configuration text ("name value" lines, string
// values in double quotes) in this process, as reading the file would; the
// game binds its variables first.
inline void ApplyConfigText(const std::string &text)
{
    for (const std::string &line : TextLines(text))
    {
        const size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        std::string value = line.substr(space + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        M_SetConfigVariableText(line.substr(0, space).c_str(), value.c_str());
    }
}

}  // namespace fixture
