// Rewind: when frames are made (interval, depth, light runs), the gates that
// stop them, the messages, and the steps back through full and light frames
// over a level loaded in the test's own copy of the program.
#include "karn/flow/rewind.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/key_frames.h"
#include "karn/play/play_tic.h"
#include "karn/play/save_fixture.h"

namespace {

// Two plain rooms: nothing in them draws on the play random sequence, so a
// replay from a restored frame runs exactly as the first time.
fixture::LevelData Rooms()
{
    return movers::Row({{}, {}});
}

// The world at each level time the capture saw, keyed by that time.
std::map<int32_t, std::string> worlds;

// The world without the console player's command, which a replay puts back
// as it was before the rewind.
std::string World()
{
    const TicCommand command = players[console_player].command;
    players[console_player].command = {};
    const std::string digest = saves::Digest();
    players[console_player].command = command;
    return digest;
}

void ResetRewind(int32_t interval = 1, int32_t depth = 60, int32_t timeout = 0)
{
    fixture::ResetGameFlow();
    // The second load starts from a cleared random state, as a restore does.
    saves::Load(Rooms());
    M_ClearRandom();
    saves::Load(Rooms());
    G_FreeKeyFrames(1);
    keyframe_restoring = 0;
    keyframe_failing_allocations = 0;
    rewind_state.light_run = 0;
    system_variables.rewind_enable = 1;
    system_variables.rewind_interval = interval;
    system_variables.rewind_depth = depth;
    system_variables.rewind_timeout = timeout;
    rewind_clock_us = I_GetTimeUS;
    gametic = 0;
    level_time = 0;
    system_variables.msg_show = 1;
    players[console_player].message = nullptr;
    worlds.clear();
}

// The console player's message since the last call ("" none); forgets it.
std::string Said()
{
    Player &p = players[console_player];
    const std::string text = p.message != nullptr ? p.message : "";
    p.message = nullptr;
    return text;
}

// Runs count tics as the ticker does: the player's command (walking and
// turning by the level time), the play tic, then the capture.
void Capture(int32_t count, bool keep_worlds = false)
{
    for (int32_t i = 0; i < count; ++i)
    {
        TicCommand &command = players[0].command;
        command.forward_move = int8_t((level_time + 1) % 50);
        command.angle_turn = int16_t((level_time % 7) * 200);
        ++gametic;
        P_RunTic();
        G_CaptureKeyFrame();
        if (keep_worlds)
            worlds[level_time] = World();
    }
}

std::string Kinds()
{
    std::string kinds;
    for (const KeyFrame *f = rewind_state.oldest; f != nullptr; f = f->newer)
        kinds += f->kind == KEYFRAME_FULL ? 'F' : 'L';
    return kinds;
}

}  // namespace

TEST(Rewind, IntervalAndDepthAreClamped)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t interval, depth;
            int32_t tics;
            int32_t ring;   // interval in tics
            int32_t count;  // frames kept
        };
        // The first frame comes at the first tic, the others at multiples
        // of the interval.
        const Case cases[] = {
            {0, 60, 3 * 35 + 1, 35, 4},          // 0 means 1 second: frames at 1, 35, 70, 105
            {1000, 60, 600 * 35 + 1, 21000, 2},  // 1000 means 600 seconds
            {1, 3, 9 * 35 + 1, 35, 10},          // depth 3 keeps 10: ten frames at 1..315
            {1, 3, 10 * 35 + 1, 35, 7},          // the eleventh drops a full frame and its three light ones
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
    });
}

// Three light frames follow each full one; the oldest kept is full.
TEST(Rewind, LightFramesFollowEachFullOne)
{
    fixture::InFreshLevelProcess([] {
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
        // A full frame holds the world as a saved game.
        const KeyFrame *full = rewind_state.oldest;
        ASSERT_GT(full->size, 318);
        EXPECT_EQ(std::string(static_cast<const char *>(full->data)), "REWIND");
    });
}

