// The third game's sound layer: sounds by number on an origin (a map
// object, a sector's or a polyobject's sound origin) heard at their distance
// and direction from the listener, on a fixed array of channels taken by
// priority; the sound information script; and the music of the maps and
// screens with the choice between the game's own and two other soundtracks.
#pragma once
#include <cstdint>

#include "sarvo/play/flow_services.h"  // what play starts and stops
#include "sarvo/play/sound_table.h"

struct MapObject;

constexpr int kMaxSoundChannels = 16;
// Distances of this many map units and more are not heard.
constexpr int32_t kMaxSoundDistance = 2025;
// The sound modules number their handles from 0 (the SDL module's handle
// is its channel), so a channel without one holds this.
constexpr int32_t kNoSoundHandle = -1;
// The rows whose names are known; a further level track is not listed.
constexpr int kSoundtrackRows = 36;

struct SoundChannel
{
    MapObject *origin;  // null = free
    int32_t sound;
    int32_t handle;     // the sound module's handle, kNoSoundHandle none
    int32_t volume;     // the volume the sound was started with
    int32_t pitch;
    int32_t priority;   // recomputed each update from the distance
};
extern SoundChannel Channel[kMaxSoundChannels];
// Where the search for a channel to take over goes on from.
extern int32_t channel_rotor;
// The effective sound-effect and music volumes (0-15): the configuration's,
// or 0 while the window is away with its sounds muted.
extern int32_t sound_volume;
extern int32_t song_volume;
// The map number of the playing song (-1 none, or started by name).
extern int32_t current_song_map;
extern int32_t music_paused;
// Set by the sound page around its restart so the same song plays again.
extern int32_t song_restart;

struct Soundtrack
{
    const char *name;
    const char *first;   // the remixed set's lump
    const char *second;  // the original set's lump
};
extern const Soundtrack soundtrack_table[kSoundtrackRows];

void S_Init();
// Reads SNDINFO: each sound's lump and each map's song.
void S_InitScript();
void S_StopAllChannels();
int32_t S_SoundIsPlaying(MapObject *origin, int32_t sound);
void S_UpdateSounds(MapObject *listener);
// Stops the song, unregistering and forgetting a registered one.
void S_StopSong();
void S_StartSong(int32_t map);
void S_StartSongName(const char *name, int32_t looping);
void S_SetMusicVolume(int32_t volume);
// The players' pause holds the song where it is and lets it go on.
void S_PauseMusic();
void S_ResumeMusic();
void S_Shutdown();
// The window lost (0) or regained (1) the focus with sounds muted while away.
void S_MuteForFocus(int32_t focused);
// The listener of a start: the display player's object, else the blank origin.
MapObject *S_GetListener();
// The map-unit distance of an origin from the listener, as a start measures it.
int64_t S_ListenerDistance(const MapObject *listener, const MapObject *origin);
