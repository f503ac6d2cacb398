// The searches of the real program against a real server on 127.0.0.1: a
// host started with -server (which registers with the test's own master
// server), then -query, -localsearch (its broadcast kept on 127.255.255.255),
// -search and -autojoin from a second program.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/test_master.h"
#include "support/wad_builder.h"

namespace {

std::vector<std::string> CommonArgs(const fixture::TempDir &dir)
{
    return {"-nogui", "-nodraw", "-nosound", "-nomouse", "-iwad", fixture::TestIwadPath(),
            "-noautoload", "-savedir", dir.File("saves")};
}

std::string Padded(std::string text, size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string Header()
{
    return "\n" + Padded("Ping", 5) + Padded("Address", 18) + Padded("Players", 8) + "Description\n" +
           std::string(70, '=') + "\n";
}

// The server's listing line: the ping (any) in five columns, then the rest
// as given. The host's own player is in; the second edition's data set.
::testing::AssertionResult HasServerLine(const std::string &text, int port)
{
    const std::string rest = Padded("127.0.0.1:" + std::to_string(port), 22) + "1/4 (karn2) Test room\n";
    const std::regex line("(^|\n)[ 0-9]{3}[0-9] " + std::regex_replace(rest, std::regex(R"([.()])"), R"(\$&)"));
    if (std::regex_search(text, line))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line \"" << rest << "\" in:\n" << text;
}

// A host in its lobby on 127.0.0.1, registered with the test master.
struct Host
{
    fixture::TempDir dir;
    fixture::TestMaster master;
    int port = fixture::FreeLoopbackPort();
    std::unique_ptr<fixture::StartedProgram> program;
    bool up = false;

    explicit Host(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args = CommonArgs(dir);
        args.insert(args.end(), {"-server", "-port", std::to_string(port), "-servername", "Test room"});
        args.insert(args.end(), extra.begin(), extra.end());
        program = std::make_unique<fixture::StartedProgram>(
            "merid-karn", args, std::map<std::string, std::string>{{"MERID_MASTER_SERVER", master.Address()}},
            dir.path());
        // Its registration says that its socket is open.
        up = master.WaitForRegistration(port, 30);
    }
    std::string What()
    {
        const fixture::RunResult r = program->Stop();
        return "host ended " + std::to_string(r.exit_code) + ":\n" + r.out + r.err;
    }
};

// A socket of the test's own on 127.0.0.1, to see what arrives at a client.
struct Listener
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    int port = 0;
    Listener()
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        socklen_t n = sizeof(a);
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Listener()
    {
        close(fd);
    }
    void SendTo(int to_port, const std::vector<uint8_t> &bytes) const
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(to_port));
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    }
    // The first datagram within the time, from the port (empty: none).
    std::vector<uint8_t> Receive(int from_port, int seconds) const
    {
        for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 50)
        {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            uint8_t data[1500];
            sockaddr_in from = {};
            socklen_t n = sizeof(from);
            const ssize_t len = recvfrom(fd, data, sizeof(data), 0, reinterpret_cast<sockaddr *>(&from), &n);
            if (len >= 0 && ntohs(from.sin_port) == from_port)
                return std::vector<uint8_t>(data, data + len);
        }
        return {};
    }
};

}  // namespace

// -query names the server: its line as a search lists it, and a normal end.
TEST(NetQueryProgram, QueryPrintsTheServersLine)
{
    Host host;
    ASSERT_TRUE(host.up) << host.What();
    const std::string address = "127.0.0.1:" + std::to_string(host.port);
    const fixture::RunResult run = fixture::RunProgram("merid-karn", {"-query", address}, {}, host.dir.path(), 30);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    const size_t at = run.out.find("\nQuerying");
    ASSERT_NE(at, std::string::npos) << run.out << run.err;
    const std::string listing = run.out.substr(at);
    EXPECT_EQ(listing.substr(0, listing.find("=\n") + 2), "\nQuerying '" + address + "'...\n" + Header());
    EXPECT_TRUE(HasServerLine(listing, host.port));
    // One line, then the end.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 6) << listing;
}

TEST(NetQueryProgram, LocalSearchFindsTheServer)
{
    Host host;
    ASSERT_TRUE(host.up) << host.What();
    const fixture::RunResult run =
        fixture::RunProgram("merid-karn", {"-localsearch", "-port", std::to_string(host.port)},
                            {{"MERID_BROADCAST_ADDRESS", "127.255.255.255"}}, host.dir.path(), 30);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nSearching for servers on local LAN ...\n" + Header()), std::string::npos) << run.out;
    EXPECT_TRUE(HasServerLine(run.out, host.port));
    EXPECT_NE(run.out.find("\n\n1 server(s) found.\n"), std::string::npos) << run.out;
}

