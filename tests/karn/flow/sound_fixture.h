// Recording sound and music modules for tests of the code that starts sounds
// and songs: each started sound writes "sound N" and each played song
// "song N L" (music number, looping flag) into the recorded calls, and
// every named song of the music table is in the lump directory.
#pragma once
#include <string>
#include <vector>

#include "karn/flow/game_main.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/sound_control.h"
#include "sound/sound.h"
#include "display/game_hooks.h"
#include "karn/flow/demos.h"
#include "core/string_helpers.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "support/recorded_calls.h"

namespace fixture {

inline void RecordLine(const char *format, int a, int b)
{
    char line[48];
    M_snprintf(line, sizeof(line), format, a, b);
    M_StringConcat(recorded_calls, line, sizeof(recorded_calls));
}

inline const SoundModule &RecordingSoundModule()
{
    static const SoundModule module = {
        nullptr,
        0,
        [](int32_t) { return true; },
        [] {},
        [](SfxInfo *) { return 1; },
        [] {},
        [](int, int, int) {},
        [](SfxInfo *sfx, int, int, int, int) {
            RecordLine("sound %d\n", int(sfx - sound_table), 0);
            return 1;
        },
        [](int) {},
        [](int) { return true; },
        nullptr,
    };
    return module;
}

inline const MusicModule &RecordingMusicModule()
{
    static int token;
    static const MusicModule module = {
        nullptr,
        0,
        [] { return true; },
        [] {},
        [](int) {},
        [] {},
        [] {},
        [](const void *, int) -> void * { return &token; },
        [](void *) {},
        [](void *, bool looping) { RecordLine("song %d %d\n", current_music_number, looping ? 1 : 0); },
        [] {},
        [] { return true; },
        nullptr,
    };
    return module;
}

// Forgets the playing song without releasing its lump: an earlier test may
// have emptied the lump directory under it.
inline void ForgetSong()
{
    for (MusicInfo &row : music_table)
    {
        row.data = nullptr;
        row.handle = nullptr;
        row.lumpnum = 0;
    }
    playing_song = nullptr;
    music_paused = 0;
    current_music_number = 0;
    current_music_looping = 0;
}

// Every named song as an empty MUS song, added once to the lump directory
// (again when a test emptied it).
inline void EnsureSongLumps()
{
    if (W_CheckNumForName("D_VICTOR") >= 0)
        return;
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    WadBuilder b(false);
    const Bytes song = {'M', 'U', 'S', 0x1a, 0, 0, 16, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    for (const MusicInfo &row : music_table)
        if (row.name[0] != '\0')
            b.Add(std::string("D_") + row.name, song);
    const std::string path = b.WriteTo(dir->File("songs" + std::to_string(serial++) + ".wad"));
    // A test that empties the directory lets later archives overwrite the
    // records' slots; the records are kept here so they are never lost.
    static std::vector<LumpInfo *> *kept = new std::vector<LumpInfo *>();
    const int32_t first = numlumps;
    if (W_AddArchive(path.c_str()) != nullptr && numlumps > first)
        kept->push_back(lumpinfo[first]);
    W_BuildHashTable();
}

// Sounds and songs are recorded from here on; channels and song start free.
inline void UseRecordingSound()
{
    sound_module = nullptr;
    S_StopAllChannels();
    ForgetSong();
    EnsureSongLumps();
    sound_module = &RecordingSoundModule();
    music_module = &RecordingMusicModule();
    active_music_module = nullptr;
    sfx_effects_volume = 64;
    no_drawing = 0;
    fast_forward_no_draw = 0;
    DemoWarpTarget = 0;
}

inline void StopRecordingSound()
{
    sound_module = nullptr;
    S_StopAllChannels();
    music_module = nullptr;
    active_music_module = nullptr;
    ForgetSong();
}

}  // namespace fixture
