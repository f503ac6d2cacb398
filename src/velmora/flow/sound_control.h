// The second game's sound control: the game channels (which sound plays on
// which channel, how loud and where in the stereo field, given the distance
// to the listener, the sound curve and the per-sound limits and priorities),
// the ambient sounds, and the song table with its remixed and classic sets.
// The sound-effect and music modules are driven only through their tables.
#pragma once
#include <cstdint>

#include "velmora/play/play_services.h"  // the sound starts play calls

struct MapObject;

constexpr int MAX_SOUND_CHANNELS = 16;
// Distances of 1600 map units and more are not heard.
constexpr int SOUND_CURVE_LENGTH = 1600;
constexpr int NUMSONGS = 51;
// Sounds from this row on are ambient-class: one of them plays at a time.
constexpr int32_t FIRST_AMBIENT_CLASS_SOUND = 130;
constexpr int32_t TITLE_SONG_NUMBER = 48;
constexpr int32_t INTERMISSION_SONG_NUMBER = 49;
constexpr int32_t FINALE_SONG_NUMBER = 50;

// The sound-effect modules number their handles from 0 (the SDL module's
// handle is its channel), so a channel without one holds this.
constexpr int32_t NO_SOUND_HANDLE = -1;

// One game channel; origin null = free.
struct Channel
{
    void *origin = nullptr;  // a map object, or a sector's or line's SoundOrigin
    int32_t sound = 0;
    int32_t handle = NO_SOUND_HANDLE;  // the sound module's handle
    int32_t pitch = 0;
    int32_t priority = 0;
};
extern Channel channels[MAX_SOUND_CHANNELS];
// The channel of the playing ambient-class sound, -1 none.
extern int32_t ambient_channel;
// Where the search for a channel to take over starts.
extern int32_t steal_position;
// The volume (before the 127 cap) at every whole map-unit distance.
extern uint8_t sound_curve[SOUND_CURVE_LENGTH];

// One row of the song table: the main lump, the lump a later data file may
// carry instead (null none), and the remixed and classic sets' lumps.
struct SongInfo
{
    const char *main;
    const char *alternative;
    const char *remix;
    const char *classic;
};
extern const SongInfo song_table[NUMSONGS];
extern int32_t current_song;  // -1 none
extern int32_t current_song_looping;  // the looping flag it was started with
// Set around the sound page's restart so the current song may start again.
extern int32_t song_restart;
extern int32_t music_paused;
// The music volume 0 paused the music (the sound page resumes it).
extern int32_t music_paused_by_volume;

// The start-up's game-side sound: the OPL driver version, the channel
// count, the music volume, the sound curve, the shut-down at exit, the
// pitch-shift default and the module's cache of the sound table.
void S_Init();
void S_LoadSoundCurve();
// The channel count in use: snd_channels held to 1..16.
int S_ChannelCount();
MapObject *S_GetListener();
void S_UpdateSounds(MapObject *listener);
// Stops the current song and unregisters it; no song is current.
void S_StopSong();
void S_PauseMusic();
void S_ResumeMusic();
// Every playing channel stopped and the channel table emptied.
void S_StopAllChannels();
// Window focus lost with snd_mute_inactive: every channel stopped, the music
// volume 0 and the sound curve all zeros; regained: both set again.
void S_MuteForFocus(bool focused);
void S_ShutdownAudio();
// The distance in map units between the listener and an origin, and the
// stereo separation (0..254) of an origin, as a start and an update use them.
int32_t S_ListenerDistance(const MapObject *listener, const void *origin);
int32_t S_Separation(const MapObject *listener, const void *origin);

// Told of every sound asked for (before any check), of every origin's stop
// and of every ambient start; null normally. The play simulation's tests
// watch the sounds they cause through them.
extern void (*sound_start_observer)(void *origin, int32_t sound);
extern void (*sound_stop_observer)(void *origin);
extern void (*ambient_sound_observer)(int32_t sound, int32_t volume);
extern void (*ambient_thing_sound_observer)(void *source, int32_t sound);
