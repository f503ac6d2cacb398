// The network wait screen as the players meet it in the real program: the
// list of players and the data warning on the text screen, the launch once
// -nodes nodes are in, and a dedicated server that only serves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "display/textui/fonts.h"
#include "support/net_game.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// The text screen read back from a picture of its window: each cell's
// character (as its code for printable ones, else a space or '#') and the
// colours of its set and clear pixels.
struct ScreenText
{
    std::vector<std::string> rows;
    uint32_t fg[25][80] = {};
    uint32_t bg[25][80] = {};

    std::string All() const
    {
        std::string all;
        for (const std::string &row : rows)
            all += row + "\n";
        return all;
    }
    bool Shows(const std::string &text) const
    {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string &row) { return row.find(text) != std::string::npos; });
    }
    // The row and column where `text` starts, or {-1, -1}.
    std::pair<int, int> Find(const std::string &text) const
    {
        for (int y = 0; y < int(rows.size()); ++y)
        {
            const size_t x = rows[size_t(y)].find(text);
            if (x != std::string::npos)
                return {y, int(x)};
        }
        return {-1, -1};
    }
};

// Each cell is matched against the glyphs of the font the screen draws
// with: a glyph fits when all its set pixels have one colour and all its
// clear pixels another. A cell of one colour reads as a space.
ScreenText ReadScreen(const fixture::Image &shot)
{
    const TxtFont *font = &txt_font_normal;
    ScreenText screen;
    if (shot.width != int(font->w) * 80 || shot.height != int(font->h) * 25)
        return screen;
    for (int cy = 0; cy < 25; ++cy)
    {
        std::string row;
        for (int cx = 0; cx < 80; ++cx)
        {
            char shown = '#';
            const int x0 = cx * int(font->w), y0 = cy * int(font->h);
            const uint32_t first = shot.At(x0, y0);
            bool uniform = true;
            for (int y = 0; y < int(font->h) && uniform; ++y)
                for (int x = 0; x < int(font->w) && uniform; ++x)
                    uniform = shot.At(x0 + x, y0 + y) == first;
            if (uniform)
            {
                shown = ' ';
                screen.fg[cy][cx] = screen.bg[cy][cx] = first;
            }
            for (int c = 33; c < 256 && !uniform; ++c)
            {
                int64_t on = -1, off = -1;
                bool fits = true;
                for (int y = 0; y < int(font->h) && fits; ++y)
                    for (int x = 0; x < int(font->w) && fits; ++x)
                    {
                        const int64_t v = shot.At(x0 + x, y0 + y);
                        int64_t &want = TXT_GlyphPixel(font, c, x, y) ? on : off;
                        if (want < 0)
                            want = v;
                        fits = want == v;
                    }
                if (fits && on >= 0 && off >= 0 && on != off)
                {
                    shown = c < 127 ? char(c) : '#';
                    screen.fg[cy][cx] = uint32_t(on);
                    screen.bg[cy][cx] = uint32_t(off);
                    break;
                }
            }
            row += shown;
        }
        screen.rows.push_back(row);
    }
    return screen;
}

std::string Why(const fixture::RunResult &run)
{
    return "code " + std::to_string(run.exit_code) + "\n" + run.out + run.err;
}

// What a joiner saw: its run and the text screen of each picture taken.
struct JoinerView
{
    fixture::WindowRun run;
    fixture::RunResult host_run;
    std::vector<ScreenText> screens;
};

// A host that waits for three nodes, and a player who joins it with one
// add-on more (holding `extra_lump`) in a window, taking `steps` there.
JoinerView JoinWithOneMoreFile(const std::string &extra_lump, const std::vector<fixture::WindowStep> &steps)
{
    fixture::TempDir dir;
    const std::string level_file = fixture::WriteNetGameLevel(dir);
    fixture::WadBuilder extra(false);
    extra.Add(extra_lump, fixture::Bytes(16, uint8_t(7)));
    const std::string extra_file = extra.WriteTo(dir.File("extra.wad"));
    fixture::WriteTextFile(dir.File("host.ini"), "player_name \"Hostess\"\n");
    fixture::WriteTextFile(dir.File("joiner.ini"), "player_name \"Visitor\"\n");
    const std::string port = std::to_string(fixture::FreeLoopbackPort());

    std::vector<std::string> host_args = fixture::NetGameNodeArgs(dir, level_file, "host");
    host_args.insert(host_args.end(), {"-server", "-nodes", "3", "-port", port});
    fixture::StartedProgram host("merid-karn", host_args, {}, dir.path());

    std::vector<std::string> joiner_args = fixture::NetGameNodeArgs(dir, level_file, "joiner");
    joiner_args.push_back(extra_file);  // one more file after -file
    joiner_args.insert(joiner_args.end(), {"-connect", "127.0.0.1:" + port});
    const std::string shots = dir.File("shots");
    mkdir(shots.c_str(), 0755);
    JoinerView view;
    view.run = fixture::RunInWindow("merid-karn", joiner_args, steps, shots, {{"TEXTSCREEN_FONT", "normal"}},
                                    dir.path());
    view.host_run = host.Wait(0);
    for (const std::string &shot : view.run.shots)
        view.screens.push_back(ReadScreen(fixture::ReadWindowGrab(shot)));
    return view;
}

