// The second game's rewind key frames: a frame taken at tic 3,000 of the
// scripted game and restored goes on to tic 6,000 as the run without; two
// frames of one tic and a frame of a restored frame hold the same bytes;
// heights keep their fractions; the save stream's buffer grows by doubling
// from 128 KiB; frames that cannot be made or used.
#include <gtest/gtest.h>

#include <string>

#include "velmora/play/save_fixture.h"

namespace {

using vsaves::U;

class VelmoraKeyFrames : public vsaves::SaveTest
{
};

TEST_F(VelmoraKeyFrames, RestoredAtTic3000GoesOnAsTheRunWithout)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 3000);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, KEYFRAME_FULL);
    EXPECT_EQ(frame->tic, gametic);
    // The world moves on and is put back.
    vsaves::RunScript(3000, 3500);
    testing::internal::CaptureStdout();
    EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
    // No load report, no wipe. (The zone may report that it grew, when the
    // tests before this one in the process left it full.)
    std::string said = testing::internal::GetCapturedStdout();
    if (said.rfind("  zone memory:", 0) == 0)
        said.erase(0, said.find('\n') + 1);
    EXPECT_EQ(said, "");
    EXPECT_EQ(wipe_game_state, game_state);
    EXPECT_EQ(level_time, 3000);
    const vsaves::RandomStreams after_restore = vsaves::RandomStreams::Now();
    vsaves::RunScript(3000, 6000);
    const uint64_t restored = fixture::VelmoraWorldDigest();
    G_FreeKeyFrame(frame);

    vsaves::StartScriptGame();
    vsaves::RunScript(0, 3000);
    after_restore.Apply();
    vsaves::RunScript(3000, 6000);
    EXPECT_EQ(fixture::VelmoraWorldDigest(), restored);
}

TEST_F(VelmoraKeyFrames, TwoFramesOfATicAndAFrameOfARestoreHoldTheSameBytes)
{
    vsaves::StartScriptGame();
    vsaves::RunScript(0, 1500);
    sectors[2].floor_height = 12 * U + U / 2;
    sides[1].row_offset = -7 * U - U / 8;
    const std::vector<uint8_t> first = vsaves::Snapshot();
    const std::vector<uint8_t> second = vsaves::Snapshot();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // The layout: "REWIND", the version text, no archive name, the
    // terminator last with nothing after it.
    EXPECT_EQ(std::string(first.begin(), first.begin() + 24), std::string("REWIND") + std::string(18, '\0'));
    EXPECT_EQ(std::string(first.begin() + 24, first.begin() + 35), "version 130");
    for (size_t i = 52; i < 312; ++i)
        ASSERT_EQ(first[i], 0) << i;
    EXPECT_EQ(first.back(), 29);

    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    G_FreeKeyFrame(frame);
    EXPECT_EQ(sectors[2].floor_height, 12 * U + U / 2);
    EXPECT_EQ(sides[1].row_offset, -7 * U - U / 8);
    EXPECT_EQ(vsaves::Snapshot(), first);
}

TEST_F(VelmoraKeyFrames, TheReadyArtifactStaysUnderTheCursor)
{
    vsaves::StartScriptGame();
    Player &p = players[0];
    for (int i = 0; i < 9; ++i)
        p.inventory[i] = {1 + i, 1};
    p.inventory_slots = 9;
    p.artifact_count = 9;
    p.ready_artifact = 9;  // slot 8
    KeyFrame *frame = G_TakeKeyFrame();
    inventory_cursor = 0;
    inventory_bar_pos = 0;
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    G_FreeKeyFrame(frame);
    EXPECT_EQ(inventory_cursor, 8);
    EXPECT_EQ(inventory_bar_pos, 6);
}

// The buffer starts at 131072 bytes and doubles until the need fits; it is
// kept between frames and only grows.
TEST_F(VelmoraKeyFrames, TheMemoryBufferGrowsByDoublingFrom128KiB)
{
    struct Case
    {
        size_t capacity, need, grown;
    };
    const Case cases[] = {
        {0, 10, 131072},          {0, 300000, 524288},      {131072, 131072, 131072},
        {131072, 131073, 262144}, {524288, 100, 524288},    {0, SIZE_MAX, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(saveg_grown_capacity(c.capacity, c.need), c.grown) << c.capacity << " " << c.need;

    saveg_open_memory_write(0);
    std::vector<uint8_t> block(300000, 0x5A);
    SV_Write(block.data(), block.size());
    EXPECT_EQ(saveg_position(), 300000u);
    EXPECT_GE(saveg_capacity(), 524288u);
    const size_t kept = saveg_capacity();
    saveg_close();
    saveg_open_memory_write(0);
    SV_WriteByte(1);
    EXPECT_EQ(saveg_capacity(), kept);
    saveg_close();
}

TEST_F(VelmoraKeyFrames, FramesThatCannotBeMadeOrUsed)
{
    vsaves::StartScriptGame();
    for (int failing = 1; failing <= 2; ++failing)
    {
        keyframe_failing_allocations = failing;
        EXPECT_EQ(G_TakeKeyFrame(), nullptr) << failing;
        keyframe_failing_allocations = 0;
    }
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(keyframe_size_hint, frame->size + frame->size / 4);
    vsaves::RunScript(0, 30);
    const std::vector<uint8_t> running = vsaves::Snapshot();
    auto *data = static_cast<uint8_t *>(frame->data);
    data[24 + 8] = '9';  // "version 930"
    EXPECT_EQ(G_RestoreKeyFrame(frame), 0);
    data[24 + 8] = '1';
    data[48] = 'X';  // no "PWAD"
    EXPECT_EQ(G_RestoreKeyFrame(frame), 0);
    data[48] = 'P';
    KeyFrame commands = {};
    commands.kind = KEYFRAME_LIGHT;
    EXPECT_EQ(G_RestoreKeyFrame(&commands), 0);
    EXPECT_EQ(vsaves::Snapshot(), running);
    G_FreeKeyFrame(frame);
}

}  // namespace
