// A network game of two of the third game's programs on 127.0.0.1,
// headless: both record it and trace the world after every tic; each
// player's class travels to the other.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/traced_pair.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;
using fixture::WholeTics;

std::map<std::string, std::string> NoSearchEnv(const TempDir &dir)
{
    return {{"KARNWADDIR", dir.path()}, {"KARNWADPATH", dir.path()}, {"HOME", dir.path()}};
}

// Each program's own configuration and saves, so that nothing of the
// machine's is found; the game data the fixture's main data.
std::vector<std::string> NodeArgs(const TempDir &dir, const std::string &name)
{
    fixture::WriteTextFile(dir.File(name + ".ini"), "demo_internal 0\n");
    return {"-nogui",      "-nodraw",   "-nosound",           "-nomouse",  "-iwad",
            fixture::SarvoTestIwadPath(), "-noautoload", "-config", dir.File(name + ".ini"), "-savedir",
            dir.File(name + "-saves"),    "-netlog",     dir.File(name + ".log")};
}

// Whether the host's own client is in its server, waited for while the
// host runs.
bool HostConnected(fixture::StartedProgram &host, const TempDir &dir)
{
    for (int waited = 0; waited < 300 && host.Running(); ++waited)
    {
        if (fixture::ReadTextFile(dir.File("host.log")).find("client: connected successfully") != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}  // namespace

// A host (-server, -nodes 2, class 2) and a player who joins it (class 1)
// start the game by themselves on the first map, which has a start for
// each and a creature whose moves draw from the play random numbers. Once
// both have traced 500 tics the quit signal ends them (a normal quit: each
// writes its demo). The demos are the same to the byte (this game's header
// names no console player): skill, episode, map, flags, then each slot's
// presence and class, the host's class 2 and the joiner's 1, both
// players' commands of every tic; and the world after each tic is the
// same in both.
TEST(SarvoNetGameProgram, TwoProgramsRecordTheSameGameAndWorld)
{
    TempDir dir;
    const std::map<std::string, std::string> env = NoSearchEnv(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host_args = NodeArgs(dir, "host");
    host_args.insert(host_args.end(), {"-server", "-nodes", "2", "-port", port, "-class", "2", "-record",
                                       dir.File("host"), "-tracedemo", dir.File("host.trace")});
    std::vector<std::string> joiner_args = NodeArgs(dir, "joiner");
    joiner_args.insert(joiner_args.end(), {"-connect", "127.0.0.1:" + port, "-class", "1", "-record",
                                           dir.File("joiner"), "-tracedemo", dir.File("joiner.trace")});

    fixture::StartedProgram host("merid-sarvo", host_args, env, dir.path());
    const bool connected = HostConnected(host, dir);
    fixture::StartedProgram joiner("merid-sarvo", joiner_args, env, dir.path());

    const fixture::TracedPair pair = fixture::PlayUntilTraced(host, joiner, dir, 500, connected);
    const std::string &why = pair.why;
    ASSERT_TRUE(pair.played) << why;
    fixture::ExpectDemosRecorded(pair, dir);

    // Skill 2 (the default third), episode 1, map 1, flags: present; then
    // player 1's class 2, player 2 present with class 1, six slots empty.
    // Each tic's record is six bytes for each of the two players.
    const std::string host_demo = fixture::ReadTextFile(dir.File("host.lmp"));
    const std::string joiner_demo = fixture::ReadTextFile(dir.File("joiner.lmp"));
    const size_t length = 19 + 500 * 2 * 6;
    ASSERT_GE(host_demo.size(), length) << why;
    ASSERT_GE(joiner_demo.size(), length) << why;
    EXPECT_EQ(host_demo.substr(0, 19), std::string("\x02\x01\x01\x01\x02\x01\x01", 7) + std::string(12, '\0'));
    EXPECT_TRUE(host_demo.substr(0, length) == joiner_demo.substr(0, length)) << "the demos differ";

    fixture::ExpectSameWorldTraced(dir, 500);
}

// A joiner that asks for a class the game does not have: the server passes
// it on as it passes every class, and each program refuses it before a
// level is loaded, naming the player and the class.
TEST(SarvoNetGameProgram, AJoinersClassOutsideTheThreeStopsBoth)
{
    TempDir dir;
    const std::map<std::string, std::string> env = NoSearchEnv(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host_args = NodeArgs(dir, "host");
    host_args.insert(host_args.end(), {"-server", "-nodes", "2", "-port", port, "-class", "0"});
    std::vector<std::string> joiner_args = NodeArgs(dir, "joiner");
    joiner_args.insert(joiner_args.end(), {"-connect", "127.0.0.1:" + port, "-class", "3"});

    fixture::StartedProgram host("merid-sarvo", host_args, env, dir.path());
    const bool connected = HostConnected(host, dir);
    fixture::StartedProgram joiner("merid-sarvo", joiner_args, env, dir.path());
    const fixture::RunResult j = joiner.Wait(60), h = host.Wait(60);
    const std::string why = "host:\n" + h.out + h.err + "\njoiner:\n" + j.out + j.err;
    ASSERT_TRUE(connected) << why;
    for (const fixture::RunResult *r : {&h, &j})
    {
        EXPECT_EQ(r->exit_code, 255) << why;
        EXPECT_NE(r->err.find("D_CheckNetGame: Player 2 has class 3, but the classes are 0 to 2"), std::string::npos)
            << why;
        EXPECT_EQ(r->out.find("P_SetupLevel:"), std::string::npos) << why;
    }
}
