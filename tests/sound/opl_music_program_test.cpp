// End to end: the first game's program plays a level's song on the OPL
// device (3) into SDL's disk audio driver. The level is entered by a short
// demo of standing still, whose end also ends the run, so the song plays
// for a known time; the file then holds what the mixer wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sound/level_music_run.h"
#include "support/disk_audio.h"
#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;

// MAP01's song (D_RUNNIN): instrument 0 at full channel volume, middle C at
// velocity 127 held for 0.5 s (70 MUS ticks), released; the level loops it.
Bytes LevelSong()
{
    return fixture::MusSong({0x40, 0, 0, 0x40, 3, 127, 0x90, 0x80 | 60, 127, 70, 0x00, 60, 0x60});
}

// Three seconds on MAP01 with its song on the OPL device.
fixture::LevelMusicRun PlayLevel(bool with_genmidi, int music_volume)
{
    return fixture::PlayLevelMusic(LevelSong(), 3, music_volume, 105, with_genmidi);
}

}  // namespace

TEST(OplMusicProgram, LevelSongIsAudibleOnTheOplDevice)
{
    const fixture::LevelMusicRun run = PlayLevel(true, 8);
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
        const fixture::LevelMusicRun run = PlayLevel(c.genmidi, c.volume);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        EXPECT_NE(run.result.out.find(c.line), std::string::npos) << run.result.out;
        EXPECT_NE(run.result.out.find("P_SetupLevel: MAP01"), std::string::npos) << run.result.out;
        // The disk driver wrote for as long as the level ran.
        EXPECT_GT(run.samples, 250000u);
        EXPECT_EQ(run.loud, 0u);
    }
}
