/*
 * Checks how music_pack_module replaces a song with a recording chosen by the SHA-1 of the song's
 * bytes. Lines in .cfg files map a hash prefix to a file name; the parser appends them to
 * subst_music, and RegisterSong looks there for an entry that matches. The tests cover parsing and
 * its messages, the choice among several matches, files that cannot be used, an empty folder, the
 * listing written by -dumpsubstconfig and the -nomusicpacks switch. Each builds its own temporary
 * folder, and the module is started in a separate process because its table and path are globals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <sys/stat.h>

#include <SDL.h>

#include "core/sha1.h"
#include "sound/sound.h"
#include "sound/music_packs.h"
#include "support/args.h"
#include "support/disk_audio.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"
#include "support/run_program.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

using fixture::Bytes;

namespace {

// Gives the hash as 40 lower-case hex digits, two for each of the 20 bytes. The tests cut prefixes
// from it, and the parser stores prefixes in lower case too.
std::string Digest(const Bytes &data)
{
    Sha1Context context;
    Sha1Digest digest;
    SHA1_Init(&context);
    SHA1_Update(&context, data.data(), data.size());
    SHA1_Final(digest, &context);
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char two[3];
    for (uint8_t b : digest)
    {
        snprintf(two, sizeof(two), "%02x", b);
        hex += two;
    }
    return hex;
}

// One second of a 440 Hz tone, 16-bit stereo at 44100 Hz.
Bytes ToneWav()
{
    const uint32_t frames = 44100;
    Bytes b = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36 plus the samples.
    // A frame is two channels of two bytes, so the samples take 44100 x 4 = 176400 bytes.
    fixture::PutLE32(b, 36 + frames * 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    fixture::PutLE32(b, 16);
    // Format 1 is plain PCM. The fields after it are channels, frames a second, bytes a second,
    // bytes a frame and bits a sample, and they have to agree with one another.
    fixture::PutLE16(b, 1);
    fixture::PutLE16(b, 2);
    fixture::PutLE32(b, 44100);
    fixture::PutLE32(b, 44100 * 4);
    fixture::PutLE16(b, 4);
    fixture::PutLE16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    fixture::PutLE32(b, frames * 4);
    for (uint32_t i = 0; i < frames; ++i)
    {
        // A peak of 12000 is well above silence and well inside the 16-bit range. The same sample
        // goes to left and right.
        int16_t s = int16_t(12000 * sin(2 * M_PI * 440 * i / 44100.0));
        fixture::PutLE16(b, uint16_t(s));
        fixture::PutLE16(b, uint16_t(s));
    }
    return b;
}

}  // namespace

TEST(MusicPacks, SubstitutionLinesAndTheirMessages)
{
    fixture::TempDir dir;
    const std::string folder = dir.path() + "/";
    // Both files exist, so the {ext} line below also fixes the order in which extensions are
    // tried: .ogg is taken before .mp3.
    fixture::WriteTextFile(dir.File("tune.ogg"), "x");
    fixture::WriteTextFile(dir.File("tune.mp3"), "x");
    const std::string text = "   # only a comment\n"                       // 1
                             "\n"                                          // 2
                             "b2e05 = song.ogg\n"                          // 3
                             "B2E0F=Song Two.ogg   # with a comment  \r\n" // 4
                             "b2x05 = a.ogg\n"                             // 5
                             "b2e05 song.ogg\n"                            // 6
                             "b2e05 =    \n"                               // 7
                             "0123456789012345678901234567890123456789a = a.ogg\n"  // 8
                             "= a.ogg\n"                                   // 9
                             "abc = sub\\dir/x.ogg\n"                      // 10
                             "abd = /abs/x.ogg\n"                          // 11
                             "abe = \\abs\\y.ogg\n"                        // 12
                             "abf = missing.{ext}\n"                       // 13
                             "ac0 = tune.{ext}\n"                          // 14
                             "0123456789012345678901234567890123456789 = full.ogg";  // 15, no line feed
    // The parser appends to a global table, so the new entries are counted and indexed from the
    // length it had before.
    const uint32_t before = subst_music_len;
    testing::internal::CaptureStderr();
    I_MP_ParseSubstituteConfig("packs/a.cfg", text.c_str(), folder.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "packs/a.cfg:5: Error: Invalid hash prefix\n"
              "packs/a.cfg:6: Error: Expected '='\n"
              "packs/a.cfg:7: Error: No filename specified for music substitution\n"
              "packs/a.cfg:8: Error: Invalid hash prefix\n"
              "packs/a.cfg:9: Error: Invalid hash prefix\n");
    // Prefixes are lowered, backslashes become slashes, and a name starting with either one is
    // absolute and does not get the folder in front. Trailing blanks and the comment go, but the
    // space inside the name stays. song.ogg is accepted although no such file exists, since a
    // plain name is not looked up while parsing.
    const std::pair<std::string, std::string> expected[] = {
        {"b2e05", folder + "song.ogg"},   {"b2e0f", folder + "Song Two.ogg"},
        {"abc", folder + "sub/dir/x.ogg"}, {"abd", "/abs/x.ogg"},
        {"abe", "/abs/y.ogg"},            {"ac0", folder + "tune.ogg"},
        {"0123456789012345678901234567890123456789", folder + "full.ogg"},
    };
    ASSERT_EQ(subst_music_len - before, std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(subst_music[before + i].hash_prefix, expected[i].first);
        EXPECT_EQ(subst_music[before + i].filename, expected[i].second);
    }
}

TEST(MusicPacks, MatchingEntryPlaysTheFileAndFirstExistingFileWins)
{
    fixture::TempDir dir;
    const std::string out = dir.File("audio.raw");
    const Bytes song = fixture::MusSong({0x10, 60, 0x60});
    const std::string hash = Digest(song);
    fixture::WriteBytes(dir.File("tone.wav"), ToneWav());
    // A FIFO exists under its name but is not a regular file, and opening one to read would wait
    // for a writer. The match has to pass over it without opening it.
    mkfifo(dir.File("pipe.wav").c_str(), 0600);
    // The prefix matches several entries: a missing file, a FIFO, then the tone;
    // another song's entry and a built-in name without a file come around them.
    fixture::WriteTextFile(dir.File("b.cfg"), "ffff = other.wav\n" + hash.substr(0, 5) + " = absent.wav\n" +
                                                  hash.substr(0, 12) + " = pipe.wav\n" + hash + " = tone.wav\n");
    // The upper-case extension must be recognised as well. Its one line is invalid, so it shows up
    // as a message and adds nothing to the count.
    fixture::WriteTextFile(dir.File("A.CFG"), "zz = broken\n");
    // A directory with a matching name must not be read as a config file.
    mkdir(dir.File("folder.cfg").c_str(), 0700);
    // This file is picked up by its name, without a config line, and makes the "based on filename"
    // count 1. Its content does not matter at Init.
    fixture::WriteTextFile(dir.File("d_e1m1.ogg"), "not a real recording");
    const std::string folder = dir.path();
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        fixture::UseDiskAudio(out);
        fixture::SetArgs({"prog"});
        // The setting keeps a pointer into folder, so the string has to outlive the use of the
        // module.
        music_pack_path = folder.c_str();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(music_pack_module.Init());
        // (the disk driver adds its own notes after it)
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(folder + "/A.CFG:1: Error: Invalid hash prefix\n", 0),
                  0u);
        // The 4 are the lines of b.cfg, counted whether or not their files exist.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Loaded 4 music substitutions from config files.\n"
                  "Configured 1 music substitutions based on filename.\n");
        music_pack_module.SetMusicVolume(127);
        Bytes data = song;
        void *handle = music_pack_module.RegisterSong(data.data(), int(data.size()));
        ASSERT_NE(handle, nullptr);
        music_pack_module.PlaySong(handle, false);
        EXPECT_TRUE(music_pack_module.MusicIsPlaying());
        SDL_Delay(600);
        music_pack_module.StopSong();
        music_pack_module.UnRegisterSong(handle);

        // A song no entry names: none, quietly.
        Bytes other = fixture::ShortMidiSong();
        testing::internal::CaptureStderr();
        EXPECT_EQ(music_pack_module.RegisterSong(other.data(), int(other.size())), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        music_pack_module.Shutdown();
        // After Shutdown the module can still be asked and answers that nothing plays.
        EXPECT_FALSE(music_pack_module.MusicIsPlaying());
        // The song has a single note and ends at tick 0, so this much loud output comes from the
        // tone file.
        EXPECT_GT(fixture::LoudSamples(out), 10000u);
    });
}

TEST(MusicPacks, UnloadableOrUnreadableSubstitutesGiveNone)
{
    fixture::TempDir dir;
    const Bytes song = fixture::ShortMidiSong();
    const std::string hash = Digest(song);
    fixture::WriteTextFile(dir.File("bad.ogg"), "no recording in here");
    mkfifo(dir.File("pipe.ogg").c_str(), 0600);
    const Bytes other = fixture::MusSong({0x60});
    // Each song has one matching line. The first names a regular file that holds no recording, the
    // second a FIFO, so there is no later entry to turn to.
    fixture::WriteTextFile(dir.File("x.cfg"), hash + " = bad.ogg\n" + Digest(other) + " = pipe.ogg\n");
    const std::string folder = dir.path();
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fixture::SetArgs({"prog"});
        music_pack_path = folder.c_str();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(music_pack_module.Init());
        testing::internal::GetCapturedStdout();
        Bytes data = song;
        testing::internal::CaptureStderr();
        // With its one substitute unusable the song is refused; the module does not play the
        // song's own data in its place.
        EXPECT_EQ(music_pack_module.RegisterSong(data.data(), int(data.size())), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr().rfind(
                      "Failed to load substitute music file: " + folder + "/bad.ogg: ", 0),
                  0u);
        Bytes data2 = other;
        testing::internal::CaptureStderr();
        EXPECT_EQ(music_pack_module.RegisterSong(data2.data(), int(data2.size())), nullptr);
        // The FIFO is turned down by file type before any loading, so the whole message is known.
        // For bad.ogg above, just the start is compared.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Failed to load substitute music file: " + folder + "/pipe.ogg: not a regular file\n");
        music_pack_module.Shutdown();
    });
}

TEST(MusicPacks, EmptyFolderLeavesTheModuleInactive)
{
    fixture::TempDir dir;
    const std::string folder = dir.path();
    fixture::InFreshProcess([&] {
        fixture::SetArgs({"prog"});
        music_pack_path = folder.c_str();
        testing::internal::CaptureStdout();
        // With nothing to substitute, Init reports failure without printing.
        EXPECT_FALSE(music_pack_module.Init());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // Init must also leave the audio subsystem unopened, so that another music module can
        // start it.
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    });
}

TEST(MusicPacks, DumpSubstConfigListsEverySongLump)
{
    // The child re-runs this body with a folder of its own; it writes where
    // the parent asks.
    fixture::TempDir dir;
    // The first run finds no variable and picks a path in its own folder, then sets the variable.
    // The child finds it set and so writes to the file that the parent reads at the end.
    const char *given = getenv("MERID_TEST_DUMP_PATH");
    const std::string out = given != nullptr ? given : dir.File("subst.cfg");
    setenv("MERID_TEST_DUMP_PATH", out.c_str(), 1);
    const Bytes mus = fixture::MusSong({0x10, 60, 0x60});
    const Bytes midi = fixture::ShortMidiSong();
    // Songs are told by their first bytes, not by lump name: MUSIC2 is listed for its bare MThd,
    // while DEMO1 and the three-byte SHORT, which lacks the fourth identifier byte, are left out.
    const std::string wad = fixture::WadBuilder(true)
                                .Add("D_E1M1", mus)
                                .Add("DEMO1", Bytes{1, 2, 3, 4, 5})
                                .Add("D_RUNNIN", midi)
                                .Add("SHORT", Bytes{'M', 'U', 'S'})
                                .Add("MUSIC2", Bytes{'M', 'T', 'h', 'd'})
                                .WriteTo(out + ".wad");
    fixture::UseFreshProcesses();
    // Init itself has to end the process with 0 once the listing is written. Exit code 3 means the
    // archive did not open, and 4 means Init came back.
    EXPECT_EXIT(
        {
            fixture::EnsureZone();
            fixture::SetArgs({"prog", "-dumpsubstconfig", out});
            if (W_AddArchive(wad.c_str()) == nullptr)
                _exit(3);
            W_BuildHashTable();
            music_pack_module.Init();
            _exit(4);
        },
        testing::ExitedWithCode(0), "");
    // Removed so that a later run of this body in the same process picks a path of its own.
    unsetenv("MERID_TEST_DUMP_PATH");
    // The entries follow the order of the lumps, each with the full 40-digit hash and the lump
    // name plus .ogg, and a blank line closes the file.
    EXPECT_EQ(fixture::ReadTextFile(out), "# Example Merid substitute MIDI file.\n\n"
                                          "# SHA1 hash                              = filename\n" +
                                              Digest(mus) + " = D_E1M1.ogg\n" + Digest(midi) +
                                              " = D_RUNNIN.ogg\n" + Digest(Bytes{'M', 'T', 'h', 'd'}) +
                                              " = MUSIC2.ogg\n\n");
}

// A folder whose line matches a song: the packs start with the sound, and
// -nomusicpacks leaves them off, so the song plays from its own data.
TEST(MusicPacks, NoMusicPacksOptionLeavesAMatchingLineUnused)
{
    fixture::TempDir dir;
    const Bytes song = fixture::MusSong({0x10, 60, 0x60});
    fixture::WriteBytes(dir.File("tone.wav"), ToneWav());
    fixture::WriteTextFile(dir.File("pack.cfg"), Digest(song) + " = tone.wav\n");
    const std::string folder = dir.path();
    for (bool off : {false, true})
    {
        // Each round has its own process, so music_packs_active and the table left by the first
        // cannot affect the second.
        fixture::InFreshProcess([&] {
            fixture::EnsureZone();
            fixture::UseDiskAudio(dir.File(off ? "off.raw" : "on.raw"));
            std::vector<std::string> args = {"prog", "-nosfx"};
            if (off)
                args.push_back("-nomusicpacks");
            fixture::SetArgs(args);
            I_BindSoundSettings();
            music_pack_path = folder.c_str();
            snd_musicdevice = 4;
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            I_InitSound();
            const std::string said = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            // The flag and the "Loaded" line are checked together: with the option the packs must
            // be inactive, and their folder must not have been read either.
            EXPECT_EQ(music_packs_active, !off) << (off ? "with" : "without") << " -nomusicpacks\n" << err;
            EXPECT_EQ(said.find("Loaded 1 music substitutions") != std::string::npos, !off) << said;
            I_ShutdownSound();
        });
    }
}
