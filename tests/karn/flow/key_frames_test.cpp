// Full key frames: the same world back after a restore (and running on the
// same), the bytes of a frame against those of a save file, the version
// check, damaged frames, the sound channels, and the free of the list.
#include "karn/flow/key_frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "karn/flow/game_identity.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/sound_fixture.h"
#include "karn/play/plane_movement.h"
#include "karn/play/save_fixture.h"
#include "core/system.h"
#include "net/tic_loop.h"

namespace {

// Loads the world twice from a cleared random state, so the play random
// index it leaves is the one a restore's level start leaves too (the index
// is not part of a saved game).
int32_t LoadWorld(const fixture::LevelData &level = saves::World())
{
    saves::Load(level);
    M_ClearRandom();
    game_skill = 2;
    saves::Load(level);
    keyframe_restoring = 0;
    keyframe_failing_allocations = 0;
    return play_random_index;
}

std::string FrameBytes(const KeyFrame *frame)
{
    return saves::Bytes(static_cast<const uint8_t *>(frame->data), size_t(frame->size));
}

// A full frame over a copy of bytes, freed with G_FreeKeyFrame.
KeyFrame *FrameOf(const std::string &bytes)
{
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    frame->kind = KEYFRAME_FULL;
    frame->data = malloc(bytes.size() > 0 ? bytes.size() : 1);
    memcpy(frame->data, bytes.data(), bytes.size());
    frame->size = int64_t(bytes.size());
    return frame;
}

struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void Throw(const char *message)
{
    throw Refusal(message);
}

// Restores the bytes: "restored", "refused", or the fatal error's message.
std::string Outcome(const std::string &bytes)
{
    KeyFrame *frame = FrameOf(bytes);
    std::string outcome;
    try
    {
        outcome = G_RestoreKeyFrame(frame) ? "restored" : "refused";
    }
    catch (const Refusal &e)
    {
        outcome = e.what();
    }
    G_FreeKeyFrame(frame);
    keyframe_restoring = 0;
    return outcome;
}

}  // namespace

// Heights and offsets in the middle of a unit come back exactly, which a
// save file's whole units would not give.
TEST(KeyFrames, RestoreGivesBackTheWorldAndItRunsOnTheSame)
{
    fixture::InFreshLevelProcess([] {
        const int32_t after_load = LoadWorld();
        saves::Busy();
        level_time = 1234;
        finished_levels_time = 35 * 60;
        players[0].health = 77;
        players[0].ammo[AM_SHELL] = 9;
        sectors[3].prior_special = 9;
        sectors[9].floor_height = 12 * FRACUNIT + FRACUNIT / 2;
        sectors[9].ceiling_height = 100 * FRACUNIT + 3;
        sides[0].texture_offset = 3 * FRACUNIT + FRACUNIT / 4;
        sides[0].row_offset = -FRACUNIT / 8;
        automap_follow = 0;
        automap.m_x = -5000000000LL;
        play_random_index = after_load;
        gametic = 500;
        const std::string before = saves::Digest();

        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->kind, KEYFRAME_FULL);
        EXPECT_EQ(frame->tic, 500);
        EXPECT_EQ(frame->older, nullptr);
        EXPECT_EQ(frame->newer, nullptr);
        EXPECT_EQ(saves::Digest(), before) << "taking changes nothing";
        movers::Tics(1000);
        const std::string later = saves::Digest();
        ASSERT_NE(later, before);

        wipe_game_state = -1;
        testing::internal::CaptureStdout();
        EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(saves::Digest(), before);
        EXPECT_EQ(out.find("P_SetupLevel"), std::string::npos) << "no load report: " << out;
        EXPECT_EQ(out.find("P_RestoreTargets"), std::string::npos) << out;
        EXPECT_EQ(wipe_game_state, game_state) << "no wipe";
        EXPECT_EQ(game_state, gs_level);
        EXPECT_EQ(keyframe_restoring, 0);
        EXPECT_EQ(quiet_reload, 0);
        EXPECT_EQ(saveg_full_values, 0);
        movers::Tics(1000);
        EXPECT_EQ(saves::Digest(), later);

        // The frame is the caller's: it restores again to the same world.
        EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        EXPECT_EQ(saves::Digest(), before);
        G_FreeKeyFrame(frame);
    });
}