// -search asks the master for its list (the host registered) and for every
// listed server to open its way to the searcher; the host is listed.
TEST(NetQueryProgram, SearchListsTheRegisteredServer)
{
    Host host;
    ASSERT_TRUE(host.up) << host.What();
    const fixture::RunResult run = fixture::RunProgram(
        "merid-karn", {"-search"}, {{"MERID_MASTER_SERVER", host.master.Address()}}, host.dir.path(), 30);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nSearching for servers on Internet ...\n" + Header()), std::string::npos) << run.out;
    EXPECT_TRUE(HasServerLine(run.out, host.port));
    EXPECT_NE(run.out.find("\n\n1 server(s) found.\n"), std::string::npos) << run.out;
    // The list request and the request to open the servers' way, in order.
    std::vector<std::string> types;
    for (const std::string &entry : host.master.Log())
        if (entry.rfind("0 from", 0) != 0)
            types.push_back(entry.substr(0, entry.find(' ')));
    EXPECT_EQ(types, (std::vector<std::string>{"2", "11"}));
    ASSERT_EQ(host.master.Punches().size(), 1u);
    EXPECT_EQ(host.master.Punches()[0].rfind("127.0.0.1:" + std::to_string(host.port) + " <- 127.0.0.1:", 0), 0u);
}

// The master passes a client's hole-punch request on; the host answers the
// client's address with the empty hole-punch packet.
TEST(NetQueryProgram, HostPunchesTheHoleTheMasterAsksFor)
{
    Host host;
    ASSERT_TRUE(host.up) << host.What();
    Listener client;
    std::vector<uint8_t> request = {0, 10};
    const std::string server = "127.0.0.1:" + std::to_string(host.port);
    request.insert(request.end(), server.begin(), server.end());
    request.push_back(0);
    client.SendTo(host.master.port(), request);
    EXPECT_EQ(client.Receive(host.port, 20), (std::vector<uint8_t>{0, 16})) << host.What();
    ASSERT_EQ(host.master.Punches().size(), 1u);
    EXPECT_EQ(host.master.Punches()[0], server + " <- 127.0.0.1:" + std::to_string(client.port));
}

// -autojoin finds the host by broadcast and joins it; the host starts the
// game once both players are in (-nodes 2), and both play.
TEST(NetQueryProgram, AutojoinJoinsTheServerAndTheGameStarts)
{
    // A level with a start for each player.
    fixture::TempDir level_dir;
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 90, 1, 7}, {96, 96, 0, 2, 7}};
    fixture::WadBuilder pwad(false);
    fixture::AddLevel(pwad, "MAP01", level);
    const std::string level_file = pwad.WriteTo(level_dir.File("starts.wad"));
    Host host({"-nodes", "2", "-file", level_file});
    ASSERT_TRUE(host.up) << host.What();
    std::vector<std::string> args = CommonArgs(host.dir);
    args.insert(args.end(), {"-file", level_file, "-autojoin", "-port", std::to_string(host.port), "-record", host.dir.File("joiner"),
                             "-tracedemo", host.dir.File("joiner.trace")});
    fixture::StartedProgram joiner("merid-karn", args, {{"MERID_BROADCAST_ADDRESS", "127.255.255.255"}},
                                      host.dir.path());
    // Tics played by the joiner show that the game started.
    bool played = false;
    for (int waited_ms = 0; waited_ms < 60000 && !played && joiner.Running(); waited_ms += 100)
    {
        const std::string trace = fixture::ReadTextFile(host.dir.File("joiner.trace"));
        played = trace.find("\ntic 35 ") != std::string::npos;
        if (!played)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const fixture::RunResult run = joiner.Stop();
    EXPECT_TRUE(played) << run.out << run.err << host.What();
    // The host's player and the joiner's, in the game together.
    const std::string trace = fixture::ReadTextFile(host.dir.File("joiner.trace"));
    EXPECT_NE(trace.find("player 1"), std::string::npos);
}

// With no master server configured, -search says so and ends normally.
TEST(NetQueryProgram, SearchWithoutAMasterEndsAtOnce)
{
    fixture::TempDir dir;
    const fixture::RunResult run =
        fixture::RunProgram("merid-karn", {"-search"}, {{"MERID_MASTER_SERVER", ""}}, dir.path(), 30);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("Warning: no master server configured\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Searching"), std::string::npos) << run.out;
}
