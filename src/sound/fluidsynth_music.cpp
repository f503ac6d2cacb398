// The software-synthesiser music module: MIDI (MUS converted first) rendered
// by FluidSynth from a sound font into the mixer's music hook.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include "core/file_helpers.h"
#include "core/mem_stream.h"
#include "sound/library_log.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "sound/sound.h"

// Each is none when absent. There is one current player: the slots act on it
// whatever handle they are given. The hook renders from the synthesiser on
// the audio thread; the player is deleted only after the hook is removed.
static fluid_settings_t *settings = nullptr;
static fluid_synth_t *synth = nullptr;
static fluid_player_t *player = nullptr;

// Debian's sound fonts: the system's chosen General MIDI font, else the small
// one the set-up installs.
static const char *const default_sound_font = "/usr/share/sounds/sf2/default-GM.sf2";
static const char *const fallback_sound_font = "/usr/share/sounds/sf2/TimGM6mb.sf2";

static void FL_Mix_Callback(void *, Uint8 *stream, int length)
{
    int16_t *samples = reinterpret_cast<int16_t *>(stream);
    if (fluid_synth_write_s16(synth, length / 4, samples, 0, 2, samples, 1, 2) != FLUID_OK)
        fprintf(stderr, "FL_Mix_Callback: Error generating FluidSynth audio.\n");
}

static void I_FL_ShutdownMusic();

static bool I_FL_InitMusic()
{
    I_RouteLibraryLogs();
    if (fsynth_sf_path == nullptr || fsynth_sf_path[0] == '\0')
    {
        // Stored as the setting's value, so the configuration file names
        // the font that was used.
        fsynth_sf_path = M_IsRegularFile(default_sound_font) ? default_sound_font : fallback_sound_font;
    }
    if (fsynth_sf_path[0] == '\0')
    {
        fprintf(stderr, "I_FL_InitMusic: No FluidSynth soundfont file specified.\n");
        return false;
    }

    settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", snd_samplerate);
    fluid_settings_setstr(settings, "synth.midi-bank-select", fsynth_midibankselect);
    fluid_settings_setint(settings, "synth.polyphony", fsynth_polyphony);
    fluid_settings_setint(settings, "synth.chorus.active", fsynth_chorus_active);
    fluid_settings_setint(settings, "synth.reverb.active", fsynth_reverb_active);
    if (fsynth_reverb_active)
    {
        fluid_settings_setnum(settings, "synth.reverb.room-size", fsynth_reverb_roomsize);
        fluid_settings_setnum(settings, "synth.reverb.damp", fsynth_reverb_damp);
        fluid_settings_setnum(settings, "synth.reverb.width", fsynth_reverb_width);
        fluid_settings_setnum(settings, "synth.reverb.level", fsynth_reverb_level);
    }
    if (fsynth_chorus_active)
    {
        fluid_settings_setnum(settings, "synth.chorus.level", fsynth_chorus_level);
        fluid_settings_setnum(settings, "synth.chorus.depth", fsynth_chorus_depth);
        fluid_settings_setint(settings, "synth.chorus.nr", fsynth_chorus_nr);
        fluid_settings_setnum(settings, "synth.chorus.speed", fsynth_chorus_speed);
    }

    // The setting itself is changed, so the file keeps a usable gain.
    if (fsynth_gain < 0.0f)
        fsynth_gain = 0.0f;
    if (fsynth_gain > 10.0f)
        fsynth_gain = 10.0f;

    synth = new_fluid_synth(settings);
    if (synth == nullptr)
    {
        I_FL_ShutdownMusic();
        fprintf(stderr, "I_FL_InitMusic: FluidSynth failed to initialize synth.\n");
        return false;
    }
    if (fluid_synth_sfload(synth, fsynth_sf_path, 1) == FLUID_FAILED)
    {
        I_FL_ShutdownMusic();
        fprintf(stderr, "I_FL_InitMusic: Error loading FluidSynth soundfont: '%s'.\n", fsynth_sf_path);
        return false;
    }
    printf("I_FL_InitMusic: Using '%s' (%s).\n", fsynth_sf_path, "config file");
    return true;
}

static void I_FL_UnRegisterSong(void *);

static void I_FL_StopSong()
{
    if (player != nullptr)
        fluid_player_stop(player);
}

