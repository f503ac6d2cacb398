// The mixer music module: MIDI (MUS converted first) and every digital format
// the mixer decodes, played by the mixer's own music player. It also opens
// the mixer for music when another music module is chosen.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>

#include "core/file_helpers.h"
#include "core/mem_stream.h"
#include "sound/library_log.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "sound/music_mixer.h"
#include "sound/sound.h"

// music_initialized: the slots act; sdl_was_initialized: this module opened
// the mixer and closes it again. The current volume survives a pause, while
// the mixer's own volume is 0.
static bool music_initialized = false;
static bool sdl_was_initialized = false;
static bool musicpaused = false;
static int current_music_volume = 0;

bool I_OpenMusicMixer(bool *opened_here)
{
    *opened_here = false;
    int frequency, channels;
    Uint16 format;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        fprintf(stderr, "Unable to set up sound.\n");
        return false;
    }
    if (Mix_OpenAudioDevice(snd_samplerate, AUDIO_S16SYS, 2, 1024, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) < 0)
    {
        fprintf(stderr, "Error initializing SDL_mixer: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudio(0);
    *opened_here = true;
    return true;
}

void I_CloseMusicMixer()
{
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static bool I_SDL_InitMusic()
{
    I_RouteLibraryLogs();
    music_initialized = I_OpenMusicMixer(&sdl_was_initialized);

    // The mixer's system MIDI player would bypass the modules' choice.
    setenv("SDL_MIXER_DISABLE_NATIVEMIDI", "1", 1);
    Mix_Init(MIX_INIT_FLAC | MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID);

    // The mixer's MIDI player has read the generated Timidity configuration
    // by now (its path is in TIMIDITY_CFG); the file is no longer needed.
    if (temp_timidity_cfg != nullptr)
    {
        M_remove(temp_timidity_cfg);
        free(temp_timidity_cfg);
        temp_timidity_cfg = nullptr;
    }
    if (snd_musiccmd != nullptr && snd_musiccmd[0] != '\0')
        Mix_SetMusicCMD(snd_musiccmd);
    return music_initialized;
}

static void I_SDL_ShutdownMusic()
{
    if (music_initialized)
    {
        Mix_HaltMusic();
        music_initialized = false;
        if (sdl_was_initialized)
        {
            I_CloseMusicMixer();
            sdl_was_initialized = false;
        }
    }
}

static void UpdateMusicVolume()
{
    Mix_VolumeMusic(musicpaused ? 0 : current_music_volume * MIX_MAX_VOLUME / 127);
}

static void I_SDL_SetMusicVolume(int volume)
{
    current_music_volume = volume;
    UpdateMusicVolume();
}

// Pausing silences the song rather than stopping it: the mixer's own pause
// does not hold every decoder, and resuming then picks up where time is.
static void I_SDL_PauseSong()
{
    if (!music_initialized)
        return;
    musicpaused = true;
    UpdateMusicVolume();
}

static void I_SDL_ResumeSong()
{
    if (!music_initialized)
        return;
    musicpaused = false;
    UpdateMusicVolume();
}

// The mixer's MIDI players read tracks by their chunk lengths and may spin
// for ever on a damaged song: they only get songs our reader has checked and
// written anew. They read the whole song while loading it, so the copy goes
// once it is loaded.
static Mix_Music *LoadCheckedMidi(const void *data, size_t length)
{
    char reason[160];
    size_t checked_length = 0;
    uint8_t *checked = MIDI_CheckSong(data, length, &checked_length, reason, sizeof(reason));
    if (checked == nullptr)
    {
        fprintf(stderr, "I_SDL_RegisterSong: Damaged MIDI song not played: %s.\n", reason);
        return nullptr;
    }
    Mix_Music *music = nullptr;
    SDL_RWops *rw = SDL_RWFromConstMem(checked, int(checked_length));
    if (rw == nullptr)
    {
        fprintf(stderr, "Error creating SDL_RWops: %s\n", SDL_GetError());
    }
    else
    {
        music = Mix_LoadMUS_RW(rw, 1);
        if (music == nullptr)
            fprintf(stderr, "Error loading music: %s\n", Mix_GetError());
    }
    free(checked);
    return music;
}

static void *LoadConvertedMus(const void *data, int length)
{
    MemStream *instream = MEM_OpenRead(const_cast<void *>(data), size_t(length));
    MemStream *outstream = MEM_OpenWrite();
    Mix_Music *music = nullptr;
    if (instream == nullptr || outstream == nullptr)
    {
        fprintf(stderr, "Error opening memory streams for MUS conversion.\n");
    }
    else if (MUS_ConvertToMidi(instream, outstream) != 0)
    {
        fprintf(stderr, "Error converting MUS to MIDI.\n");
    }
    else
    {
        void *midi;
        size_t midi_length;
        MEM_GetBuf(outstream, &midi, &midi_length);
        music = LoadCheckedMidi(midi, midi_length);
    }
    if (instream != nullptr)
        MEM_Close(instream);
    if (outstream != nullptr)
        MEM_Close(outstream);
    return music;
}

static void *I_SDL_RegisterSong(const void *data, int length)
{
    if (!music_initialized)
        return nullptr;
    if (length > 4 && memcmp(data, "MUS\x1a", 4) == 0)
        return LoadConvertedMus(data, length);
    if (length > 4 && memcmp(data, "MThd", 4) == 0)
        return LoadCheckedMidi(data, size_t(length));

    // The game keeps the lump cached until it unregisters the song, so the
    // mixer may read the bytes in place.
    SDL_RWops *rw = SDL_RWFromConstMem(data, length);
    if (rw == nullptr)
    {
        fprintf(stderr, "Error creating SDL_RWops: %s\n", SDL_GetError());
        return nullptr;
    }
    Mix_Music *music = Mix_LoadMUS_RW(rw, 1);
    if (music == nullptr)
        fprintf(stderr, "Error loading music: %s\n", Mix_GetError());
    return music;
}

static void I_SDL_UnRegisterSong(void *handle)
{
    if (music_initialized && handle != nullptr)
        Mix_FreeMusic(static_cast<Mix_Music *>(handle));
}

static void I_SDL_PlaySong(void *handle, bool looping)
{
    if (music_initialized && handle != nullptr)
        Mix_PlayMusic(static_cast<Mix_Music *>(handle), looping ? -1 : 1);
}

static void I_SDL_StopSong()
{
    if (music_initialized)
        Mix_HaltMusic();
}

static bool I_SDL_MusicIsPlaying()
{
    return music_initialized && Mix_PlayingMusic() != 0;
}

static const int32_t music_sdl_devices[] = {4, 5, 6, 7, 8, 9};

const MusicModule music_sdl_module = {
    music_sdl_devices,
    int32_t(sizeof(music_sdl_devices) / sizeof(music_sdl_devices[0])),
    I_SDL_InitMusic,
    I_SDL_ShutdownMusic,
    I_SDL_SetMusicVolume,
    I_SDL_PauseSong,
    I_SDL_ResumeSong,
    I_SDL_RegisterSong,
    I_SDL_UnRegisterSong,
    I_SDL_PlaySong,
    I_SDL_StopSong,
    I_SDL_MusicIsPlaying,
    nullptr,
};
