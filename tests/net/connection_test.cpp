#include <gtest/gtest.h>

#include <vector>

#include "display/timer.h"
#include "net/connection.h"
#include "net/loopback_transport.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"

namespace {

using fixture::net_fake_ms;
using ClientLoss = fixture::LossyEnd<0>;
using ServerLoss = fixture::LossyEnd<1>;

class ConnectionTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        fixture::UseFakeNetClock(1000);
    }
    void TearDown() override
    {
        fixture::EndExchange(&client);
        fixture::EndExchange(&server);
        // Empties both queues.
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
        I_SetCounterSource(nullptr);
    }

    // Both ends over the loopback pair, losing `loss` percent of what each sends.
    void Start(int loss)
    {
        fixture::ServerStart(&server, ServerLoss::Wrap(&net_loop_server_module, loss, 7));
        fixture::ClientStart(&client, ClientLoss::Wrap(&net_loop_client_module, loss, 11), nullptr);
    }
    void Step(int ms)
    {
        fixture::ClientStep(&client);
        fixture::ServerStep(&server);
        net_fake_ms += uint64_t(ms);
    }
    bool Connected()
    {
        return client.conn.state == net_conn_state_connected && server.has_conn &&
               server.conn.state == net_conn_state_connected;
    }

    fixture::ExchangeEnd client, server;
};

// Connect, 100 reliable packets in order once each, an orderly disconnect
// acknowledged on both sides: all while 30% of the datagrams are lost.
TEST_F(ConnectionTest, ReliablePacketsSurviveLoss)
{
    Start(30);
    for (int i = 0; i < 20000 && !Connected(); ++i)
        Step(10);
    ASSERT_TRUE(Connected());
    fixture::QueueMessages(&server.conn, 0, 100);
    for (int i = 0; i < 200000 && (client.messages.size() < 100 || server.conn.reliable_packets != nullptr); ++i)
        Step(10);
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(i);
    EXPECT_EQ(client.messages, expected);
    EXPECT_EQ(server.conn.reliable_packets, nullptr);
    EXPECT_GT(ServerLoss::lost, 30);
    ASSERT_TRUE(Connected());

    NET_Conn_Disconnect(&client.conn);
    for (int i = 0; i < 100000 && !(client.conn.state == net_conn_state_disconnected &&
                                    server.conn.state == net_conn_state_disconnected);
         ++i)
        Step(10);
    EXPECT_EQ(client.conn.state, net_conn_state_disconnected);
    EXPECT_EQ(client.conn.disconnect_reason, net_disconnect_local);
    // Answered, not given up on: an acknowledgement came before the fifth try.
    EXPECT_LT(client.conn.num_retries, 5);
    EXPECT_NE(std::find(ClientLoss::received_types.begin(), ClientLoss::received_types.end(),
                        net_packet_disconnect_ack),
              ClientLoss::received_types.end());
    EXPECT_EQ(server.conn.state, net_conn_state_disconnected);
    EXPECT_EQ(server.conn.disconnect_reason, net_disconnect_remote);
}

// Nothing received for more than 30000 ms ends the connection as timed out;
// until then keep-alives go out every second.
TEST_F(ConnectionTest, SilenceTimesOut)
{
    Start(0);
    for (int i = 0; i < 100 && !Connected(); ++i)
        Step(1);
    ASSERT_TRUE(Connected());
    for (int i = 0; i < 100; ++i)
        Step(1);
    // The server falls silent; the client's clock runs on alone.
    const int64_t heard = client.conn.keepalive_recv_time;
    const size_t sent_before = size_t(ClientLoss::sent);
    net_fake_ms = uint64_t(heard + kConnTimeout);
    NET_Conn_Run(&client.conn);
    EXPECT_EQ(client.conn.state, net_conn_state_connected);
    EXPECT_EQ(size_t(ClientLoss::sent), sent_before + 1) << "one keep-alive";
    net_fake_ms += 1;
    NET_Conn_Run(&client.conn);
    EXPECT_EQ(client.conn.state, net_conn_state_disconnected);
    EXPECT_EQ(client.conn.disconnect_reason, net_disconnect_timeout);
}

