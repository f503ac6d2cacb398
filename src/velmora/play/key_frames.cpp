// Rewind key frames of the second game: the saved-game layout written into
// the save stream's memory buffer with full heights, copied into a block of
// the frame's own, and read back over a freshly started level.
#include "velmora/play/key_frames.h"

#include <cstdlib>
#include <cstring>

#include "net/tic_loop.h"
#include "core/system.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/save_archive.h"
#include "velmora/play/save_stream.h"

// Takes and restores whole-game snapshots by running the saved-game writer and reader over memory.
// Taking a frame archives into the stream's growing buffer, then copies the bytes into a block
// that the frame owns. Restoring checks the header, starts the level anew and unarchives the saved
// state over it. Both directions turn saveg_full_values on around the archive calls and off again
// afterwards.
int32_t keyframe_failing_allocations = 0;
// Starting capacity for the next frame's stream: the last size plus a quarter, so 400000 bytes
// give 500000.
int64_t keyframe_size_hint = 0;

static constexpr size_t kLeastCapacity = 131072;

// While the counter is above zero, each request uses up one count and returns null without
// reaching malloc.
static void *Allocate(size_t size)
{
    if (keyframe_failing_allocations > 0)
    {
        --keyframe_failing_allocations;
        return nullptr;
    }
    return malloc(size);
}

KeyFrame *G_TakeKeyFrame()
{
    auto *frame = static_cast<KeyFrame *>(Allocate(sizeof(KeyFrame)));
    if (frame == nullptr)
        return nullptr;
    memset(frame, 0, sizeof(*frame));

    const size_t hint = size_t(keyframe_size_hint);
    saveg_open_memory_write(hint > kLeastCapacity ? hint : kLeastCapacity);
    saveg_full_values = 1;
    SV_WriteHeader("REWIND", nullptr);
    P_ArchiveGame();
    const size_t size = saveg_position();
    if (saveg_error)
        I_Error("SV_Write: failed to grow memory stream");
    uint8_t *data = nullptr;
    if (size > 0)
    {
        data = static_cast<uint8_t *>(Allocate(size));
        if (data != nullptr)
        {
            // The copy has to come before saveg_close, because the bytes still belong to the
            // stream.
            memcpy(data, saveg_memory_bytes(), size);
            keyframe_size_hint = int64_t(size + size / 4);
        }
    }
    saveg_close();
    saveg_full_values = 0;
    // Reached after the stream is closed and the flag reset, so an empty archive or a failed
    // allocation leaves neither behind.
    if (data == nullptr)
    {
        free(frame);
        return nullptr;
    }
    frame->kind = KEYFRAME_FULL;
    frame->data = data;
    frame->size = int64_t(size);
    frame->tic = gametic;
    return frame;
}

int32_t G_RestoreKeyFrame(const KeyFrame *frame)
{
    if (frame == nullptr || frame->kind != KEYFRAME_FULL || frame->data == nullptr || frame->size <= 0)
        return 0;
    saveg_open_read(static_cast<const uint8_t *>(frame->data), size_t(frame->size));
    SV_ClearFailure();
    if (!saveg_seek(SV_DESCRIPTION_SIZE))
        saveg_seek(0);
    SaveHeader header;
    const int32_t accepted = SV_ReadHeader(&header);
    if (SV_Failed())
    {
        SV_Close();
        I_Error("%s", SV_FailureMessage());
    }
    // Nothing in the running game has been changed yet, so a rejected header can simply return 0.
    if (!accepted)
    {
        SV_Close();
        return 0;
    }

    S_ClearChannels();
    quiet_load = 1;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = header.in_game[i];
    music_override = header.music_override;
    G_StartNewGame(header.skill, header.episode, header.map);
    wipe_game_state = game_state;
    quiet_load = 0;

    saveg_full_values = 1;
    // Set after G_StartNewGame, so that the frame's times replace whatever the new level began
    // with.
    level_time = header.level_time;
    total_level_time = header.total_time;
    const int32_t ended = P_UnarchiveGame();
    saveg_full_values = 0;
    SV_Close();
    // The old level is already gone here, so a bad frame ends in an error instead of a 0 result.
    if (SV_Failed() || !ended)
        I_Error("Bad rewind key frame");

    if (view_size_changed)
        R_ApplyViewSize();
    S_ClearChannels();
    R_FillBackScreen();
    game_state = 0;
    return 1;
}
