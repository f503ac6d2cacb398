// Rewind: key frames made at a fixed interval while a single-player level
// runs (three light frames of commands after each full saved-game image),
// and the step back that restores the newest one.
#include "karn/flow/rewind.h"

#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/key_frames.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/menu_engine.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/flow/messages.h"
#include "karn/play/tic_command.h"
#include "net/tic_loop.h"

RewindState rewind_state;
uint64_t (*rewind_clock_us)() = I_GetTimeUS;

static int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

static int32_t IntervalSeconds()
{
    return Clamp(system_variables.rewind_interval, 1, 600);
}

static void DisableRewind(const char *message)
{
    rewind_state.disabled = 1;
    show_message(message);
}

void G_ReenableRewind()
{
    rewind_state.disabled = 0;
    rewind_state.countdown = 0;
}

void G_FreeKeyFrame(KeyFrame *frame)
{
    if (frame->kind == KEYFRAME_FULL)
        free(frame->data);
    free(frame);
}

static void RemoveOldest()
{
    KeyFrame *oldest = rewind_state.oldest;
    rewind_state.oldest = oldest->newer;
    if (rewind_state.oldest != nullptr)
        rewind_state.oldest->older = nullptr;
    else
        rewind_state.newest = nullptr;
    --rewind_state.count;
    G_FreeKeyFrame(oldest);
}

static void RemoveNewest()
{
    KeyFrame *newest = rewind_state.newest;
    rewind_state.newest = newest->older;
    if (rewind_state.newest != nullptr)
        rewind_state.newest->newer = nullptr;
    else
        rewind_state.oldest = nullptr;
    --rewind_state.count;
    G_FreeKeyFrame(newest);
}

static KeyFrame *LightFrame()
{
    const int32_t capacity = rewind_state.ring_capacity;
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame) + sizeof(TicCommand) * size_t(capacity)));
    if (frame == nullptr)
        return nullptr;
    auto *commands = reinterpret_cast<TicCommand *>(frame + 1);
    // Oldest first: from the write index to the end, then from the start.
    const int32_t tail = capacity - rewind_state.ring_write;
    memcpy(commands, rewind_state.ring + rewind_state.ring_write, sizeof(TicCommand) * size_t(tail));
    memcpy(commands + tail, rewind_state.ring, sizeof(TicCommand) * size_t(rewind_state.ring_write));
    frame->kind = KEYFRAME_LIGHT;
    frame->data = commands;
    frame->size = int64_t(sizeof(TicCommand)) * capacity;
    frame->tic = gametic;
    frame->level_tic = level_time;
    frame->count = capacity;
    return frame;
}

