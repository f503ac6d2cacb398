// End to end: the first game's program on a level whose song is a damaged
// MIDI file, on the OPL (3), mixer (8) and synthesiser (11) music devices.
// Each run enters MAP01 through a short demo of standing still, whose end
// ends the run; the song must stay silent, cost one warning and leave the
// game running to the demo's end, with the audio going to SDL's disk driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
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

// Half a second (18 tics) of standing still on MAP01 at skill 3.
Bytes ShortDemo()
{
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 18; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

struct AudioRun
{
    fixture::RunResult result;
    size_t loud = 0;
};

AudioRun PlayLevel(const Bytes &song, int device)
{
    fixture::WadBuilder data = fixture::MinimalMainData();
    data.Add("D_RUNNIN", song);  // after the built-in song rows: the level finds this one
    data.Add("STILDEMO", ShortDemo());
    data.Add("GENMIDI", fixture::GenmidiBank());
    TempDir cwd, home, empty, config;
    data.WriteTo(cwd.File("karn2.wad"));
    fixture::WriteTextFile(config.File("k.ini"), "snd_musicdevice " + std::to_string(device) +
                                                     "\nsnd_sfxdevice 0\nsnd_samplerate 44100\nmusic_volume 15\n");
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
    return run;
}

// The lines of standard error that report a song's registration failing.
std::vector<std::string> SongWarnings(const std::string &err)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.find("RegisterSong: ") != std::string::npos)
            lines.push_back(line);
    return lines;
}

struct Device
{
    int number;
    const char *warning;  // the start of the one warning; the reason follows for 8 and 11
};

void ExpectSilentWithOneWarning(const Device &device, bool reader_refused_only)
{
    for (const fixture::DamagedMidiSong &c : fixture::DamagedMidiSongs())
    {
        // The OPL module plays what the reader reads (SMPTE time included);
        // only the songs the reader refuses are damaged to it.
        if (reader_refused_only && !c.reader_refuses)
            continue;
        SCOPED_TRACE(c.what);
        const AudioRun run = PlayLevel(c.data, device.number);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        EXPECT_NE(run.result.out.find("P_SetupLevel: MAP01"), std::string::npos) << run.result.out;
        EXPECT_EQ(run.loud, 0u);
        const std::vector<std::string> warnings = SongWarnings(run.result.err);
        ASSERT_EQ(warnings.size(), 1u) << run.result.err;
        EXPECT_EQ(warnings[0].rfind(device.warning, 0), 0u) << warnings[0];
        if (!reader_refused_only)
        {
            EXPECT_EQ(warnings[0], std::string(device.warning) + c.reason + ".");
        }
        // Nothing floods: no library message, and the fixture's start-up
        // warnings (its missing pictures and switches) are all there is.
        EXPECT_EQ(run.result.err.find("fluidsynth: "), std::string::npos) << run.result.err;
        EXPECT_LT(run.result.err.size(), 8192u);
    }
}

}  // namespace

TEST(DamagedMusicProgram, SilentWithOneWarningOnTheSynthesiser)
{
    ExpectSilentWithOneWarning({11, "I_FL_RegisterSong: Damaged MIDI song not played: "}, false);
}

TEST(DamagedMusicProgram, SilentWithOneWarningOnTheMixer)
{
    ExpectSilentWithOneWarning({8, "I_SDL_RegisterSong: Damaged MIDI song not played: "}, false);
}

// The OPL module reads songs with the reader itself, whose own messages
// come before the module's one line.
TEST(DamagedMusicProgram, SilentWithOneWarningOnTheOplDevice)
{
    ExpectSilentWithOneWarning({3, "I_OPL_RegisterSong: Failed to load MID."}, true);
}

// The control: a sound song, checked and written anew, is heard on the
// synthesiser and the mixer, with no warning.
TEST(DamagedMusicProgram, SoundSongIsHeardThroughTheCheck)
{
    const Bytes song = fixture::MidiSong(
        {{0x00, 0xC0, 0x00, 0x00, 0xB0, 0x07, 0x7F, 0x00, 0x90, 0x45, 0x7F, 0x83, 0x00, 0x80, 0x45, 0x00, 0x00, 0xFF,
          0x2F, 0x00}},
        0, 96);
    for (int device : {8, 11})
    {
        SCOPED_TRACE(device);
        const AudioRun run = PlayLevel(song, device);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        EXPECT_TRUE(SongWarnings(run.result.err).empty()) << run.result.err;
        EXPECT_GT(run.loud, 1000u) << run.result.err;
    }
}
