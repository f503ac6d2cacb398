// The table of operations every music module fills; the sound front end keeps
// pointers to the chosen tables and the game calls modules only through them.
#pragma once
#include <cstdint>

struct MusicModule
{
    const int32_t *sound_devices;  // device numbers this module may be chosen for
    int32_t num_sound_devices;
    bool (*Init)();
    void (*Shutdown)();
    void (*SetMusicVolume)(int volume);  // 0..127
    void (*PauseMusic)();
    void (*ResumeMusic)();
    void *(*RegisterSong)(void *data, int length);  // none on failure
    void (*UnRegisterSong)(void *handle);
    void (*PlaySong)(void *handle, bool looping);
    void (*StopSong)();
    bool (*MusicIsPlaying)();
    void (*Poll)();  // may be absent
};

extern const MusicModule music_sdl_module;
extern const MusicModule music_fl_module;
extern const MusicModule music_pack_module;
extern const MusicModule music_win_module;
