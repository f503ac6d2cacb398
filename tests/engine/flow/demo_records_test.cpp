// The records of the games with artifacts: their bytes in both tic forms,
// and the end marker or a cut-short record ending the reading.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/flow/demo_file.h"

namespace {

struct Command
{
    int8_t forward_move;
    int8_t side_move;
    int16_t angle_turn;
    uint8_t buttons;
    uint8_t look_fly;
    uint8_t artifact;
};

}  // namespace

TEST(EngineDemoRecords, BytesInBothTicForms)
{
    const Command command{-2, 5, 0x1234, 0x81, 0x12, 7};
    struct Case { bool long_tics; int32_t size; uint8_t bytes[7]; };
    const Case cases[] = {
        {false, 6, {0xFE, 0x05, 0x12, 0x81, 0x12, 0x07}},
        {true, 7, {0xFE, 0x05, 0x34, 0x12, 0x81, 0x12, 0x07}},
    };
    for (const Case &c : cases)
    {
        uint8_t record[8] = {};
        EXPECT_EQ(DF_ArtifactRecordSize(c.long_tics), c.size);
        DF_WriteArtifactRecord(record, command, c.long_tics);
        for (int i = 0; i < c.size; ++i)
            EXPECT_EQ(record[i], c.bytes[i]) << c.long_tics << " " << i;

        uint8_t *start = record;
        uint8_t *cursor = record;
        uint8_t *end = record + c.size;
        Command read{};
        ASSERT_TRUE(DF_ReadArtifactRecord(DemoBytes{&start, &cursor, &end}, &read, c.long_tics));
        EXPECT_EQ(cursor, end);
        EXPECT_EQ(read.forward_move, -2);
        EXPECT_EQ(read.side_move, 5);
        // Short tics keep only the turn's high byte.
        EXPECT_EQ(read.angle_turn, c.long_tics ? 0x1234 : 0x1200);
        EXPECT_EQ(read.buttons, 0x81);
        EXPECT_EQ(read.look_fly, 0x12);
        EXPECT_EQ(read.artifact, 7);
    }
}

TEST(EngineDemoRecords, MarkerOrCutShortRecordEndsTheReading)
{
    uint8_t data[6] = {DEMO_END_MARKER, 1, 2, 3, 4, 5};
    struct Case { int32_t from; int32_t length; };
    // The marker; five bytes of a six-byte record; nothing left; no buffer.
    const Case cases[] = {{0, 6}, {1, 5}, {6, 0}};
    for (const Case &c : cases)
    {
        uint8_t *start = data;
        uint8_t *cursor = data + c.from;
        uint8_t *end = cursor + c.length;
        Command read{};
        EXPECT_FALSE(DF_ReadArtifactRecord(DemoBytes{&start, &cursor, &end}, &read, false)) << c.from;
        EXPECT_EQ(cursor, data + c.from);
    }
    uint8_t *none = nullptr;
    Command read{};
    EXPECT_FALSE(DF_ReadArtifactRecord(DemoBytes{&none, &none, &none}, &read, false));
}
