// The records every sound-effect and music module fills in, and the sound
// row that the games own and the modules play. The front end (sound.h)
// chooses one module of each kind and calls them only through these tables.
#pragma once
#include <cstddef>
#include <cstdint>

// One row of a game's sound table. The layout is shared by the three games
// (patch files address the fields by position), 64 bytes on x86-64.
struct SfxInfo
{
    const char *tag_name;  // the third game's script name; null elsewhere
    char name[9];          // lump name part, at most 8 characters
    int32_t priority;      // smaller is more important
    SfxInfo *link;         // another row whose lump is played, or null
    int32_t pitch;         // pitch used when linked
    int32_t volume;        // added to the effects volume when linked
    int32_t usefulness;    // use counter, -1 = never used
    int32_t lumpnum;       // -1 (or 0 in the later games) = not looked up yet
    int32_t numchannels;   // the third game's channel limit
    void *driver_data;     // the sound module's own data for this row
};
static_assert(sizeof(SfxInfo) == 64);
static_assert(offsetof(SfxInfo, link) == 24);
static_assert(offsetof(SfxInfo, usefulness) == 40);
static_assert(offsetof(SfxInfo, lumpnum) == 44);

// A sound-effect module. A handle is what StartSound returned (-1 = refused).
struct SoundModule
{
    const int32_t *sound_devices;  // snd_sfxdevice values this module serves
    int32_t num_sound_devices;
    bool (*Init)(int32_t mission);  // the program's GameMission
    void (*Shutdown)();
    int (*GetSfxLumpNum)(SfxInfo *sfx);  // -1 when the sound has no lump
    void (*Update)();
    void (*UpdateSoundParams)(int handle, int vol, int sep);
    int (*StartSound)(SfxInfo *sfx, int channel, int vol, int sep, int pitch);
    void (*StopSound)(int handle);
    bool (*SoundIsPlaying)(int handle);
    void (*CacheSounds)(SfxInfo *sounds, int num_sounds);  // may be null
};

// A music module. A song handle is the module's own record, null on failure;
// the data given to RegisterSong stays valid until UnRegisterSong.
struct MusicModule
{
    const int32_t *sound_devices;  // snd_musicdevice values this module serves
    int32_t num_sound_devices;
    bool (*Init)();
    void (*Shutdown)();
    void (*SetMusicVolume)(int volume);  // 0..127
    void (*PauseMusic)();
    void (*ResumeMusic)();
    void *(*RegisterSong)(const void *data, int len);
    void (*UnRegisterSong)(void *handle);
    void (*PlaySong)(void *handle, bool looping);
    void (*StopSong)();
    bool (*MusicIsPlaying)();
    void (*Poll)();  // may be null
};

// The module tables, each defined beside its module. The front end lists
// the ones that are built; see the module lists in sound.cpp.
extern const SoundModule sound_sdl_module;      // SDL sound effects
extern const SoundModule sound_pcsound_module;  // PC speaker
extern const MusicModule music_win_module;      // system MIDI output
extern const MusicModule music_fl_module;       // FluidSynth
extern const MusicModule music_sdl_module;      // SDL mixer
extern const MusicModule music_opl_module;      // OPL synthesis
extern const MusicModule music_pack_module;     // music packs (never chosen by device)
