#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::WholeTics;

// The two rooms with a start for each of four players and two monsters,
// whose moves draw from the play random numbers.
std::string StartsLevel(const fixture::TempDir &dir)
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 90, 1, 7}, {96, 96, 0, 2, 7},        {32, 96, 0, 3, 7},
                    {96, 32, 0, 4, 7},  {200, 64, 180, 3001, 7}, {200, 100, 180, 3001, 7}};
    fixture::WadBuilder pwad(false);
    fixture::AddLevel(pwad, "MAP01", level);
    return pwad.WriteTo(dir.File("starts.wad"));
}

// The options every program of a test game shares: no window drawn, no
// sound, the test data with the level on top.
std::vector<std::string> CommonOptions(const fixture::TempDir &dir, const std::string &level_file)
{
    return {"-nogui",   "-nodraw",         "-nosound", "-iwad", fixture::TestIwadPath(), "-noautoload",
            "-savedir", dir.File("saves"), "-nomouse", "-file", level_file};
}

// One program of a network game: the host (with -server, -nodes and the
// port) or a program that joins it, recording a demo and its trace and
// writing the network log under its name.
struct Node
{
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::unique_ptr<fixture::StartedProgram> program;
    fixture::RunResult result;

    std::string Demo(const fixture::TempDir &dir) const { return dir.File(name + ".lmp"); }
    std::string Trace(const fixture::TempDir &dir) const { return dir.File(name + ".trace"); }
    std::string Log(const fixture::TempDir &dir) const { return dir.File(name + ".log"); }
};

// A network game of programs on 127.0.0.1, the first of them the host.
class NetGame
{
  public:
    // Without `record`, the programs record no demo and write no trace: a
    // program that records ends its recording, and with it the program, when
    // a player leaves the game.
    explicit NetGame(int players_and_drones, bool record = true) : nodes_(players_and_drones)
    {
        level_ = StartsLevel(dir_);
        port_ = std::to_string(fixture::FreeLoopbackPort());
        for (int i = 0; i < players_and_drones; ++i)
        {
            Node &n = nodes_[size_t(i)];
            n.name = i == 0 ? "host" : "joiner" + std::to_string(i);
            n.args = CommonOptions(dir_, level_);
            if (i == 0)
                n.args.insert(n.args.end(), {"-server", "-nodes", std::to_string(players_and_drones), "-port", port_});
            else
                n.args.insert(n.args.end(), {"-connect", "127.0.0.1:" + port_});
            if (record)
                n.args.insert(n.args.end(), {"-record", dir_.File(n.name), "-tracedemo", n.Trace(dir_)});
            n.args.insert(n.args.end(), {"-netlog", n.Log(dir_)});
        }
    }

    Node &node(int i) { return nodes_[size_t(i)]; }
    const fixture::TempDir &dir() const { return dir_; }
    const std::string &port() const { return port_; }

    // The programs lose this share of what they send to each other (seeded
    // per program), by the lossy sendto preloaded into them.
    void LoseDatagrams(int percent)
    {
        for (size_t i = 0; i < nodes_.size(); ++i)
        {
            Node &n = nodes_[i];
            n.env["LD_PRELOAD"] = MERID_DROP_DATAGRAMS_LIBRARY;
            n.env["MERID_DROP_PERCENT"] = std::to_string(percent);
            n.env["MERID_DROP_SEED"] = std::to_string(17 + i);
            // The loss library is not the sanitizer's runtime, and comes first.
            const char *asan = getenv("ASAN_OPTIONS");
            n.env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
        }
    }

