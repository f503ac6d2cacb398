/*
 * Drives the two ends of an in-process connection against each other: what one end sends is
 * received from the other, with no socket involved. The ends are global modules shared by the
 * tests, so the fixture sets both up again before and after each one. A received packet belongs to
 * the test, which frees it once its fields are checked.
 */
#include <gtest/gtest.h>

#include "net/loopback_transport.h"
#include "net/packet.h"
#include "support/fresh_process.h"

namespace {

class LoopbackTransportTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first, before any packet is made.
        fixture::EnsureZone();
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
    }
    void TearDown() override
    {
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
    }
};

void SendNumber(NetModule *module, uint32_t n)
{
    // Ten is only the starting capacity; the number fills four bytes.
    NetPacket *p = NET_NewPacket(10);
    NET_WriteInt32(p, n);
    // A null name resolves to the fixed address of the other end.
    module->SendPacket(module->ResolveAddress(nullptr), p);
    NET_FreePacket(p);
}

}  // namespace

// Fifteen packets wait in a queue; the sixteenth is lost.
TEST_F(LoopbackTransportTest, AQueueHoldsFifteen)
{
    for (uint32_t i = 0; i < 16; ++i)
        SendNumber(&net_loop_client_module, i);
    NetAddress *from;
    NetPacket *p;
    for (uint32_t i = 0; i < 15; ++i)
    {
        // ASSERT rather than EXPECT, since p and from have no value to use after a failed receive.
        ASSERT_TRUE(net_loop_server_module.RecvPacket(&from, &p)) << i;
        uint32_t n;
        ASSERT_TRUE(NET_ReadInt32(p, &n));
        EXPECT_EQ(n, i);
        // The sender asked for 10 bytes and freed its packet; what arrives is a separate copy
        // sized to its 4 bytes of data.
        EXPECT_EQ(p->alloced, 4);
        EXPECT_EQ(from, net_loop_server_module.ResolveAddress(nullptr));
        EXPECT_STREQ(NET_AddrToString(from), "local client");
        NET_FreePacket(p);
    }
    // Numbers 0 to 14 came out in order, so the overflow dropped the newest packet, 15, and
    // overwrote none.
    EXPECT_FALSE(net_loop_server_module.RecvPacket(&from, &p));
}

// Each end receives from the other's fixed address and answers through
// itself; texts name no address.
TEST_F(LoopbackTransportTest, RepliesGoBackThroughTheEndThatReceived)
{
    SendNumber(&net_loop_server_module, 7);
    NetAddress *from;
    NetPacket *p;
    EXPECT_FALSE(net_loop_server_module.RecvPacket(&from, &p));
    ASSERT_TRUE(net_loop_client_module.RecvPacket(&from, &p));
    NET_FreePacket(p);
    // The address names the server but carries the client's module, so sending through
    // from->module goes out from the client.
    EXPECT_EQ(from->module, &net_loop_client_module);
    EXPECT_STREQ(NET_AddrToString(from), "local server");
    EXPECT_EQ(net_loop_client_module.ResolveAddress("local server"), nullptr);
    EXPECT_EQ(net_loop_server_module.ResolveAddress(""), nullptr);
    // An empty packet is copied into 256 bytes.
    NetPacket *empty = NET_NewPacket(10);
    from->module->SendPacket(from, empty);
    NET_FreePacket(empty);
    ASSERT_TRUE(net_loop_server_module.RecvPacket(&from, &p));
    EXPECT_EQ(p->len, 0);
    EXPECT_EQ(p->alloced, 256);
    NET_FreePacket(p);
}

TEST_F(LoopbackTransportTest, EachEndKeepsItsSide)
{
    // EXPECT_EXIT runs the call in a child process, so the fatal exit leaves this one running.
    EXPECT_EXIT(net_loop_client_module.InitServer(), testing::ExitedWithCode(255),
                "NET_CL_InitServer: attempted to initialize client pipe end as a server!");
    EXPECT_EXIT(net_loop_server_module.InitClient(), testing::ExitedWithCode(255),
                "NET_SV_InitClient: attempted to initialize server pipe end as a client!");
}
