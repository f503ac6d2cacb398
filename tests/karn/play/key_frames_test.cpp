// Rewind key frames: taking and restoring give back the same world, the
// frame's own layout (full heights, extras before the automap, no picture),
// the version check and the freeing of the frame list.
#include <gtest/gtest.h>

#include "karn/flow/game_identity.h"
#include "karn/play/save_fixture.h"

namespace {

int32_t LoadBusyWorld()
{
    saves::Load(saves::World());
    M_ClearRandom();
    game_skill = 2;
    saves::Load(saves::World());
    const int32_t after_load = play_random_index;
    saves::Busy();
    return after_load;
}

}  // namespace

TEST(KeyFrames, RestoreGivesBackTheWorldAndItRunsOnTheSame)
{
    fixture::InFreshLevelProcess([] {
        const int32_t after_load = LoadBusyWorld();
        // Fractions survive in the memory form.
        sectors[9].floor_height = 5 * FRACUNIT + 123;
        sides[0].texture_offset = 3 * FRACUNIT + 7;
        automap_mark_count = 2;
        automap_marks = static_cast<AutomapMark *>(realloc(automap_marks, 2 * sizeof(AutomapMark)));
        automap_marks[0] = {1, 2};
        automap_marks[1] = {-3, 1LL << 40};
        level_time = 700;
        play_random_index = after_load;
        const std::string before = saves::Digest();
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->kind, KEYFRAME_FULL);
        EXPECT_EQ(frame->tic, game_tic);
        movers::Tics(1000);
        const std::string later = saves::Digest();
        automap_mark_count = 0;
        StandinClearCalls();
        EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        EXPECT_EQ(saves::Digest(), before);
        EXPECT_EQ(automap_marks[1].y, 1LL << 40);
        EXPECT_EQ(game_state, gs_level);
        EXPECT_EQ(wipe_game_state, gs_level);
        // The channels are stopped before the level starts and at the end.
        const std::string calls = standin_calls;
        const size_t first = calls.find("stop all channels");
        ASSERT_NE(first, std::string::npos) << calls;
        EXPECT_NE(calls.find("stop all channels", first + 1), std::string::npos) << calls;
        movers::Tics(1000);
        EXPECT_EQ(saves::Digest(), later);
        G_FreeKeyFrame(frame);
    });
}

TEST(KeyFrames, LayoutOfAFrame)
{
    fixture::InFreshLevelProcess([] {
        LoadBusyWorld();
        sectors[0].floor_height = -2 * FRACUNIT - 5;
        sectors[4].prior_special = 9;
        automap_grid = 1;
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        const std::string b = saves::Bytes(frame->data, size_t(frame->size));
        EXPECT_EQ(b.substr(0, 24), std::string("REWIND") + std::string(18, '\0'));
        EXPECT_EQ(b.substr(24, 12), std::string("version 109") + '\0');
        const saves::Layout l = saves::Walk(b, 1, true);
        EXPECT_EQ(saves::Word(b, l.world), -2 * FRACUNIT - 5);
        EXPECT_EQ(saves::Word(b, l.world + 4), 128 * FRACUNIT);
        EXPECT_EQ(l.specials.size(), 9u);  // door, lift, crusher, floor, four lights, button
        ASSERT_LT(l.end_mark, b.size());
        EXPECT_EQ(uint8_t(b[l.end_mark]), 0x1D);
        // Extras (2 bytes a sector) right after the total time, then the
        // automap (37 bytes without marks) ends the frame: no picture, no trailer.
        const size_t extras = l.end_mark + 4;
        EXPECT_EQ(uint8_t(b[extras + 2 * 4]), 9);
        EXPECT_EQ(uint8_t(b[extras + 2 * 3]), 0);
        EXPECT_EQ(b.size(), extras + 2 * size_t(numsectors) + 37);
        EXPECT_EQ(saves::Word(b, int(b.size()) - 4), 1);
        G_FreeKeyFrame(frame);
    });
}

TEST(KeyFrames, AFrameOfAnotherVersionIsRefused)
{
    fixture::InFreshLevelProcess([] {
        LoadBusyWorld();
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        movers::Tics(10);
        const std::string now = saves::Digest();
        game_version = version_1_8;
        StandinClearCalls();
        EXPECT_EQ(G_RestoreKeyFrame(frame), 0);
        EXPECT_EQ(saves::Digest(), now);
        EXPECT_STREQ(standin_calls, "");
        game_version = version_1_9;
        EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        G_FreeKeyFrame(frame);
    });
}

