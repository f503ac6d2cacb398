// The rewind list: key frames made at a fixed interval while a single-player
// level runs (at most three light frames of commands after each full
// saved-game image), and the step back that restores the newest one.
#include "engine/play/rewind_list.h"

#include <cstdlib>
#include <cstring>

// Records the player's command each tic in a ring and, once per interval, links a key frame into a
// doubly linked list: either a full image from the game or a light copy of the ring. A light frame
// is useless alone, since restoring it means loading the nearest older full frame and replaying
// the commands of each light frame after it. Trimming therefore works from the oldest end and must
// leave a full frame there. The list, the ring and the counters share rewind_state, and the game's
// own actions come in through RewindGame.
RewindState rewind_state;

static int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : value > high ? high : value;
}

// The lower bound of 1 matters beyond taste: RW_CaptureKeyFrame uses the interval in tics as a
// divisor and as the ring's size, so it must not be 0.
int32_t RW_IntervalSeconds(int32_t rewind_interval)
{
    return Clamp(rewind_interval, 1, 600);
}

int32_t RW_Depth(int32_t rewind_depth)
{
    return Clamp(rewind_depth, 10, 600);
}

int32_t RW_Timeout(int32_t rewind_timeout)
{
    return Clamp(rewind_timeout, 0, 25);
}

static void DisableRewind(const RewindGame &game, const char *message)
{
    rewind_state.disabled = 1;
    game.message(message);
}

void G_ReenableRewind()
{
    rewind_state.disabled = 0;
    rewind_state.countdown = 0;
}

void G_ResetRewindCounters()
{
    // The ring buffer and its capacity stay. With the fill at 0, no light frame can be cut until a
    // whole interval has been recorded again.
    rewind_state.light_run = 0;
    rewind_state.countdown = 0;
    rewind_state.ring_write = 0;
    rewind_state.ring_fill = 0;
}

void G_DiscardKeyFrames()
{
    if (!rewind_state.replaying)
        RW_FreeAllFrames();
}

void G_FreeKeyFrame(KeyFrame *frame)
{
    if (frame == nullptr)
        return;
    // Only a full frame's data is a separate allocation. A light frame's commands lie in the same
    // block as its record, so freeing data there would pass free a pointer into the middle of a
    // block.
    if (frame->kind == KEYFRAME_FULL)
        free(frame->data);
    free(frame);
}

void RW_FreeAllFrames()
{
    while (rewind_state.newest != nullptr)
    {
        KeyFrame *older = rewind_state.newest->older;
        G_FreeKeyFrame(rewind_state.newest);
        rewind_state.newest = older;
    }
    rewind_state.oldest = nullptr;
    rewind_state.count = 0;
    rewind_state.light_run = 0;
    rewind_state.ring_fill = 0;
    rewind_state.ring_write = 0;
}

// Takes the frame out of the list and frees it.
static void RemoveFrame(KeyFrame *frame)
{
    // A frame without a neighbour on one side is that end of the list, so the list's own end
    // pointer moves instead.
    if (frame->newer != nullptr)
        frame->newer->older = frame->older;
    else
        rewind_state.newest = frame->older;
    if (frame->older != nullptr)
        frame->older->newer = frame->newer;
    else
        rewind_state.oldest = frame->newer;
    --rewind_state.count;
    G_FreeKeyFrame(frame);
}

// Needs a full ring: it copies capacity entries whatever ring_fill says. Returns null when memory
// runs out, and the caller then takes a full frame instead.
static KeyFrame *LightFrame(size_t command_size, int32_t game_tic, int32_t level_tic)
{
    const int32_t capacity = rewind_state.ring_capacity;
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame) + command_size * size_t(capacity)));
    if (frame == nullptr)
        return nullptr;
    auto *commands = reinterpret_cast<uint8_t *>(frame + 1);
    const auto *ring = static_cast<const uint8_t *>(rewind_state.ring);
    // Oldest first: from the write index to the end, then from the start.
    const size_t tail = size_t(capacity - rewind_state.ring_write);
    // With capacity 350 and write index 100, entries 100 to 349 are copied first as 250 commands,
    // then entries 0 to 99 follow.
    const size_t head = size_t(rewind_state.ring_write);
    memcpy(commands, ring + head * command_size, command_size * tail);
    memcpy(commands + tail * command_size, ring, command_size * head);
    frame->kind = KEYFRAME_LIGHT;
    frame->data = commands;
    frame->size = int64_t(command_size) * capacity;
    frame->tic = game_tic;
    frame->level_tic = level_tic;
    frame->count = capacity;
    return frame;
}

