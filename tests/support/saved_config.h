// A configuration file the program wrote, read back by the tests: its
// values by name and the scan codes it stores for keys.
#pragma once
#include <map>
#include <sstream>
#include <string>

#include "config/controls.h"
#include "support/run_program.h"

namespace fixture {

// The file's values by name: each line's first two words.
inline std::map<std::string, std::string> ConfigValues(const std::string &path)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadTextFile(path));
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string name, value;
        if (fields >> name >> value)
            values[name] = value;
    }
    return values;
}

// The scan code the file stores for a key code; -1 for a key no scan code
// gives.
inline int ScanCodeOf(int key)
{
    for (int code = 0; code < 128; ++code)
        if (ScanCodeToKey[code] == key)
            return code;
    return -1;
}

}  // namespace fixture