// Freeing clears the countdown and the switched-off flag always, and the
// list only when asked and while no restore or replay runs.
TEST(KeyFrames, FreeingTheList)
{
    struct Case
    {
        const char *name;
        int32_t free_list, restoring, replaying;
        int32_t count_after;
    } cases[] = {
        {"free", 1, 0, 0, 0},
        {"flags only", 0, 0, 0, 2},
        {"while a restore starts the level", 1, 1, 0, 2},
        {"while a rewind replays", 1, 0, 1, 2},
    };
    for (const Case &c : cases)
    {
        KeyFrame *older = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
        KeyFrame *newer = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
        older->data = static_cast<uint8_t *>(malloc(16));
        newer->kind = KEYFRAME_COMMANDS;
        older->newer = newer;
        newer->older = older;
        key_frames = {};
        key_frames.newest = newer;
        key_frames.oldest = older;
        key_frames.count = 2;
        key_frames.countdown = 35;
        key_frames.disabled = 1;
        key_frames.command_frames = 1;
        key_frames.ring_fill = 5;
        key_frames.ring_write = 5;
        key_frame_restoring = c.restoring;
        rewind_replaying = c.replaying;
        G_FreeKeyFrames(c.free_list);
        EXPECT_EQ(key_frames.countdown, 0) << c.name;
        EXPECT_EQ(key_frames.disabled, 0) << c.name;
        EXPECT_EQ(key_frames.count, c.count_after) << c.name;
        EXPECT_EQ(key_frames.newest == nullptr, c.count_after == 0) << c.name;
        EXPECT_EQ(key_frames.ring_fill, c.count_after == 0 ? 0 : 5) << c.name;
        EXPECT_EQ(key_frames.command_frames, c.count_after == 0 ? 0 : 1) << c.name;
        key_frame_restoring = 0;
        rewind_replaying = 0;
        G_FreeKeyFrames(1);
        EXPECT_EQ(key_frames.count, 0);
    }
}

// Stopped movers are kept through their tables and come back stopped but
// restartable by tag; a running ceiling outside the table is kept too and
// takes the first free slot.
TEST(KeyFrames, StoppedAndUntrackedMovers)
{
    fixture::InFreshLevelProcess([] {
        saves::Load(saves::World());
        EV_StartCeiling(movers::Trigger(3), CEILING_CRUSH_AND_RAISE);
        EV_StartPlat(movers::Trigger(2), PLAT_PERPETUAL_RAISE, 0);
        movers::Tics(5);
        P_StopCeilings(movers::Trigger(3));
        EV_StopPlats(movers::Trigger(2));
        EV_StartCeiling(movers::Trigger(4), CEILING_LOWER_TO_FLOOR);
        CeilingMover *untracked = static_cast<CeilingMover *>(sectors[4].special_data);
        for (CeilingMover *&slot : active_ceilings)
            if (slot == untracked)
                slot = nullptr;
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        const std::string b = saves::Bytes(frame->data, size_t(frame->size));
        std::vector<int> classes;
        for (const auto &s : saves::Walk(b, 1, true).specials)
            classes.push_back(s.first);
        // The four lights of the level start, then crusher, platform and
        // the lowering ceiling in the order they started.
        EXPECT_EQ(classes, (std::vector<int>{4, 5, 6, 7, 0, 3, 0}));

        ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
        const CeilingMover *crusher = static_cast<CeilingMover *>(sectors[3].special_data);
        const PlatMover *lift = static_cast<PlatMover *>(sectors[2].special_data);
        const CeilingMover *lowering = static_cast<CeilingMover *>(sectors[4].special_data);
        ASSERT_NE(crusher, nullptr);
        ASSERT_NE(lift, nullptr);
        ASSERT_NE(lowering, nullptr);
        EXPECT_EQ(crusher->direction, 0);
        EXPECT_EQ(lift->status, PLAT_IN_STASIS);
        EXPECT_EQ(crusher->thinker.function, P_CeilingThinker);
        EXPECT_EQ(lift->thinker.function, P_PlatThinker);
        EXPECT_EQ(active_ceilings[0], crusher);
        EXPECT_EQ(active_ceilings[1], lowering);
        EXPECT_EQ(active_plats[0], lift);
        const fixed_t ceiling = sectors[3].ceiling_height, floor = sectors[2].floor_height;
        movers::Tics(20);
        EXPECT_EQ(sectors[3].ceiling_height, ceiling);
        EXPECT_EQ(sectors[2].floor_height, floor);
        P_ReactivateCeilings(movers::Trigger(3));
        EV_StartPlat(movers::Trigger(2), PLAT_PERPETUAL_RAISE, 0);
        movers::Tics(2);
        EXPECT_NE(sectors[3].ceiling_height, ceiling);
        EXPECT_NE(lift->status, PLAT_IN_STASIS);
        G_FreeKeyFrame(frame);
    });
}
