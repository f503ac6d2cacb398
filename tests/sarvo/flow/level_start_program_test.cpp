// The third game's program starting a level: the player's class is checked
// where the game settings are read, and a class the game does not have
// stops the start-up with its message before any level loads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/sarvo_data.h"

namespace {

using fixture::TempDir;

fixture::RunResult RunSarvo(const TempDir &home, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-nogui", "-config", home.File("s.ini")});
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    return fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(args), env);
}

TEST(SarvoLevelStart, ClassesOutsideTheThreeAreRefused)
{
    struct Case
    {
        const char *player_class;
        bool refused;
    } cases[] = {{"0", false}, {"2", false}, {"3", true}, {"4", true}, {"-1", true}};
    for (const Case &c : cases)
    {
        TempDir home;
        const auto r = RunSarvo(home, {"-class", c.player_class});
        if (c.refused)
        {
            EXPECT_EQ(r.exit_code, 255) << c.player_class << r.out;
            EXPECT_NE(r.err.find(std::string("D_CheckNetGame: Player 1 has class ") + c.player_class +
                                 ", but the classes are 0 to 2"),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.out.find("P_SetupLevel:"), std::string::npos) << r.out;
        }
        else
            EXPECT_EQ(r.exit_code, 0) << c.player_class << r.out << r.err;
    }
}

}  // namespace