// A frame is a save file's stream with the description "REWIND", 32-bit
// heights and offsets, the sector extras before the automap, and neither
// preview nor trailer after it.
TEST(KeyFrames, BytesOfAFrame)
{
    fixture::InFreshLevelProcess([] {
        LoadWorld(saves::Flicker());
        game_skill = 3;
        music_override = -1;
        level_time = 0x123456;
        fast_option = 1;
        respawn_option = 0;
        coop_spawns = 1;
        finished_levels_time = 0x010203;
        sectors[0].floor_height = 0x18000;
        sectors[0].ceiling_height = -0x2C000;
        sectors[1].prior_special = 9;
        Side &side = sides[lines[0].side_num[0]];
        side.texture_offset = 0x28000;
        side.row_offset = -0x4000;
        automap_follow = 0;
        automap.m_x = 0x0102030405LL;

        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        const std::string b = FrameBytes(frame);
        EXPECT_EQ(b.substr(0, 24), std::string("REWIND") + std::string(18, '\0'));
        EXPECT_EQ(b.substr(24, 16), std::string("version 109") + std::string(5, '\0'));
        const struct
        {
            size_t offset;
            int value;
        } header[] = {
            {40, 3}, {41, 1}, {42, 1}, {43, 255}, {44, 1}, {45, 0}, {48, 0x12}, {49, 0x34}, {50, 0x56},
            {51, 'P'}, {54, 'D'}, {315, 1}, {316, 0}, {317, 1},
        };
        for (const auto &c : header)
            EXPECT_EQ(uint8_t(b[c.offset]), c.value) << "offset " << c.offset;

        const saves::Layout layout = saves::Walk(b, 1, true);
        ASSERT_EQ(layout.player_records.size(), 1u);
        EXPECT_EQ(layout.player_records[0], 320u);
        EXPECT_EQ(layout.world, 320u + 288u);
        // Sectors of 18 bytes: floor and ceiling as their full values.
        EXPECT_EQ(saves::Word(b, layout.world), 0x18000);
        EXPECT_EQ(saves::Word(b, layout.world + 4), -0x2C000);
        // The first line's 6 bytes, then its first side's offsets.
        const size_t first_side = layout.world + 18 * size_t(numsectors) + 6;
        EXPECT_EQ(saves::Word(b, first_side), 0x28000);
        EXPECT_EQ(saves::Word(b, first_side + 4), -0x4000);
        EXPECT_EQ(layout.mobj_records.size(), 1u);
        ASSERT_EQ(layout.specials.size(), 1u);
        EXPECT_EQ(layout.specials[0].first, 7);
        EXPECT_EQ(uint8_t(b[layout.end_mark]), 0x1D);

        // Total time, then 2 bytes a sector, then the automap.
        const size_t time = layout.end_mark + 1;
        EXPECT_EQ(b.substr(time, 3), std::string("\x01\x02\x03", 3));
        const size_t extras = time + 3;
        ASSERT_EQ(numsectors, 2);
        EXPECT_EQ(b.substr(extras, 4), std::string("\0\0\x09\0", 4));
        const size_t map = extras + 2 * size_t(numsectors);
        EXPECT_EQ(uint8_t(b[map]), 0) << "closed";
        EXPECT_EQ(saves::Word(b, map + 1), 0) << "follow";
        EXPECT_EQ(saves::Word(b, map + 5), 0x02030405);
        EXPECT_EQ(saves::Word(b, map + 9), 0x01);
        EXPECT_EQ(saves::Word(b, map + 29), 0) << "marks";
        // The automap's 37 bytes end the frame.
        EXPECT_EQ(size_t(frame->size), map + 37);
        EXPECT_EQ(b.find("ISVP"), std::string::npos);
        G_FreeKeyFrame(frame);
    });
}