// The warning comes with the first report of the lobby and stays until Enter
// closes it: pictures are taken until it shows, then Enter, then Escape.
std::vector<fixture::WindowStep> UntilTheWarningShows(std::vector<fixture::WindowStep> after)
{
    std::vector<fixture::WindowStep> steps = {fixture::Pause("2"), fixture::GrabScreen(), fixture::Pause("2"),
                                              fixture::GrabScreen(), fixture::Pause("3"), fixture::GrabScreen(),
                                              fixture::PressKey("Return")};
    steps.insert(steps.end(), after.begin(), after.end());
    steps.push_back(fixture::PressKey("Escape"));
    return steps;
}

// The first of the first three pictures that shows the warning, or null.
const ScreenText *Warned(const JoinerView &view)
{
    for (size_t i = 0; i < 3 && i < view.screens.size(); ++i)
        if (view.screens[i].Shows("WARNING!"))
            return &view.screens[i];
    return nullptr;
}

}  // namespace

// A player joins a host that waits for three nodes, with one add-on more
// than the host loaded: the joiner's screen warns that its data differs,
// and once the warning is closed shows both players, its own row in yellow,
// and no key to start the game (only the host may). Escape leaves.
TEST(NetWaitScreenProgram, ShowsThePlayersAndTheDataWarning)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const JoinerView view =
        JoinWithOneMoreFile("EXTRALMP", UntilTheWarningShows({fixture::Pause("1"), fixture::GrabScreen()}));
    const std::string why = "joiner: " + Why(view.run.result) + "\nhost: " + Why(view.host_run);
    EXPECT_EQ(view.run.result.exit_code, 0) << why;
    ASSERT_EQ(view.screens.size(), 4u) << why;

    const ScreenText *warned = Warned(view);
    ASSERT_NE(warned, nullptr) << view.screens[2].All() << why;
    EXPECT_TRUE(warned->Shows(" Meridian Karn 9.1")) << warned->All();
    EXPECT_TRUE(warned->Shows("Your WAD directory does not match other players in the game.")) << warned->All();
    EXPECT_TRUE(warned->Shows("Check that you have loaded the exact same WAD files as other")) << warned->All();
    EXPECT_TRUE(warned->Shows("If you continue, this may cause your game to desync.")) << warned->All();
    EXPECT_TRUE(warned->Shows("ENTER=Continue")) << warned->All();
    EXPECT_FALSE(warned->Shows("dehacked")) << warned->All();
    EXPECT_FALSE(warned->Shows("Libram")) << warned->All();

    const ScreenText &list = view.screens[3];
    EXPECT_FALSE(list.Shows("WARNING!")) << list.All();
    EXPECT_TRUE(list.Shows("Waiting for game start...")) << list.All();
    EXPECT_TRUE(list.Shows("ESC=Cancel")) << list.All();
    EXPECT_FALSE(list.Shows("Start game")) << list.All();
    const auto [host_row, host_x] = list.Find("Hostess");
    const auto [own_row, own_x] = list.Find("Visitor");
    ASSERT_GE(host_row, 0) << list.All();
    ASSERT_GE(own_row, 0) << list.All();
    EXPECT_NE(list.rows[size_t(host_row)].find(" 1. "), std::string::npos) << list.All();
    EXPECT_NE(list.rows[size_t(own_row)].find(" 2. "), std::string::npos) << list.All();
    EXPECT_NE(list.rows[size_t(own_row)].find("127.0.0.1"), std::string::npos) << list.All();
    // The own row in yellow, the other bright white, on the screen's blue.
    EXPECT_EQ(list.fg[own_row][own_x], 0xFEFE54u);
    EXPECT_EQ(list.fg[host_row][host_x], 0xFEFEFEu);
    EXPECT_EQ(list.bg[own_row][own_x], 0x003986u);

    const std::string &out = view.run.result.out;
    EXPECT_NE(out.find("Warning: WAD SHA1 does not match server:\nLocal: "), std::string::npos) << why;
    EXPECT_NE(out.find("\nServer: "), std::string::npos) << why;
    EXPECT_EQ(out.find("Libram"), std::string::npos) << why;
}

