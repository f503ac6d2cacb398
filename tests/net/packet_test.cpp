/*
 * These tests pin down the packet buffer byte by byte: what the write calls store, what the read
 * calls return, and where the read position stands afterwards. Writes append at len while reads
 * advance pos, so a test can fill a packet and read it back without rewinding. Truncated input is
 * imitated by lowering len or by building a packet from too few bytes. The fixture sets up the
 * zone before each test body makes its first packet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/packet.h"
#include "support/fresh_process.h"

namespace {

class PacketTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
    }
};

// Writes go through NET_WriteInt8, so inputs longer than the initial 10 bytes grow the buffer. The
// packet comes back with pos still at 0, ready for reading, and the caller must free it.
NetPacket *FromBytes(const std::vector<uint8_t> &bytes)
{
    NetPacket *packet = NET_NewPacket(10);
    for (uint8_t b : bytes)
        NET_WriteInt8(packet, b);
    return packet;
}

}  // namespace

// Each width is big-endian; a read short of its bytes fails and leaves the
// position where it was.
TEST_F(PacketTest, FixedWidthReadsAndWrites)
{
    NetPacket *p = NET_NewPacket(10);
    // Values wider than their field keep only the low bits: 0x1ff is stored as 0xff and 0x12345 as
    // 0x23 0x45. The five writes take 1 + 2 + 4 + 1 + 2 bytes, exactly the initial 10.
    NET_WriteInt8(p, 0x1ff);
    NET_WriteInt16(p, 0x12345);
    NET_WriteInt32(p, 0xdeadbeef);
    NET_WriteInt8(p, 0x80);
    NET_WriteInt16(p, 0x8000);
    ASSERT_EQ(p->len, 10);
    const uint8_t expected[] = {0xff, 0x23, 0x45, 0xde, 0xad, 0xbe, 0xef, 0x80, 0x80, 0x00};
    EXPECT_EQ(memcmp(p->data, expected, sizeof(expected)), 0);
    uint32_t u;
    int32_t s;
    ASSERT_TRUE(NET_ReadInt8(p, &u));
    EXPECT_EQ(u, 255u);
    ASSERT_TRUE(NET_ReadInt16(p, &u));
    EXPECT_EQ(u, 0x2345u);
    ASSERT_TRUE(NET_ReadInt32(p, &u));
    EXPECT_EQ(u, 0xdeadbeefu);
    ASSERT_TRUE(NET_ReadSInt8(p, &s));
    EXPECT_EQ(s, -128);
    // One byte short of a 32-bit value, then of a 16-bit one.
    p->len = 9;
    EXPECT_FALSE(NET_ReadInt32(p, &u));
    EXPECT_EQ(p->pos, 8u);
    EXPECT_FALSE(NET_ReadSInt16(p, &s));
    EXPECT_EQ(p->pos, 8u);
    // The last two bytes are still in the buffer, so restoring len lets the same read succeed from
    // position 8, which proves the failed reads consumed nothing.
    p->len = 10;
    ASSERT_TRUE(NET_ReadSInt16(p, &s));
    EXPECT_EQ(s, -32768);
    EXPECT_FALSE(NET_ReadInt8(p, &u));
    EXPECT_EQ(p->pos, 10u);
    NET_FreePacket(p);
}

// Writes that do not fit double the allocation and keep what was written.
TEST_F(PacketTest, WritesGrowTheBufferByDoubling)
{
    NetPacket *p = NET_NewPacket(10);
    for (int i = 0; i < 11; ++i)
        NET_WriteInt8(p, uint32_t(i));
    EXPECT_EQ(p->alloced, 20);
    const std::string text(100, 'x');
    NET_WriteString(p, text.c_str());
    // The string needs 101 bytes with its terminator, 112 in total, so the size doubles from 20
    // through 40 and 80 to 160.
    EXPECT_EQ(p->alloced, 160);
    EXPECT_EQ(p->len, 11 + 101);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(p->data[i], i);
    // Skips the eleven counter bytes; the first is 0 and would read as an empty string.
    p->pos = 11;
    EXPECT_EQ(std::string(NET_ReadString(p)), text);
    NET_FreePacket(p);
}

TEST_F(PacketTest, StringsNeedTheirEnd)
{
    NetPacket *p = FromBytes({'h', 'i', 0, 'n', 'o'});
    const char *first = NET_ReadString(p);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "hi");
    EXPECT_EQ(p->pos, 3u);
    // No 0 byte before the end: the read fails at the end.
    EXPECT_EQ(NET_ReadString(p), nullptr);
    // Unlike a failed fixed-width read, a failed string read moves the position, here to the end
    // of the data.
    EXPECT_EQ(p->pos, 5u);
    EXPECT_EQ(NET_ReadString(p), nullptr);
    NET_FreePacket(p);

    p = FromBytes({'a', 0x01, 'b', '\n', 0, 0x1b, '[', 0x7f, 0xe9, 'c', 0});
    // The control byte 0x01 is dropped but the newline stays. The position still counts every raw
    // byte, including the dropped one and the terminator.
    EXPECT_STREQ(NET_ReadSafeString(p), "ab\n");
    EXPECT_EQ(p->pos, 5u);
    EXPECT_STREQ(NET_ReadSafeString(p), "[c");
    NET_FreePacket(p);
}

TEST_F(PacketTest, DigestsAreTwentyRawBytes)
{
    uint8_t digest[20];
    for (int i = 0; i < 20; ++i)
        digest[i] = uint8_t(i * 13);
    NetPacket *p = NET_NewPacket(10);
    NET_WriteSHA1Sum(p, digest);
    EXPECT_EQ(p->len, 20);
    uint8_t back[20] = {};
    // One byte short, the digest read must fail without moving, so the full read below can start
    // from 0.
    p->len = 19;
    EXPECT_FALSE(NET_ReadSHA1Sum(p, back));
    EXPECT_EQ(p->pos, 0u);
    p->len = 20;
    ASSERT_TRUE(NET_ReadSHA1Sum(p, back));
    EXPECT_EQ(memcmp(back, digest, 20), 0);
    NET_FreePacket(p);
}

// Protocol names and lists: the last known name counts; an unknown name,
// none or a list cut short is the unknown protocol.
TEST_F(PacketTest, ProtocolNamesAndLists)
{
    NetPacket *p = NET_NewPacket(10);
    NET_WriteProtocolList(p);
    // A count byte comes first, then each name with its terminator: 1 + 13 + 1 = 15 bytes.
    const uint8_t list[] = {1, 'T', 'E', 'S', 'S', 'E', 'L', '_', 'K', 'A', 'R', 'N', '_', '0', 0};
    ASSERT_EQ(p->len, int32_t(sizeof(list)));
    EXPECT_EQ(memcmp(p->data, list, sizeof(list)), 0);
    EXPECT_EQ(NET_ReadProtocolList(p), net_protocol_karn_0);
    NET_FreePacket(p);

    struct Case
    {
        std::vector<uint8_t> bytes;
        int32_t list, single;
    };
    auto name = [](const char *text) {
        std::vector<uint8_t> b(text, text + strlen(text) + 1);
        return b;
    };
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<uint8_t> known = name("TESSEL_KARN_0");
    const std::vector<uint8_t> other = name("OTHER_1");
    // Here 0 is the known protocol and 2 the unknown one. A list that promises two names but holds
    // one gives 2, even though that one is known.
    const Case cases[] = {
        {{}, 2, 2},
        {{0}, 2, 2},
        {join({2}, join(known, other)), 0, 2},
        {join({2}, join(other, known)), 0, 2},
        {join({1}, other), 2, 2},
        {join({2}, known), 2, 2},                  // the second name is missing
        {join({1}, {'T', 'E', 'S', 'S'}), 2, 2},   // a name without its end
    };
    for (const Case &c : cases)
    {
        NetPacket *q = FromBytes(c.bytes);
        EXPECT_EQ(NET_ReadProtocolList(q), c.list);
        NET_FreePacket(q);
    }
    for (const auto &[bytes, number] : {std::pair{known, 0}, std::pair{other, 2}, std::pair{std::vector<uint8_t>{'T'}, 2}})
    {
        NetPacket *q = FromBytes(bytes);
        EXPECT_EQ(NET_ReadProtocol(q), number);
        NET_FreePacket(q);
    }
    // The fatal error ends the process, so the write runs in a child process whose exit code and
    // message are checked.
    EXPECT_EXIT(
        {
            NetPacket *q = NET_NewPacket(10);
            NET_WriteProtocol(q, 1);
        },
        testing::ExitedWithCode(255), "NET_WriteProtocol: protocol 1 missing from protocol_names list; please add it.");
}

// A copy is allocated to its length, an empty one to 256 bytes.
TEST_F(PacketTest, CopiesTakeTheirLength)
{
    NetPacket *p = FromBytes({1, 2, 3});
    // A nonzero position in the source shows that the copy starts reading at 0 instead of
    // inheriting it.
    p->pos = 2;
    NetPacket *copy = NET_PacketDup(p);
    EXPECT_EQ(copy->len, 3);
    EXPECT_EQ(copy->alloced, 3);
    EXPECT_EQ(copy->pos, 0u);
    EXPECT_EQ(memcmp(copy->data, p->data, 3), 0);
    NET_FreePacket(copy);
    p->len = 0;
    copy = NET_PacketDup(p);
    EXPECT_EQ(copy->alloced, 256);
    NET_FreePacket(copy);
    NET_FreePacket(p);
}
