// Stand-in for the second game's sound control until it exists: nothing
// plays. A test may watch what the play simulation starts and stops through
// the two watch points below. Delete when the sound control lands.
#include <cstdint>

#include "velmora/play/play_services.h"
#include "velmora/play/specials.h"

void (*standin_sound_started)(void *origin, int32_t sound) = nullptr;
void (*standin_sound_stopped)(void *origin) = nullptr;
void (*standin_ambient_sound_started)(int32_t sound, int32_t volume) = nullptr;

void S_StartObjectSound(void *origin, int32_t sound)
{
    if (standin_sound_started != nullptr)
        standin_sound_started(origin, sound);
}

void S_StopObjectSound(void *origin)
{
    if (standin_sound_stopped != nullptr)
        standin_sound_stopped(origin);
}

void S_StartAmbientSound(int32_t sound)
{
    if (standin_ambient_sound_started != nullptr)
        standin_ambient_sound_started(sound, ambient_volume);
}

// The music and the channel table: a test may read the last song started.
int32_t standin_song = -1;
int32_t standin_song_looping = 0;
int32_t standin_channels_cleared = 0;

void S_StartSong(int32_t song, bool looping)
{
    standin_song = song;
    standin_song_looping = looping;
}

void S_ClearChannels()
{
    ++standin_channels_cleared;
}

extern int32_t standin_music_resumes;
void S_ResumeMusic()
{
    ++standin_music_resumes;
}

// The listener, the music pause and the song stop, until the sound control
// lands; a test may watch them.
#include "velmora/flow/flow_services.h"

MapObject *standin_listener = nullptr;
int32_t standin_music_pauses = 0;
int32_t standin_music_resumes = 0;
int32_t standin_song_stops = 0;

void S_UpdateSounds(MapObject *listener)
{
    standin_listener = listener;
}

void S_PauseMusic()
{
    ++standin_music_pauses;
}

void S_StopSong()
{
    ++standin_song_stops;
}

// The channel reset after a rewind; a test may count them.
int32_t standin_all_channels_stopped = 0;

void S_StopAllChannels()
{
    ++standin_all_channels_stopped;
}