    // Each program sends, after every tenth datagram of a type named in
    // `rules` (see MERID_DAMAGE of the preloaded library), a copy of it
    // damaged by the type's next rule, from its own socket to the same peer.
    void DamageDatagrams(int i, const std::string &rules)
    {
        Node &n = nodes_[size_t(i)];
        n.env["LD_PRELOAD"] = MERID_DROP_DATAGRAMS_LIBRARY;
        n.env["MERID_DAMAGE"] = rules;
        const char *asan = getenv("ASAN_OPTIONS");
        n.env["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    }

    // One after the other, each once the one before joined the server
    // (at most 20 seconds each): the host first, so that the others find it
    // listening, and the players numbered in the order of the nodes.
    void Start()
    {
        for (Node &n : nodes_)
        {
            n.program = std::make_unique<fixture::StartedProgram>("merid-karn", n.args, n.env, dir_.path());
            for (int waited = 0; waited < 200 && n.program->Running() &&
                                 fixture::ReadTextFile(n.Log(dir_)).find("client: connected successfully") ==
                                     std::string::npos;
                 ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // How many tics the node's trace holds whole by now.
    int TicsTraced(int i) { return int(WholeTics(fixture::ReadTextFile(node(i).Trace(dir_))).size()); }

    // Waits until each of the nodes named has traced `count` whole tics;
    // false when one ended or the time ran out first.
    bool WaitForTics(const std::vector<int> &which, int count, int timeout_seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
        while (std::chrono::steady_clock::now() < until)
        {
            bool all = true;
            for (int i : which)
            {
                if (!node(i).program->Running())
                {
                    problem_ += node(i).name + " ended before tic " + std::to_string(count) + "\n";
                    return false;
                }
                all = all && TicsTraced(i) >= count;
            }
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        problem_ += "no tic " + std::to_string(count) + " in time:";
        for (int i : which)
            problem_ += " " + node(i).name + " " + std::to_string(TicsTraced(i));
        problem_ += "\n";
        return false;
    }

    // The last number its network log wrote after the text (-1: none yet).
    int LastLogged(int i, const std::string &text)
    {
        const std::string log = fixture::ReadTextFile(node(i).Log(dir_));
        const size_t at = log.rfind(text);
        return at == std::string::npos ? -1 : atoi(log.c_str() + at + text.size());
    }

    // Waits until the network log of each node named wrote a number of at
    // least `count` after the text; false when one ended or the time ran out.
    bool WaitForLogged(const std::vector<int> &which, const std::string &text, int count, int timeout_seconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
        while (std::chrono::steady_clock::now() < until)
        {
            bool all = true;
            for (int i : which)
            {
                if (!node(i).program->Running())
                {
                    problem_ += node(i).name + " ended before \"" + text + std::to_string(count) + "\"\n";
                    return false;
                }
                all = all && LastLogged(i, text) >= count;
            }
            if (all)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        problem_ += "no \"" + text + std::to_string(count) + "\" in time\n";
        return false;
    }

    // Every program still running is asked to quit (the quit signal: a
    // normal quit, which writes the demo and leaves the game), and all are
    // waited for.
    void QuitAll()
    {
        for (Node &n : nodes_)
            if (n.program != nullptr)
                n.program->Signal(SIGTERM);
        for (Node &n : nodes_)
            if (n.program != nullptr)
                n.result = n.program->Wait(30);
    }

    std::string Outputs()
    {
        std::string text = problem_;
        for (Node &n : nodes_)
        {
            text += "--- " + n.name + "\n";
            if (n.program != nullptr)
                text += n.program->Out() + n.program->Err();
            text += n.result.out + n.result.err;
        }
        return text;
    }

  private:
    std::string problem_;
    fixture::TempDir dir_;
    std::vector<Node> nodes_;
    std::string level_;
    std::string port_;
};

// The demo's header and its first `tics` tics of records (four bytes for
// each player present); empty when the demo is shorter.
std::string DemoPrefix(const std::string &demo, int tics)
{
    if (demo.size() < 13)
        return "";
    int present = 0;
    for (int i = 9; i < 13; ++i)
        present += demo[size_t(i)] != 0;
    const size_t length = 13 + size_t(tics) * 4 * size_t(present);
    return demo.size() >= length ? demo.substr(0, length) : "";
}

// The trace's tics up to and including tic `last` (counted from 0).
std::string TraceThrough(const std::string &trace, int last)
{
    const std::vector<std::string> tics = WholeTics(trace);
    std::string text;
    for (size_t t = 0; t < tics.size() && int(t) <= last; ++t)
        text += tics[t];
    return text;
}

// The same game, tic for tic, in every node named: the demos agree in
// their headers (but the console player) and the first `demo_tics` records
// (a player who leaves changes the size of the records after), and the
// traces of the world after each of the first `tics` tics are the same.
void ExpectSameGame(NetGame &game, const std::vector<int> &which, int tics, const std::string &why,
                    int demo_tics = -1)
{
    if (demo_tics < 0)
        demo_tics = tics;
    const std::string first_demo =
        DemoPrefix(fixture::ReadTextFile(game.node(which[0]).Demo(game.dir())), demo_tics);
    const std::string whole_trace = fixture::ReadTextFile(game.node(which[0]).Trace(game.dir()));
    const std::string first_trace = TraceThrough(whole_trace, tics - 1);
    ASSERT_FALSE(first_demo.empty()) << why;
    ASSERT_GE(WholeTics(whole_trace).size(), size_t(tics)) << why;
    for (size_t k = 1; k < which.size(); ++k)
    {
        const Node &n = game.node(which[k]);
        std::string demo = DemoPrefix(fixture::ReadTextFile(n.Demo(game.dir())), demo_tics);
        ASSERT_EQ(demo.size(), first_demo.size()) << n.name << "\n" << why;
        // Byte 8 is the console player: the one byte where the programs'
        // demos differ by right.
        demo[8] = first_demo[8];
        EXPECT_TRUE(demo == first_demo) << n.name << "'s demo differs";
        const std::string trace = TraceThrough(fixture::ReadTextFile(n.Trace(game.dir())), tics - 1);
        ASSERT_EQ(trace, first_trace) << n.name << "'s world differs";
    }
}

}  // namespace

// Two programs on 127.0.0.1, a host and a player who joins it, launch the
// game by themselves (-nodes 2), play 2,000 tics and record them: their
// demos hold the same 2,000 tics of both players' commands and the world
// after every tic is the same in both. Nothing in the game ends it at a
// tic count, so the quit signal ends both programs once they are past tic
// 2,000 (about a minute of play at 35 tics a second); each writes its demo
// as it quits.
TEST(NetGameProgram, TwoProgramsPlayTwoThousandTicsAlike)
{
    NetGame game(2);
    game.Start();
    const bool played = game.WaitForTics({0, 1}, 2001, 240);
    game.QuitAll();
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(game.node(i).result.err.find("Demo " + game.node(i).Demo(game.dir()) + " recorded"), std::string::npos)
            << why;
    ExpectSameGame(game, {0, 1}, 2000, why);
    // The demo replays the game: played back as a time demo by a program
    // of its own, the world after each tic is the one both players had.
    const fixture::RunResult replay = fixture::RunProgram(
        "merid-karn", {"-nogui", "-nodraw", "-nosound", "-iwad", fixture::TestIwadPath(), "-noautoload", "-savedir",
                       game.dir().File("saves"), "-file", game.dir().File("starts.wad"), "-timedemo",
                       game.node(1).Demo(game.dir()), "-tracedemo", game.dir().File("replay.trace")},
        {}, game.dir().path(), 120);
    EXPECT_NE(replay.err.find("Timed "), std::string::npos) << replay.out << replay.err;
    EXPECT_EQ(TraceThrough(fixture::ReadTextFile(game.dir().File("replay.trace")), 1999),
              TraceThrough(fixture::ReadTextFile(game.node(0).Trace(game.dir())), 1999));
    // Both players are in the last tic.
    const std::vector<std::string> tics = WholeTics(fixture::ReadTextFile(game.node(0).Trace(game.dir())));
    EXPECT_NE(tics[1999].find("player 1"), std::string::npos) << tics[1999];
}

// Past tic 2,000 the player `quitter` quits. The player's leaving reaches
// the others as part of the same tic, so each ends its recording, and with
// it the program, after the same last tic: their demos are the same file,
// byte for byte but the console player, and the worlds after every tic
// agree.
void ExpectSameWholeDemosWhenOneQuits(NetGame &game, int quitter, const std::vector<int> &stayers)
{
    std::vector<int> all = stayers;
    all.push_back(quitter);
    const bool played = game.WaitForTics(all, 2001, 240);
    game.node(quitter).program->Signal(SIGTERM);
    game.node(quitter).result = game.node(quitter).program->Wait(30);
    for (int i : stayers)
        game.node(i).result = game.node(i).program->Wait(60);
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    const std::string first = fixture::ReadTextFile(game.node(stayers[0]).Demo(game.dir()));
    int present = 0;
    for (size_t i = 9; i < 13 && i < first.size(); ++i)
        present += first[i] != 0;
    // The header and every player's records for at least 2,000 tics.
    ASSERT_GE(first.size(), size_t(13 + 2000 * 4 * present)) << why;
    for (int i : stayers)
    {
        // Each ended by itself, through the notice of its recording (the
        // fatal-error path, exit -1), not by the test's kill.
        EXPECT_EQ(game.node(i).result.exit_code, 255) << why;
        EXPECT_NE(game.node(i).result.err.find("Demo " + game.node(i).Demo(game.dir()) + " recorded"),
                  std::string::npos)
            << why;
        std::string demo = fixture::ReadTextFile(game.node(i).Demo(game.dir()));
        ASSERT_EQ(demo.size(), first.size()) << game.node(i).name << "\n" << why;
        demo[8] = first[8];
        EXPECT_TRUE(demo == first) << game.node(i).name << "'s demo differs past the console player";
    }
    ExpectSameGame(game, stayers, 2000, why);
}

// Three programs record the same game; the third player quits past tic
// 2,000 and the other two write the same whole demo.
TEST(NetGameProgram, TheTwoWhoStayRecordTheSameWholeDemoWhenAPlayerQuits)
{
    NetGame game(3);
    game.Start();
    ExpectSameWholeDemosWhenOneQuits(game, 2, {0, 1});
    EXPECT_EQ(fixture::ReadTextFile(game.node(0).Demo(game.dir()))[8], 0);
    EXPECT_EQ(fixture::ReadTextFile(game.node(1).Demo(game.dir()))[8], 1);
}

// Five programs, four players and an observer (-drone), play the same
// 2,000 tics; then the fourth player quits: the observer's demo and world
// are the other players', to the last byte.
TEST(NetGameProgram, FourPlayersAndAnObserverRecordTheSameWholeGame)
{
    NetGame game(5);
    game.node(3).args.push_back("-drone");
    game.Start();
    ExpectSameWholeDemosWhenOneQuits(game, 4, {0, 1, 2, 3});
    const std::vector<std::string> tics = WholeTics(fixture::ReadTextFile(game.node(3).Trace(game.dir())));
    ASSERT_GE(tics.size(), 2000u);
    EXPECT_NE(tics[1999].find("player 3"), std::string::npos) << tics[1999];
    EXPECT_EQ(tics[1999].find("player 4"), std::string::npos) << tics[1999];
}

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

// With a fifth of the datagrams between the two programs lost (and, once,
// everything the joiner sends for a second and a half), the game still runs
// the same tics in both: the lost tics are asked for again and resent, and
// the host's server breaks the stall of the silent joiner. The network logs
// show each of these paths.
TEST(NetGameProgram, LostDatagramsAreResentAndTheWorldsAgree)
{
    NetGame game(2);
    game.LoseDatagrams(20);
    game.node(1).env["MERID_DROP_BLACKOUT"] = "5000,1500";
    game.Start();
    const bool played = game.WaitForTics({0, 1}, 1001, 240);
    game.QuitAll();
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    ExpectSameGame(game, {0, 1}, 1000, why);
    const std::string host_log = fixture::ReadTextFile(game.node(0).Log(game.dir()));
    const std::string joiner_log = fixture::ReadTextFile(game.node(1).Log(game.dir()));
    // Tics that never came are asked for, by each side, and resent.
    EXPECT_NE(joiner_log.find("client: request resend for "), std::string::npos);
    EXPECT_NE(joiner_log.find("client: resending "), std::string::npos);
    EXPECT_NE(host_log.find("server: send resend to "), std::string::npos);
    EXPECT_NE(host_log.find("server: resending tics "), std::string::npos);
    // The joiner's silence is a deadlock to the server, which asks for its
    // tics. Whether tics it sent are still unacknowledged then, and so sent
    // again, depends on how the last datagrams before the silence fell;
    // NetServerTest.ASilentPlayerIsAskedForItsTicsAndSentWhatItDidNotAcknowledge
    // shows that step on a fake clock.
    EXPECT_NE(host_log.find(" - deadlock?"), std::string::npos);
    EXPECT_NE(host_log.find("server: deadlock: sending resend request for "), std::string::npos);
}

// One of three programs is killed in the middle of the game: the server
// drops it once it has been silent for 30 seconds and tells the others, and
// their game goes on without it: the server relays their tics on, and each
// of them builds and runs tics of its own on. (The programs record no demo:
// a recording ends, and the program with it, when a player leaves.)
TEST(NetGameProgram, TheOthersPlayOnWhenAPlayerIsKilled)
{
    NetGame game(3, false);
    game.Start();
    const std::string relayed = "server: advanced receive window to ";
    const std::string received = "client: advanced receive window to ";
    const std::string built = "client: generated tic ";
    bool played = game.WaitForLogged({0, 1, 2}, received, 200, 120);
    game.node(2).program->Signal(SIGKILL);
    game.node(2).result = game.node(2).program->Wait(10);
    const int at_kill = game.LastLogged(0, relayed);
    // The silence of 30 seconds, then play on.
    played = played && game.WaitForLogged({0}, relayed, at_kill + 150, 120) &&
             game.WaitForLogged({0, 1}, received, at_kill + 150, 60) &&
             game.WaitForLogged({0, 1}, built, at_kill + 150, 60);
    game.QuitAll();
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    EXPECT_EQ(game.node(0).result.exit_code, 0) << why;
    EXPECT_EQ(game.node(1).result.exit_code, 0) << why;
    EXPECT_NE(game.node(0).result.out.find("' timed out and disconnected\n"), std::string::npos) << why;
    EXPECT_NE(game.node(1).result.out.find("Message from server:\nClient '"), std::string::npos) << why;
    EXPECT_NE(fixture::ReadTextFile(game.node(0).Log(game.dir())).find("server: client at 127.0.0.1:"),
              std::string::npos);
}

// The host is killed in the middle of the game: once it has been silent for
// 30 seconds, each of the two other programs says that it lost the server
// and plays on alone, until it is asked to quit.
TEST(NetGameProgram, EachPlayerPlaysOnAloneWhenTheServerIsKilled)
{
    NetGame game(3, false);
    game.Start();
    bool played = game.WaitForLogged({0, 1, 2}, "client: advanced receive window to ", 200, 120);
    game.node(0).program->Signal(SIGKILL);
    game.node(0).result = game.node(0).program->Wait(10);
    // A client gives its server up 30 seconds after the last thing it heard
    // from it (its own clock, polled every frame); a little more than that
    // later both still play.
    for (int waited = 0; played && waited < 34; ++waited)
    {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        played = game.node(1).program->Running() && game.node(2).program->Running();
    }
    game.QuitAll();
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    for (int i = 1; i <= 2; ++i)
    {
        const fixture::RunResult &r = game.node(i).result;
        EXPECT_EQ(r.exit_code, 0) << why;
        EXPECT_NE(r.out.find("Disconnected from server.\n"), std::string::npos) << why;
        EXPECT_EQ(r.err.find("Disconnected from server in drone mode."), std::string::npos) << why;
    }
}

// A datagram socket of the test's own on 127.0.0.1: a stranger to the game.
struct Stranger
{
    int fd = -1;
    int port = 0;
    Stranger()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        socklen_t n = sizeof(a);
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Stranger() { close(fd); }
    void SendTo(int to_port, const std::vector<uint8_t> &bytes) const
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(to_port));
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    }
};

// Both programs of a game send damaged copies of their game data after the
// real datagrams, from their own addresses: tics that claim a player who
// is not in the game (0x11) or this program's own place, an
// acknowledgement of tics never sent, flag and count bytes that make the
// rest read as other fields (perhaps still well-formed, but then unlike
// the copies of the same tics the receiver holds), game data turned into a
// disconnect, counts of none, a byte changed at random; and the host's
// server asks the joiner for 255 extra tics with each new one, more than a
// packet's count byte carries. (A changed byte that still reads as a
// well-formed packet of tics not yet received, such as a changed command
// in a datagram that comes first, no reader can tell from a real one: the
// copies come second.) A stranger
// sends the host queries whose source port reads as 0 (a reply cannot be
// sent) and sends both programs forged tics and disconnects. Each damaged
// and forged datagram is dropped with a line in the network log; the game
// goes on, and both record the same demo and world.
TEST(NetGameProgram, DamagedAndForgedDatagramsAreDroppedAndTheWorldsAgree)
{
    NetGame game(2);
    Stranger zero_port, stranger;
    // From the host's server to the joiner: first tic at byte 2, count at
    // 3, then per tic 2 bytes of latency, the in-game bits and the flags.
    // Last, a byte of the tics changed at random.
    game.DamageDatagrams(0, "6:6=17;6:6=2;6:1=8;6:3=0;6:4?");
    game.node(0).env["MERID_ZERO_PORT_FROM"] = std::to_string(zero_port.port);
    // The game start the host's server sends the joiner (reliable, after
    // the sequence byte the tic duplication, then the extra tics) asks for
    // 255 extra tics.
    game.node(0).env["MERID_CHANGE"] = "32773:4=255";
    // From the joiner to the server: the acknowledgement at byte 2, first
    // tic at 3, count at 4, then per tic 2 bytes of latency and the flags;
    // last, a byte of the tics changed at random.
    game.DamageDatagrams(1, "6:2+100;6:7^16;6:1=8;6:4=0;6:4+255;6:5?");
    game.Start();
    bool played = game.WaitForTics({0, 1}, 100, 120);
    const int host_port = atoi(game.port().c_str());
    const std::string host_log_start = fixture::ReadTextFile(game.node(0).Log(game.dir()));
    const std::string joined = "server: initialized new client from 127.0.0.1:";
    const size_t at = host_log_start.find(joined);
    const int joiner_port = at == std::string::npos ? 0 : atoi(host_log_start.c_str() + at + joined.size());
    const std::vector<std::vector<uint8_t>> forged = {
        {0x00, 0x06, 0x05, 0x01, 0x00, 0x00, 0x11, 0x00, 0x00},  // tics naming players 0 and 4
        {0x00, 0x06, 0x05, 0x05, 0x01, 0x00, 0x00, 0x00},        // a joiner's tic with a high ack
        {0x00, 0x08},                                            // a disconnect
        {0x80, 0x0f, 0x00, 0x09},                                // a reliable launch
        {0x00, 0x0b, 0xff, 0xff, 0xff, 0xff, 0xff},              // a resend of tics never sent
    };
    for (int round = 0; played && round < 20; ++round)
    {
        zero_port.SendTo(host_port, {0x00, 0x0d});
        for (const std::vector<uint8_t> &f : forged)
        {
            stranger.SendTo(host_port, f);
            if (joiner_port > 0)
                stranger.SendTo(joiner_port, f);
        }
        played = game.WaitForTics({0, 1}, 100 + 20 * (round + 1), 60);
    }
    played = played && game.WaitForTics({0, 1}, 701, 120);
    game.QuitAll();
    const std::string why = game.Outputs();
    ASSERT_TRUE(played) << why;
    EXPECT_NE(joiner_port, 0) << why;
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(game.node(i).result.err.find("Demo " + game.node(i).Demo(game.dir()) + " recorded"), std::string::npos)
            << why;
    ExpectSameGame(game, {0, 1}, 700, why);
    const std::string host_log = fixture::ReadTextFile(game.node(0).Log(game.dir()));
    const std::string joiner_log = fixture::ReadTextFile(game.node(1).Log(game.dir()));
    const std::vector<std::pair<std::string, std::string>> dropped = {
        {host_log, "NETLIB_SendPacket: no way to send to 127.0.0.1:0; packet dropped"},
        {host_log, "server: error: acknowledgement "},
        {host_log, "server: error: game data with "},
        {host_log, "server: error: failed to read tic "},
        {host_log, "server: error: game data of 0 tics; dropped"},
        {host_log, "connection: error: packet of type 8 from 127.0.0.1:"},
        {joiner_log, "names players 0x11, not of the game's 0x01; dropped"},
        {joiner_log, "names players 0x02, not of the game's 0x01; dropped"},
        {joiner_log, "client: error: game data of 0 tics; dropped"},
        {joiner_log, "connection: error: packet of type 8 from 127.0.0.1:"},
        // The joiner takes the most extra tics a packet can carry, and
        // sends each new tic with the 127 before it.
        {joiner_log, "client: error: extratics=255; 127 taken"},
        {joiner_log, "client: generated tic 300, sending 173-300\n"},
    };
    for (const auto &[log, line] : dropped)
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The host's server shut down once, and neither program left the game
    // before it was asked to quit.
    const std::string host_err = game.node(0).result.err;
    EXPECT_EQ(host_err.find("SV: Shutting down server..."), host_err.rfind("SV: Shutting down server...")) << why;
    EXPECT_NE(host_err.find("SV: Shutting down server..."), std::string::npos) << why;
    const std::vector<std::string> tics = WholeTics(fixture::ReadTextFile(game.node(1).Trace(game.dir())));
    EXPECT_NE(tics[699].find("player 0"), std::string::npos) << tics[699];
    EXPECT_NE(tics[699].find("player 1"), std::string::npos) << tics[699];
}
