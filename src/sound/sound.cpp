// The sound front end: settings, module lists and choice, the music-pack
// folder, the Timidity configuration for the mixer's MIDI player, shut-down.
#include "sound/sound.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_table.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "sound/gus_config.h"
#include "sound/library_log.h"
#include "core/string_helpers.h"

// ---------------------------------------------------------------- settings

int32_t snd_musicdevice = 3;
int32_t snd_sfxdevice = 3;
int32_t snd_maxslicetime_ms = 28;
const char *snd_musiccmd = "";
const char *snd_dmxoption = "-opl3";
int32_t snd_samplerate = 44100;
int32_t snd_cachesize = 67108864;
int32_t opl_io_port = 0x388;
int32_t snd_pitchshift = -1;
const char *music_pack_path = "";
const char *timidity_cfg_path = "";
const char *gus_patch_path = "";
int32_t gus_ram_kb = 1024;
const char *winmm_midi_device = nullptr;  // none until the system MIDI module sets it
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
int32_t use_libsamplerate = 1;
float libsamplerate_scale = 0.65f;

void I_BindSoundSettings()
{
    // Each key is tied to the address of its variable, so the initial values above are what a
    // setting holds until the configuration code writes to it.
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

int32_t I_SoundSampleRate()
{
    // The result is only returned here; I_InitSound is what stores it back into the setting.
    if (snd_samplerate < SND_MIN_SAMPLERATE)
        return SND_MIN_SAMPLERATE;
    if (snd_samplerate > SND_MAX_SAMPLERATE)
        return SND_MAX_SAMPLERATE;
    return snd_samplerate;
}

int I_SoundBufferFrames(int32_t rate, int32_t milliseconds)
{
    // Widened to 64 bits because a high rate times a long slice can exceed 32 bits. With 44100 and
    // 28 the limit is 1234, so the doubling below stops at 1024, as 2048 would pass it.
    int64_t limit = int64_t(rate) * milliseconds / 1000;
    int frames = 1;
    // Starting at 1 means a zero or negative limit still gives one frame, and the first condition
    // stops the doubling at 32768.
    while (frames < 32768 && int64_t(frames) * 2 <= limit)
        frames *= 2;
    return frames;
}

// ---------------------------------------------------------------- module lists

// The modules in the order the choice tries them.
static const SoundModule *const sound_modules[] = {
    &sound_sdl_module,
    &sound_pcsound_module,
    nullptr,
};

// Order matters where device lists overlap: device 8 is offered to the system MIDI module first
// and reaches the SDL mixer only if that one is passed over or fails to start.
static const MusicModule *const music_modules[] = {
    &music_win_module,  // system MIDI output: devices 4, 6, 7, 8, 9
    &music_fl_module,   // FluidSynth: device 11
    &music_sdl_module,  // SDL mixer: devices 4, 5, 6, 7, 8, 9
    &music_opl_module,  // OPL synthesis: devices 2, 3
    nullptr,
};

// The modules the choice treats by name.
static const MusicModule *const system_midi_module = &music_win_module;
// Holds the same address as the table entry, so comparing pointers tells whether the mixer is the
// chosen module.
static const MusicModule *const sdl_mixer_module = &music_sdl_module;
static const MusicModule *const music_packs_module = &music_pack_module;

const SoundModule *sound_module = nullptr;
const MusicModule *music_module = nullptr;
const MusicModule *active_music_module = nullptr;
bool music_packs_active = false;
// A heap string: I_WriteTimidityConfig frees the previous one before building the next, so nothing
// but an allocated string or null may be stored here.
char *temp_timidity_cfg = nullptr;

static bool DeviceInList(int32_t device, const int32_t *list, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (list[i] == device)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- start-up

static const char music_pack_readme[] =
    "Extract music packs into this directory in .flac or .ogg format;\n"
    "they will be automatically loaded based on filename to replace the\n"
    "in-game music with high quality versions.\n\n"
    "For more information check here:\n\n"
    "  <https://merid.example.org/music-packs>\n\n";

// Tells whether the path may be written as a file. A failed M_Stat counts as absent whatever the
// reason; something that exists but is no regular file, such as a directory, is refused.
static bool IsRegularOrAbsent(const char *path)
{
    M_StatInfo info;
    return M_Stat(path, &info) != 0 || M_IsRegularFile(path);
}

// The default music-pack folder beside the configuration, with its README;
// failures here are of no consequence and are ignored.
static void MakeMusicPackFolder()
{
    // Only a null value leads to the default folder; any string, even an empty one, is left as it
    // is.
    if (M_GetConfigString("music_pack_path") != nullptr)
        return;
    // The configured folder is duplicated so that this function owns the string in both cases and
    // can free it at the end.
    char *folder = config_folder != nullptr ? M_StringDuplicate(config_folder) : M_DefaultConfigFolder();
    // The parent is made first, since the subfolder cannot be created without it.
    M_MakeDirectory(folder);
    char *path = M_StringJoin(folder, "music-packs", nullptr);
    M_MakeDirectory(path);
    M_SetConfigVariableText("music_pack_path", path);
    char *readme = M_StringJoin(path, "/README.txt", nullptr);
    // One is taken off the array size to keep the terminating zero out of the file. An existing
    // regular README is written again at each run that gets this far.
    if (IsRegularOrAbsent(readme))
        M_SaveFile(readme, music_pack_readme, int(sizeof(music_pack_readme) - 1));
    free(readme);
    free(path);
    free(folder);
}

// The folder for temporary files: TEMP, then TMPDIR, then /tmp.
static const char *TempFolder()
{
    const char *folder = M_getenv("TEMP");
    if (folder == nullptr)
        folder = M_getenv("TMPDIR");
    if (folder == nullptr)
        folder = "/tmp";
    return folder;
}

void I_WriteTimidityConfig()
{
    // Freeing null does nothing, so the first call needs no special case, and a repeated call does
    // not leak the earlier path.
    free(temp_timidity_cfg);
    temp_timidity_cfg = M_StringJoin(TempFolder(), "/timidity.cfg", nullptr);
    // Device 5 gets a configuration built from the patch path and memory size; any other device
    // gets the one based on timidity_cfg_path.
    bool written = snd_musicdevice == 5
                       ? GUS_WriteConfig(temp_timidity_cfg, gus_patch_path, gus_ram_kb)
                       : GUS_WriteGeneralMidiConfig(temp_timidity_cfg, timidity_cfg_path);
    if (written)
    {
        // The variables have to be set before the mixer starts its MIDI player. The second keeps
        // SDL_mixer from taking FluidSynth, which would pass over the Timidity configuration.
        setenv("TIMIDITY_CFG", temp_timidity_cfg, 1);
        setenv("SDL_MIXER_DISABLE_FLUIDSYNTH", "1", 1);
    }
    else
    {
        // Null afterwards means that no generated file is there to be read or deleted.
        free(temp_timidity_cfg);
        temp_timidity_cfg = nullptr;
    }
}

// Takes the first module that both lists the configured device and starts. The device test comes
// first, so Init is not run on a module that does not serve the device, and a failed Init moves on
// to the next entry. If none fits, sound_module stays null.
static void ChooseSoundModule()
{
    sound_module = nullptr;
    for (const SoundModule *const *m = sound_modules; *m != nullptr; ++m)
    {
        if (DeviceInList(snd_sfxdevice, (*m)->sound_devices, (*m)->num_sound_devices) &&
            (*m)->Init(snd_program_mission))
        {
            sound_module = *m;
            return;
        }
    }
}

// Walks the table as ChooseSoundModule does, with one exception for the system MIDI module, then
// makes sure the mixer module has had its Init whichever module won.
static void ChooseMusicModule()
{
    music_module = nullptr;
    for (const MusicModule *const *m = music_modules; *m != nullptr; ++m)
    {
        if (!DeviceInList(snd_musicdevice, (*m)->sound_devices, (*m)->num_sound_devices))
            continue;
        // A configured Timidity set-up is for the mixer's player.
        if (*m == system_midi_module && timidity_cfg_path[0] != '\0')
            continue;
        // A failed Init is not final: the loop goes on to later modules that list the same device.
        if ((*m)->Init())
        {
            music_module = *m;
            break;
        }
    }
    // Songs that are neither MIDI nor MUS always play through the mixer.
    if (music_module != sdl_mixer_module)
        sdl_mixer_module->Init();
    // This is only the starting value; S_RouteAndPlaySong replaces it when a song is played. It is
    // null when no module was chosen.
    active_music_module = music_module;
}

void I_InitSound()
{
    bool nosound = M_OptionPresent("-nosound");
    bool nosfx = M_OptionPresent("-nosfx");
    bool nomusic = M_OptionPresent("-nomusic");
    bool nomusicpacks = M_OptionPresent("-nomusicpacks");

    // Done before the switches are looked at, so the folder is prepared even when sound is off.
    MakeMusicPackFolder();

    if (!nosound && !ScreensaverMode)
    {
        I_RouteLibraryLogs();
        // Stored back so that the modules started below see the bounded rate; a configured 4000
        // becomes 8000.
        snd_samplerate = I_SoundSampleRate();
        // A slice of at least 1 ms keeps the buffer arithmetic above zero: at 44100 it allows 44
        // frames, which gives a buffer of 32.
        if (snd_maxslicetime_ms < 1)
            snd_maxslicetime_ms = 1;

        // Has to come before the modules are chosen, because the SDL-mixer module reads the file
        // in its Init and then deletes it.
        if (!nomusic && (snd_musicdevice == 5 || snd_musicdevice == 8))
            I_WriteTimidityConfig();
        if (!nosfx)
            ChooseSoundModule();
        if (!nomusic)
            ChooseMusicModule();
        // Packs need a chosen music module, so they stay off with -nomusic or when no module
        // started.
        if (!nomusicpacks && music_module != nullptr)
            music_packs_active = music_packs_module->Init();
    }

    // SDL returns null while no audio driver is initialised, which must not reach the %s below.
    const char *driver = SDL_GetCurrentAudioDriver();
    fprintf(stderr, "I_InitSound: SDL audio driver is %s\n", driver != nullptr ? driver : "none");
}

void I_ShutdownSound()
{
    if (sound_module != nullptr)
        sound_module->Shutdown();
    if (music_packs_active)
        music_packs_module->Shutdown();
    sdl_mixer_module->Shutdown();  // does nothing when it was never started
    // The mixer module was shut down just above, so it is left out here to avoid a second Shutdown
    // when it is also the chosen module.
    if (music_module != nullptr && music_module != sdl_mixer_module)
        music_module->Shutdown();
}

// The mixer gets the volume as well, because songs that are neither MIDI nor MUS play there even
// when another module was chosen. Without a chosen module the call changes nothing.
void I_SetMusicVolume(int volume)
{
    if (music_module == nullptr)
        return;
    music_module->SetMusicVolume(volume);
    if (music_module != sdl_mixer_module)
        sdl_mixer_module->SetMusicVolume(volume);
}
