#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"

// A host and a player who joins it over UDP on 127.0.0.1 start the game by
// themselves (-nodes 2) and play: both programs run the same tics with the
// same commands, so the traces of the demos they record agree tic for tic.
// Nothing ends a network game by itself, so both are stopped after a while;
// what they traced by then is compared.
TEST(NetGameProgram, HostAndJoinerRunTheSameTics)
{
    fixture::TempDir dir;
    const std::string level_file = fixture::WriteNetGameLevel(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host = fixture::NetGameNodeArgs(dir, level_file, "host");
    host.insert(host.end(), {"-server", "-nodes", "2", "-port", port, "-record", dir.File("host"), "-tracedemo",
                             dir.File("host.trace"), "-netlog", dir.File("host.log")});
    std::vector<std::string> joiner = fixture::NetGameNodeArgs(dir, level_file, "joiner");
    joiner.insert(joiner.end(), {"-connect", "127.0.0.1:" + port, "-record", dir.File("joiner"), "-tracedemo",
                                 dir.File("joiner.trace"), "-netlog", dir.File("joiner.log")});

    fixture::RunResult host_run, joiner_run;
    std::thread host_thread([&] { host_run = fixture::RunProgram("merid-karn", host, {}, dir.path(), 10); });
    std::thread joiner_thread([&] { joiner_run = fixture::RunProgram("merid-karn", joiner, {}, dir.path(), 9); });
    host_thread.join();
    joiner_thread.join();

    const std::string why = "codes " + std::to_string(host_run.exit_code) + " " + std::to_string(joiner_run.exit_code) + "\nhost:\n" + host_run.out + host_run.err + "\njoiner:\n" + joiner_run.out + joiner_run.err;
    EXPECT_NE(host_run.out.find("D_InitNetGame: Connected to local server"), std::string::npos) << why;
    EXPECT_NE(joiner_run.out.find("D_InitNetGame: Connected to 127.0.0.1:" + port), std::string::npos) << why;
    const std::vector<std::string> host_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("host.trace")));
    const std::vector<std::string> joiner_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("joiner.trace")));
    const size_t n = std::min(host_tics.size(), joiner_tics.size());
    ASSERT_GE(n, 35u) << why;
    for (size_t t = 0; t < n; ++t)
        ASSERT_EQ(host_tics[t], joiner_tics[t]) << "tic " << t;
    // Both players are in every tic.
    EXPECT_NE(host_tics[n - 1].find("player 1"), std::string::npos) << host_tics[n - 1];
}
