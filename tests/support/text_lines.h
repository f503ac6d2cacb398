// The lines of a text (a trace, a configuration file, a program's output),
// each without its newline; a last line without one is kept.
#pragma once
#include <string>
#include <vector>

namespace fixture {

inline std::vector<std::string> TextLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace fixture