void G_CaptureKeyFrame()
{
    const int32_t interval = IntervalSeconds();
    const int32_t timeout = Clamp(system_variables.rewind_timeout, 0, 25);
    if (!system_variables.rewind_enable || rewind_state.disabled || game_state != gs_level)
        return;
    if (net_game || net_game || NetGameFlags.demoplayback || NetGameFlags.demorecording || menu_open ||
        NetGameFlags.paused || rewind_state.replaying)
        return;

    const int32_t interval_tics = interval * 35;
    const uint64_t start = rewind_clock_us();

    if (rewind_state.ring_capacity != interval_tics || rewind_state.ring == nullptr)
    {
        free(rewind_state.ring);
        rewind_state.ring = static_cast<TicCommand *>(calloc(size_t(interval_tics), sizeof(TicCommand)));
        rewind_state.ring_fill = 0;
        rewind_state.ring_write = 0;
        if (rewind_state.ring == nullptr)
        {
            rewind_state.ring_capacity = 0;
            DisableRewind("REWIND DISABLED");
            return;
        }
        rewind_state.ring_capacity = interval_tics;
    }

    rewind_state.ring[rewind_state.ring_write] = players[console_player].command;
    rewind_state.ring_write = (rewind_state.ring_write + 1) % rewind_state.ring_capacity;
    if (rewind_state.ring_fill < rewind_state.ring_capacity)
        ++rewind_state.ring_fill;

    if (rewind_state.countdown > 0)
    {
        --rewind_state.countdown;
        return;
    }
    if (rewind_state.count > 0 && level_time % interval_tics != 0)
        return;

    KeyFrame *frame = nullptr;
    if (rewind_state.count > 0 && rewind_state.light_run < 3 && rewind_state.ring_fill == rewind_state.ring_capacity)
        frame = LightFrame();
    if (frame == nullptr)
        frame = G_TakeKeyFrame();
    if (frame == nullptr)
    {
        DisableRewind("REWIND DISABLED");
        return;
    }
    rewind_state.light_run = frame->kind == KEYFRAME_LIGHT ? rewind_state.light_run + 1 : 0;

    const int32_t depth = Clamp(system_variables.rewind_depth, 10, 600);
    while (rewind_state.count >= depth)
        RemoveOldest();
    frame->older = rewind_state.newest;
    frame->newer = nullptr;
    if (rewind_state.newest != nullptr)
        rewind_state.newest->newer = frame;
    else
        rewind_state.oldest = frame;
    rewind_state.newest = frame;
    ++rewind_state.count;
    while (rewind_state.oldest != nullptr && rewind_state.oldest->kind == KEYFRAME_LIGHT)
        RemoveOldest();

    if (timeout >= 1 && frame->kind == KEYFRAME_FULL && rewind_clock_us() - start > uint64_t(timeout) * 1000)
        DisableRewind("SLOW KEY FRAMING: REWIND DISABLED");
}

// Runs the stored commands of one light frame through the play simulation
// with the menu and pause out of the way, as the tics ran first. Only the
// commands of tics after the previous frame are run: the level's first full
// frame is made before the ring has filled, at a level time that is no
// multiple of the interval, and the light frame after it repeats commands
// that frame already holds the effect of.
static void ReplayLightFrame(const KeyFrame *frame, const KeyFrame *previous)
{
    const int32_t was_menu_open = menu_open;
    const int32_t was_paused = NetGameFlags.paused;
    const int32_t was_replaying = rewind_state.replaying;
    rewind_state.replaying = 1;
    menu_open = 0;
    NetGameFlags.paused = 0;
    const TicCommand kept = players[console_player].command;
    const auto *commands = static_cast<const TicCommand *>(frame->data);
    const int32_t since = frame->level_tic - previous->level_tic;
    const int32_t first = since >= 0 && since < frame->count ? frame->count - since : 0;
    for (int32_t i = first; i < frame->count; ++i)
    {
        players[console_player].command = commands[i];
        P_RunTic();
    }
    players[console_player].command = kept;
    S_StopAllChannels();
    menu_open = was_menu_open;
    NetGameFlags.paused = was_paused;
    rewind_state.replaying = was_replaying;
}

void G_RewindOneStep()
{
    game_action = ga_nothing;
    const int32_t interval = IntervalSeconds();
    if (rewind_state.newest == nullptr)
    {
        show_message("NO REWIND KEY FRAMES");
        return;
    }

    bool restored = false;
    KeyFrame *newest = rewind_state.newest;
    if (newest->kind == KEYFRAME_FULL)
        restored = G_RestoreKeyFrame(newest) != 0;
    else
    {
        KeyFrame *full = newest;
        while (full != nullptr && full->kind != KEYFRAME_FULL)
            full = full->older;
        if (full != nullptr && G_RestoreKeyFrame(full))
        {
            S_StopAllChannels();
            for (KeyFrame *frame = full->newer; frame != nullptr; frame = frame->newer)
            {
                if (frame->kind == KEYFRAME_LIGHT && frame->count > 0)
                    ReplayLightFrame(frame, frame->older);
            }
            restored = true;
        }
    }
    if (!restored)
        return;

    RemoveNewest();
    rewind_state.countdown = interval * 35;
    rewind_state.light_run = 3;
    rewind_state.ring_fill = 0;
    rewind_state.ring_write = 0;
    show_message("RESTORED KEY FRAME");
}
