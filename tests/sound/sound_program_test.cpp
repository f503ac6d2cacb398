// The sound start-up as the built game programs run it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "karn/play/sound_table.h"
#include "sound_fixture.h"
#include "support/disk_audio.h"
#include "support/run_program.h"
#include "support/sound_effects.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

// A copy of the program in a folder of its own, so the music-pack folder it
// makes beside itself lands there.
struct ProgramCopy
{
    explicit ProgramCopy(const std::string &name) : path(dir.File(name))
    {
        std::filesystem::copy_file(fixture::ProgramPath(name), path);
    }
    TempDir dir;
    std::string path;
};

fixture::RunResult RunCopy(const ProgramCopy &copy, std::vector<std::string> args, const std::string &config = "")
{
    TempDir cwd, home, empty, cfg;
    if (!config.empty())
        fixture::WriteTextFile(cfg.File("k.ini"), config);
    std::vector<std::string> all{"-nogui", "-config", cfg.File("k.ini")};
    all.insert(all.end(), args.begin(), args.end());
    std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()},
                                           {"KARNWADPATH", empty.path()},
                                           {"HOME", home.path()},
                                           {"SDL_AUDIODRIVER", "dummy"}};
    return fixture::RunProgram(copy.path, fixture::WithTestGameData(all), env, cwd.path());
}

}  // namespace

// With the default devices the SDL effects start on the headless driver and
// precache the first game's 115 rows: one dot for every sixth row.
TEST(SoundProgram, DefaultsStartTheSdlEffects)
{
    ProgramCopy karn("merid-karn");
    fixture::RunResult r = RunCopy(karn, {});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("I_InitSound: SDL audio driver is dummy\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("I_SDL_PrecacheSounds: Precaching all sound effects - [" + std::string(20, '.') +
                         "]\n"),
              std::string::npos)
        << r.out;
}

