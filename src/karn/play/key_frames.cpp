// Rewind key frames: the saved-game stream written into the memory buffer
// and copied out, and read back through a read stream over the copy.
#include "karn/play/key_frames.h"

#include <cstdlib>
#include <cstring>

#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/new_game.h"
#include "karn/play/play_tic.h"
#include "karn/play/save_records.h"
#include "karn/play/save_stream.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "standins/karn_game_flow.h"
#include "system.h"

// Turns the running level into saved-game bytes in memory and back. G_TakeKeyFrame writes its
// sections through the shared save stream and keeps a copy; G_RestoreKeyFrame starts the level
// anew and reads the same sections in the same order, so a change to one side needs the same
// change in the other.
KeyFrameList key_frames;
int32_t key_frame_restoring = 0;
int32_t rewind_replaying = 0;

// The size the next frame is expected to take.
static size_t expected_size = 0;

KeyFrame *G_TakeKeyFrame()
{
    KeyFrame *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    if (frame == nullptr)
        return nullptr;
    saveg_open_memory_write(expected_size < 0x20000 ? 0x20000 : expected_size);
    saveg_full_values = 1;
    P_WriteSaveGameHeader("REWIND");
    saveg_write8(fast_option != 0);
    saveg_write8(respawn_option != 0);
    saveg_write8(coop_spawns != 0);
    P_ArchivePlayers();
    P_ArchiveWorld();
    P_ArchiveThinkers();
    P_ArchiveSpecials();
    saveg_write8(SAVE_END_MARK);
    P_ArchiveTotalTime();
    P_ArchiveSectorExtras();
    P_ArchiveAutomap();
    saveg_full_values = 0;

    const size_t size = saveg_position();
    uint8_t *copy = nullptr;
    if (!saveg_error && size > 0)
    {
        copy = static_cast<uint8_t *>(malloc(size));
        if (copy != nullptr)
        {
            memcpy(copy, saveg_memory_bytes(), size);
            // A quarter of headroom for the next buffer: 200000 bytes ask for 250000 next time,
            // while 100000 give 125000 and the 0x20000 (131072) minimum wins.
            expected_size = size + size / 4;
        }
    }
    saveg_close();
    if (copy == nullptr)
    {
        free(frame);
        return nullptr;
    }
    frame->kind = KEYFRAME_FULL;
    frame->data = copy;
    frame->size = size;
    frame->tic = game_tic;
    return frame;
}

int32_t G_RestoreKeyFrame(KeyFrame *frame)
{
    if (frame == nullptr || frame->kind != KEYFRAME_FULL || frame->data == nullptr)
        return 0;
    saveg_open_read(frame->data, size_t(frame->size));
    if (!P_ReadSaveGameHeader())
    {
        saveg_close();
        return 0;
    }
    fast_option = saveg_read8();
    respawn_option = saveg_read8();
    coop_spawns = saveg_read8();

    // Starting a level sets level_time to zero (G_LoadLevel), so it is carried across the start.
    const int32_t kept_time = level_time;
    S_StopAllChannels();
    // While this is set, G_FreeKeyFrames leaves the list alone, so the start cannot free the frame
    // whose bytes the stream is still reading.
    key_frame_restoring = 1;
    G_StartNewGame(game_skill, game_episode, game_map);
    // G_LoadLevel can set wipe_game_state to -1 to force a screen wipe; making both states equal
    // lets a rewind go without one.
    wipe_game_state = game_state;
    key_frame_restoring = 0;
    level_time = kept_time;

    saveg_full_values = 1;
    P_UnarchivePlayers();
    P_UnarchiveWorld();
    P_UnarchiveThinkers();
    P_CheckPlayerBodies();
    P_UnarchiveSpecials();
    // A wrong mark means the sections were read out of step, and the level is already overwritten,
    // so this is fatal rather than a refusal.
    if (saveg_read8() != SAVE_END_MARK)
    {
        saveg_full_values = 0;
        saveg_close();
        I_Error("Bad rewind key frame");
    }
    P_UnarchiveTotalTime();
    P_UnarchiveSectorExtras();
    P_UnarchiveAutomap();
    P_RestoreTargets();
    saveg_full_values = 0;
    saveg_close();

    if (view_size_changed)
        R_ApplyViewSize();
    S_StopAllChannels();
    R_FillBackScreen();
    game_state = gs_level;
    return 1;
}

void G_FreeKeyFrame(KeyFrame *frame)
{
    if (frame == nullptr)
        return;
    // A command frame's commands lie in the record's own allocation, so only a full frame has a
    // second block to free.
    if (frame->kind == KEYFRAME_FULL)
        free(frame->data);
    free(frame);
}

void G_FreeKeyFrames(int32_t free_list)
{
    key_frames.countdown = 0;
    key_frames.disabled = 0;
    if (!free_list || key_frame_restoring || rewind_replaying)
        return;
    KeyFrame *frame = key_frames.newest;
    while (frame != nullptr)
    {
        KeyFrame *older = frame->older;
        G_FreeKeyFrame(frame);
        frame = older;
    }
    key_frames.newest = nullptr;
    key_frames.oldest = nullptr;
    key_frames.count = 0;
    key_frames.command_frames = 0;
    // The ring keeps its block and capacity; only its contents are forgotten.
    key_frames.ring_fill = 0;
    key_frames.ring_write = 0;
}
