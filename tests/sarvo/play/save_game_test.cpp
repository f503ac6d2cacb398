// The third game's key frames: a frame taken in a level and restored later
// brings back the world it was taken from, which then plays on exactly as
// it did; a damaged frame is refused and leaves the running world as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/play/rewind_list.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"
#include "sarvo/play/save_game.h"
#include "world_fixture.h"

namespace {

using fixture::SarvoLevel;

// Two rooms with player 1's start and two creatures of editor number 10030
// awake in the second room.
fixture::WadBuilder Rooms()
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 200, 64, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({0, 220, 96, 0, 90, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    return b;
}

void LoadQuietly(const fixture::WadBuilder &wad)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(wad);
    testing::internal::GetCapturedStdout();
}

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

void FreeFrame(KeyFrame *frame)
{
    if (frame != nullptr)
        free(frame->data);
    free(frame);
}

// The player walking: a push east and north every tic.
void Walk(int n)
{
    for (int i = 0; i < n; ++i)
    {
        players[0].cmd.forward_move = 25;
        players[0].cmd.side_move = 10;
        players[0].cmd.angle_turn = 512;
        P_RunTic();
    }
}

}  // namespace

TEST(SarvoKeyFrames, ARestoredFramePlaysOnAsTheGameDidFromIt)
{
    LoadQuietly(Rooms());
    Walk(10);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    Walk(100);
    const uint64_t played = fixture::SarvoWorldDigest();
    const fixed_t x = players[0].mo->x;

    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_NE(players[0].mo->x, x);
    Walk(100);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);
    EXPECT_EQ(players[0].mo->x, x);
    ASSERT_NE(players[0].mo, nullptr);
    EXPECT_EQ(players[0].mo->player, &players[0]);
    FreeFrame(frame);
}

// Frames cut short or with a segment's marker, its map or an object's
// type or state broken are refused with nothing changed.
TEST(SarvoKeyFrames, ADamagedFrameIsRefusedAndChangesNothing)
{
    LoadQuietly(Rooms());
    Walk(5);
    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_NE(frame, nullptr);
    Walk(20);
    const uint64_t before = fixture::SarvoWorldDigest();
    const std::vector<uint8_t> good(static_cast<uint8_t *>(frame->data),
                                    static_cast<uint8_t *>(frame->data) + frame->size);
    // The map header's marker follows the map, the skill, the players and
    // the two random indexes.
    const size_t map_header = 8 + sizeof(int32_t) * 8 + sizeof(Player) * 8 + 8;
    ASSERT_LT(map_header + 12, good.size());
    struct Case
    {
        const char *what;
        size_t at;  // where a byte is changed (SIZE_MAX: none)
        uint8_t value;
        size_t length;  // the frame's bytes kept
    };
    const Case cases[] = {
        {"empty", SIZE_MAX, 0, 0},
        {"the map only", SIZE_MAX, 0, 4},
        {"cut in the players", SIZE_MAX, 0, 100},
        {"cut in the world", SIZE_MAX, 0, map_header + 20},
        {"cut at the end", SIZE_MAX, 0, good.size() - 1},
        {"another map", 0, 7, good.size()},
        {"the map header's marker", map_header, 99, good.size()},
        {"the world's marker", map_header + 8, 99, good.size()},
    };
    for (const Case &c : cases)
    {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + ptrdiff_t(c.length));
        if (c.at != SIZE_MAX)
            bytes[c.at] = c.value;
        KeyFrame damaged = *frame;
        damaged.data = bytes.empty() ? nullptr : bytes.data();
        damaged.size = int64_t(bytes.size());
        testing::internal::CaptureStderr();
        EXPECT_EQ(G_RestoreKeyFrame(&damaged), 0) << c.what;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fixture::SarvoWorldDigest(), before) << c.what;
    }
    // The same frame whole is still taken back.
    EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
    FreeFrame(frame);
}

// A level with a thinker the frames do not keep yet (the light of a phased
// sector) gets no frame instead of one that would lose it.
TEST(SarvoKeyFrames, NoFrameWhileAThinkerRunsThatFramesCannotKeep)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[0].special = 1;
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", level);
    LoadQuietly(b);
    EXPECT_EQ(G_TakeKeyFrame(), nullptr);
}

// The map file of a hub map: written while the player walks, read back
// over the level started afresh, the world is the one saved (the random
// index, which a file does not keep, put back by the test) and plays on as
// the saved game did. The file is written through a temporary name that
// does not stay behind.
TEST(SarvoMapFiles, ALoadedMapFilePlaysOnAsTheSavedGameDid)
{
    fixture::TempDir dir;
    std::string folder = dir.File("");
    char *kept_folder = savegamedir;
    savegamedir = folder.data();
    LoadQuietly(Rooms());
    Walk(30);
    SV_SaveMap(true);
    const int32_t random_index = play_random_index;
    const int32_t cosmetic_index = cosmetic_random_index;
    Walk(100);
    const uint64_t played = fixture::SarvoWorldDigest();
    EXPECT_TRUE(FileExists(dir.File("sarv601.sav")));
    EXPECT_FALSE(FileExists(dir.File("sarv601.sav.tmp")));

    testing::internal::CaptureStdout();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    play_random_index = random_index;
    cosmetic_random_index = cosmetic_index;
    ASSERT_NE(players[0].mo, nullptr);
    Walk(100);
    EXPECT_EQ(fixture::SarvoWorldDigest(), played);

    // A file cut short is refused with its message: the level stays as
    // started afresh and plays.
    const std::string text = fixture::ReadTextFile(dir.File("sarv601.sav"));
    {
        FILE *f = fopen(dir.File("sarv601.sav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size() / 2, f);
        fclose(f);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    SV_LoadMap();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("sarv601.sav: "), std::string::npos) << err;
    ASSERT_NE(players[0].mo, nullptr);
    Walk(5);
    savegamedir = kept_folder;
}