// The version check of files: 106 to 108 for 1.666 to 1.8, 109 for the rest.
TEST(KeyFrames, AnotherGameVersionIsRefused)
{
    fixture::InFreshLevelProcess([] {
        const struct
        {
            int32_t taken, restored;
            int32_t result;
        } cases[] = {
            {version_1_9, version_1_8, 0}, {version_1_9, version_1_9, 1},   {version_1_8, version_1_9, 0},
            {version_1_2, version_1_9, 1}, {version_1_666, version_1_7, 0}, {version_1_7, version_1_7, 1},
        };
        for (const auto &c : cases)
        {
            LoadWorld();
            game_version = c.taken;
            level_time = 300;
            KeyFrame *frame = G_TakeKeyFrame();
            ASSERT_NE(frame, nullptr);
            game_version = c.restored;
            level_time = 99;
            players[0].health = 42;
            const std::string untouched = saves::Digest();
            EXPECT_EQ(G_RestoreKeyFrame(frame), c.result) << c.taken << " " << c.restored;
            if (c.result == 0)
                EXPECT_EQ(saves::Digest(), untouched) << c.taken << " " << c.restored;
            else
                EXPECT_EQ(level_time, 300);
            EXPECT_EQ(saveg_position(), 0u) << "the stream is ended";
            G_FreeKeyFrame(frame);
        }
        game_version = version_1_9;

        // What is no full frame is refused as well.
        EXPECT_EQ(G_RestoreKeyFrame(nullptr), 0);
        KeyFrame light = {};
        light.kind = KEYFRAME_LIGHT;
        EXPECT_EQ(G_RestoreKeyFrame(&light), 0);
        KeyFrame empty = {};
        EXPECT_EQ(G_RestoreKeyFrame(&empty), 0);
    });
}

// Damage ends in a message, never a fault: one changed number each, every
// cut of the frame, and bytes changed at places drawn from a fixed sequence.
TEST(KeyFrames, DamagedFramesEndInAnError)
{
    fixture::InFreshLevelProcess([] {
        LoadWorld();
        saves::Busy();
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        const std::string good = FrameBytes(frame);
        G_FreeKeyFrame(frame);
        const saves::Layout l = saves::Walk(good, 1, true);
        ASSERT_GE(l.mobj_records.size(), 2u);
        const size_t map = l.end_mark + 1 + 3 + 2 * size_t(numsectors);
        struct Case
        {
            const char *name;
            size_t offset;
            int32_t value;
            int size;
            const char *outcome;
        } cases[] = {
            {"good", 0, 0, 0, "restored"},
            {"version 108", 24 + 10, '8', 1, "refused"},
            {"no PWAD mark", 51, 'X', 1, "refused"},
            {"skill 5", 40, 5, 1, "Bad savegame"},
            {"console player absent", 44, 0, 1, "Bad savegame"},
            {"object state 4000", l.mobj_records[1] + 100, 4000, 4, "Bad savegame"},
            {"thinker class 2", l.mobj_records[0] + 154, 2, 1, "Unknown tclass 2 in savegame"},
            {"special class 10", l.mobj_records.back() + 155, 10, 1,
             "P_UnarchiveSpecials:Unknown tclass 10 in savegame"},
            {"end mark", l.end_mark, 0x1C, 1, "Bad rewind key frame"},
            {"automap marks", map + 29, 1000, 4, "Bad savegame"},
        };
        I_ErrorHook = Throw;
        for (const Case &c : cases)
        {
            std::string b = good;
            for (int i = 0; i < c.size; ++i)
                b[c.offset + size_t(i)] = char(uint32_t(c.value) >> (8 * i));
            EXPECT_EQ(Outcome(b), c.outcome) << c.name;
        }

        // Every cut: up to the "PWAD" mark refused (the missing bytes read as
        // 255), then each an error up to the automap's grid flag, which any
        // value may fill.
        for (size_t length = 0; length < good.size(); ++length)
        {
            const std::string outcome = Outcome(good.substr(0, length));
            const char *expected = length < 55 ? "refused" : length >= map + 33 ? "restored" : nullptr;
            if (expected != nullptr)
                EXPECT_EQ(outcome, expected) << "cut at " << length;
            else
                EXPECT_TRUE(outcome != "restored" && outcome != "refused") << "cut at " << length << ": " << outcome;
        }

        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return seed >> 8;
        };
        for (int i = 0; i < 400; ++i)
        {
            std::string b = good;
            const size_t at = next() % b.size();
            b[at] = char(next());
            Outcome(b);
        }
        I_ErrorHook = nullptr;

        // After all that the good frame still restores.
        EXPECT_EQ(Outcome(good), "restored");
    });
}