// A keep-alive goes out when nothing was sent for more than 1000 ms.
TEST_F(ConnectionTest, KeepAlivesAfterOneSecondOfQuiet)
{
    Start(0);
    for (int i = 0; i < 100 && !Connected(); ++i)
        Step(1);
    ASSERT_TRUE(Connected());
    Step(0);
    const int64_t sent = server.conn.keepalive_send_time;
    const int before = ServerLoss::sent;
    net_fake_ms = uint64_t(sent + 1000);
    NET_Conn_Run(&server.conn);
    EXPECT_EQ(ServerLoss::sent, before);
    net_fake_ms += 1;
    NET_Conn_Run(&server.conn);
    EXPECT_EQ(ServerLoss::sent, before + 1);
    EXPECT_EQ(server.conn.keepalive_send_time, int64_t(net_fake_ms));
}

// Offers the connection one packet of the type (and a byte when given).
int Offer(NetConnection *conn, uint32_t type, int byte = -1)
{
    NetPacket *p = NET_NewPacket(10);
    NET_WriteInt16(p, type);
    if (byte >= 0)
        NET_WriteInt8(p, uint32_t(byte));
    uint32_t t;
    NET_ReadInt16(p, &t);
    const int consumed = NET_Conn_Packet(conn, p, &t);
    NET_FreePacket(p);
    return consumed;
}

// What the loopback server end has waiting from the connection under test:
// each packet's type and its first byte (-1 when none).
std::vector<std::pair<uint32_t, int>> Sent()
{
    std::vector<std::pair<uint32_t, int>> out;
    NetAddress *from;
    NetPacket *p;
    while (net_loop_server_module.RecvPacket(&from, &p))
    {
        uint32_t type, b;
        NET_ReadInt16(p, &type);
        out.emplace_back(type, NET_ReadInt8(p, &b) ? int(b) : -1);
        NET_FreePacket(p);
    }
    return out;
}

class ConnectionEdgeTest : public ConnectionTest
{
  protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
        NET_Conn_InitServer(&conn, net_loop_client_module.ResolveAddress(nullptr), net_protocol_karn_0);
    }
    void TearDown() override
    {
        NET_Conn_FreeQueue(&conn);
        ConnectionTest::TearDown();
    }
    NetConnection conn;
};

// The second of two queued packets goes out only after the first is
// acknowledged, at the next run; an acknowledgement for anything but the
// head is ignored.
TEST_F(ConnectionEdgeTest, OneReliablePacketAtATime)
{
    fixture::QueueMessages(&conn, 0, 2);
    NET_Conn_Run(&conn);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int>>{{0x800c, 0}}));
    net_fake_ms += 500;
    NET_Conn_Run(&conn);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Offer(&conn, net_packet_reliable_ack, 2), 1);
    NET_Conn_Run(&conn);
    EXPECT_TRUE(Sent().empty()) << "still the first";
    net_fake_ms += 501;
    NET_Conn_Run(&conn);
    // A keep-alive first: nothing was sent for more than a second either.
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int>>{{3, -1}, {0x800c, 0}})) << "resent after 1000 ms";
    EXPECT_EQ(Offer(&conn, net_packet_reliable_ack, 1), 1);
    EXPECT_TRUE(Sent().empty());
    NET_Conn_Run(&conn);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int>>{{0x800c, 1}}));
    EXPECT_EQ(Offer(&conn, net_packet_reliable_ack, 2), 1);
    EXPECT_EQ(conn.reliable_packets, nullptr);
    // An acknowledgement without its byte is consumed and changes nothing.
    EXPECT_EQ(Offer(&conn, net_packet_reliable_ack), 1);
}