// -nosound starts nothing, but the music-pack folder and its README are made
// and named in the configuration file.
TEST(SoundProgram, NoSoundStillMakesTheMusicPackFolder)
{
    ProgramCopy karn("merid-karn");
    TempDir cfg;
    fixture::RunResult r = RunCopy(karn, {"-nosound"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("I_InitSound: SDL audio driver is none\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("I_SDL_PrecacheSounds"), std::string::npos);
    std::string readme = fixture::ReadTextFile(karn.dir.File("music-packs/README.txt"));
    EXPECT_EQ(readme.rfind("Extract music packs into this directory in .flac or .ogg format;\n"
                           "they will be automatically loaded based on filename to replace the\n"
                           "in-game music with high quality versions.\n\n"
                           "For more information check here:\n\n  <",
                           0),
              0u)
        << readme;
    EXPECT_EQ(readme.substr(readme.size() - 3), ">\n\n");
}

// An invalid converter choice stops the program with the module's message.
TEST(SoundProgram, InvalidConverterStops)
{
    ProgramCopy copy("merid-karn");
    fixture::RunResult r = RunCopy(copy, {}, "use_libsamplerate 9\n");
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    EXPECT_NE(r.err.find("I_SDL_InitSound: Invalid value for use_libsamplerate: 9"), std::string::npos)
        << r.err;
}

// A sound lump claiming 1 Hz would be stretched 44100 times by conversion
// (1000 samples to 176 MB): it is refused once, with one warning, and the
// game runs on to the end of its demo.
TEST(SoundProgram, SoundLumpOfOneHertzIsRefusedOnce)
{
    ProgramCopy karn("merid-karn");
    fixture::WadBuilder data(false);
    data.Add("DSPISTOL", fixture::Format3Lump(1, fixture::Bytes(1000, 0x90)));
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 18; ++i)
        demo.insert(demo.end(), {0, 0, 0, 1});
    demo.push_back(0x80);
    data.Add("STILDEMO", demo);
    TempDir cwd;
    data.WriteTo(cwd.File("sound.wad"));
    fixture::RunResult r = RunCopy(karn, {"-file", cwd.File("sound.wad"), "-playdemo", "STILDEMO"},
                                   "snd_musicdevice 0\nsnd_sfxdevice 3\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string warning = "LoadSound: sound 'pistol' claims a sample rate of 1 Hz, below 1000; not loaded\n";
    const size_t first = r.err.find(warning);
    EXPECT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(warning, first + 1), std::string::npos) << r.err;
}

// -dumpsubstconfig naming a FIFO: opening it for writing would wait for a
// reader for ever. The program refuses it with the open failure, at once, and
// the FIFO is left as it was.
TEST(SoundProgram, DumpSubstituteConfigRefusesAFifo)
{
    ProgramCopy karn("merid-karn");
    TempDir dir;
    const std::string fifo = dir.File("subst.cfg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fixture::RunResult r = RunCopy(karn, {"-dumpsubstconfig", fifo}, "snd_musicdevice 8\nsnd_sfxdevice 0\n");
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    EXPECT_NE(r.err.find("Failed to open " + fifo + " for writing"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Substitute MIDI config file written"), std::string::npos) << r.out;
    struct stat info;
    ASSERT_EQ(stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The same option with a plain file writes it and ends the program normally.
TEST(SoundProgram, DumpSubstituteConfigWritesAPlainFile)
{
    ProgramCopy karn("merid-karn");
    TempDir dir;
    const std::string path = dir.File("subst.cfg");
    fixture::RunResult r = RunCopy(karn, {"-dumpsubstconfig", path}, "snd_musicdevice 8\nsnd_sfxdevice 0\n");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Substitute MIDI config file written to " + path + ".\n"), std::string::npos) << r.out;
    EXPECT_EQ(fixture::ReadTextFile(path).rfind("# Example Merid substitute MIDI file.\n\n", 0), 0u);
}

// A full set of effects of real sizes, precached at start-up off the main
// thread: the pistol the demo fires on its first tics still reaches the
// output (SDL's disk driver), and the game plays its demo to the end.
TEST(SoundProgram, PrecachedEffectsPlayFromTheFirstTics)
{
    ProgramCopy karn("merid-karn");
    fixture::WadBuilder data(false);
    std::vector<std::string> names;
    for (int i = 1; i < NUM_NAMED_SFX; ++i)
        if (sound_table[i].link == nullptr)
            names.push_back(sound_table[i].name);
    fixture::AddSoundEffects(data, names);
    // The player holds the trigger from the first tic; the pistol comes up and fires.
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 40; ++i)
        demo.insert(demo.end(), {0, 0, 0, 1});
    demo.push_back(0x80);
    data.Add("FIREDEMO", demo);
    TempDir cwd;
    data.WriteTo(cwd.File("effects.wad"));
    TempDir cfg, home, empty;
    fixture::WriteTextFile(cfg.File("k.ini"), "snd_musicdevice 0\nsnd_sfxdevice 3\n");
    const std::string raw = cwd.File("out.raw");
    std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()},  {"KARNWADPATH", empty.path()},
                                           {"HOME", home.path()},         {"SDL_AUDIODRIVER", "disk"},
                                           {"SDL_DISKAUDIOFILE", raw}};
    fixture::RunResult r = fixture::RunProgram(
        karn.path,
        fixture::WithTestGameData({"-nogui", "-config", cfg.File("k.ini"), "-file", cwd.File("effects.wad"),
                                   "-playdemo", "FIREDEMO"}),
        env, cwd.path());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("I_SDL_PrecacheSounds: Precaching all sound effects - [" + std::string(20, '.') + "]\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err.find("clipped"), std::string::npos) << r.err;
    // The pistol's effect is at least 0.2 s, 8820 stereo frames at 44100 Hz.
    EXPECT_GT(fixture::LoudSamples(raw), 2u * 8820u);
}