// A joiner whose data holds the Libram marker lump mixes Libram with plain
// data: the warning explains that, and leaves out the directory text even
// though the directories differ too.
TEST(NetWaitScreenProgram, MixingLibramShowsOnlyTheLibramText)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const JoinerView view = JoinWithOneMoreFile("LIBRAM", UntilTheWarningShows({}));
    const std::string why = "joiner: " + Why(view.run.result) + "\nhost: " + Why(view.host_run);
    EXPECT_EQ(view.run.result.exit_code, 0) << why;
    ASSERT_EQ(view.screens.size(), 3u) << why;
    const ScreenText *warned = Warned(view);
    ASSERT_NE(warned, nullptr) << view.screens[2].All() << why;
    EXPECT_TRUE(warned->Shows("You are using the Libram IWAD to play with players")) << warned->All();
    EXPECT_TRUE(warned->Shows("using an official Karn IWAD.  Make sure that you are")) << warned->All();
    EXPECT_TRUE(warned->Shows("If you continue, this may cause your game to desync.")) << warned->All();
    EXPECT_FALSE(warned->Shows("Your WAD directory")) << warned->All();
    const std::string &out = view.run.result.out;
    EXPECT_NE(out.find("Warning: WAD SHA1 does not match server:\n"), std::string::npos) << why;
    EXPECT_NE(out.find("Warning: Mixing Libram with non-Libram\nLocal: 1  Server: 0\n"), std::string::npos) << why;
}

// With -nodes 3 the host's program launches the game by itself once a
// player and an observer have joined it: every node reaches the game, and
// the two players run the same tics.
TEST(NetWaitScreenProgram, LaunchesWhenTwoPlayersAndAnObserverAreIn)
{
    fixture::TempDir dir;
    const std::string level_file = fixture::WriteNetGameLevel(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host = fixture::NetGameNodeArgs(dir, level_file, "host");
    host.insert(host.end(), {"-server", "-nodes", "3", "-port", port, "-record", dir.File("host"), "-tracedemo",
                             dir.File("host.trace")});
    std::vector<std::string> joiner = fixture::NetGameNodeArgs(dir, level_file, "joiner");
    joiner.insert(joiner.end(), {"-connect", "127.0.0.1:" + port, "-record", dir.File("joiner"), "-tracedemo",
                                 dir.File("joiner.trace")});
    std::vector<std::string> drone = fixture::NetGameNodeArgs(dir, level_file, "drone");
    drone.insert(drone.end(), {"-connect", "127.0.0.1:" + port, "-drone"});

    fixture::RunResult host_run, joiner_run, drone_run;
    std::thread host_thread([&] { host_run = fixture::RunProgram("merid-karn", host, {}, dir.path(), 12); });
    std::thread joiner_thread([&] { joiner_run = fixture::RunProgram("merid-karn", joiner, {}, dir.path(), 11); });
    std::thread drone_thread([&] { drone_run = fixture::RunProgram("merid-karn", drone, {}, dir.path(), 11); });
    host_thread.join();
    joiner_thread.join();
    drone_thread.join();

    const std::string why = "host: " + Why(host_run) + "\njoiner: " + Why(joiner_run) + "\ndrone: " + Why(drone_run);
    const std::vector<std::string> host_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("host.trace")));
    const std::vector<std::string> joiner_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("joiner.trace")));
    const size_t n = std::min(host_tics.size(), joiner_tics.size());
    ASSERT_GE(n, 35u) << why;
    for (size_t t = 0; t < n; ++t)
        ASSERT_EQ(host_tics[t], joiner_tics[t]) << "tic " << t;
    EXPECT_NE(host_tics[n - 1].find("player 1"), std::string::npos) << host_tics[n - 1];
    // Nobody ended early: all three were still running (in the game) when
    // they were stopped.
    EXPECT_NE(host_run.err.find("(killed after timeout)"), std::string::npos) << why;
    EXPECT_NE(joiner_run.err.find("(killed after timeout)"), std::string::npos) << why;
    EXPECT_NE(drone_run.err.find("(killed after timeout)"), std::string::npos) << why;
}