static void I_FL_ShutdownMusic()
{
    if (player != nullptr)
    {
        I_FL_StopSong();
        I_FL_UnRegisterSong(player);
    }
    if (synth != nullptr)
    {
        delete_fluid_synth(synth);
        synth = nullptr;
    }
    if (settings != nullptr)
    {
        delete_fluid_settings(settings);
        settings = nullptr;
    }
}

static void I_FL_SetMusicVolume(int volume)
{
    if (synth != nullptr)
        fluid_synth_set_gain(synth, (float(volume) / 127.0f) * fsynth_gain);
}

static void I_FL_PauseSong()
{
    if (player != nullptr)
        Mix_HookMusic(nullptr, nullptr);
}

static void I_FL_ResumeSong()
{
    if (player != nullptr)
        Mix_HookMusic(FL_Mix_Callback, nullptr);
}

// The player reads tracks by their chunk lengths and, looping, retries a
// song it cannot read for ever: it only gets songs our reader has checked
// and written anew. False when the song was refused (with one warning) or
// the player did not take it (with `failure`).
static bool AddCheckedSong(const void *data, size_t length, const char *failure)
{
    char reason[160];
    size_t checked_length = 0;
    uint8_t *checked = MIDI_CheckSong(data, length, &checked_length, reason, sizeof(reason));
    if (checked == nullptr)
    {
        fprintf(stderr, "I_FL_RegisterSong: Damaged MIDI song not played: %s.\n", reason);
        return false;
    }
    bool added = fluid_player_add_mem(player, checked, checked_length) == FLUID_OK;  // keeps its own copy
    free(checked);
    if (!added)
        fputs(failure, stderr);
    return added;
}

static void *I_FL_RegisterSong(const void *data, int length)
{
    if (synth == nullptr)
        return nullptr;
    player = new_fluid_player(synth);
    if (player == nullptr)
    {
        fprintf(stderr, "I_FL_RegisterSong: FluidSynth failed to initialize player.\n");
        return nullptr;
    }

    bool added = false;
    if (length < 5 || memcmp(data, "MThd", 4) != 0)
    {
        MemStream *instream = MEM_OpenRead(const_cast<void *>(data), size_t(length));
        MemStream *outstream = MEM_OpenWrite();
        bool converted = MUS_ConvertToMidi(instream, outstream) == 0;
        if (converted)
        {
            void *midi;
            size_t midi_length;
            MEM_GetBuf(outstream, &midi, &midi_length);
            added = AddCheckedSong(midi, midi_length, "I_FL_RegisterSong: FluidSynth failed to load MUS.\n");
        }
        MEM_Close(instream);
        MEM_Close(outstream);
        if (!converted)
            fprintf(stderr, "I_FL_RegisterSong: FluidSynth failed to load MUS.\n");
    }
    else
    {
        added = AddCheckedSong(data, size_t(length), "I_FL_RegisterSong: FluidSynth failed to load MIDI.\n");
    }
    if (!added)
    {
        delete_fluid_player(player);
        player = nullptr;
        return nullptr;
    }

    Mix_HookMusic(FL_Mix_Callback, nullptr);
    return player;
}

static void I_FL_UnRegisterSong(void *)
{
    if (player == nullptr)
        return;
    fluid_synth_program_reset(synth);
    fluid_synth_system_reset(synth);
    // The audio thread may be rendering: the hook goes first, and only then
    // the player it drives.
    Mix_HookMusic(nullptr, nullptr);
    delete_fluid_player(player);
    player = nullptr;
}

static void I_FL_PlaySong(void *, bool looping)
{
    if (player == nullptr)
        return;
    fluid_player_set_loop(player, looping ? -1 : 1);
    fluid_player_play(player);
}

static bool I_FL_MusicIsPlaying()
{
    return player != nullptr && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
}

static const int32_t music_fl_devices[] = {11};

const MusicModule music_fl_module = {
    music_fl_devices,
    1,
    I_FL_InitMusic,
    I_FL_ShutdownMusic,
    I_FL_SetMusicVolume,
    I_FL_PauseSong,
    I_FL_ResumeSong,
    I_FL_RegisterSong,
    I_FL_UnRegisterSong,
    I_FL_PlaySong,
    I_FL_StopSong,
    I_FL_MusicIsPlaying,
    nullptr,
};
