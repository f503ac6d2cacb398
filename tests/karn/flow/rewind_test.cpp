// Rewind: when frames are made (interval, depth, light runs), the gates that
// stop them, the messages, and the steps back through full and light frames.
#include "karn/flow/rewind.h"

#include <gtest/gtest.h>

#include <string>

#include "config/system_variables.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/play/play_tic.h"
#include "standins/karn_keyframes.h"

namespace {

void ResetRewind(int32_t interval = 1, int32_t depth = 60, int32_t timeout = 0)
{
    fixture::ResetGameFlow();
    G_FreeKeyFrames(1);
    rewind_state.light_run = 0;
    keyframe_record = {};
    system_variables.rewind_enable = 1;
    system_variables.rewind_interval = interval;
    system_variables.rewind_depth = depth;
    system_variables.rewind_timeout = timeout;
    game_tic = 0;
    level_time = 0;
    system_variables.msg_show = 1;
    players[console_player].message = nullptr;
}

// The console player's message since the last call ("" none); forgets it.
std::string Said()
{
    Player &p = players[console_player];
    const std::string text = p.message != nullptr ? p.message : "";
    p.message = nullptr;
    return text;
}

// Runs the ticker's per-tic capture for count tics of level time.
void Capture(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        players[0].command.forward_move = int8_t(level_time % 50);
        G_CaptureKeyFrame();
        ++level_time;
        ++game_tic;
    }
}

std::string Kinds()
{
    std::string kinds;
    for (const KeyFrame *f = rewind_state.oldest; f != nullptr; f = f->newer)
        kinds += f->kind == KEYFRAME_FULL ? 'F' : 'L';
    return kinds;
}

TEST(Rewind, IntervalAndDepthAreClamped)
{
    struct Case
    {
        int32_t interval, depth;
        int32_t tics;
        int32_t ring;   // interval in tics
        int32_t count;  // frames kept
    };
    const Case cases[] = {
        {0, 60, 3 * 35 + 1, 35, 4},      // 0 means 1 second: frames at 0, 35, 70, 105
        {1000, 60, 600 * 35 + 1, 21000, 2},  // 1000 means 600 seconds
        {1, 3, 9 * 35 + 1, 35, 10},      // depth 3 keeps 10: ten frames at 0..315
        {1, 3, 10 * 35 + 1, 35, 7},      // the eleventh drops a full frame and its three light ones
        {1, 1000, 40 * 35 + 1, 35, 41},
    };
    for (const Case &c : cases)
    {
        ResetRewind(c.interval, c.depth);
        Capture(c.tics);
        EXPECT_EQ(rewind_state.ring_capacity, c.ring) << c.interval;
        EXPECT_EQ(rewind_state.count, c.count) << c.interval << " " << c.depth;
        EXPECT_EQ(rewind_state.oldest->kind, KEYFRAME_FULL);
    }
}

// Three light frames follow each full one; the oldest kept is full.
TEST(Rewind, LightFramesFollowEachFullOne)
{
    ResetRewind(1, 10);
    Capture(8 * 35 + 1);
    EXPECT_EQ(Kinds(), "FLLLFLLLF");
    Capture(35 * 3);
    // At 350 depth 10 dropped the oldest full frame, then its light frames.
    EXPECT_EQ(Kinds(), "FLLLFLLL");
    EXPECT_EQ(rewind_state.count, 8);
    Capture(35);
    EXPECT_EQ(Kinds(), "FLLLFLLLF");
    // A light frame holds the interval's commands, oldest first.
    const KeyFrame *light = rewind_state.oldest->newer;
    ASSERT_EQ(light->count, 35);
    const auto *commands = static_cast<const TicCommand *>(light->data);
    EXPECT_EQ(commands[0].forward_move, (light->tic - 34) % 50);
    EXPECT_EQ(commands[34].forward_move, light->tic % 50);
}

TEST(Rewind, NothingIsMadeOutsideASinglePlayerLevel)
{
    struct Case
    {
        const char *what;
        void (*set)();
    };
    const Case cases[] = {
        {"disabled setting", [] { system_variables.rewind_enable = 0; }},
        {"intermission", [] { game_state = gs_intermission; }},
        {"network", [] { net_game = 1; }},
        {"playback", [] { NetGameFlags.demoplayback = 1; }},
        {"recording", [] { NetGameFlags.demorecording = 1; }},
        {"menu", [] { menu_open = 1; }},
        {"paused", [] { NetGameFlags.paused = 2; }},
        {"replaying", [] { rewind_state.replaying = 1; }},
        {"switched off", [] { rewind_state.disabled = 1; }},
    };
    for (const Case &c : cases)
    {
        ResetRewind();
        c.set();
        Capture(100);
        EXPECT_EQ(rewind_state.count, 0) << c.what;
        EXPECT_EQ(keyframe_record.taken, 0) << c.what;
        rewind_state.replaying = 0;
        rewind_state.disabled = 0;
    }
    fixture::ResetGameFlow();
}