// A dedicated server plays no game of its own: two players who join it over
// UDP start the game (-nodes 2 on each, for whichever of them controls) and
// run the same tics with the same commands, as with a playing host.
TEST(NetWaitScreenProgram, DedicatedServerServesTwoPlayers)
{
    fixture::TempDir dir;
    const std::string level_file = fixture::WriteNetGameLevel(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    fixture::StartedProgram server("merid-karn", {"-nogui", "-dedicated", "-port", port}, {}, dir.path());
    std::vector<std::string> first = fixture::NetGameNodeArgs(dir, level_file, "first");
    first.insert(first.end(), {"-connect", "127.0.0.1:" + port, "-nodes", "2", "-record", dir.File("first"),
                               "-tracedemo", dir.File("first.trace")});
    std::vector<std::string> second = fixture::NetGameNodeArgs(dir, level_file, "second");
    second.insert(second.end(), {"-connect", "127.0.0.1:" + port, "-nodes", "2", "-record", dir.File("second"),
                                 "-tracedemo", dir.File("second.trace")});

    fixture::RunResult first_run, second_run;
    std::thread first_thread([&] { first_run = fixture::RunProgram("merid-karn", first, {}, dir.path(), 10); });
    std::thread second_thread([&] { second_run = fixture::RunProgram("merid-karn", second, {}, dir.path(), 10); });
    first_thread.join();
    second_thread.join();
    // The server was still serving when the players were done, and ends
    // as a normal quit when told to.
    server.Signal(SIGTERM);
    const fixture::RunResult server_run = server.Wait(20);

    const std::string why =
        "server: " + Why(server_run) + "\nfirst: " + Why(first_run) + "\nsecond: " + Why(second_run);
    EXPECT_NE(first_run.out.find("D_InitNetGame: Connected to 127.0.0.1:" + port), std::string::npos) << why;
    EXPECT_NE(second_run.out.find("D_InitNetGame: Connected to 127.0.0.1:" + port), std::string::npos) << why;
    const std::vector<std::string> first_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("first.trace")));
    const std::vector<std::string> second_tics = fixture::WholeTics(fixture::ReadTextFile(dir.File("second.trace")));
    const size_t n = std::min(first_tics.size(), second_tics.size());
    ASSERT_GE(n, 35u) << why;
    for (size_t t = 0; t < n; ++t)
        ASSERT_EQ(first_tics[t], second_tics[t]) << "tic " << t;
    EXPECT_NE(first_tics[n - 1].find("player 1"), std::string::npos) << first_tics[n - 1];
    EXPECT_EQ(server_run.exit_code, 0) << why;
    EXPECT_NE(server_run.out.find("Dedicated server mode.\n"), std::string::npos) << why;
}

// A host that quits while a player waits for the launch: the player's wait
// screen ends the program with the message, as a fatal error.
TEST(NetWaitScreenProgram, AWaitingPlayerWhoseServerQuitsEndsWithTheMessage)
{
    fixture::TempDir dir;
    const std::string level_file = fixture::WriteNetGameLevel(dir);
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host_args = fixture::NetGameNodeArgs(dir, level_file, "host");
    host_args.insert(host_args.end(), {"-server", "-nodes", "3", "-port", port});
    fixture::StartedProgram host("merid-karn", host_args, {}, dir.path());
    std::vector<std::string> joiner_args = fixture::NetGameNodeArgs(dir, level_file, "joiner");
    joiner_args.insert(joiner_args.end(), {"-connect", "127.0.0.1:" + port, "-netlog", dir.File("joiner.log")});
    fixture::StartedProgram joiner("merid-karn", joiner_args, {}, dir.path());
    // The joiner's log tells when it is in the lobby (at most 30 seconds).
    bool joined = false;
    for (int i = 0; i < 300 && !joined; ++i)
    {
        joined = fixture::ReadTextFile(dir.File("joiner.log")).find("client: connected to server") != std::string::npos;
        if (!joined)
            usleep(100 * 1000);
    }
    host.Signal(SIGTERM);
    const fixture::RunResult host_run = host.Wait(20);
    const fixture::RunResult joiner_run = joiner.Wait(20);
    const std::string why = "host: " + Why(host_run) + "\njoiner: " + Why(joiner_run);
    ASSERT_TRUE(joined) << why;
    EXPECT_EQ(host_run.exit_code, 0) << why;
    EXPECT_EQ(joiner_run.exit_code, 255) << why;
    EXPECT_NE((joiner_run.out + joiner_run.err).find("Lost connection to server"), std::string::npos) << why;
}
