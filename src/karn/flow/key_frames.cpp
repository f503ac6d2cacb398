// Full rewind key frames: the saved-game blocks written into the save
// stream's memory buffer with full 32-bit heights, copied into a block of
// their own, and read back over a freshly started level.
#include "karn/flow/key_frames.h"

#include <cstdlib>
#include <cstring>

#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/new_game.h"
#include "karn/flow/save_game.h"
#include "karn/flow/sound_control.h"
#include "karn/play/play_tic.h"
#include "karn/play/save_records.h"
#include "karn/play/save_stream.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "karn/flow/rewind.h"
#include "net/tic_loop.h"
#include "core/system.h"

int32_t keyframe_restoring = 0;
int32_t quiet_reload = 0;
int32_t keyframe_failing_allocations = 0;

// What the memory buffer is grown to before a take, so that a level's
// frames seldom grow it while writing: the last frame's size and a quarter.
static constexpr size_t kLeastExpectedSize = 0x20000;
static size_t expected_size = kLeastExpectedSize;

static void *Allocate(size_t size)
{
    if (keyframe_failing_allocations > 0)
    {
        --keyframe_failing_allocations;
        return nullptr;
    }
    return malloc(size);
}

/* ---------------------------------------------------------------------------
 * Taking a frame
 * ------------------------------------------------------------------------- */

// A saved game's blocks with two differences besides the description: the
// sector extras come before the automap, and there is no preview or trailer.
static void WriteKeyFrame()
{
    G_WriteGameRecords("REWIND");
    P_ArchiveSectorExtras();
    P_ArchiveAutomap();
}

KeyFrame *G_TakeKeyFrame()
{
    auto *frame = static_cast<KeyFrame *>(Allocate(sizeof(KeyFrame)));
    if (frame == nullptr)
        return nullptr;
    memset(frame, 0, sizeof(*frame));

    saveg_open_memory_write(expected_size > kLeastExpectedSize ? expected_size : kLeastExpectedSize);
    saveg_full_values = 1;
    WriteKeyFrame();
    const size_t size = saveg_position();
    uint8_t *image = nullptr;
    if (!saveg_error && size > 0)
    {
        image = static_cast<uint8_t *>(Allocate(size));
        if (image != nullptr)
        {
            memcpy(image, saveg_memory_bytes(), size);
            expected_size = size + size / 4;
        }
    }
    saveg_close();
    saveg_full_values = 0;

    if (image == nullptr)
    {
        free(frame);
        return nullptr;
    }
    frame->kind = KEYFRAME_FULL;
    frame->data = image;
    frame->size = int64_t(size);
    frame->tic = gametic;
    frame->level_tic = level_time;
    return frame;
}

/* ---------------------------------------------------------------------------
 * Restoring a frame
 * ------------------------------------------------------------------------- */

// Starts the frame's level again without its load report, its wipe, or a
// free of the list that holds the frame being read.
static void StartSavedLevel()
{
    const int32_t kept_time = level_time;
    S_StopAllChannels();
    const int32_t was_quiet = quiet_reload;
    keyframe_restoring = 1;
    quiet_reload = 1;
    G_StartNewGame(game_skill, game_episode, game_map);
    wipe_game_state = game_state;
    quiet_reload = was_quiet;
    keyframe_restoring = 0;
    level_time = kept_time;
}

int32_t G_RestoreKeyFrame(KeyFrame *frame)
{
    if (frame == nullptr || frame->kind != KEYFRAME_FULL || frame->data == nullptr || frame->size <= 0)
        return 0;

    saveg_open_read(static_cast<const uint8_t *>(frame->data), size_t(frame->size));
    saveg_full_values = 1;
    if (!P_ReadSaveGameHeader())
    {
        saveg_close();
        saveg_full_values = 0;
        return 0;
    }
    if (!G_ReadGameRecords(StartSavedLevel))
    {
        saveg_close();
        saveg_full_values = 0;
        I_Error("Bad rewind key frame");
    }
    P_UnarchiveSectorExtras();
    P_UnarchiveAutomap();
    P_RestoreTargets();
    saveg_close();
    saveg_full_values = 0;

    if (view_size_changed)
        R_ApplyViewSize();
    S_StopAllChannels();
    R_FillBackScreen();
    game_state = gs_level;
    return 1;
}

/* ---------------------------------------------------------------------------
 * Freeing the list
 * ------------------------------------------------------------------------- */

void G_FreeKeyFrames(int32_t free_list)
{
    rewind_state.disabled = 0;
    rewind_state.countdown = 0;
    // A restore starting its level and a replay both walk the list.
    if (!free_list || keyframe_restoring || rewind_state.replaying)
        return;
    RW_FreeAllFrames();
}
