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

#include "sound/level_music_run.h"
#include "support/disk_audio.h"
#include "support/music_builder.h"
#include "support/opl_music_fixture.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;

// Half a second (18 tics) on the level with the song on that device.
fixture::LevelMusicRun PlayLevel(const Bytes &song, int device)
{
    return fixture::PlayLevelMusic(song, device, 15, 18, true);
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
        const fixture::LevelMusicRun run = PlayLevel(c.data, device.number);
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
        const fixture::LevelMusicRun run = PlayLevel(song, device);
        ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
        EXPECT_TRUE(SongWarnings(run.result.err).empty()) << run.result.err;
        EXPECT_GT(run.loud, 1000u) << run.result.err;
    }
}
