// The sound settings the music modules read, bound by the sound front end,
// and the path of the Timidity configuration the front end generated.
#pragma once
#include <cstdint>

extern int32_t snd_samplerate;
extern const char *snd_musiccmd;
extern const char *music_pack_path;

extern const char *winmm_midi_device;  // none until the system MIDI module sets it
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

// Owned; set while a generated Timidity configuration file exists. The
// mixer music module deletes the file, frees the text and clears it.
extern char *timidity_generated_cfg_path;
