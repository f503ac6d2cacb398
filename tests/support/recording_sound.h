// A sound-effect module and a music module that record what a game's sound
// code asks of them, for the second and third games' sound tests in the test
// process: every start with its channel, volume, separation and pitch, the
// stops and updates, which handles still play, and the songs registered.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "sound/sound_modules.h"

namespace fixture {

struct RecordedStart
{
    int32_t sound, channel, volume, separation, pitch;
};

struct RecordedUpdate
{
    int handle, volume, separation;
};

struct SoundRecord
{
    // The game's sound table: a start records its row's index in it. Set by
    // the test before the sound code runs.
    const SfxInfo *table = nullptr;
    std::vector<RecordedStart> starts;
    std::vector<int> stops;
    std::vector<RecordedUpdate> updates;
    std::map<int, bool> playing;  // handle -> still playing
    int next_handle = 0;
    std::vector<std::string> registered;  // each registered song's bytes after "MUS\x1a"
    int pauses = 0, resumes = 0, songs_played = 0, songs_stopped = 0;
};

inline SoundRecord sound_record;

inline const int32_t kRecordingDevices[] = {0};

inline const SoundModule recording_sound_module = {
    kRecordingDevices,
    1,
    [](int32_t) { return true; },
    [] {},
    [](SfxInfo *) { return 7; },
    [] {},
    [](int handle, int volume, int separation) { sound_record.updates.push_back({handle, volume, separation}); },
    [](SfxInfo *sfx, int channel, int volume, int separation, int pitch) {
        sound_record.starts.push_back({int32_t(sfx - sound_record.table), channel, volume, separation, pitch});
        sound_record.playing[sound_record.next_handle] = true;
        return sound_record.next_handle++;
    },
    [](int handle) {
        sound_record.stops.push_back(handle);
        sound_record.playing[handle] = false;
    },
    [](int handle) { return sound_record.playing[handle]; },
    nullptr,
};

inline const MusicModule recording_music_module = {
    kRecordingDevices,
    1,
    [] { return true; },
    [] {},
    [](int) {},
    [] { ++sound_record.pauses; },
    [] { ++sound_record.resumes; },
    [](const void *data, int length) -> void * {
        // The fixtures' songs carry their name after the MUS mark.
        sound_record.registered.emplace_back(static_cast<const char *>(data) + 4, size_t(length - 4));
        return reinterpret_cast<void *>(1);
    },
    [](void *) {},
    [](void *, bool) { ++sound_record.songs_played; },
    [] { ++sound_record.songs_stopped; },
    [] { return true; },
    nullptr,
};

}  // namespace fixture
