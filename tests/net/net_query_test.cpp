#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/timer.h"
#include "net/net_query.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/transport.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/query_peers.h"

namespace {

using fixture::QueryPeers;
using fixture::ServerAnswer;

constexpr uint64_t kStart = 10000;

class NetQueryTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        fixture::UseFakeNetClock(kStart);
        QueryPeers::Reset();
        NET_QuerySetModule(&QueryPeers::module, &QueryPeers::broadcast);
        unsetenv("MERID_MASTER_SERVER");
        net_master_host = "";
        fixture::SetArgs({"merid_tests"});
    }
    void TearDown() override
    {
        NET_QueryFree();
        NET_SV_Reset();
        NET_QuerySetModule(nullptr, nullptr);
        net_master_host = "";
        I_SetCounterSource(nullptr);
    }
};

std::string Header()
{
    return "\nPing Address           Players Description\n" + std::string(70, '=') + "\n";
}

// The times (ms from the start) of the packets of one type sent to one name.
std::vector<uint64_t> SentTimes(const std::string &to, uint32_t type)
{
    std::vector<uint64_t> times;
    for (const fixture::QuerySent &s : QueryPeers::sent)
        if (s.to == to && s.type == type)
            times.push_back(s.ms - kStart);
    return times;
}

std::vector<uint8_t> Packet(uint32_t type, const std::vector<std::string> &strings)
{
    NetPacket *p = NET_NewPacket(16);
    NET_WriteInt16(p, type);
    for (const std::string &s : strings)
        NET_WriteString(p, s.c_str());
    std::vector<uint8_t> bytes = QueryPeers::Bytes(p);
    NET_FreePacket(p);
    return bytes;
}

}  // namespace

// Two servers answer the broadcast: both are listed, each with the time its
// own answer took; the search asks three times, 2000 ms apart, gives up
// 2000 ms after the third, and the answers to the later broadcasts do not
// list anyone twice.
TEST_F(NetQueryTest, LocalSearchListsEveryServerThatAnswersTheBroadcast)
{
    QueryPeers::servers = {{"10.0.0.5", ServerAnswer("first room", 1, 2, 0), 7, true},
                           {"10.0.0.9:2400", ServerAnswer("second room", 3, 4, 0), 15, true},
                           {"10.0.0.7", ServerAnswer("not on this network", 1, 2, 0), 1, false}};
    testing::internal::CaptureStdout();
    NET_LocalSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nSearching for servers on local LAN ...\n" + Header() +
                       "   7 10.0.0.5              1/4 (karn) first room\n"
                       "  15 10.0.0.9:2400         3/4 second room\n"
                       "\n2 server(s) found.\n");
    // "More than 2000 ms" after the last ask: 2001 ms.
    EXPECT_EQ(SentTimes("broadcast", net_packet_query), (std::vector<uint64_t>{0, 2001, 4002}));
    EXPECT_EQ(I_GetTimeMS() - kStart, 6003u);
    EXPECT_EQ(QueryPeers::sent.size(), 3u);
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