void RW_CaptureKeyFrame(const RewindGame &game, int32_t interval_seconds, int32_t depth, int32_t timeout_ms,
                        int32_t game_tic, int32_t level_tic)
{
    const int32_t interval_tics = interval_seconds * 35;
    const uint64_t start = game.clock_us();
    const size_t size = game.command_size;

    // A changed interval needs a ring of another size, so the recorded commands are dropped. Light
    // frames already in the list hold their own copies and counts and are not affected.
    if (rewind_state.ring_capacity != interval_tics || rewind_state.ring == nullptr)
    {
        free(rewind_state.ring);
        rewind_state.ring = calloc(size_t(interval_tics), size);
        rewind_state.ring_fill = 0;
        rewind_state.ring_write = 0;
        if (rewind_state.ring == nullptr)
        {
            rewind_state.ring_capacity = 0;
            DisableRewind(game, "REWIND DISABLED");
            return;
        }
        rewind_state.ring_capacity = interval_tics;
    }

    // Recording comes before the early returns below, so the ring keeps filling during the
    // countdown and between frames.
    memcpy(static_cast<uint8_t *>(rewind_state.ring) + size_t(rewind_state.ring_write) * size, game.own_command(),
           size);
    rewind_state.ring_write = (rewind_state.ring_write + 1) % rewind_state.ring_capacity;
    if (rewind_state.ring_fill < rewind_state.ring_capacity)
        ++rewind_state.ring_fill;

    if (rewind_state.countdown > 0)
    {
        --rewind_state.countdown;
        return;
    }
    // An empty list takes its first frame at once; later ones wait for a level time that is a
    // multiple of the interval, such as every 350 tics at 10 seconds.
    if (rewind_state.count > 0 && level_tic % interval_tics != 0)
        return;

    KeyFrame *frame = nullptr;
    if (rewind_state.count > 0 && rewind_state.light_run < 3 && rewind_state.ring_fill == rewind_state.ring_capacity)
        frame = LightFrame(size, game_tic, level_tic);
    if (frame == nullptr)
        frame = game.take_full_frame();
    if (frame == nullptr)
    {
        DisableRewind(game, "REWIND DISABLED");
        return;
    }
    // The run goes full, light, light, light, full: at 10 seconds an image is made every 40
    // seconds, and at most three light frames need replaying.
    rewind_state.light_run = frame->kind == KEYFRAME_LIGHT ? rewind_state.light_run + 1 : 0;

    while (rewind_state.count >= depth)
        RemoveFrame(rewind_state.oldest);
    frame->older = rewind_state.newest;
    frame->newer = nullptr;
    if (rewind_state.newest != nullptr)
        rewind_state.newest->newer = frame;
    else
        rewind_state.oldest = frame;
    rewind_state.newest = frame;
    ++rewind_state.count;
    // Once a full frame is trimmed, the light frames that followed it have nothing to replay from,
    // so they go too.
    while (rewind_state.oldest != nullptr && rewind_state.oldest->kind == KEYFRAME_LIGHT)
        RemoveFrame(rewind_state.oldest);

    // The slow frame itself stays in the list; only the disabled flag is set. A timeout of 0 turns
    // this check off.
    if (timeout_ms >= 1 && frame->kind == KEYFRAME_FULL && game.clock_us() - start > uint64_t(timeout_ms) * 1000)
        DisableRewind(game, "SLOW KEY FRAMING: REWIND DISABLED");
}

// Runs the stored commands of one light frame as the tics ran first. Only
// the commands of tics after the previous frame are run: the level's first
// full frame is made before the ring has filled, at a level time that is no
// multiple of the interval, and the light frame after it repeats commands
// that frame already holds the effect of.
static void ReplayLightFrame(const RewindGame &game, const KeyFrame *frame, const KeyFrame *previous)
{
    const int32_t was_replaying = rewind_state.replaying;
    const int32_t was_menu_open = *game.menu_open;
    const int32_t was_paused = *game.paused;
    rewind_state.replaying = 1;
    *game.menu_open = 0;
    *game.paused = 0;
    void *own = game.own_command();
    uint8_t kept[RW_MAX_COMMAND_SIZE];
    const size_t size = game.command_size <= sizeof(kept) ? game.command_size : sizeof(kept);
    memcpy(kept, own, size);
    const auto *commands = static_cast<const uint8_t *>(frame->data);
    const int32_t since = frame->level_tic - previous->level_tic;
    // With 350 commands, a previous frame at level time 1 and this one at 350, since is 349 and
    // the replay starts at command 1. A gap of a whole interval or more runs them all.
    const int32_t first = since >= 0 && since < frame->count ? frame->count - since : 0;
    for (int32_t i = first; i < frame->count; ++i)
    {
        memcpy(own, commands + size_t(i) * game.command_size, size);
        game.run_play_tic();
    }
    // The replay overwrote the live command slot, so this tic's own command is put back.
    memcpy(own, kept, size);
    game.stop_all_channels();
    *game.menu_open = was_menu_open;
    *game.paused = was_paused;
    rewind_state.replaying = was_replaying;
}

void RW_RewindOneStep(const RewindGame &game, int32_t interval_seconds)
{
    if (rewind_state.newest == nullptr)
    {
        game.message("NO REWIND KEY FRAMES");
        return;
    }

    bool restored = false;
    KeyFrame *newest = rewind_state.newest;
    if (newest->kind == KEYFRAME_FULL)
        restored = game.restore_full_frame(newest) != 0;
    else
    {
        KeyFrame *full = newest;
        while (full != nullptr && full->kind != KEYFRAME_FULL)
            full = full->older;
        if (full != nullptr && game.restore_full_frame(full))
        {
            game.stop_all_channels();
            // Goes from the full frame toward the newest, because each light frame continues from
            // the state the one before it left.
            for (KeyFrame *frame = full->newer; frame != nullptr; frame = frame->newer)
            {
                if (frame->kind == KEYFRAME_LIGHT && frame->count > 0)
                    ReplayLightFrame(game, frame, frame->older);
            }
            restored = true;
        }
    }
    if (!restored)
        return;

    // Taking the frame off makes the next rewind go one frame further back. A failed restore
    // returned above with the list unchanged.
    RemoveFrame(rewind_state.newest);
    rewind_state.countdown = interval_seconds * 35;
    // Three is the limit RW_CaptureKeyFrame tests, so the next frame made after a rewind is a full
    // one.
    rewind_state.light_run = 3;
    rewind_state.ring_fill = 0;
    rewind_state.ring_write = 0;
    game.message("RESTORED KEY FRAME");
}
