// End to end: the first game's program plays a level's song on the OPL
// device (3) into SDL's disk audio driver. The level is entered by a short
// demo of standing still, whose end also ends the run, so the song plays
// for a known time; the file then holds what the mixer wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/disk_audio.h"
#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

// A copy of the program in a folder of its own, so the music-pack folder it
// makes beside itself lands there; the folder goes when the tests end.
const std::string &KarnCopy()
{
    static TempDir dir;
    static const std::string copy = [] {
        std::string path = dir.File("merid-karn");
        std::filesystem::copy_file(fixture::ProgramPath("merid-karn"), path);
        return path;
    }();
    return copy;
}

// Three seconds of standing still on MAP01 at skill 3, then the demo's end.
Bytes StandStillDemo()
{
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 105; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

// MAP01's song (D_RUNNIN): instrument 0 at full channel volume, middle C at
// velocity 127 held for 0.5 s (70 MUS ticks), released; the level loops it.
Bytes LevelSong()
{
    return fixture::MusSong({0x40, 0, 0, 0x40, 3, 127, 0x90, 0x80 | 60, 127, 70, 0x00, 60, 0x60});
}

struct AudioRun
{
    fixture::RunResult result;
    size_t loud = 0;     // samples above the floor in the disk audio file
    size_t samples = 0;  // 16-bit samples in the file
};

AudioRun PlayLevel(bool with_genmidi, int music_volume)
{
    fixture::WadBuilder data = fixture::MinimalMainData();
    // Added after the built-in song rows, so the level finds this one.
    data.Add("D_RUNNIN", LevelSong());
    data.Add("STILDEMO", StandStillDemo());
    if (with_genmidi)
        data.Add("GENMIDI", fixture::GenmidiBank());
    TempDir cwd, home, empty, config;
    data.WriteTo(cwd.File("karn2.wad"));
    fixture::WriteTextFile(config.File("k.ini"), "snd_musicdevice 3\nsnd_sfxdevice 0\nsnd_samplerate 44100\n"
                                                 "music_volume " + std::to_string(music_volume) + "\n");
    const std::string out = cwd.File("audio.raw");
    const std::map<std::string, std::string> env{{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                                 {"HOME", home.path()}, {"SDL_AUDIODRIVER", "disk"},
                                                 {"SDL_DISKAUDIOFILE", out}};
    AudioRun run;
    run.result = fixture::RunProgram(KarnCopy(),
                                     {"-nogui", "-iwad", "karn2.wad", "-config", config.File("k.ini"), "-noautoload",
                                      "-playdemo", "STILDEMO"},
                                     env, cwd.path(), 60);
    run.loud = fixture::LoudSamples(out);
    run.samples = size_t(std::filesystem::exists(out) ? std::filesystem::file_size(out) / 2 : 0);
    return run;
}

}  // namespace

TEST(OplMusicProgram, LevelSongIsAudibleOnTheOplDevice)
{
    const AudioRun run = PlayLevel(true, 8);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    EXPECT_NE(run.result.out.find("OPL_Init: Using driver 'SDL'.\n"), std::string::npos) << run.result.out;
    EXPECT_NE(run.result.out.find("P_SetupLevel: MAP01"), std::string::npos) << run.result.out;
    // Three seconds of 44.1 kHz stereo are 264600 samples; the start-up
    // adds some. The note sounds for half of each loop, both channels, so
    // well over 100000 samples are loud.
    EXPECT_GT(run.samples, 250000u);
    EXPECT_GT(run.loud, 100000u) << run.samples;
}

// The controls: the same run with the music volume at 0, and without the
// instrument bank (no OPL music at all, the game runs on), writes silence.
TEST(OplMusicProgram, SilentWithoutVolumeOrInstruments)
{
    struct Case
    {
        const char *what;
        bool genmidi;
        int volume;
        const char *line;  // on standard output
    };
    const Case cases[] = {
        {"music volume 0", true, 0, "OPL_Init: Using driver 'SDL'.\n"},
        {"no GENMIDI", false, 8, "I_OPL_InitMusic: no GENMIDI lump; OPL music is off.\n"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const AudioRun run = PlayLevel(c.genmidi, c.volume);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        EXPECT_NE(run.result.out.find(c.line), std::string::npos) << run.result.out;
        EXPECT_NE(run.result.out.find("P_SetupLevel: MAP01"), std::string::npos) << run.result.out;
        // The disk driver wrote for as long as the level ran.
        EXPECT_GT(run.samples, 250000u);
        EXPECT_EQ(run.loud, 0u);
    }
}
