/*
 * Prepares network game tests by writing a small two-player level and listing each node's options,
 * and cuts the traces that come back into tics for comparison.
 */
#include "support/net_game.h"

#include "support/wad_builder.h"

namespace fixture {

std::string WriteNetGameLevel(const TempDir &dir, const std::string &name)
{
    LevelData level = TwoRooms();
    level.things = {{64, 64, 90, 1, 7}, {96, 96, 0, 2, 7}, {200, 64, 180, 3001, 7}};
    WadBuilder pwad(false);
    AddLevel(pwad, "MAP01", level);
    return pwad.WriteTo(dir.File(name));
}

std::vector<std::string> NetGameNodeArgs(const TempDir &dir, const std::string &level_file, const std::string &node)
{
    return {"-nogui",  "-nodraw",     "-nosound", "-iwad",   TestIwadPath(), "-noautoload",
            "-savedir", dir.File(node + "-saves"), "-config", dir.File(node + ".ini"), "-nomouse", "-file",
            level_file};
}

std::vector<std::string> WholeTics(const std::string &text)
{
    std::vector<std::string> tics;
    size_t at = text.find("tic ");
    while (at != std::string::npos)
    {
        // The newline in the search makes a cut only where a line starts with "tic ". "tic
        // 1\na\ntic 2\nb" gives just "tic 1\na\n", and a trace with a single tic gives nothing.
        const size_t next = text.find("\ntic ", at);
        if (next == std::string::npos)
            break;
        tics.push_back(text.substr(at, next + 1 - at));
        at = next + 1;
    }
    return tics;
}

}  // namespace fixture
