/*
 * Runs the UDP transport behind net_udp_module against real sockets on 127.0.0.1. Its tests cover
 * address records and their texts, growth of the address table, receiving, a failed bind and a
 * send that cannot be delivered. The fixture shuts the transport down before and after each test
 * and passes a port picked by the system as -port, so arguments have to be set before the module
 * is started. RawSocket plays a peer that knows nothing of the transport. The largest test forks:
 * the child runs RunClient and reports one line of text through a pipe, while the parent steps the
 * server and judges both ends.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "net/net_log.h"
#include "net/packet.h"
#include "net/udp_transport.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/run_program.h"

namespace {

// A datagram socket of our own on 127.0.0.1, at a port the system picks.
struct RawSocket
{
    int fd = -1;
    int port = 0;
    RawSocket()
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed address leaves the port at 0, which asks the system to choose one;
        // getsockname then reads back the choice.
        bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a));
        socklen_t n = sizeof(a);
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~RawSocket()
    {
        close(fd);
    }
    // Takes the port in host byte order. The result of sendto is not looked at, so a failed send
    // shows up only as a datagram that the test never receives.
    void SendTo(int to_port, const void *data, size_t len) const
    {
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(to_port));
        sendto(fd, data, len, 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    }
};

// A port free a moment ago, for the server to take.
int FreePort()
{
    // The port number is copied out before the destructor closes the socket, which gives the port
    // back to the system.
    RawSocket s;
    return s.port;
}

class UdpTransportTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        // The transport keeps its state outside the fixture, so each test begins by dropping
        // whatever is still open.
        NET_UDP_Shutdown();
        port = FreePort();
        fixture::SetArgs({"merid_tests", "-nogui", "-port", std::to_string(port)});
    }
    void TearDown() override
    {
        NET_UDP_Shutdown();
        I_SetCounterSource(nullptr);
    }
    int port = 0;
};

}  // namespace

// Texts leave out only port 2342, whatever -port chose; one peer is one record.
TEST_F(UdpTransportTest, AddressTextsAndRecords)
{
    net_udp_module.InitClient();
    NetAddress *a = net_udp_module.ResolveAddress("10.0.0.5");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(NET_AddrToString(a)), "10.0.0.5:" + std::to_string(port));
    NetAddress *b = net_udp_module.ResolveAddress("10.0.0.5:2342");
    EXPECT_STREQ(NET_AddrToString(b), "10.0.0.5");
    // Resolving the same address and port again gives the same pointer, so callers may compare
    // peers by pointer.
    EXPECT_EQ(net_udp_module.ResolveAddress("10.0.0.5:2342"), b);
    EXPECT_NE(a, b);
    // This record is also the answer to port 67936 below, since 67936 - 65536 = 2400.
    NetAddress *c = net_udp_module.ResolveAddress("10.0.0.5:2400");
    EXPECT_STREQ(NET_AddrToString(c), "10.0.0.5:2400");
    // The port is the number after the colon cut to 16 bits.
    EXPECT_EQ(net_udp_module.ResolveAddress("10.0.0.5:67936"), c);

    // The default port is looked up at each resolve, not once at start: after this change the bare
    // address means port 2400 and finds the existing record.
    fixture::SetArgs({"merid_tests", "-port", "2400"});
    EXPECT_EQ(net_udp_module.ResolveAddress("10.0.0.5"), c);
    EXPECT_STREQ(NET_AddrToString(c), "10.0.0.5:2400");

    // References: the last release frees the record, which then is unknown.
    NET_ReferenceAddress(c);
    // Two references need two releases; the first release only lowers the count.
    NET_ReferenceAddress(c);
    NET_ReleaseAddress(c);
    NET_ReleaseAddress(c);
    EXPECT_EXIT(net_udp_module.FreeAddress(c), testing::ExitedWithCode(255),
                "NETLIB_FreeAddress: Attempted to remove an unused address!");
}

TEST_F(UdpTransportTest, TheSeventeenthPeerDoublesTheTable)
{
    net_udp_module.InitClient();
    // The addresses differ in their last byte, so each takes a record of its own and sixteen of
    // them fill the table exactly.
    for (int i = 1; i <= 16; ++i)
        net_udp_module.ResolveAddress(("192.0.2." + std::to_string(i)).c_str());
    EXPECT_EQ(NET_UDP_AddressTableSize(), 16);
    net_udp_module.ResolveAddress("192.0.2.17");
    EXPECT_EQ(NET_UDP_AddressTableSize(), 32);
}

// A name that does not resolve says so in the library's error text.
TEST_F(UdpTransportTest, UnknownNamesResolveToNothing)
{
    NET_UDP_SetHostLookup([](IPaddress *, const char *, uint16_t) { return -1; });
    EXPECT_EQ(net_udp_module.ResolveAddress("nowhere.invalid:2400"), nullptr);
    EXPECT_STREQ(SDLNet_GetError(), "failed to get host from 'nowhere.invalid'");
    NET_UDP_SetHostLookup(nullptr);
    EXPECT_EQ(net_udp_module.ResolveAddress(nullptr), nullptr);
}

// A datagram from a resolved peer comes with that peer's record, copied to
// its own length.
TEST_F(UdpTransportTest, ReceivedPacketsCarryTheSendersRecord)
{
    net_udp_module.InitServer();
    RawSocket peer;
    // The peer is resolved before it sends, so the receive has an existing record to find and must
    // return that same pointer.
    NetAddress *resolved = net_udp_module.ResolveAddress(("127.0.0.1:" + std::to_string(peer.port)).c_str());
    const uint8_t bytes[] = {0, 13, 1, 2, 3};
    peer.SendTo(port, bytes, sizeof(bytes));
    NetAddress *from = nullptr;
    NetPacket *packet = nullptr;
    // Polls with a sleep of one millisecond, for about two seconds at most, because a datagram may
    // take a moment to arrive.
    for (int tries = 0; tries < 2000 && !net_udp_module.RecvPacket(&from, &packet); ++tries)
        usleep(1000);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(from, resolved);
    EXPECT_EQ(packet->len, 5);
    EXPECT_EQ(packet->alloced, 5);
    EXPECT_EQ(memcmp(packet->data, bytes, 5), 0);
    NET_FreePacket(packet);
    // One datagram gives one packet; the next receive reports that nothing is waiting.
    EXPECT_FALSE(net_udp_module.RecvPacket(&from, &packet));
}

// A port already taken is a clear fatal error.
TEST_F(UdpTransportTest, ATakenPortIsFatal)
{
    // Stays bound until the end of the test, so the server's bind to the same port must fail.
    RawSocket taken;
    fixture::SetArgs({"merid_tests", "-nogui", "-port", std::to_string(taken.port)});
    EXPECT_EXIT(net_udp_module.InitServer(), testing::ExitedWithCode(255),
                "NETLIB_InitServer: Unable to bind to port " + std::to_string(taken.port));
}

namespace {

// The client's half of the exchange, in a process of its own: 100 reliable
// messages, an orderly disconnect, then a second connection left in silence.
std::string RunClient(int port)
{
    // The fork copied the server's transport state into this process. It is dropped here so that
    // the client can open its own; the parent's socket stays open.
    NET_UDP_Shutdown();
    fixture::UseFakeNetClock(50000);
    fixture::ExchangeEnd client;
    const std::string server = "127.0.0.1:" + std::to_string(port);
    fixture::ClientStart(&client, &net_udp_module, server.c_str());
    int steps = 0;
    // Each step moves the fake clock by one millisecond but sleeps only 50 microseconds. All three
    // loops below share the budget of 400000 steps, so a stuck exchange ends with a report instead
    // of hanging.
    auto step = [&] {
        fixture::ClientStep(&client);
        fixture::net_fake_ms += 1;
        ++steps;
        usleep(50);
    };
    while (steps < 400000 && client.messages.size() < 100)
        step();
    NET_Conn_Disconnect(&client.conn);
    while (steps < 400000 && client.conn.state != net_conn_state_disconnected)
        step();
    // Saved now because the same connection object is set up again just below.
    const int retries = client.conn.num_retries;
    const int reason = client.conn.disconnect_reason;
    NET_Conn_InitClient(&client.conn, client.peer);
    client.last_syn = -1;
    while (steps < 400000 && client.conn.state != net_conn_state_connected)
        step();
    // Message i must carry the number i, so a lost, repeated or swapped message makes this false.
    bool in_order = client.messages.size() == 100;
    for (size_t i = 0; i < client.messages.size(); ++i)
        in_order = in_order && client.messages[i] == int(i);
    char text[128];
    snprintf(text, sizeof(text), "in order %d, disconnect reason %d, retries %d, reconnected %d", in_order, reason,
             retries, client.conn.state == net_conn_state_connected);
    return text;
}

}  // namespace

// The same exchange as over the loopback pair, between two processes over
// UDP on 127.0.0.1: each process runs its own fake clock.
TEST_F(UdpTransportTest, TwoProcessesExchangeOverUdp)
{
    fixture::UseFakeNetClock(1000);
    fixture::ExchangeEnd server;
    // Started before the fork, so the client does not have to wait for the server to come up.
    fixture::ServerStart(&server, &net_udp_module);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Empties the output buffers so that the child does not start with copies of pending text.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        close(fds[0]);
        // Kills a hung child after 60 real seconds; the parent then sees a signal instead of a
        // normal exit.
        alarm(60);
        const std::string text = RunClient(port);
        if (write(fds[1], text.data(), text.size()) < 0)
            _exit(2);
        close(fds[1]);
        // Leaves without running the exit handlers and destructors that belong to the parent's
        // test run.
        _exit(0);
    }
    // The read loop below ends only when every write end is closed, and that includes this copy.
    close(fds[1]);

    bool queued = false, client_gone = false;
    int phase = 0;  // 0 first connection, 1 its end, 2 the second, 3 its time-out
    int first_reason = -1;
    for (int steps = 0; steps < 600000 && phase < 4; ++steps)
    {
        fixture::ServerStep(&server);
        if (!client_gone)
        {
            int status;
            // WNOHANG makes waitpid return 0 while the child still runs. Once the child is reaped,
            // client_gone keeps it from being waited for again.
            client_gone = waitpid(pid, &status, WNOHANG) == pid;
            if (client_gone)
            {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            }
        }
        // With the client gone only the time-out is left to wait for, so the clock jumps 100
        // milliseconds a step and the loop stops sleeping.
        fixture::net_fake_ms += client_gone ? 100 : 1;
        if (!client_gone)
            usleep(50);
        if (phase == 0 && server.has_conn && server.conn.state == net_conn_state_connected && !queued)
        {
            fixture::QueueMessages(&server.conn, 0, 100);
            queued = true;
            phase = 1;
        }
        if (phase == 1 && server.conn.state == net_conn_state_disconnected)
        {
            // The second connection reuses server.conn, so the reason has to be saved before it
            // starts.
            first_reason = server.conn.disconnect_reason;
            phase = 2;
        }
        if (phase == 2 && server.conn.state == net_conn_state_connected)
            phase = 3;
        if (phase == 3 && server.conn.state == net_conn_state_disconnected)
            phase = 4;
    }
    std::string text;
    char buf[256];
    ssize_t n;
    // The report is under 128 bytes and fits in the pipe, so the child could write it without a
    // reader.
    while ((n = read(fds[0], buf, sizeof(buf))) > 0)
        text.append(buf, size_t(n));
    close(fds[0]);
    if (!client_gone)
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // The two ends see one disconnect differently: the client, which asked for it, reports reason
    // 0, and the server reports net_disconnect_remote.
    EXPECT_EQ(text, "in order 1, disconnect reason 0, retries 1, reconnected 1");
    EXPECT_EQ(first_reason, net_disconnect_remote);
    ASSERT_EQ(phase, 4);
    EXPECT_EQ(server.conn.disconnect_reason, net_disconnect_timeout);
    fixture::EndExchange(&server);
}

// A peer's address that no datagram can reach (a forged source port 0):
// the send is logged and dropped, and the program goes on; the next send to
// a real peer arrives.
TEST_F(UdpTransportTest, ASendNoPeerCanReceiveIsDroppedWithALogLine)
{
    fixture::TempDir dir;
    const std::string log = dir.File("net.log");
    fixture::SetArgs({"merid_tests", "-nogui", "-port", std::to_string(port), "-netlog", log});
    NET_StartDebugLog();
    net_udp_module.InitServer();
    NetAddress *nowhere = net_udp_module.ResolveAddress("127.0.0.1:0");
    ASSERT_NE(nowhere, nullptr);
    NetPacket *packet = NET_NewPacket(10);
    // Writes two of the ten bytes allocated; the receive below expects 2, so the length written is
    // what is sent.
    NET_WriteInt16(packet, 14);
    net_udp_module.SendPacket(nowhere, packet);
    RawSocket peer;
    // The same packet goes out again: a dropped send leaves it with the caller, who frees it once.
    net_udp_module.SendPacket(net_udp_module.ResolveAddress(("127.0.0.1:" + std::to_string(peer.port)).c_str()),
                              packet);
    NET_FreePacket(packet);
    // Closed before the file is read back below.
    NET_CloseDebugLog();
    uint8_t got[16] = {};
    ssize_t n = -1;
    for (int tries = 0; tries < 2000 && n < 0; ++tries)
    {
        n = recv(peer.fd, got, sizeof(got), MSG_DONTWAIT);
        if (n < 0)
            usleep(1000);
    }
    EXPECT_EQ(n, 2);
    EXPECT_NE(fixture::ReadTextFile(log).find("NETLIB_SendPacket: no way to send to 127.0.0.1:0; packet dropped"),
              std::string::npos)
        << fixture::ReadTextFile(log);
}
