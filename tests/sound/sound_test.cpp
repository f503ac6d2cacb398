/*
 * Tests sound start-up in two stages: which effects and music modules a set of settings and
 * arguments picks, and the GUS or Timidity configuration written for the music player. A test
 * binds the settings, changes the globals it needs, calls the start-up or the configuration
 * writer, then looks at the module pointers, the captured output, the environment and the file on
 * disk. The settings are globals shared by the tests of one process, so tests that change them
 * rebind them first or put them back afterwards. Tests that leave environment variables or a
 * configuration path behind run in a process of their own.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "display/window.h"
#include "sound/gus_config.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "support/args.h"
#include "support/config_table_reset.h"

namespace {

// The settings bound as the programs bind them, with a music-pack folder
// already named so that no folder is made beside the test program.
void BindSettings()
{
    // The table is reset before binding, so that bindings made by an earlier test do not carry
    // over.
    fixture::ResetConfigTable();
    I_BindSoundSettings();
    music_pack_path = "/nonexistent/music-packs";
}

// Returns what start-up wrote to stderr. Its stdout is captured too, but only to keep it out of
// the test log. The arguments are replaced on each call, so options from one start do not reach
// the next.
std::string StartSound(const std::vector<std::string> &args)
{
    fixture::SetArgs(args);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    I_InitSound();
    testing::internal::GetCapturedStdout();
    return testing::internal::GetCapturedStderr();
}

// The fields are the instrument, its mapping for 256, 512, 768 and 1024 KB, and the patch name.
// With 1024 KB, "0, 0, 0, 0, 2, acpiano" maps instrument 0 to 2. The lines cover trailing blanks,
// a "#" inside a name, missing fields, a number out of range, a mapping to a nameless instrument,
// a drum (163), a repeated instrument and a last line with no newline.
const char kInstrumentMap[] =
    "0, 0, 0, 0, 2, acpiano\n"
    "1, 1, 1, 1, 1, brpiano  \r\n"
    "2, 2, 2, 2, 2, synth # kept\n"
    "3, 3, 3, 3, 3\n"
    "4, 4, # 4, 4, 4, nope\n"
    "#5, 5, 5, 5, 5, hidden\n"
    "300, 0, 0, 0, 0, toobig\n"
    "5, 9, 9, 9, 200, unused\n"
    "6,1,1,1,1,tight\n"
    "163, 0, 0, 0, 2, kick\n"
    "1, 1, 1, 1, 0, again";

}  // namespace

// Checks that every listed name is bound, and the default values of a selection of them.
TEST(SoundStartup, BindsTheSettingsWithTheirDefaults)
{
    fixture::ResetConfigTable();
    I_BindSoundSettings();
    const char *names[] = {"snd_musicdevice", "snd_sfxdevice", "snd_maxslicetime_ms", "snd_musiccmd",
                           "snd_dmxoption", "snd_samplerate", "snd_cachesize", "opl_io_port",
                           "snd_pitchshift", "music_pack_path", "timidity_cfg_path", "gus_patch_path",
                           "gus_ram_kb", "winmm_midi_device", "winmm_complevel", "winmm_reset_type",
                           "winmm_reset_delay", "fsynth_chorus_active", "fsynth_chorus_depth",
                           "fsynth_chorus_level", "fsynth_chorus_nr", "fsynth_chorus_speed",
                           "fsynth_midibankselect", "fsynth_polyphony", "fsynth_reverb_active",
                           "fsynth_reverb_damp", "fsynth_reverb_level", "fsynth_reverb_roomsize",
                           "fsynth_reverb_width", "fsynth_gain", "fsynth_sf_path", "use_libsamplerate",
                           "libsamplerate_scale"};
    EXPECT_EQ(sizeof(names) / sizeof(names[0]), 33u);
    for (const char *name : names)
        EXPECT_TRUE(M_GetConfigVariable(name)->bound) << name;
    EXPECT_EQ(M_GetConfigVariable("opl_io_port")->type, CONFIG_INT_HEX);
    EXPECT_EQ(snd_musicdevice, 3);
    EXPECT_EQ(snd_sfxdevice, 3);
    EXPECT_EQ(snd_maxslicetime_ms, 28);
    EXPECT_STREQ(snd_dmxoption, "-opl3");
    EXPECT_EQ(snd_cachesize, 67108864);
    EXPECT_EQ(opl_io_port, 0x388);
    EXPECT_EQ(gus_ram_kb, 1024);
    EXPECT_EQ(winmm_midi_device, nullptr);
    EXPECT_STREQ(fsynth_midibankselect, "gs");
    EXPECT_EQ(fsynth_polyphony, 256);
    EXPECT_FLOAT_EQ(fsynth_reverb_width, 4.0f);
    EXPECT_FLOAT_EQ(libsamplerate_scale, 0.65f);
}

// Each device picks the modules its row names; a module the list lacks (the
// music modules not built into this test program) leaves that half silent.
TEST(SoundStartup, DeviceTable)
{
    // This only sets the driver when the environment names none, so a driver chosen outside the
    // tests stays in force.
    fixture::HeadlessAudio();
    BindSettings();
    struct Case
    {
        int device;
        bool nosfx;
        const SoundModule *sfx;
    };
    // Devices 3 and 5 share the SDL module, and 8 and 11 have no effects module here. The last row
    // repeats device 3 with the option that turns effects off.
    const Case cases[] = {
        {0, false, nullptr},
        {1, false, &sound_pcsound_module},
        {3, false, &sound_sdl_module},
        {5, false, &sound_sdl_module},
        {8, false, nullptr},
        {11, false, nullptr},
        {3, true, nullptr},
    };
    for (const Case &c : cases)
    {
        snd_sfxdevice = c.device;
        snd_musicdevice = 0;
        // Cleared before each start, so that a pointer left by the previous row cannot pass for
        // this row's result.
        sound_module = nullptr;
        std::vector<std::string> args = {"prog", "-nomusicpacks"};
        // Given in capitals, so the row also shows that options match whatever their case.
        if (c.nosfx)
            args.push_back("-NOSFX");
        std::string err = StartSound(args);
        EXPECT_EQ(sound_module, c.sfx) << c.device;
        EXPECT_EQ(music_module, nullptr) << c.device;
        EXPECT_EQ(active_music_module, nullptr) << c.device;
        EXPECT_EQ(err.rfind("I_InitSound: SDL audio driver is ", 0), 0u) << err;
        I_ShutdownSound();
        sound_module = nullptr;
    }
    // Puts the default devices back for later tests in the same process.
    snd_sfxdevice = 3;
    snd_musicdevice = 3;
}

// -nosound and the screensaver start nothing at all.
TEST(SoundStartup, NoSoundAndScreensaver)
{
    fixture::HeadlessAudio();
    BindSettings();
    sound_module = nullptr;
    StartSound({"prog", "-nosound"});
    EXPECT_EQ(sound_module, nullptr);
    // A global flag, so it is cleared straight after the start and before the check, which leaves
    // it off for the tests that follow.
    ScreensaverMode = 1;
    StartSound({"prog"});
    ScreensaverMode = 0;
    EXPECT_EQ(sound_module, nullptr);
}

// Rates and slices that would break the buffer arithmetic are held to bounds.
TEST(SoundStartup, ClampsRateAndSlice)
{
    BindSettings();
    struct Case
    {
        int rate, slice, want_rate, want_slice;
    };
    // A rate of 1 or 0 rises to 8000 and 1000000 drops to 192000, while slices of 0 and -5 become
    // 1. The last row is already within bounds and must come back unchanged.
    const Case cases[] = {{1, 0, 8000, 1}, {0, -5, 8000, 1}, {1000000, 28, 192000, 28}, {22050, 1, 22050, 1}};
    for (const Case &c : cases)
    {
        snd_samplerate = c.rate;
        snd_maxslicetime_ms = c.slice;
        // With both halves switched off no module is needed, which shows that the clamping does
        // not depend on one being started.
        StartSound({"prog", "-nosfx", "-nomusic"});
        EXPECT_EQ(snd_samplerate, c.want_rate);
        EXPECT_EQ(snd_maxslicetime_ms, c.want_slice);
    }
    snd_samplerate = 44100;
    snd_maxslicetime_ms = 28;
}

// Fields end at commas; the sixth takes the rest of the line; "#" before the
// sixth ends the line; the mapping comes from the memory size's column.
TEST(GusConfig, ParsesTheInstrumentMap)
{
    GusPatchTable t;
    GUS_InitPatchTable(&t);
    testing::internal::CaptureStderr();
    // The length leaves out the terminating NUL, so the parser has to stop at the count and not at
    // a newline or NUL.
    GUS_ParseConfig(kInstrumentMap, sizeof(kInstrumentMap) - 1, 1024, &t);
    std::string err = testing::internal::GetCapturedStderr();
    // The whole text is compared, so the short lines for 3 and 4 and the commented-out line must
    // be dropped without a message.
    EXPECT_EQ(err, "GUS_ParseConfig: instrument 300 is outside 0..255; line skipped\n");
    struct Row
    {
        int i;
        const char *name;
        int mapping;
    };
    // Instrument 1 appears twice and the later line wins, giving "again" and 0. Instruments 3 and
    // 4 never reach a sixth field and keep the initial null name and -1.
    const Row rows[] = {{0, "acpiano", 2}, {1, "again", 0}, {2, "synth # kept", 2}, {3, nullptr, -1},
                        {4, nullptr, -1},  {5, "unused", 200}, {6, "tight", 1},  {163, "kick", 2}};
    for (const Row &r : rows)
    {
        if (r.name == nullptr)
            EXPECT_EQ(t.names[r.i], nullptr) << r.i;
        else
            EXPECT_STREQ(t.names[r.i], r.name) << r.i;
        EXPECT_EQ(t.mapping[r.i], r.mapping) << r.i;
    }
    GUS_FreePatchTable(&t);

    struct Column
    {
        int ram_kb, mapping;
    };
    // The column is the largest size that fits: 1023 still takes the 768 column (12), and 1024 or
    // more takes the last (13). Sizes below 256, even negative ones, fall back to the first.
    const Column columns[] = {{0, 10}, {255, 10}, {256, 10}, {512, 11}, {768, 12}, {1023, 12},
                              {1024, 13}, {5000, 13}, {-512, 10}};
    for (const Column &c : columns)
    {
        GUS_InitPatchTable(&t);
        const char line[] = "7, 10, 11, 12, 13, x";
        GUS_ParseConfig(line, sizeof(line) - 1, c.ram_kb, &t);
        EXPECT_EQ(t.mapping[7], c.mapping) << c.ram_kb;
        GUS_FreePatchTable(&t);
    }
}

// Device 5 writes the GUS configuration from the instrument map, line for
// line, in TEMP, and points the mixer's player at it.
TEST(GusConfig, WritesTheGusConfiguration)
{
    // The environment variables and temp_timidity_cfg set here would otherwise stay set for later
    // tests.
    fixture::InFreshProcess([] {
        fixture::TempDir dir;
        setenv("TEMP", dir.path().c_str(), 1);
        fixture::AddSoundData({{"DMXGUS", fixture::Bytes(kInstrumentMap, kInstrumentMap + sizeof(kInstrumentMap) - 1)}});
        BindSettings();
        snd_musicdevice = 5;
        gus_patch_path = "/usr/share/gus patches";
        gus_ram_kb = 1024;
        I_WriteTimidityConfig();
        std::string path = dir.File("timidity.cfg");
        // The name written is that of the mapped instrument, not the instrument's own: 1 maps to 0
        // and gets "acpiano", 6 maps to 1 and gets "again". Instrument 5 maps to 200, which has no
        // name, so it gets no line. Numbers from 128 up are drums, so 163 is written as 163 - 128
        // = 35.
        EXPECT_EQ(fixture::ReadTextFile(path),
                  "# Autogenerated Timidity config.\n\n"
                  "dir \"/usr/share/gus patches\"\n"
                  "\nbank 0\n\n"
                  "0 synth # kept\n"
                  "1 acpiano\n"
                  "2 synth # kept\n"
                  "6 again\n"
                  "\ndrumset 0\n\n"
                  "35 synth # kept\n"
                  "\n");
        ASSERT_NE(temp_timidity_cfg, nullptr);
        EXPECT_EQ(temp_timidity_cfg, path);
        ASSERT_NE(getenv("TIMIDITY_CFG"), nullptr);
        EXPECT_EQ(std::string(getenv("TIMIDITY_CFG")), path);
        // SDL_mixer would otherwise be free to play MIDI through FluidSynth and ignore the
        // Timidity configuration.
        EXPECT_STREQ(getenv("SDL_MIXER_DISABLE_FLUIDSYNTH"), "1");
    });
}

// Without a patch path nothing is written; device 8 sources the configured
// file; a FIFO in the file's place is never opened.
TEST(GusConfig, GeneralMidiAndFailures)
{
    fixture::InFreshProcess([] {
        fixture::TempDir dir;
        setenv("TEMP", dir.path().c_str(), 1);
        std::string path = dir.File("timidity.cfg");
        BindSettings();
        snd_musicdevice = 5;
        gus_patch_path = "";
        fixture::SetArgs({"prog", "-nosfx"});
        testing::internal::CaptureStdout();
        I_InitSound();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("You haven't configured gus_patch_path.\ngus_patch_path must point to ", 0), 0u)
            << out;
        EXPECT_EQ(temp_timidity_cfg, nullptr);
        EXPECT_EQ(getenv("TIMIDITY_CFG"), nullptr);
        struct stat st;
        EXPECT_NE(stat(path.c_str(), &st), 0);

        // -nomusic writes nothing either.
        snd_musicdevice = 8;
        timidity_cfg_path = "/etc/timidity/main.cfg";
        StartSound({"prog", "-nosfx", "-nomusic"});
        EXPECT_EQ(temp_timidity_cfg, nullptr);

        // mkfifo fails if the path exists, so this also confirms that the start with -nomusic left
        // no file there.
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        I_WriteTimidityConfig();
        EXPECT_EQ(temp_timidity_cfg, nullptr);
        EXPECT_EQ(getenv("TIMIDITY_CFG"), nullptr);
        // The FIFO has to go before the next call, which must succeed at the same path.
        unlink(path.c_str());

        I_WriteTimidityConfig();
        // The "dir" line is the folder part of timidity_cfg_path, and "source" names the whole
        // path.
        EXPECT_EQ(fixture::ReadTextFile(path), "dir /etc/timidity\nsource /etc/timidity/main.cfg\n");
        EXPECT_STREQ(getenv("TIMIDITY_CFG"), path.c_str());

        // The previous call succeeded, so this also shows that an empty path leaves
        // temp_timidity_cfg null after a successful write.
        timidity_cfg_path = "";
        unlink(path.c_str());
        I_WriteTimidityConfig();
        EXPECT_EQ(temp_timidity_cfg, nullptr);
        EXPECT_NE(stat(path.c_str(), &st), 0);
    });
}

// Device 5 with a patch path but neither map lump is fatal.
TEST(GusConfigDeathTest, MissingInstrumentMapIsFatal)
{
    // No archive is added in the child process, so the lookup finds no map lump and its error ends
    // the program with code 255.
    fixture::UseFreshProcesses();
    EXPECT_EXIT(
        {
            fixture::TempDir dir;
            setenv("TEMP", dir.path().c_str(), 1);
            fixture::EnsureZone();
            BindSettings();
            snd_musicdevice = 5;
            gus_patch_path = "/p";
            fixture::SetArgs({"prog", "-nosfx"});
            I_InitSound();
        },
        testing::ExitedWithCode(255), "W_GetNumForName: DMXGUSC not found!");
}