TEST(Rewind, NothingIsMadeOutsideASinglePlayerLevel)
{
    fixture::InFreshLevelProcess([] {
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
            EXPECT_EQ(rewind_state.ring_fill, 0) << c.what << ": not even the ring";
            rewind_state.replaying = 0;
            rewind_state.disabled = 0;
        }
        fixture::ResetGameFlow();
    });
}

TEST(Rewind, StepsBackAndTheirMessages)
{
    fixture::InFreshLevelProcess([] {
        ResetRewind();
        G_RewindOneStep();
        EXPECT_EQ(Said(), "NO REWIND KEY FRAMES");

        // Frames at 1 (full), 35, 70, 105 (light) and 140 (full).
        ResetRewind();
        Capture(140, true);
        ASSERT_EQ(Kinds(), "FLLLF");
        Capture(20);
        game_action = ga_rewind;
        G_RewindOneStep();
        EXPECT_EQ(game_action, ga_nothing);
        EXPECT_EQ(level_time, 140);
        EXPECT_EQ(World(), worlds[140]);
        EXPECT_EQ(Kinds(), "FLLL");
        EXPECT_EQ(Said(), "RESTORED KEY FRAME");
        EXPECT_EQ(rewind_state.countdown, 35);
        EXPECT_EQ(rewind_state.light_run, 3);

        // A light frame: the full frame at 1, then the three light frames'
        // commands replayed, each running one play tic. The first light
        // frame's command of tic 1 is already in the full frame and is not
        // run again: the world is the one played at 105.
        G_RewindOneStep();
        EXPECT_EQ(level_time, 3 * 35);
        EXPECT_EQ(World(), worlds[3 * 35]);
        EXPECT_EQ(Kinds(), "FLL");
        EXPECT_EQ(rewind_state.replaying, 0);
        EXPECT_EQ(Said(), "RESTORED KEY FRAME");

        // A restore refused (the frame is of another game version): nothing
        // else happens.
        const std::string before = World();
        game_version = version_1_8;
        G_RewindOneStep();
        game_version = version_1_9;
        EXPECT_EQ(Kinds(), "FLL");
        EXPECT_EQ(Said(), "");
        EXPECT_EQ(World(), before);
    });
}

// After a full frame each interval's commands are replayed onto the world
// they were first given to: the world comes back as it was at the newest
// light frame.
TEST(Rewind, ReplayGivesBackTheWorldOfTheNewestLightFrame)
{
    fixture::InFreshLevelProcess([] {
        ResetRewind();
        Capture(245, true);
        ASSERT_EQ(Kinds(), "FLLLFLLL");
        ASSERT_NE(worlds[245], worlds[140]);
        Capture(10);
        G_RewindOneStep();
        EXPECT_EQ(level_time, 245);
        EXPECT_EQ(World(), worlds[245]);
        EXPECT_EQ(Kinds(), "FLLLFLL");

        // The countdown: no frame during the interval after a rewind, then a
        // full one at the next multiple of the interval.
        const int32_t count = rewind_state.count;
        Capture(35 + 34);
        EXPECT_EQ(rewind_state.count, count);
        Capture(1);
        EXPECT_EQ(level_time, 315);
        EXPECT_EQ(rewind_state.count, count + 1);
        EXPECT_EQ(rewind_state.newest->kind, KEYFRAME_FULL);
    });
}

TEST(Rewind, DisablingMessages)
{
    fixture::InFreshLevelProcess([] {
        ResetRewind();
        // Memory runs out for every take.
        keyframe_failing_allocations = 1000;
        Capture(1);
        EXPECT_EQ(Said(), "REWIND DISABLED");
        EXPECT_EQ(rewind_state.disabled, 1);
        Capture(100);
        EXPECT_EQ(Said(), "") << "said once";
        keyframe_failing_allocations = 0;
        // Freeing only the switches turns it on again.
        G_FreeKeyFrames(0);
        EXPECT_EQ(rewind_state.disabled, 0);

        // With a timeout of 0 there is no limit, however long a frame takes.
        ResetRewind(1, 60, 0);
        Capture(36);
        EXPECT_EQ(rewind_state.disabled, 0);
        EXPECT_EQ(rewind_state.count, 2);
        fixture::ResetGameFlow();
        G_FreeKeyFrames(1);
    });
}