// A repeated reliable packet is processed once and acknowledged twice with
// the same next sequence; one far ahead is only acknowledged; a reliable
// packet without its sequence byte is consumed.
TEST_F(ConnectionEdgeTest, RepeatsAndStrangersAreAcknowledgedNotProcessed)
{
    EXPECT_EQ(Offer(&conn, 0x800c, 0), 0);
    EXPECT_EQ(Offer(&conn, 0x800c, 0), 1);
    EXPECT_EQ(Offer(&conn, 0x800c, 200), 1);
    EXPECT_EQ(Offer(&conn, 0x800c), 1);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int>>{{10, 1}, {10, 1}, {10, 1}}));
    EXPECT_EQ(conn.reliable_recv_seq, 1u);
    // Unknown and unreliable types go back to the caller with the bit cleared.
    NetPacket *p = NET_NewPacket(10);
    NET_WriteInt16(p, 0x8006);
    NET_WriteInt8(p, 1);
    uint32_t type;
    NET_ReadInt16(p, &type);
    EXPECT_EQ(NET_Conn_Packet(&conn, p, &type), 0);
    EXPECT_EQ(type, 6u);
    NET_FreePacket(p);
    EXPECT_EQ(Offer(&conn, 0x7fff), 0);
    EXPECT_EQ(Offer(&conn, net_packet_keepalive), 1);
}

// The sequence wraps from 255 to 0 and delivery goes on.
TEST_F(ConnectionEdgeTest, SequenceNumbersWrap)
{
    for (int i = 0; i < 258; ++i)
    {
        EXPECT_EQ(Offer(&conn, 0x800c, i % 256), 0) << i;
        fixture::QueueMessages(&conn, i, 1);
        NET_Conn_Run(&conn);
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 2u) << i;
        EXPECT_EQ(sent[0], (std::pair<uint32_t, int>{10, (i + 1) % 256}));
        EXPECT_EQ(sent[1], (std::pair<uint32_t, int>{0x800c, i % 256}));
        EXPECT_EQ(Offer(&conn, net_packet_reliable_ack, (i + 1) % 256), 1);
        EXPECT_EQ(conn.reliable_packets, nullptr) << i;
    }
}

// A disconnect from the other side is answered at once; the state then
// holds for 5000 ms before it ends with the remote reason.
TEST_F(ConnectionEdgeTest, RemoteDisconnectIsAnsweredAndHeldFiveSeconds)
{
    EXPECT_EQ(Offer(&conn, net_packet_disconnect), 1);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int>>{{9, -1}}));
    EXPECT_EQ(conn.state, net_conn_state_disconnected_sleep);
    net_fake_ms += 5000;
    NET_Conn_Run(&conn);
    EXPECT_EQ(conn.state, net_conn_state_disconnected_sleep);
    net_fake_ms += 1;
    NET_Conn_Run(&conn);
    EXPECT_EQ(conn.state, net_conn_state_disconnected);
    EXPECT_EQ(conn.disconnect_reason, net_disconnect_remote);
}

// An unanswered disconnect is sent five times a second apart, then given up.
TEST_F(ConnectionEdgeTest, UnansweredDisconnectGivesUpAfterFiveSends)
{
    NET_Conn_Disconnect(&conn);
    int sends = 0;
    for (int ms = 0; ms <= 6000 && conn.state == net_conn_state_disconnecting; ms += 1)
    {
        NET_Conn_Run(&conn);
        for (const auto &s : Sent())
        {
            EXPECT_EQ(s.first, 8u);
            ++sends;
        }
        net_fake_ms += 1;
    }
    EXPECT_EQ(sends, 5);
    EXPECT_EQ(conn.state, net_conn_state_disconnected);
    EXPECT_EQ(conn.disconnect_reason, net_disconnect_local);
    // Disconnecting again changes nothing.
    NET_Conn_Disconnect(&conn);
    EXPECT_EQ(conn.state, net_conn_state_disconnected);
}

}  // namespace
