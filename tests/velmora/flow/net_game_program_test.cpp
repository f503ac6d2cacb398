// A network game of two of the second game's programs on 127.0.0.1,
// headless: both record it and trace the world after every tic.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/traced_pair.h"
#include "support/wad_builder.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::WholeTics;

// Each program's own configuration, saves and search folders, so that
// nothing of the machine's is found.
std::vector<std::string> NodeArgs(const fixture::TempDir &dir, const std::string &iwad, const std::string &name)
{
    fixture::WriteTextFile(dir.File(name + ".ini"), "demo_internal 0\n");
    return {"-nogui",   "-nodraw",        "-nosound",   "-nomouse",   "-iwad",
            iwad,       "-noautoload",    "-config",    dir.File(name + ".ini"),
            "-savedir", dir.File("saves"), "-record",   dir.File(name), "-tracedemo",
            dir.File(name + ".trace"),     "-netlog",   dir.File(name + ".log")};
}

}  // namespace

// A host (-server, -nodes 2) and a player who joins it start the game by
// themselves on a level with a start for each and two monsters, whose moves
// draw from the play random numbers. Once both have traced 700 tics the
// quit signal ends them (a normal quit: each writes its demo). The demos
// are the same (the second game's header names no console player): the
// header with both players present, then both players' commands of every
// tic; the world after each of the 700 tics is the same in both; and the
// joiner's demo, played back as a time demo, traces the same world again.
TEST(VelmoraNetGameProgram, TwoProgramsRecordTheSameGameAndWorld)
{
    fixture::TempDir dir;
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 90, 1, 7}, {96, 96, 0, 2, 7}, {200, 64, 180, 66, 7}, {200, 100, 180, 66, 7}};
    const std::string iwad = velmora_run::WriteGameData(dir, {{"E1M1", level}});
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", dir.path()}, {"KARNWADPATH", dir.path()}, {"HOME", dir.path()}};

    std::vector<std::string> host_args = NodeArgs(dir, iwad, "host");
    host_args.insert(host_args.end(), {"-server", "-nodes", "2", "-port", port});
    std::vector<std::string> joiner_args = NodeArgs(dir, iwad, "joiner");
    joiner_args.insert(joiner_args.end(), {"-connect", "127.0.0.1:" + port});

    // The joiner starts once the host's own client is in its server.
    fixture::StartedProgram host("merid-velmora", host_args, env, dir.path());
    for (int waited = 0; waited < 200 && host.Running() &&
                         fixture::ReadTextFile(dir.File("host.log")).find("client: connected successfully") ==
                             std::string::npos;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fixture::StartedProgram joiner("merid-velmora", joiner_args, env, dir.path());

    const fixture::TracedPair pair = fixture::PlayUntilTraced(host, joiner, dir, 700);
    const std::string &why = pair.why;
    ASSERT_TRUE(pair.played) << why;
    fixture::ExpectDemosRecorded(pair, dir);

    // Skill, episode, map, flags, then players 2 to 4 present: the second
    // only. Each tic's record is six bytes for each present player.
    const std::string host_demo = fixture::ReadTextFile(dir.File("host.lmp"));
    const std::string joiner_demo = fixture::ReadTextFile(dir.File("joiner.lmp"));
    const size_t length = 7 + 700 * 2 * 6;
    ASSERT_GE(host_demo.size(), length) << why;
    ASSERT_GE(joiner_demo.size(), length) << why;
    EXPECT_EQ(host_demo.substr(4, 3), std::string("\x01\x00\x00", 3));
    EXPECT_TRUE(host_demo.substr(0, length) == joiner_demo.substr(0, length)) << "the demos differ";

    std::vector<std::string> host_tics;
    ASSERT_NO_FATAL_FAILURE(fixture::ExpectSameWorldTraced(dir, 700, &host_tics));

    const fixture::RunResult replay = fixture::RunProgram(
        "merid-velmora",
        {"-nogui", "-nodraw", "-nosound", "-iwad", iwad, "-noautoload", "-config", dir.File("replay.ini"),
         "-savedir", dir.File("saves"), "-timedemo", dir.File("joiner.lmp"), "-tracedemo", dir.File("replay.trace")},
        env, dir.path(), 120);
    const std::vector<std::string> replay_tics = WholeTics(fixture::ReadTextFile(dir.File("replay.trace")));
    ASSERT_GE(replay_tics.size(), 700u) << replay.out << replay.err;
    for (size_t t = 0; t < 700; ++t)
        ASSERT_EQ(replay_tics[t], host_tics[t]) << "tic " << t;
}
