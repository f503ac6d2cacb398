// The sound front end: the sound settings, the choice of one sound-effect and
// one music module from the configured devices, the Timidity configuration
// the mixer's MIDI player reads, and the shut-down of whatever was started.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

// ---- Settings (bound by I_BindSoundSettings; the options pages edit them)
extern int32_t snd_musicdevice;
extern int32_t snd_sfxdevice;
extern int32_t snd_maxslicetime_ms;
extern const char *snd_musiccmd;
extern const char *snd_dmxoption;
extern int32_t snd_samplerate;
extern int32_t snd_cachesize;
extern int32_t opl_io_port;
extern int32_t snd_pitchshift;
extern const char *music_pack_path;
extern const char *timidity_cfg_path;
extern const char *gus_patch_path;
extern int32_t gus_ram_kb;
extern const char *winmm_midi_device;
extern int32_t winmm_complevel;
extern int32_t winmm_reset_type;
extern int32_t winmm_reset_delay;
extern int32_t fsynth_chorus_active;
extern float fsynth_chorus_depth;
extern float fsynth_chorus_level;
extern int32_t fsynth_chorus_nr;
extern float fsynth_chorus_speed;
extern const char *fsynth_midibankselect;
extern int32_t fsynth_polyphony;
extern int32_t fsynth_reverb_active;
extern float fsynth_reverb_damp;
extern float fsynth_reverb_level;
extern float fsynth_reverb_roomsize;
extern float fsynth_reverb_width;
extern float fsynth_gain;
extern const char *fsynth_sf_path;
extern int32_t use_libsamplerate;
extern float libsamplerate_scale;

// Bounds the output rate and the mixing slice are held to, whatever the
// configuration file says: the buffer arithmetic and the mixer need them.
constexpr int32_t SND_MIN_SAMPLERATE = 8000;
constexpr int32_t SND_MAX_SAMPLERATE = 192000;
// snd_samplerate held to those bounds.
int32_t I_SoundSampleRate();
// Largest power of two not above rate x milliseconds / 1000 (1 below 2),
// at most 32768 (the audio layer counts buffer frames in 16 bits).
int I_SoundBufferFrames(int32_t rate, int32_t milliseconds);

// ---- Module choice (module-level state; null when none)
extern const SoundModule *sound_module;
extern const MusicModule *music_module;
// The module playing the current song: the chosen one, the SDL-mixer module
// or the music-pack module; the game's sound control switches it per song.
extern const MusicModule *active_music_module;
extern bool music_packs_active;
// The generated Timidity configuration file while it exists; the SDL-mixer
// module's Init deletes the file and frees the string.
extern char *temp_timidity_cfg;

// The GameMission this program passes to the sound-effect module's Init.
extern const int32_t snd_program_mission;

void I_BindSoundSettings();
void I_InitSound();
// Writes the Timidity configuration for music devices 5 and 8 (the SDL-mixer
// module reads it at its start and deletes it).
void I_WriteTimidityConfig();
void I_ShutdownSound();
void I_SetMusicVolume(int volume);
