// The first game's sound control: the game channels, which effects play how
// loud and where in the stereo field, and which song plays for each level
// and screen. Modules are driven only through their tables.
#pragma once
#include <cstdint>

#include "karn/play/sound_table.h"
#include "sound/sound_modules.h"
#include "karn/play/play_services.h"  // the sounds play starts

struct MapObject;
struct SoundOrigin;

// One row of the first game's music table.
struct MusicInfo
{
    const char *name;  // lump name without "d_"; empty = the row plays nothing
    int32_t lumpnum;   // 0 not looked up yet, -1 none
    void *data;        // the cached lump while the song plays
    void *handle;      // the module's RegisterSong result
};

constexpr int NUMMUSIC = 113;
constexpr int NUM_GAME_SOUNDS = NUM_NAMED_SFX;  // rows 0..114 are the game's own
constexpr int MAX_SOUND_CHANNELS = 16;

extern MusicInfo music_table[NUMMUSIC];

// One game channel; sound null = free.
struct SoundChannel
{
    SfxInfo *sound;
    void *origin;  // a map object or a sector's or line's SoundOrigin
    int32_t handle;
    int32_t pitch;
};
extern SoundChannel *sound_channels;  // MAX_SOUND_CHANNELS records

extern int32_t sfx_effects_volume;  // 0..127
extern int32_t stereo_swing;        // 16.16
extern MusicInfo *playing_song;
extern int32_t music_paused;
extern int32_t current_music_number;
extern int32_t current_music_looping;  // the looping flag it was started with
extern int32_t music_situation;  // 0 level, 1 title, 2 intermission, 3 finale text, 4 cast

void S_Init(int32_t sfx_volume, int32_t music_volume);
void S_Shutdown();
// Told of every sound asked for, before the channel choice; null normally.
// The play simulation's tests watch the sounds they cause through it.
extern void (*sound_start_observer)(const void *origin, int32_t sound);
void S_StopChannel(int channel);
void S_StopAllChannels();
void S_UpdateSounds(MapObject *listener);
// 1 unless the music row carries no song or its lump was looked up and
// found missing (the episode 4 to 6 rows are looked up by S_Init).
int32_t S_MusicLumpExists(int32_t music);
// The music number a level start plays, before S_StartSong's own checks.
int32_t S_LevelMusicNumber();
void S_SetSfxVolume(int32_t volume);
void S_SetMusicVolume(int32_t volume);
void S_StartSong(int32_t number, int32_t looping);
void S_StopMusic();
void S_PauseMusic();
void S_ResumeMusic();
void S_UpdateStereoSwing();
// Audible flag; volume and separation are written only when audible or
// inside the clipping distance.
bool S_AdjustSoundParams(const MapObject *listener, const void *source, int *volume, int *separation);
// snd_channels held to 1..16.
int S_ChannelCount();
// A sound-device change: every channel stops and every row forgets its
// lump, then the new module caches the game's rows.
void S_ForgetSounds();
void S_CacheGameSounds();
