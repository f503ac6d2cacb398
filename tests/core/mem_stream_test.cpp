/*
 * Tests in-memory streams: growth, overwriting and refused reads on a write stream, and whole-item
 * reads on a read stream over the caller's buffer. Both tests set up the zone before they open a
 * stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/mem_stream.h"
#include "support/fresh_process.h"

TEST(MemStream, WriteStreamDoublesAndSeekOverwrites)
{
    fixture::EnsureZone();
    MemStream *s = MEM_OpenWrite();
    EXPECT_EQ(s->alloced, 1024u);
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7);
    EXPECT_EQ(MEM_Write(bytes.data(), 1000, s), 1000u);
    EXPECT_EQ(s->alloced, 1024u);
    // 3000 bytes do not fit in 1024, so the buffer doubles twice, to 2048 and then 4096.
    EXPECT_EQ(MEM_Write(bytes.data() + 1000, 2000, s), 2000u);
    EXPECT_EQ(s->alloced, 4096u);
    EXPECT_EQ(s->length, 3000u);
    EXPECT_EQ(MEM_Tell(s), 3000u);

    EXPECT_TRUE(MEM_Seek(s, 10));
    const uint8_t patch[3] = {1, 2, 3};
    MEM_Write(patch, 3, s);
    EXPECT_EQ(MEM_Tell(s), 13u);
    EXPECT_EQ(s->length, 3000u);
    // A seek past the length fails and leaves the position at 13, while a seek to exactly the
    // length, 3000, is allowed.
    EXPECT_FALSE(MEM_Seek(s, 3001));
    EXPECT_EQ(MEM_Tell(s), 13u);
    EXPECT_TRUE(MEM_Seek(s, 3000));

    void *data;
    size_t length;
    MEM_GetBuf(s, &data, &length);
    ASSERT_EQ(length, 3000u);
    bytes[10] = 1, bytes[11] = 2, bytes[12] = 3;
    EXPECT_EQ(memcmp(data, bytes.data(), 3000), 0);

    testing::internal::CaptureStdout();
    uint8_t sink[4];
    EXPECT_EQ(MEM_Read(sink, 1, 4, s), size_t(-1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "not a read stream\n");
    MEM_Close(s);
}

TEST(MemStream, ReadStreamReadsWholeItemsOnly)
{
    fixture::EnsureZone();
    uint8_t buffer[20];
    for (int i = 0; i < 20; ++i)
        buffer[i] = uint8_t(i);
    MemStream *s = MEM_OpenRead(buffer, sizeof(buffer));
    ASSERT_TRUE(MEM_Seek(s, 10));
    uint32_t items[10] = {};
    // Ten bytes remain after the seek, so only two 4-byte items fit. The position stops at 18 and
    // the last 2 bytes stay unread.
    EXPECT_EQ(MEM_Read(items, 4, 10, s), 2u);
    EXPECT_EQ(MEM_Tell(s), 18u);
    uint32_t expected;
    memcpy(&expected, buffer + 14, 4);
    EXPECT_EQ(items[1], expected);
    EXPECT_EQ(MEM_Write(buffer, 1, s), size_t(-1));
    MEM_Close(s);
    EXPECT_EQ(buffer[0], 0);  // a read stream leaves its data to the owner
}
