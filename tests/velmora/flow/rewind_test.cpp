// The second game's rewind: the command ring's size from the interval, the
// list's depth, three command frames then a full one, the trimming of the
// old end, and the rewind action with a full and a command frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "display/game_hooks.h"
#include "velmora/flow/sound_control.h"
#include "velmora/play/sound_table.h"
#include "velmora/flow/ticker_fixture.h"

namespace {

// Full frames made by the stand-in: a record holding the level time it was
// made at; a restore puts that level time back.
int32_t full_frames_made = 0;
int32_t restores = 0;

KeyFrame *MakeFullFrame()
{
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    frame->kind = KEYFRAME_FULL;
    frame->data = malloc(4);
    frame->size = 4;
    frame->tic = gametic;
    frame->level_tic = level_time;
    ++full_frames_made;
    return frame;
}

int32_t RestoreFullFrame(const KeyFrame *frame)
{
    ++restores;
    level_time = frame->level_tic;
    return 1;
}

struct RewindSetUp
{
    fixture::TickerGuard guard;
    RewindSetUp(int32_t interval, int32_t depth)
    {
        system_variables.rewind_enable = 1;
        system_variables.rewind_interval = interval;
        system_variables.rewind_depth = depth;
        system_variables.rewind_timeout = 0;
        system_variables.msg_show = 1;
        game_state = GS_LEVEL;
        level_time = 0;
        full_frames_made = 0;
        restores = 0;
        rewind_take_frame = MakeFullFrame;
        rewind_restore_frame = RestoreFullFrame;
    }
};

// One level tic's key-frame step: the tic ran, then the frames are taken.
void Tic()
{
    ++level_time;
    ++gametic;
    G_CaptureKeyFrame();
}

std::string Kinds()
{
    std::string kinds;
    for (const KeyFrame *f = rewind_state.oldest; f != nullptr; f = f->newer)
        kinds += f->kind == KEYFRAME_FULL ? 'F' : 'C';
    return kinds;
}

TEST(VelmoraRewind, TheIntervalSetsTheCommandRing)
{
    struct Case
    {
        int32_t interval;
        int32_t capacity;
    };
    const Case cases[] = {{0, 35}, {1, 35}, {10, 350}, {600, 21000}, {900, 21000}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.interval);
        RewindSetUp setup(c.interval, 60);
        Tic();
        EXPECT_EQ(rewind_state.ring_capacity, c.capacity);
        EXPECT_EQ(rewind_state.ring_fill, 1);
        EXPECT_EQ(Kinds(), "F") << "the first frame of a level is a full one at once";
    }
}

TEST(VelmoraRewind, ThreeCommandFramesInARowThenAFullOne)
{
    RewindSetUp setup(1, 60);
    players[console_player].command.forward_move = 25;
    for (int tic = 0; tic < 35 * 8; ++tic)
        Tic();
    // Level times 1 (first), then 35, 70, ... 280: one every 35 tics.
    EXPECT_EQ(Kinds(), "FCCCFCCCF");
    EXPECT_EQ(full_frames_made, 3);
    const KeyFrame *command = rewind_state.oldest->newer;
    EXPECT_EQ(command->count, 35);
    EXPECT_EQ(command->level_tic, 35);
    EXPECT_EQ(static_cast<const TicCommand *>(command->data)[0].forward_move, 25);
}

TEST(VelmoraRewind, ADepthBelowTenKeepsTenFramesAndTheOldEndIsAlwaysFull)
{
    for (const int32_t depth : {5, 10})
    {
        SCOPED_TRACE(depth);
        RewindSetUp setup(1, depth);
        std::vector<int32_t> counts;
        for (int tic = 0; tic < 35 * 12; ++tic)
        {
            const int32_t before = rewind_state.count;
            Tic();
            if (rewind_state.count != before)
                counts.push_back(rewind_state.count);
        }
        // Ten frames FCCCFCCCFC; the eleventh trims the first full frame,
        // and its three command frames go with it: FCCCFCC is left.
        const std::vector<int32_t> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 7, 8, 9};
        EXPECT_EQ(counts, expected);
        EXPECT_EQ(Kinds(), "FCCCFCCCF");
        EXPECT_EQ(rewind_state.oldest->level_tic, 140);
    }
}

