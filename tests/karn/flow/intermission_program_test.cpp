// End to end: the first game's program plays a time demo that walks over the
// exit of an episode's last level, through the tally (which a demo leaves by
// itself) and into the finale, once drawing every frame and once with
// "-nodraw". Both runs report the same numbers and statistics.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;
using fixture::WadBuilder;

// The two rooms with the line between them a walk-over exit (52), and the
// player facing it, 64 units away.
fixture::LevelData ExitLevel()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.lines[2].special = 52;
    level.things[0].angle = 0;
    return level;
}

// First-game data holding E1M7 and E1M8, and what its intermission and finale draw:
// the map background and the text's flat. The end pictures are no usable
// pictures, so that a drawn end picture shows as a warning.
WadBuilder EpisodeEndData()
{
    WadBuilder b(true);
    b.Add("PLAYPAL", fixture::PlayPal(1));
    fixture::AddRendererLumps(b);
    fixture::AddSmallFont(b);
    fixture::AddStatusBarLumps(b);
    fixture::AddLevelMusicLumps(b);
    b.Add("WIMAP0", fixture::SolidPicture(320, 200, 3));
    b.Add("HELP2", Bytes{1, 2, 3});
    b.Add("CREDIT", Bytes{1, 2, 3});
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("FLOOR7_2", fixture::Flat(4));
    b.Add("FLOOR4_8", fixture::Flat(6));
    b.Add("F_END");
    b.Add("S_START").Add("TROOA0", fixture::SolidPicture(4, 4, 7)).Add("S_END");
    fixture::AddLevel(b, "E1M7", ExitLevel());
    fixture::AddLevel(b, "E1M8", ExitLevel());
    return b;
}

// A one-player demo from E1M7 at skill 3, `tics` records long: the tics
// (counted from 0) in [from, to) of a walk move forward, and each press is
// one tic of attack (button bit 1).
struct Walk
{
    int from, to;
};
Bytes EpisodeEndDemo(int tics, const std::vector<Walk> &walks, const std::vector<int> &presses)
{
    Bytes demo = {109, 2, 1, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int tic = 0; tic < tics; ++tic)
    {
        uint8_t forward = 0, buttons = 0;
        for (const Walk &w : walks)
            if (tic >= w.from && tic < w.to)
                forward = 25;
        for (int press : presses)
            if (tic == press)
                buttons = 1;
        demo.insert(demo.end(), {forward, 0, 0, buttons});
    }
    demo.push_back(0x80);
    return demo;
}

struct DemoRun
{
    fixture::RunResult result;
    std::string stats;
};

DemoRun RunTimeDemo(const Bytes &demo, bool draw)
{
    TempDir cwd, home, empty, config;
    EpisodeEndData().WriteTo(cwd.File("karn.wad"));
    fixture::WriteTextFile(cwd.File("ep.lmp"), std::string(demo.begin(), demo.end()));
    std::vector<std::string> args{"-nogui",    "-iwad", "karn.wad",  "-config",  config.File("k.ini"),
                                  "-timedemo", "ep",    "-statdump", "stats.txt"};
    if (!draw)
        args.push_back("-nodraw");
    const std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    DemoRun run;
    run.result = fixture::RunProgram("merid-karn", args, env, cwd.path(), 240);
    run.stats = fixture::ReadTextFile(cwd.File("stats.txt"));
    return run;
}

}  // namespace

// E1M7 is left over its exit line; three presses end its tally and its
// next-map screen, and E1M8 starts; its exit ends the episode, and the tally
// (well under 300 tics) and the finale's text run out by themselves before
// the demo ends, in the end picture.
TEST(IntermissionProgram, DemoEndingAnEpisodeReportsTheSameWithoutDrawing)
{
    const int tics = 2000;
    const Bytes demo = EpisodeEndDemo(tics, {{0, 30}, {150, 200}}, {90, 100, 110});
    const DemoRun drawn = RunTimeDemo(demo, true);
    const DemoRun undrawn = RunTimeDemo(demo, false);
    const std::regex report("Timed ([0-9]+) gametics in [0-9]+ realtics");
    for (const DemoRun *run : {&drawn, &undrawn})
    {
        // A time demo ends as a notice carrying its numbers.
        EXPECT_EQ(run->result.exit_code, 255) << run->result.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(run->result.err, m, report)) << run->result.err;
        EXPECT_EQ(std::stoi(m[1]), tics);
        // Both levels were played; the statistics keep the first only, as
        // an episode's last level is not captured.
        EXPECT_NE(run->result.out.find("P_SetupLevel: E1M8,"), std::string::npos) << run->result.out;
        EXPECT_NE(run->result.out.find("Statistics captured for 1 level(s)\n"), std::string::npos)
            << run->result.out;
        EXPECT_NE(run->stats.find("E1M7"), std::string::npos) << run->stats;
        EXPECT_NE(run->stats.find("Time: 0:00"), std::string::npos) << run->stats;
    }
    EXPECT_EQ(drawn.stats, undrawn.stats);
    std::smatch a, b;
    ASSERT_TRUE(std::regex_search(drawn.result.err, a, report));
    ASSERT_TRUE(std::regex_search(undrawn.result.err, b, report));
    EXPECT_EQ(a[1].str(), b[1].str());
    // The drawn run shows that the demo got past the tally and the text: the
    // end picture was asked for. Without drawing nothing shows where a demo
    // stands, so the runs agree only on what they report.
    const std::regex end_picture("V_CachePatchNum: (HELP2|CREDIT) is not a usable picture");
    EXPECT_TRUE(std::regex_search(drawn.result.err, end_picture)) << drawn.result.err;
    EXPECT_EQ(undrawn.result.err.find("is not a usable picture"), std::string::npos) << undrawn.result.err;
}