TEST(Rewind, StepsBackAndTheirMessages)
{
    ResetRewind();
    G_RewindOneStep();
    EXPECT_EQ(Said(), "NO REWIND KEY FRAMES");

    // Frames at 0 (full), 35, 70, 105 (light) and 140 (full).
    ResetRewind();
    Capture(4 * 35 + 1);
    ASSERT_EQ(Kinds(), "FLLLF");
    StandinClearCalls();
    game_action = ga_rewind;
    G_RewindOneStep();
    EXPECT_EQ(game_action, ga_nothing);
    EXPECT_EQ(keyframe_record.restored_tic, 140);
    EXPECT_EQ(Kinds(), "FLLL");
    EXPECT_EQ(Said(), "RESTORED KEY FRAME");
    EXPECT_EQ(rewind_state.countdown, 35);
    EXPECT_EQ(rewind_state.light_run, 3);

    // A light frame: the full frame at 0, then the three light frames' commands replayed.
    const int32_t before = level_time;
    G_RewindOneStep();
    EXPECT_EQ(keyframe_record.restored_tic, 0);
    EXPECT_EQ(level_time, before + 3 * 35);  // each replayed command runs one play tic
    EXPECT_EQ(Kinds(), "FLL");
    EXPECT_EQ(rewind_state.replaying, 0);

    // A restore refused: nothing else happens.
    keyframe_record.fail_restores = 1;
    Said();
    G_RewindOneStep();
    EXPECT_EQ(Kinds(), "FLL");
    EXPECT_EQ(Said(), "");

    // The countdown: no frame during the interval after a rewind, then a full one.
    keyframe_record.fail_restores = 0;
    ResetRewind();
    Capture(2 * 35 + 1);
    G_RewindOneStep();
    const int32_t taken = keyframe_record.taken;
    level_time = 70;
    Capture(35);
    EXPECT_EQ(keyframe_record.taken, taken);
    Capture(1);
    EXPECT_EQ(keyframe_record.taken, taken + 1);
    EXPECT_EQ(rewind_state.newest->kind, KEYFRAME_FULL);
}

TEST(Rewind, DisablingMessages)
{
    ResetRewind();
    keyframe_record.fail_takes = 1;
    Capture(1);
    EXPECT_EQ(Said(), "REWIND DISABLED");
    EXPECT_EQ(rewind_state.disabled, 1);
    Capture(100);
    EXPECT_EQ(Said(), "") << "said once";
    // Freeing only the switches turns it on again.
    G_FreeKeyFrames(0);
    EXPECT_EQ(rewind_state.disabled, 0);

    // A full frame slower than the timeout: the stand-in takes none, so a
    // timeout of 1 ms can only be passed by a slow machine; with 0 no limit.
    ResetRewind(1, 60, 0);
    Capture(36);
    EXPECT_EQ(rewind_state.disabled, 0);
    fixture::ResetGameFlow();
    G_FreeKeyFrames(1);
}

// A new level of the same game makes frames again: after a failure had
// switched them off, and at once after a rewind's countdown; the frames kept
// stay.
TEST(Rewind, ReenabledForTheNextLevel)
{
    ResetRewind();
    keyframe_record.fail_takes = 1;
    Capture(1);
    ASSERT_EQ(rewind_state.disabled, 1);
    keyframe_record.fail_takes = 0;
    Capture(35);
    EXPECT_EQ(keyframe_record.taken, 0);
    G_ReenableRewind();
    Capture(1);
    EXPECT_EQ(keyframe_record.taken, 1);
    EXPECT_EQ(Kinds(), "F");

    ResetRewind();
    Capture(2 * 35 + 1);
    G_RewindOneStep();
    ASSERT_EQ(rewind_state.countdown, 35);
    ASSERT_EQ(Kinds(), "FL");
    G_ReenableRewind();
    EXPECT_EQ(rewind_state.countdown, 0);
    EXPECT_EQ(Kinds(), "FL");
    level_time = 70;
    Capture(1);
    EXPECT_EQ(Kinds(), "FLF");
    fixture::ResetGameFlow();
    G_FreeKeyFrames(1);
}

}  // namespace