// The master's list of three makes three servers, which are then asked
// 50 ms apart; the master is asked for its list and for the servers to open
// their way to us.
TEST_F(NetQueryTest, InternetSearchAsksTheServersOfTheMastersList)
{
    net_master_host = "master.test";
    QueryPeers::master = "master.test:2342";
    QueryPeers::master_list = {"10.1.0.1", "10.1.0.2:2500", "10.1.0.3"};
    QueryPeers::servers = {{"10.1.0.1", ServerAnswer("one", 1, 2, 1), 200, false},
                           {"10.1.0.2:2500", ServerAnswer("two", 2, 2, 6), 3, false},
                           {"10.1.0.3", ServerAnswer("three", 1, 4, 7), 3, false}};
    testing::internal::CaptureStdout();
    NET_InternetSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(SentTimes("master.test:2342", net_master_query), (std::vector<uint64_t>{0}));
    EXPECT_EQ(SentTimes("master.test:2342", net_master_hole_punch_all), (std::vector<uint64_t>{0}));
    EXPECT_EQ(SentTimes("10.1.0.1", net_packet_query), (std::vector<uint64_t>{50}));
    EXPECT_EQ(SentTimes("10.1.0.2:2500", net_packet_query), (std::vector<uint64_t>{100}));
    EXPECT_EQ(SentTimes("10.1.0.3", net_packet_query), (std::vector<uint64_t>{150}));
    // Listed in the order the answers came.
    EXPECT_EQ(out, "\nSearching for servers on Internet ...\n" + Header() +
                       "   3 10.1.0.2:2500         2/4 (velmora) two\n"
                       "   3 10.1.0.3              1/4 three\n"
                       " 200 10.1.0.1              1/4 (karn2) one\n"
                       "\n3 server(s) found.\n");
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

// Many servers answer the broadcast at once: every answer waiting is read
// in the same step, so each is listed with the 4 ms its answer took, not
// with the steps it waited behind the others.
TEST_F(NetQueryTest, AnswersThatComeTogetherAreTimedTogether)
{
    std::string listed;
    for (int i = 0; i < 29; ++i)
    {
        const std::string name = "10.2.0." + std::to_string(i + 1);
        QueryPeers::servers.push_back({name, ServerAnswer("room", 1, 2, 0), 4, true});
        listed += "   4 " + name + std::string(22 - name.size(), ' ') + "1/4 (karn) room\n";
    }
    testing::internal::CaptureStdout();
    NET_LocalSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nSearching for servers on local LAN ...\n" + Header() + listed + "\n29 server(s) found.\n");
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

TEST_F(NetQueryTest, ASilentMasterIsGivenUp)
{
    net_master_host = "master.test";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    NET_InternetSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "NET_MasterQuery: no response from master server.\n");
    EXPECT_EQ(out, "\nSearching for servers on Internet ...\n\n0 server(s) found.\n");
    EXPECT_EQ(SentTimes("master.test:2342", net_master_query), (std::vector<uint64_t>{0, 2001, 4002}));
}

// Without a master server nothing is looked up or sent: the search says so
// and ends.
TEST_F(NetQueryTest, MasterServerAddress)
{
    struct Case
    {
        const char *host;
        const char *environment;
        const char *text;
        const char *warning;
    };
    const Case cases[] = {
        {"", nullptr, "", "Warning: no master server configured\n"},
        {"", "", "", "Warning: no master server configured\n"},
        {"nowhere.invalid", nullptr, "nowhere.invalid:2342",
         "Warning: Failed to resolve address for master server: nowhere.invalid:2342\n"},
        {"", "nowhere.test:4000", "nowhere.test:4000",
         "Warning: Failed to resolve address for master server: nowhere.test:4000\n"},
        // The environment's host takes the place of the built-in one.
        {"nowhere.invalid", "master.test", "master.test:2342", ""},
    };
    for (const Case &c : cases)
    {
        net_master_host = c.host;
        if (c.environment != nullptr)
            setenv("MERID_MASTER_SERVER", c.environment, 1);
        else
            unsetenv("MERID_MASTER_SERVER");
        EXPECT_STREQ(NET_MasterServerText(), c.text);
        QueryPeers::sent.clear();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        NET_InternetSearch();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.warning[0] != '\0')
        {
            EXPECT_EQ(err, c.warning) << c.text;
            EXPECT_EQ(out, "") << c.text;
            EXPECT_TRUE(QueryPeers::sent.empty()) << c.text;
        }
        else
        {
            EXPECT_EQ(SentTimes(c.text, net_master_query).size(), 3u) << c.text;
        }
    }
    unsetenv("MERID_MASTER_SERVER");
}