// A clock that moves on by a set step at each reading: a frame's take lasts
// exactly one step.
static uint64_t clock_now = 0;
static uint64_t clock_step = 0;
static uint64_t SteppingClock()
{
    clock_now += clock_step;
    return clock_now;
}

// The time-out counts only a full frame's take, and only one that lasts
// longer than the limit (clamped to 25 ms).
TEST(Rewind, SlowFullFramesSwitchRewindOff)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t timeout;     // ms
            uint64_t take;       // us one frame's take lasts
            bool disabled;
        };
        const Case cases[] = {
            {10, 10001, true},
            {10, 10000, false},   // exactly the limit is not longer
            {10, 0, false},
            {0, 1000000, false},  // 0 is no limit
            {100, 25001, true},   // clamped to 25
            {100, 25000, false},
            {1, 1001, true},
        };
        for (const Case &c : cases)
        {
            ResetRewind(1, 60, c.timeout);
            rewind_clock_us = SteppingClock;
            clock_step = c.take;
            Capture(1);
            EXPECT_EQ(rewind_state.disabled, c.disabled ? 1 : 0) << c.timeout << " " << c.take;
            EXPECT_EQ(Said(), c.disabled ? "SLOW KEY FRAMING: REWIND DISABLED" : "") << c.timeout << " " << c.take;
            // The frame that took too long is kept; no further frame is made.
            EXPECT_EQ(rewind_state.count, 1);
            Capture(35);
            EXPECT_EQ(rewind_state.count, c.disabled ? 1 : 2) << c.timeout << " " << c.take;
            EXPECT_EQ(Said(), "") << "said once";
        }

        // A light frame's copy is never timed.
        ResetRewind(1, 60, 1);
        rewind_clock_us = SteppingClock;
        clock_step = 0;
        Capture(1);
        clock_step = 50000;
        Capture(34);
        ASSERT_EQ(Kinds(), "FL");
        EXPECT_EQ(rewind_state.disabled, 0);
        EXPECT_EQ(Said(), "");

        rewind_clock_us = I_GetTimeUS;
        fixture::ResetGameFlow();
        G_FreeKeyFrames(1);
    });
}

// A new level of the same game makes frames again: after a failure had
// switched them off, and at once after a rewind's countdown; the frames kept
// stay.
TEST(Rewind, ReenabledForTheNextLevel)
{
    fixture::InFreshLevelProcess([] {
        ResetRewind();
        keyframe_failing_allocations = 1000;
        Capture(1);
        ASSERT_EQ(rewind_state.disabled, 1);
        keyframe_failing_allocations = 0;
        Capture(35);
        EXPECT_EQ(rewind_state.count, 0);
        G_ReenableRewind();
        Capture(1);
        EXPECT_EQ(Kinds(), "F");

        // Frames at 1 (full), 35 and 70 (light); the rewind goes back to 70
        // and would make none for the next interval.
        ResetRewind();
        Capture(2 * 35 + 1);
        G_RewindOneStep();
        ASSERT_EQ(rewind_state.countdown, 35);
        ASSERT_EQ(Kinds(), "FL");
        ASSERT_EQ(level_time, 70);
        G_ReenableRewind();
        EXPECT_EQ(rewind_state.countdown, 0);
        EXPECT_EQ(Kinds(), "FL");
        Capture(35);
        EXPECT_EQ(Kinds(), "FLF");
        fixture::ResetGameFlow();
        G_FreeKeyFrames(1);
    });
}
