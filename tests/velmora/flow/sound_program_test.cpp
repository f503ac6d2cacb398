// The second game's program is heard: the level's song on the OPL device,
// and the effects the play simulation starts (the player's pain on a
// burning floor), each through SDL's disk audio driver, whose file the
// test then measures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/disk_audio.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;

// The floor special that burns 8 of health every 16 tics.
constexpr int16_t kBurningFloor = 16;

// Samples of magnitude above 64 among the first `count` 16-bit samples of
// the raw file.
size_t LoudSamplesIn(const std::string &path, size_t count)
{
    std::vector<int16_t> samples(count);
    FILE *f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return 0;
    samples.resize(fread(samples.data(), sizeof(int16_t), count, f));
    fclose(f);
    size_t loud = 0;
    for (int16_t s : samples)
        loud += s > 64 || s < -64;
    return loud;
}

struct Heard
{
    fixture::RunResult result;
    size_t loud = 0;     // samples above the floor in the disk audio file
    // The same in its first 1.5 seconds: the run ends through the quit
    // question, which has a sound of its own.
    size_t loud_before_quit = 0;
    size_t samples = 0;  // 16-bit samples in the file
};

// Two seconds on E1M1 at skill 3 with the given devices (0 none, 3 the SDL
// effects or the OPL music).
Heard PlayAndListen(const LevelData &level, int sfx_device, int music_device)
{
    TempDir home, shots;
    const std::string iwad = velmora_run::WriteGameData(home, {level});
    const std::string ini = home.File("v.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "snd_sfxdevice " + std::to_string(sfx_device) +
                                    "\nsnd_musicdevice " + std::to_string(music_device) +
                                    "\nsnd_samplerate 44100\nsfx_volume 8\nmusic_volume 8\n");
    const std::string audio = home.File("audio.raw");
    Heard heard;
    heard.result = fixture::RunInWindow(
                       "merid-velmora",
                       {"-nogui", "-config", ini, "-iwad", iwad, "-noautoload", "-savedir", home.File("saves"),
                        "-shotdir", shots.path(), "-warp", "1", "1", "-skill", "3", "-nomouse"},
                       // No screenshot: its key plays a sound of its own.
                       {fixture::Pause("2")}, shots.path(),
                       {{"KARNWADDIR", home.path()},
                        {"KARNWADPATH", home.path()},
                        {"HOME", home.path()},
                        {"SDL_AUDIODRIVER", "disk"},
                        {"SDL_DISKAUDIOFILE", audio}})
                       .result;
    heard.loud = fixture::LoudSamples(audio);
    heard.loud_before_quit = LoudSamplesIn(audio, 3 * 44100);
    heard.samples = size_t(std::filesystem::exists(audio) ? std::filesystem::file_size(audio) / 2 : 0);
    return heard;
}

LevelData StandingRoom(bool burning)
{
    LevelData level = fixture::TwoRooms();
    if (burning)
        for (fixture::LevelSector &sector : level.sectors)
            sector.special = kBurningFloor;
    level.things[0] = {64, 64, 0, 1, 7};
    return level;
}

// The run ended normally and wrote its audio.
void ExpectRan(const Heard &heard)
{
    EXPECT_EQ(heard.result.exit_code, 0) << heard.result.out << heard.result.err;
    ASSERT_GT(heard.samples, 0u) << heard.result.err;
}

}  // namespace

TEST(VelmoraSoundProgram, TheLevelsSongIsHeardOnTheOplDevice)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Heard heard = PlayAndListen(StandingRoom(false), 0, 3);
    ExpectRan(heard);
    EXPECT_GT(heard.loud, 1000u) << "of " << heard.samples;
}

// The burns hurt the player every 16 tics and each hurt plays its pain
// sound at the listener; standing on a plain floor nothing is heard, so the
// sound comes from the effects the play simulation starts.
TEST(VelmoraSoundProgram, ThePlayersPainIsHeardAndAQuietRoomIsSilent)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Heard burning = PlayAndListen(StandingRoom(true), 3, 0);
    ExpectRan(burning);
    EXPECT_GT(burning.loud, 1000u) << "of " << burning.samples;

    const Heard quiet = PlayAndListen(StandingRoom(false), 3, 0);
    ExpectRan(quiet);
    EXPECT_EQ(quiet.loud_before_quit, 0u) << "of " << quiet.samples;
}