// A silent address is asked three times, 2000 ms apart, and given up 2000 ms
// after the third; -query then stops with its message.
TEST_F(NetQueryTest, ASilentServerIsAskedThreeTimes)
{
    NET_QueryInit();
    NetAddress *address = QueryPeers::module.ResolveAddress("10.2.0.1");
    NET_QueryTargetFor(address, true);
    NET_MasterQuery(nullptr);
    EXPECT_EQ(SentTimes("10.2.0.1", net_packet_query), (std::vector<uint64_t>{0, 2001, 4002}));
    EXPECT_EQ(I_GetTimeMS() - kStart, 6003u);
    ASSERT_EQ(NET_QueryTargetCount(), 1);
    EXPECT_EQ(NET_QueryTargetAt(0)->state, query_state_no_response);
    NET_QueryFree();
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);

    EXPECT_EXIT(
        {
            testing::internal::CaptureStdout();
            NET_QueryAddress("10.2.0.1");
            _exit(0);
        },
        testing::ExitedWithCode(255), "No response from '10.2.0.1'");
    EXPECT_EXIT(
        {
            NET_QueryAddress("nowhere.test");
            _exit(0);
        },
        testing::ExitedWithCode(255), "NET_QueryAddress: Host 'nowhere.test' not found!");
}

TEST_F(NetQueryTest, QueryAddressPrintsTheAnswer)
{
    QueryData data = ServerAnswer("Unnamed server", 1, 2, 0);
    data.max_players = 8;
    data.server_state = 2;
    QueryPeers::servers = {{"10.3.0.1:2345", data, 4, false}};
    testing::internal::CaptureStdout();
    NET_QueryAddress("10.3.0.1:2345");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nQuerying '10.3.0.1:2345'...\n" + Header() +
                       "   4 10.3.0.1:2345         1/8 (karn) (game running) Unnamed server\n");
    // The first answer ends the query: nothing is asked again.
    EXPECT_EQ(SentTimes("10.3.0.1:2345", net_packet_query), (std::vector<uint64_t>{0}));
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

