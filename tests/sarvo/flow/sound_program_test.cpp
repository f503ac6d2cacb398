// The third game's program is heard through SDL's disk audio driver: the
// level's song from the sound information on the OPL device, and the ticks
// of the graphical start-up screen's progress, which it plays only while
// its picture is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/disk_audio.h"
#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/sound_effects.h"

namespace {

using fixture::TempDir;

// A note of 70 tics, again and again.
fixture::Bytes LevelSong()
{
    return fixture::MusSong({0x40, 0, 0, 0x40, 3, 127, 0x90, 0x80 | 60, 127, 70, 0x00, 60, 0x60});
}

// Colour index i of the start-up palette is (4i, 2i, 63 - 4i) in 6 bits;
// the picture is index 1 everywhere.
fixture::Bytes StartupLump()
{
    fixture::Bytes lump(48 + 4 * 38400, 0);
    for (int i = 0; i < 16; ++i)
    {
        lump[size_t(i * 3)] = uint8_t(4 * i);
        lump[size_t(i * 3 + 1)] = uint8_t(2 * i);
        lump[size_t(i * 3 + 2)] = uint8_t(63 - 4 * i);
    }
    for (size_t i = 0; i < 38400; ++i)
        lump[48 + i] = 0xFF;  // plane 0 set: index 1
    return lump;
}

std::string WriteData(const TempDir &dir)
{
    fixture::WadBuilder data = fixture::SarvoMainData();
    data.Add("SNDINFO", std::string("$MAP 1 LEVELSNG\nStartupTick STARTICK\n"));
    data.Add("LEVELSNG", LevelSong());
    data.Add("orb", LevelSong());
    data.Add("GENMIDI", fixture::GenmidiBank());
    data.Add("STARTICK", fixture::EffectLump(3));
    data.Add("STARTUP", StartupLump());
    return data.WriteTo(dir.File("sarvo.wad"));
}

// Runs the program (on a warp to MAP01 when `warp`) with the configuration
// text given until the disk audio file holds more than `wanted` loud
// samples (or 30 seconds pass), then ends it with the quit signal; the loud
// samples.
size_t HeardUntil(const std::string &config, size_t wanted, fixture::RunResult *result, bool warp = true)
{
    TempDir home;
    const std::string iwad = WriteData(home);
    fixture::WriteTextFile(home.File("s.ini"), config + "snd_samplerate 44100\nsfx_volume 15\nmusic_volume 15\n");
    const std::string audio = home.File("audio.raw");
    std::vector<std::string> args = {"-nogui",   "-config", home.File("s.ini"), "-iwad", iwad, "-noautoload",
                                     "-savedir", home.File("saves")};
    if (warp)
        args.insert(args.end(), {"-warp", "1"});
    fixture::StartedProgram program("merid-sarvo", args,
                                    {{"KARNWADDIR", home.path()},
                                     {"KARNWADPATH", home.path()},
                                     {"HOME", home.path()},
                                     {"SDL_AUDIODRIVER", "disk"},
                                     {"SDL_DISKAUDIOFILE", audio}},
                                    home.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t loud = 0;
    while (program.Running() && std::chrono::steady_clock::now() < deadline)
    {
        loud = fixture::LoudSamples(audio);
        if (loud > wanted)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const bool was_running = program.Running();
    program.Signal(SIGTERM);
    *result = program.Wait(30);
    EXPECT_TRUE(was_running) << result->out << result->err;
    return fixture::LoudSamples(audio);
}

}  // namespace

TEST(SarvoSoundProgram, TheLevelsSongIsHeardOnTheOplDevice)
{
    fixture::RunResult result;
    const size_t loud = HeardUntil("snd_musicdevice 3\nsnd_sfxdevice 0\n", 5000, &result);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_GT(loud, 5000u) << result.out << result.err;
}

// Without music, what is heard is the start-up's 32 ticks; without the
// start-up screen the same run is silent. No level is started: a level's
// start stops every sound, and the ticks might not have been mixed by then.
TEST(SarvoSoundProgram, TheStartupProgressTicksAreHeard)
{
    fixture::RunResult result;
    const size_t loud =
        HeardUntil("snd_musicdevice 0\nsnd_sfxdevice 3\nvid_graphical_startup 1\n", 2000, &result, false);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_GT(loud, 2000u) << result.out << result.err;
    // The renderer's start-up line: a dot for each of its stages and one for
    // each of the 32 progress steps of its sprites.
    const size_t line = result.out.find("R_Init: Init Sarvo refresh daemon - [");
    ASSERT_NE(line, std::string::npos) << result.out;
    const size_t end = result.out.find(']', line);
    ASSERT_NE(end, std::string::npos) << result.out;
    EXPECT_GE(std::count(result.out.begin() + long(line), result.out.begin() + long(end), '.'), 32) << result.out;
}
