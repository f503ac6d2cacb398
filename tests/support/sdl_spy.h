// The environment that loads the SDL spy (tests/support/preload/sdl_spy.cpp)
// into a built program, and the lines it noted.
#pragma once
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fixture {

// Variables for RunProgram or RunInWindow: the spy preloaded, noting into
// `log_path`. A sanitizer build's program would refuse a library loaded
// before its runtime; the runtime is told to allow it.
inline std::map<std::string, std::string> SdlSpyEnvironment(const std::string &log_path,
                                                            std::map<std::string, std::string> env = {})
{
    env["LD_PRELOAD"] = MERID_SDL_SPY;
    env["MERID_SDL_SPY_LOG"] = log_path;
    const char *asan = getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0";
    return env;
}

// The spy's lines, in the order noted.
inline std::vector<std::string> SdlSpyLines(const std::string &log_path)
{
    std::vector<std::string> lines;
    const std::string text = ReadTextFile(log_path);
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace fixture
