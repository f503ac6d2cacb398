// Stand-in: the sound settings bound with their defaults, so the games'
// configuration files keep them until the sound subsystem takes them over.
#include "standins/common_sound.h"

#include <cstdint>

#include "config/config_table.h"
#include "sound/music_settings.h"

// Holds the sound and music settings in global variables with their start values and gives the
// configuration code access to them. I_BindSoundSettings passes the variables' addresses, not
// their values, so that the configuration code can work on the variables themselves;
// timidity_generated_cfg_path is not bound. The other functions start nothing and report that no
// sound module and no sound lump is there.
char *timidity_generated_cfg_path = nullptr;

// File-local, so code elsewhere can reach it just through the address bound below.
static int32_t snd_musicdevice = 3;
static int32_t snd_sfxdevice = 3;
static int32_t snd_maxslicetime_ms = 28;
// The string settings point at literals. A new value has to replace the pointer, as the literal's
// own characters must not be written to or freed.
const char *snd_musiccmd = "";
static const char *snd_dmxoption = "-opl3";
int32_t snd_samplerate = 44100;
// 67108864 is 64 * 1024 * 1024.
static int32_t snd_cachesize = 67108864;
static int32_t opl_io_port = 0x388;
static int32_t snd_pitchshift = -1;
const char *music_pack_path = "";
static const char *timidity_cfg_path = "";
static const char *gus_patch_path = "";
static int32_t gus_ram_kb = 1024;
// Null here, unlike the empty strings of the other text settings, so a reader has to test it
// before using it as a string.
const char *winmm_midi_device = nullptr;  // none until the MIDI module sets it
int32_t winmm_complevel = 1;
int32_t winmm_reset_type = 1;
int32_t winmm_reset_delay = 0;
int32_t fsynth_chorus_active = 1;
float fsynth_chorus_depth = 5.0f;
float fsynth_chorus_level = 0.35f;
int32_t fsynth_chorus_nr = 3;
float fsynth_chorus_speed = 0.3f;
const char *fsynth_midibankselect = "gs";
int32_t fsynth_polyphony = 256;
int32_t fsynth_reverb_active = 1;
float fsynth_reverb_damp = 0.4f;
float fsynth_reverb_level = 0.15f;
float fsynth_reverb_roomsize = 0.6f;
float fsynth_reverb_width = 4.0f;
float fsynth_gain = 1.0f;
const char *fsynth_sf_path = "";
static int32_t use_libsamplerate = 1;
static float libsamplerate_scale = 0.65f;

void I_BindSoundSettings()
{
    // The variables have static storage, so the addresses handed over stay valid until the program
    // ends. Integer, float and string settings all go through this call, so changing a variable's
    // type also changes the pointer type the configuration code receives. A new setting needs both
    // a variable with its default and a line here.
    M_BindConfigVariable("snd_musicdevice", &snd_musicdevice);
    M_BindConfigVariable("snd_sfxdevice", &snd_sfxdevice);
    M_BindConfigVariable("snd_maxslicetime_ms", &snd_maxslicetime_ms);
    M_BindConfigVariable("snd_musiccmd", &snd_musiccmd);
    M_BindConfigVariable("snd_dmxoption", &snd_dmxoption);
    M_BindConfigVariable("snd_samplerate", &snd_samplerate);
    M_BindConfigVariable("snd_cachesize", &snd_cachesize);
    M_BindConfigVariable("opl_io_port", &opl_io_port);
    M_BindConfigVariable("snd_pitchshift", &snd_pitchshift);
    M_BindConfigVariable("music_pack_path", &music_pack_path);
    M_BindConfigVariable("timidity_cfg_path", &timidity_cfg_path);
    M_BindConfigVariable("gus_patch_path", &gus_patch_path);
    M_BindConfigVariable("gus_ram_kb", &gus_ram_kb);
    M_BindConfigVariable("winmm_midi_device", &winmm_midi_device);
    M_BindConfigVariable("winmm_complevel", &winmm_complevel);
    M_BindConfigVariable("winmm_reset_type", &winmm_reset_type);
    M_BindConfigVariable("winmm_reset_delay", &winmm_reset_delay);
    M_BindConfigVariable("fsynth_chorus_active", &fsynth_chorus_active);
    M_BindConfigVariable("fsynth_chorus_depth", &fsynth_chorus_depth);
    M_BindConfigVariable("fsynth_chorus_level", &fsynth_chorus_level);
    M_BindConfigVariable("fsynth_chorus_nr", &fsynth_chorus_nr);
    M_BindConfigVariable("fsynth_chorus_speed", &fsynth_chorus_speed);
    M_BindConfigVariable("fsynth_midibankselect", &fsynth_midibankselect);
    M_BindConfigVariable("fsynth_polyphony", &fsynth_polyphony);
    M_BindConfigVariable("fsynth_reverb_active", &fsynth_reverb_active);
    M_BindConfigVariable("fsynth_reverb_damp", &fsynth_reverb_damp);
    M_BindConfigVariable("fsynth_reverb_level", &fsynth_reverb_level);
    M_BindConfigVariable("fsynth_reverb_roomsize", &fsynth_reverb_roomsize);
    M_BindConfigVariable("fsynth_reverb_width", &fsynth_reverb_width);
    M_BindConfigVariable("fsynth_gain", &fsynth_gain);
    M_BindConfigVariable("fsynth_sf_path", &fsynth_sf_path);
    M_BindConfigVariable("use_libsamplerate", &use_libsamplerate);
    M_BindConfigVariable("libsamplerate_scale", &libsamplerate_scale);
}

void I_InitSound()
{
}

// The answer is the same before and after I_InitSound, since that starts nothing.
int I_SoundModuleActive()
{
    return 0;
}

// The name is not looked at: each sound is reported as missing, in line with I_SoundModuleActive.
int I_SoundLumpPresent(const char *)
{
    return 0;
}
