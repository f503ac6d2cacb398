// The running program's new game is the level the test process loads: a
// made demo of standing still plays MAP01 at skill 2 as the Fighter, or
// "-warp 1" starts it at the default skill and records it, and the trace
// after the first tic equals the loaded level after one world tic of an
// empty command, line for line, and so digest for digest.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sarvo/flow/demo_trace.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/world_fixture.h"
#include "support/net_game.h"

namespace {

using fixture::TempDir;

// MAP01 at skill 2, player 1 alone as the Fighter, `tics` empty commands.
fixture::Bytes StandingDemo(int tics)
{
    fixture::Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {0, 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

// The world lines of a traced tic: from its first player line on (the tic
// line and the random draws before it name the tic, not the world).
std::string WorldOfTic(const std::string &tic)
{
    const size_t at = tic.find("\nplayer ");
    return at == std::string::npos ? std::string() : tic.substr(at + 1);
}

std::string WorldLines()
{
    FILE *f = tmpfile();
    G_WriteDemoTraceWorld(f);
    std::string text;
    rewind(f);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
        text.append(buffer, n);
    fclose(f);
    return text;
}

uint64_t TextDigest(const std::string &text)
{
    fixture::FnvDigest d;
    for (const char c : text)
        d.Mix(uint8_t(c));
    return d.h;
}

// The program's first traced tic of MAP01: played from a made demo of
// standing still, or recorded after "-warp 1" (no input: empty commands)
// until the quit signal.
std::string FirstTracedTic(bool warp)
{
    TempDir home;
    fixture::Bytes demo = StandingDemo(3);
    fixture::WriteTextFile(home.File("still.lmp"), std::string(demo.begin(), demo.end()));
    const std::string trace = home.File("still.trace");
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    std::vector<std::string> args = {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"),
                                     "-tracedemo", trace, "-nodraw"};
    if (!warp)
    {
        args.insert(args.end(), {"-playdemo", "still"});
        const fixture::RunResult r = fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(args), env,
                                                         home.path());
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    }
    else
    {
        args.insert(args.end(), {"-warp", "1", "-record", home.File("rec")});
        fixture::StartedProgram program("merid-sarvo", fixture::WithSarvoGameData(args), env, home.path());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (program.Running() && std::chrono::steady_clock::now() < deadline &&
               fixture::WholeTics(fixture::ReadTextFile(trace)).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(program.Running()) << program.Out() << program.Err();
        program.Signal(SIGTERM);
        program.Wait(30);
    }
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    return tics.empty() ? std::string() : tics[0];
}

}  // namespace

TEST(SarvoWorldDigestProgram, TheProgramsNewGameIsTheLoadedLevel)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(fixture::SarvoMainData(), 1, 2, 0);
    testing::internal::GetCapturedStdout();
    const uint64_t loaded = fixture::SarvoWorldDigest();
    players[0].cmd = TicCommand{};
    P_RunTic();
    const std::string test_world = WorldLines();
    // One world tic moves the world on: the digests tell the two apart.
    EXPECT_NE(fixture::SarvoWorldDigest(), loaded);

    for (const bool warp : {false, true})
    {
        SCOPED_TRACE(warp ? "warp" : "demo");
        const std::string tic = FirstTracedTic(warp);
        ASSERT_EQ(tic.rfind("tic 1 level_time=1 ", 0), 0u) << tic;
        const std::string program_world = WorldOfTic(tic);
        ASSERT_NE(program_world.find("\nmobj "), std::string::npos) << tic;
        EXPECT_EQ(TextDigest(program_world), TextDigest(test_world));
        EXPECT_EQ(program_world, test_world);
    }
}
