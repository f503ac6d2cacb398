// The running program's new game is the level the test process loads: a
// made demo of standing still plays MAP01 at skill 2 as the Fighter, and
// its trace after the first tic equals the loaded level after one world tic
// of an empty command, line for line, and so digest for digest.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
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

}  // namespace

TEST(SarvoWorldDigestProgram, TheProgramsNewGameIsTheLoadedLevel)
{
    TempDir home;
    fixture::Bytes demo = StandingDemo(3);
    fixture::WriteTextFile(home.File("still.lmp"), std::string(demo.begin(), demo.end()));
    const std::string trace = home.File("still.trace");
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    const fixture::RunResult r = fixture::RunProgram(
        "merid-sarvo",
        fixture::WithSarvoGameData({"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"), "-playdemo",
                                    "still", "-tracedemo", trace}),
        env, home.path());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    ASSERT_GE(tics.size(), 1u) << r.out << r.err;
    ASSERT_EQ(tics[0].rfind("tic 1 level_time=1 ", 0), 0u) << tics[0];
    const std::string program_world = WorldOfTic(tics[0]);
    ASSERT_NE(program_world.find("\nmobj "), std::string::npos) << tics[0];

    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(fixture::SarvoMainData(), 1, 2, 0);
    testing::internal::GetCapturedStdout();
    const uint64_t loaded = fixture::SarvoWorldDigest();
    players[0].cmd = TicCommand{};
    P_RunTic();
    const std::string test_world = WorldLines();
    EXPECT_EQ(TextDigest(program_world), TextDigest(test_world));
    EXPECT_EQ(program_world, test_world);
    // One world tic moves the world on: the digests tell the two apart.
    EXPECT_NE(fixture::SarvoWorldDigest(), loaded);
}