TEST(VelmoraRewind, TheCountdownHoldsFramesBack)
{
    RewindSetUp setup(1, 60);
    rewind_state.countdown = 3;
    Tic();
    Tic();
    Tic();
    EXPECT_EQ(rewind_state.count, 0);
    EXPECT_EQ(rewind_state.countdown, 0);
    Tic();
    EXPECT_EQ(Kinds(), "F");
}

TEST(VelmoraRewind, AFrameThatCannotBeMadeDisablesRewinding)
{
    RewindSetUp setup(1, 60);
    rewind_take_frame = [] { return static_cast<KeyFrame *>(nullptr); };  // no full frame can be made
    Tic();
    EXPECT_EQ(rewind_state.disabled, 1);
    EXPECT_STREQ(players[console_player].message, "REWIND DISABLED");
    const int32_t fill = rewind_state.ring_fill;
    Tic();
    EXPECT_EQ(rewind_state.ring_fill, fill) << "a disabled rewind takes nothing";
}

TEST(VelmoraRewind, NoFramesOnlyShowsAMessage)
{
    RewindSetUp setup(1, 60);
    game_action = GA_REWIND;
    G_RunGameActions();
    EXPECT_EQ(game_action, GA_NOTHING);
    EXPECT_STREQ(players[console_player].message, "NO REWIND KEY FRAMES");
    EXPECT_EQ(players[console_player].message_tics, 140);
    EXPECT_EQ(restores, 0);
}

TEST(VelmoraRewind, ACommandFrameIsReplayedFromItsFullFrameAndTheNextFrameIsFull)
{
    fixture::WorldGuard world;
    RewindSetUp setup(2, 60);
    fixture::LoadTickerLevel();
    game_state = GS_LEVEL;
    level_time = 0;
    for (int tic = 0; tic < 70; ++tic)
        Tic();
    ASSERT_EQ(Kinds(), "FC");
    static SoundOrigin somewhere;
    channels[3].origin = &somewhere;
    channels[3].sound = sfx_gldhit;
    MenuActive = 1;
    game_action = GA_REWIND;
    G_RunGameActions();
    // The full frame of level time 1, then the 69 commands of the tics
    // after it, each a real play tic.
    EXPECT_EQ(restores, 1);
    EXPECT_EQ(level_time, 70);
    EXPECT_EQ(channels[3].origin, nullptr) << "every channel emptied";
    EXPECT_EQ(channels[3].sound, 0);
    EXPECT_EQ(MenuActive, 1) << "the menu is back as it was";
    EXPECT_EQ(rewind_state.replaying, 0);
    EXPECT_EQ(Kinds(), "F");
    EXPECT_EQ(rewind_state.countdown, 70);
    EXPECT_EQ(rewind_state.light_run, 3);
    EXPECT_EQ(rewind_state.ring_fill, 0);
    EXPECT_STREQ(players[console_player].message, "RESTORED KEY FRAME");
    MenuActive = 0;

    // The countdown, then the next frame at a multiple of the interval is
    // a full one although frames exist and the ring is full.
    for (int tic = 0; tic < 140; ++tic)
        Tic();
    EXPECT_EQ(level_time, 210);
    EXPECT_EQ(Kinds(), "FF");

    // The newest, a full frame, is restored by itself.
    game_action = GA_REWIND;
    G_RunGameActions();
    EXPECT_EQ(level_time, 210);
    EXPECT_EQ(restores, 2);
    EXPECT_EQ(Kinds(), "F");
}

}  // namespace