// The mission's short name, by mission and (for the first game) mode; none
// while the mode is undecided.
TEST_F(NetQueryTest, ListingNamesTheGame)
{
    struct Case
    {
        int32_t mission, mode, state;
        const char *shown;
    };
    const Case cases[] = {
        {0, 0, 0, "(swkarn) "}, {0, 1, 0, "(regkarn) "}, {0, 2, 0, "(karn) "},     {0, 3, 0, "(ultkarn) "},
        {1, 2, 0, "(karn2) "},  {2, 2, 0, "(qrn) "},     {3, 2, 0, "(calvoria) "}, {4, 2, 0, "(krumb) "},
        {5, 2, 0, "(zyber) "},  {6, 2, 0, "(velmora) "}, {7, 2, 0, "(sarvo) "},    {8, 2, 0, "(orbisk) "},
        {9, 2, 0, "(?) "},      {0, 4, 0, ""},           {6, 4, 1, "(game running) "},
        {0, 3, 1, "(ultkarn) (game running) "},
    };
    NET_QueryInit();
    NetAddress *address = QueryPeers::module.ResolveAddress("10.4.0.1");
    // The header comes before the first line only.
    const QueryData first = ServerAnswer("first", 1, 2, 0);
    testing::internal::CaptureStdout();
    NET_QueryPrint(address, &first, 1, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Header() + "   1 10.4.0.1              1/4 (karn) first\n");
    for (const Case &c : cases)
    {
        QueryData data = ServerAnswer("d", 12, c.mode, c.mission);
        data.server_state = c.state;
        data.max_players = 16;
        testing::internal::CaptureStdout();
        NET_QueryPrint(address, &data, 12345, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        // Columns that are full already get no padding.
        EXPECT_EQ(out, "12345" "10.4.0.1              " "12/16 " + std::string(c.shown) + "d\n") << c.shown;
    }
}

// Replies from anyone: a stranger is listed only as an answer to a
// broadcast; cut or garbled replies and unknown types are dropped; nothing
// is listed twice.
TEST_F(NetQueryTest, StrangersAndBrokenRepliesAreDropped)
{
    const std::vector<uint8_t> good = QueryPeers::Response(ServerAnswer("real", 1, 2, 0));
    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 17);  // the description's end is missing
    QueryPeers::Deliver("10.5.0.9", good, kStart);         // a stranger
    QueryPeers::Deliver("10.5.0.1", {}, kStart);           // empty
    QueryPeers::Deliver("10.5.0.1", {0x00}, kStart);       // half a type word
    QueryPeers::Deliver("10.5.0.1", cut, kStart);          // cut short
    QueryPeers::Deliver("10.5.0.1", {0x00, 0x03}, kStart);  // a master list from a server
    QueryPeers::Deliver("10.5.0.1", {0x7f, 0xff, 1, 2, 3}, kStart);
    QueryPeers::Deliver("10.5.0.1", good, kStart + 30);
    QueryPeers::Deliver("10.5.0.1", good, kStart + 40);  // again
    NET_QueryInit();
    NetAddress *address = QueryPeers::module.ResolveAddress("10.5.0.1");
    NET_QueryTargetFor(address, true);
    int answers = 0;
    static int *counter;
    counter = &answers;
    NET_MasterQuery([](NetAddress *, const QueryData *, int32_t, void *) { ++*counter; });
    EXPECT_EQ(answers, 1);
    ASSERT_EQ(NET_QueryTargetCount(), 1);
    EXPECT_EQ(NET_QueryTargetAt(0)->state, query_state_responded);
    EXPECT_EQ(NET_QueryTargetAt(0)->ping, 30);
    EXPECT_STREQ(NET_QueryTargetAt(0)->data.description, "real");
    NET_QueryFree();
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

// A flood of answers from thousands of senders, and a master list of
// thousands, fill the list to its limit and no further; every address is
// given back afterwards.
TEST_F(NetQueryTest, AFloodStopsAtTheListsLimit)
{
    const std::vector<uint8_t> good = QueryPeers::Response(ServerAnswer("flood", 1, 2, 0));
    for (int i = 0; i < 2000; ++i)
        QueryPeers::Deliver("10.6." + std::to_string(i / 250) + "." + std::to_string(i % 250), good, kStart + 1);
    testing::internal::CaptureStdout();
    NET_LocalSearch();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n511 server(s) found.\n"), std::string::npos);
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);

    QueryPeers::Reset();
    fixture::UseFakeNetClock(kStart);
    net_master_host = "master.test";
    QueryPeers::master = "master.test:2342";
    for (int i = 0; i < 900; ++i)
        QueryPeers::master_list.push_back("10.7." + std::to_string(i / 250) + "." + std::to_string(i % 250));
    // The list again, and lists from a stranger, change nothing more.
    QueryPeers::Deliver("master.test:2342", Packet(net_master_query_response, {"10.8.0.1"}), kStart + 5000);
    QueryPeers::Deliver("10.9.0.1", Packet(net_master_query_response, {"10.9.0.2"}), kStart + 5);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    NET_QueryInit();
    NET_InternetSearch();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SentTimes("10.7.2.10", net_packet_query).size(), 3u);  // the 511th server
    EXPECT_EQ(SentTimes("10.7.2.11", net_packet_query).size(), 0u);
    EXPECT_EQ(SentTimes("10.8.0.1", net_packet_query).size(), 0u);
    EXPECT_EQ(SentTimes("10.9.0.2", net_packet_query).size(), 0u);
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
}