// A sound started after the frame was taken is not heard after the restore.
TEST(KeyFrames, RestoreStopsEverySound)
{
    fixture::InFreshLevelProcess([] {
        LoadWorld();
        sound_module = &fixture::RecordingSoundModule();
        sfx_effects_volume = 64;
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        S_StartObjectSound(nullptr, 1);
        S_StartObjectSound(players[0].mo, sfx_oof);
        int playing = 0;
        for (int i = 0; i < MAX_SOUND_CHANNELS; ++i)
            playing += sound_channels[i].sound != nullptr;
        ASSERT_EQ(playing, 2);
        ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
        for (int i = 0; i < MAX_SOUND_CHANNELS; ++i)
        {
            EXPECT_EQ(sound_channels[i].sound, nullptr) << i;
            EXPECT_EQ(sound_channels[i].origin, nullptr) << i;
        }
        G_FreeKeyFrame(frame);
        fixture::StopRecordingSound();
    });
}

// A take that runs out of memory, for its record or for the copy of its
// bytes, gives no frame and leaves the next take whole.
TEST(KeyFrames, ATakeWithoutMemoryGivesNoFrame)
{
    fixture::InFreshLevelProcess([] {
        LoadWorld();
        for (int failing = 1; failing <= 2; ++failing)
        {
            keyframe_failing_allocations = failing;
            EXPECT_EQ(G_TakeKeyFrame(), nullptr) << failing;
            keyframe_failing_allocations = 0;
            EXPECT_EQ(saveg_position(), 0u);
        }
        const std::string before = saves::Digest();
        KeyFrame *frame = G_TakeKeyFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(G_RestoreKeyFrame(frame), 1);
        EXPECT_EQ(saves::Digest(), before);
        G_FreeKeyFrame(frame);
    });
}

// The switches are always cleared; the list only when asked for and while
// neither a restore starts its level nor a replay runs.
TEST(KeyFrames, FreeHonoursTheRestoringAndReplayingFlags)
{
    const struct
    {
        int32_t free_list, restoring, replaying;
        bool emptied;
    } cases[] = {
        {1, 0, 0, true}, {0, 0, 0, false}, {1, 1, 0, false}, {1, 0, 1, false}, {1, 1, 1, false},
    };
    for (const auto &c : cases)
    {
        G_FreeKeyFrames(1);
        KeyFrame *frames[3];
        for (int i = 0; i < 3; ++i)
        {
            frames[i] = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
            frames[i]->kind = i == 0 ? KEYFRAME_FULL : KEYFRAME_LIGHT;
            if (i == 0)
                frames[i]->data = malloc(16);
        }
        frames[0]->newer = frames[1];
        frames[1]->older = frames[0];
        frames[1]->newer = frames[2];
        frames[2]->older = frames[1];
        rewind_state.oldest = frames[0];
        rewind_state.newest = frames[2];
        rewind_state.count = 3;
        rewind_state.light_run = 2;
        rewind_state.ring_fill = 10;
        rewind_state.ring_write = 5;
        rewind_state.disabled = 1;
        rewind_state.countdown = 35;
        keyframe_restoring = c.restoring;
        rewind_state.replaying = c.replaying;

        G_FreeKeyFrames(c.free_list);
        EXPECT_EQ(rewind_state.disabled, 0);
        EXPECT_EQ(rewind_state.countdown, 0);
        const char *what = c.emptied ? "emptied" : "kept";
        EXPECT_EQ(rewind_state.count, c.emptied ? 0 : 3) << what;
        EXPECT_EQ(rewind_state.newest, c.emptied ? nullptr : frames[2]) << what;
        EXPECT_EQ(rewind_state.oldest, c.emptied ? nullptr : frames[0]) << what;
        EXPECT_EQ(rewind_state.light_run, c.emptied ? 0 : 2) << what;
        EXPECT_EQ(rewind_state.ring_fill, c.emptied ? 0 : 10) << what;
        EXPECT_EQ(rewind_state.ring_write, c.emptied ? 0 : 5) << what;
        keyframe_restoring = 0;
        rewind_state.replaying = 0;
    }
    G_FreeKeyFrames(1);
}