// -autojoin: the first server that answers the broadcast, with a reference
// of its own.
TEST_F(NetQueryTest, FindLanServerTakesTheFirstAnswer)
{
    QueryPeers::servers = {{"10.10.0.2", ServerAnswer("late", 1, 2, 0), 20, true},
                           {"10.10.0.1", ServerAnswer("early", 1, 2, 0), 5, true}};
    NetAddress *found = NET_FindLANServer();
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(NET_AddrToString(found), "10.10.0.1");
    EXPECT_EQ(QueryPeers::HeldReferences(), 1);
    NET_ReleaseAddress(found);
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);
    // It stopped at the first answer.
    EXPECT_EQ(I_GetTimeMS() - kStart, 5u);

    // The later answer, still on its way, is the one server the next
    // search finds; after that nothing answers.
    QueryPeers::servers.clear();
    found = NET_FindLANServer();
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(NET_AddrToString(found), "10.10.0.2");
    NET_ReleaseAddress(found);
    EXPECT_EQ(NET_FindLANServer(), nullptr);
    EXPECT_EQ(SentTimes("broadcast", net_packet_query).size(), 5u);
}

// The server's side: it registers, says once that it was registered (every
// refusal is said), registers again every 30 seconds, and answers the
// master's hole-punch requests; nothing of this with -privateserver.
TEST_F(NetQueryTest, ServerRegistersAndPunchesHoles)
{
    net_master_host = "master.test";
    const std::string master = "master.test:2342";
    NET_SV_Init();
    NET_SV_AddModule(&QueryPeers::module);
    testing::internal::CaptureStdout();
    NET_SV_AnnounceToMaster();
    EXPECT_EQ(SentTimes(master, net_master_add), (std::vector<uint64_t>{0}));
    EXPECT_EQ(master_answered, 0);

    NetPacket *p = NET_NewPacket(8);
    NET_WriteInt16(p, net_master_add_response);
    NET_WriteInt16(p, 1);
    const std::vector<uint8_t> accepted = QueryPeers::Bytes(p);
    p->len = 2;
    NET_WriteInt16(p, 0);
    const std::vector<uint8_t> refused = QueryPeers::Bytes(p);
    NET_FreePacket(p);
    QueryPeers::Deliver(master, accepted, kStart);
    QueryPeers::Deliver(master, accepted, kStart);
    QueryPeers::Deliver(master, refused, kStart);
    QueryPeers::Deliver(master, {0x00, 0x01}, kStart);  // no result
    QueryPeers::Deliver(master, {0x00}, kStart);        // no type
    QueryPeers::Deliver(master, Packet(net_master_hole_punch, {"10.11.0.1:3000"}), kStart);
    QueryPeers::Deliver(master, Packet(net_master_hole_punch, {}), kStart);
    QueryPeers::Deliver(master, Packet(net_master_hole_punch, {"nowhere.test"}), kStart);
    // The same request from anyone else is not the master's.
    QueryPeers::Deliver("10.11.0.9", Packet(net_master_hole_punch, {"10.11.0.2"}), kStart);
    NET_SV_Run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Registered with master server at master.test:2342\n"
              "Failed to register with master server at master.test:2342\n");
    EXPECT_EQ(master_answered, 1);
    EXPECT_EQ(master_registered, 1);
    EXPECT_EQ(SentTimes("10.11.0.1:3000", net_packet_hole_punch), (std::vector<uint64_t>{0}));
    EXPECT_EQ(SentTimes("10.11.0.2", net_packet_hole_punch).size(), 0u);

    fixture::net_fake_ms = kStart + 30000;
    NET_SV_Run();
    fixture::net_fake_ms = kStart + 30001;
    NET_SV_Run();
    NET_SV_Run();
    EXPECT_EQ(SentTimes(master, net_master_add), (std::vector<uint64_t>{0, 30001}));
    NET_SV_Reset();
    EXPECT_EQ(QueryPeers::HeldReferences(), 0);

    fixture::SetArgs({"merid_tests", "-privateserver"});
    QueryPeers::sent.clear();
    NET_SV_Init();
    NET_SV_AddModule(&QueryPeers::module);
    NET_SV_AnnounceToMaster();
    EXPECT_TRUE(QueryPeers::sent.empty());
}
