// The OPL music module on the recording driver: register set-up of a note,
// percussion keys, voice stealing, pitch bend, panning, tempo changes, the
// input checks, and rendered songs that hash the same with and without the
// emulator's shortcuts. Each case starts a fresh process for its archive.
#include "sound/opl_music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "sound/opl/opl.h"
#include "support/fresh_process.h"
#include "support/opl_music_fixture.h"
#include "support/opl_recording_driver.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace {

using fixture::MidiEventBytes;
using fixture::OplWrite;

// Loads a WAD holding `bank` as GENMIDI and starts the module on the
// recording driver with the given options and driver version.
void StartModule(const char *options, int version = 2, bool with_chip = false,
                 const fixture::SongBytes &bank = fixture::GenmidiBank())
{
    fixture::EnsureZone();
    // Static, so the directory with the WAD outlives this call; the hash test calls this function
    // several times in one process.
    static fixture::TempDir dir;
    std::string path = fixture::WadBuilder(false).Add("GENMIDI", bank).WriteTo(dir.File("bank.wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
    setenv("DMXOPTION", options, 1);
    // The lump, the options, the recorder and its version all have to be in place before
    // I_OPL_InitMusic, which starts the driver and checks the bank.
    fixture::OplRecorderInstall(with_chip);
    OplDriverVersion = version;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(I_OPL_InitMusic());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OPL_Init: Using driver 'recording'.\n");
    I_OPL_SetMusicVolume(64);  // module volume 127
    // Drops the writes made by detection and set-up, so a case's first OplTakeWrites holds only
    // what its song caused.
    fixture::OplTakeWrites();
}

void *Play(const fixture::SongBytes &song, bool looping = false)
{
    void *handle = I_OPL_RegisterSong(song.data(), static_cast<int>(song.size()));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_NE(handle, nullptr);
    I_OPL_PlaySong(handle, looping);
    return handle;
}

// Filters by register and keeps the order of the writes, which the callers rely on when they index
// the result.
std::vector<OplWrite> Only(const std::vector<OplWrite> &writes, std::function<bool(uint16_t)> keep)
{
    std::vector<OplWrite> out;
    for (const OplWrite &w : writes)
        if (keep(w.reg))
            out.push_back(w);
    return out;
}

uint16_t F(int i)  // the frequency table's rule
{
    // Every 384 steps double the value, one octave. At 667 the formula gives 1024, which no longer
    // fits the ten-bit frequency number; the table holds 876 there, so the rule needs this one
    // exception.
    return i == 667 ? 876 : static_cast<uint16_t>(std::floor(307.245 * std::exp2(i / 384.0)));
}

// Checks the test's own helper against fixed values, including both sides of the exception,
// because the pitch bend case builds its expected words from it.
TEST(OplMusic, FrequencyTableRule)
{
    const int known[][2] = {{0, 307}, {1, 307}, {2, 308}, {3, 308}, {4, 309}, {284, 513}, {666, 1022}, {667, 876}};
    for (const auto &k : known)
        EXPECT_EQ(F(k[0]), k[1]) << k[0];
}

TEST(OplMusic, NoteOnWritesInstrumentLevelsAndFrequency)
{
    fixture::InFreshProcess([] {
        StartModule("-opl3");
        Play(fixture::MidiSong({{{0, {0x90, 60, 127}}}}));
        // Advancing by 0 runs the events due at time zero without letting any time pass.
        fixture::OplRecorderAdvance(0);
        // V[100] = 114, V[127] = 127: full = (2 x 115 x 127) >> 9 = 57, carrier 0x3F - 57 = 6.
        const std::vector<OplWrite> expected = {
            {0x43, 0x7F}, {0x23, 0x00}, {0x63, 0xF4}, {0x83, 0x56}, {0xE3, 0x01},  // carrier
            {0x40, 0x90}, {0x20, 0x01}, {0x60, 0xF2}, {0x80, 0x44}, {0xE0, 0x00},  // modulator
            {0xC0, 0x3E},                                                          // feedback | both sides
            {0x43, 0x46},                                                          // level
            {0xA0, 0xB1}, {0xB0, 0x32},  // index 1984: F[284 + 164] | octave 4, key on
        };
        // The whole list is compared, so order counts: the carrier starts at 0x7F, fully
        // attenuated, and gets its real level 0x46 only after both operators are loaded. The pitch
        // is F(448) = 689 = 0x2B1: 0xB1 goes to 0xA0, and 0x02 | 4 << 2 | 0x20 = 0x32 goes to
        // 0xB0, last, since that write keys the note on.
        EXPECT_EQ(fixture::OplTakeWrites(), expected);
        EXPECT_TRUE(I_OPL_MusicIsPlaying());
        I_OPL_ShutdownMusic();
    });
}

// Keys 34 and 82 must be ignored, while 35 selects the first percussion instrument.
TEST(OplMusic, PercussionKeys)
{
    fixture::InFreshProcess([] {
        StartModule("-opl3");
        Play(fixture::MidiSong({{{0, {0x99, 34, 100}}, {0, {0x99, 82, 100}}, {10, {0x99, 35, 100}}}}));
        fixture::OplRecorderAdvance(0);
        EXPECT_EQ(fixture::OplTakeWrites(), std::vector<OplWrite>{});  // keys 34 and 82: nothing
        // Ten ticks at 96 a beat and 500000 us a beat are about 52083 us, so 60000 us is enough to
        // reach the third event.
        fixture::OplRecorderAdvance(60000);
        std::vector<OplWrite> w = fixture::OplTakeWrites();
        ASSERT_FALSE(w.empty());
        // Index 1, because the carrier's level register is written before 0x23, as in the note-on
        // case.
        EXPECT_EQ(w[1], (OplWrite{0x23, 0x08}));  // percussion instrument 0
        // The frequency words equal those of middle C above although the key was 35: on the
        // percussion channel the key picks the instrument, and the pitch comes from the bank.
        EXPECT_EQ(Only(w, [](uint16_t r) { return r == 0xA0 || r == 0xB0; }),
                  (std::vector<OplWrite>{{0xA0, 0xB1}, {0xB0, 0x32}}));  // note 60
        I_OPL_ShutdownMusic();
    });
}

TEST(OplMusic, VersionTwoStealsTheNewestVoice)
{
    fixture::InFreshProcess([] {
        StartModule("", 2);  // OPL2 mode: nine voices
        std::vector<MidiEventBytes> notes;
        for (int i = 0; i < 10; i++)
            notes.push_back({0, {0x90, static_cast<uint8_t>(40 + i), 100}});
        Play(fixture::MidiSong({notes}));
        fixture::OplRecorderAdvance(0);
        // The mask drops the channel number, so the key registers 0xB0 to 0xB8 of all nine voices
        // pass.
        std::vector<OplWrite> keys = Only(fixture::OplTakeWrites(), [](uint16_t r) { return (r & 0xF0) == 0xB0; });
        ASSERT_EQ(keys.size(), 11u);  // nine key-ons, a key-off, a key-on
        for (int i = 0; i < 9; i++)
            EXPECT_EQ(keys[i].reg, 0xB0 + i);
        // The tenth note takes the voice of the ninth, channel 8. Its key-off repeats the last
        // value with only the key-on bit 0x20 cleared, so octave and frequency stay as they were
        // while the old note is let go; the new key-on then follows on the same register.
        EXPECT_EQ(keys[9], (OplWrite{0xB8, static_cast<uint8_t>(keys[8].value & ~0x20)}));
        EXPECT_EQ(keys[10].reg, 0xB8);
        I_OPL_ShutdownMusic();
    });
}

TEST(OplMusic, PitchBendSteps)
{
    struct Case
    {
        uint8_t msb;
        int index;
    };
    // The bend's high byte counts from a centre of 64, one index step per unit: 0 gives -64 and
    // 127 gives +63.
    const Case cases[] = {{0, 1984 - 64}, {127, 1984 + 63}};
    for (const Case &c : cases)
    {
        fixture::InFreshProcess([c] {
            StartModule("-opl3");
            Play(fixture::MidiSong({{{0, {0x90, 60, 127}}, {0, {0xE0, 0x00, c.msb}}}}));
            fixture::OplRecorderAdvance(0);
            // Above the first 284 entries the index splits into an octave and a place in a
            // 384-step range. For 1920: 1636 = 4 x 384 + 100, so the word is F(384) | 4 << 10 =
            // 614 | 0x1000 = 0x1266, written as 0x66 and, with key-on, 0x32.
            uint16_t word = F(284 + (c.index - 284) % 384) | (((c.index - 284) / 384) << 10);
            std::vector<OplWrite> f = Only(fixture::OplTakeWrites(), [](uint16_t r) { return r == 0xA0 || r == 0xB0; });
            // Two pairs: the first from the note-on, the second from the bend, which rewrites the
            // sounding voice at once.
            ASSERT_EQ(f.size(), 4u);
            EXPECT_EQ(f[2], (OplWrite{0xA0, static_cast<uint8_t>(word & 0xFF)}));
            EXPECT_EQ(f[3], (OplWrite{0xB0, static_cast<uint8_t>((word >> 8) | 0x20)}));
            I_OPL_ShutdownMusic();
        });
    }
}

TEST(OplMusic, PanBits)
{
    struct Case
    {
        const char *options;
        uint8_t pan;
        int c0;  // value written to 0xC0, -1 for none
    };
    // Bits 0x10 and 0x20 each enable one side, and the low 0x0E stays the instrument's own. A pan
    // of 96 acts like 127 and 48 like 0, so there are just three positions; -reverse swaps the two
    // sides.
    const Case cases[] = {
        {"-opl3", 127, 0x1E}, {"-opl3", 96, 0x1E}, {"-opl3", 0, 0x2E}, {"-opl3", 48, 0x2E},
        {"-opl3", 64, -1},    {"-opl3 -reverse", 127, 0x2E}, {"-opl3 -reverse", 0, 0x1E},
        {"", 127, -1},  // OPL2: pan changes nothing
    };
    for (const Case &c : cases)
    {
        fixture::InFreshProcess([c] {
            StartModule(c.options);
            Play(fixture::MidiSong({{{0, {0x90, 60, 127}}, {0, {0xB0, 10, c.pan}}}}));
            fixture::OplRecorderAdvance(0);
            std::vector<OplWrite> w = Only(fixture::OplTakeWrites(), [](uint16_t r) { return r == 0xC0; });
            ASSERT_GE(w.size(), 1u);
            // The note-on itself writes 0xC0 once, so "none" means that this single write stays
            // alone. The centre value 64 adds none because both sides are already on.
            if (c.c0 < 0)
                EXPECT_EQ(w.size(), 1u) << c.options << " " << int(c.pan);
            else
                EXPECT_EQ(w.back(), (OplWrite{0xC0, static_cast<uint8_t>(c.c0)})) << c.options << " " << int(c.pan);
            I_OPL_ShutdownMusic();
        });
    }
}

TEST(OplMusic, TempoChangeStretchesTheRestOfTheWait)
{
    fixture::InFreshProcess([] {
        StartModule("-opl3");
        // 96 ticks a beat at 500000 us: the key-off falls due at 500 ms; at
        // 250 ms the tempo doubles the beat, so the other 250 ms become 500.
        Play(fixture::MidiSong({{{0, {0x90, 60, 127}}, {96, {0x80, 60, 0}}},
                                {{48, {0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}}}}));
        // The tempo event sits in the second track but must also stretch the wait of the first.
        // The new beat is 0x0F4240 = 1000000 us, so the key-off moves from 500 ms to 250 + 500 =
        // 750 ms; 740 ms is just short of it, and the next 20 ms pass it.
        fixture::OplRecorderAdvance(740000);
        auto key_offs = [] {
            // Each call empties the record, so the second result holds only what happened after
            // the first.
            return Only(fixture::OplTakeWrites(), [](uint16_t r) { return r == 0xB0; });
        };
        EXPECT_EQ(key_offs().size(), 1u);  // the key-on only
        fixture::OplRecorderAdvance(20000);
        // 0x12 is the key-on value 0x32 without bit 0x20.
        EXPECT_EQ(key_offs(), (std::vector<OplWrite>{{0xB0, 0x12}}));
        // A song that doesn't loop still counts as playing after its last event, until
        // I_OPL_StopSong is called.
        EXPECT_TRUE(I_OPL_MusicIsPlaying());  // run out, not stopped
        I_OPL_StopSong();
        EXPECT_FALSE(I_OPL_MusicIsPlaying());
        I_OPL_ShutdownMusic();
    });
}

TEST(OplMusic, BadInputIsRefused)
{
    fixture::InFreshProcess([] {
        // A short bank fails Init like a missing chip.
        fixture::EnsureZone();
        fixture::TempDir dir;
        fixture::SongBytes bank = fixture::GenmidiBank();
        // One byte less than the 6308 the module expects.
        bank.resize(6307);
        std::string path = fixture::WadBuilder(false).Add("GENMIDI", bank).WriteTo(dir.File("short.wad"));
        ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
        W_BuildHashTable();
        fixture::OplRecorderInstall();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(I_OPL_InitMusic());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "OPL_Init: Using driver 'recording'.\n"
                  "I_OPL_InitMusic: GENMIDI lump is 6307 bytes, 6308 expected.\n");
        // The first message shows that the driver had already started when the bank was rejected,
        // so the failing Init has to shut it down again.
        EXPECT_EQ(opl_driver, nullptr);
    });
    fixture::InFreshProcess([] {
        StartModule("-opl3");
        const fixture::SongBytes broken[] = {
            fixture::MidiSong({{{0, {0x90, 60, 127}}}}, 0),       // no ticks per beat
            fixture::MidiSong({{{0, {0x90, 60, 127}}}}, 0x0000),  // the same
            {'M', 'U', 'S', 0x1A, 0, 0},                          // truncated MUS
        };
        for (const auto &song : broken)
        {
            testing::internal::CaptureStderr();
            EXPECT_EQ(I_OPL_RegisterSong(song.data(), static_cast<int>(song.size())), nullptr);
            // Searched for rather than compared, so that other lines on standard error don't fail
            // the case.
            EXPECT_NE(testing::internal::GetCapturedStderr().find("I_OPL_RegisterSong: Failed to load MID.\n"),
                      std::string::npos);
        }
        // SMPTE division 0xE7 28: 25 frames x 40 ticks... 0xE728 gives 25 x 40 = 1000 ticks a beat.
        void *smpte = I_OPL_RegisterSong(
            fixture::MidiSong({{{0, {0x90, 60, 127}}}}, 0xE728).data(),
            static_cast<int>(fixture::MidiSong({{{0, {0x90, 60, 127}}}}, 0xE728).size()));
        // 0xE7 as a signed byte is -25 and 0x28 is 40. A division with the top bit set is
        // therefore accepted, unlike the zero above.
        EXPECT_NE(smpte, nullptr);
        I_OPL_UnRegisterSong(smpte);
        // Out-of-range bytes are masked before they index a table.
        Play(fixture::MidiSong({{{0, {0xC0, 0x7F}}, {0, {0x90, 0x7F, 0x7F}}, {0, {0xB0, 0x07, 0x7F}}}}));
        // Nothing is compared here; the case asks only that the process gets through these events.
        fixture::OplRecorderAdvance(10);
        I_OPL_ShutdownMusic();
    });
}

// The result depends on the order of the samples as well as their values, and the multiplication
// wraps modulo 2^64. Only hashes from the same process are compared, so no fixed value is
// expected.
uint64_t Hash(const std::vector<int16_t> &samples)
{
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : samples)
    {
        // Without the cast a negative sample would be sign-extended and flip the upper 48 bits
        // too.
        h ^= static_cast<uint16_t>(s);
        h *= 1099511628211ull;
    }
    return h;
}

// Ten seconds of a busy looping song: chords on several channels, a double
// voice, percussion, bends and pans.
fixture::SongBytes BusySong()
{
    std::vector<std::vector<MidiEventBytes>> tracks;
    // Six tracks on channels 0 to 5, each with its own program and a pan from 0 to 125 in steps of
    // 25.
    for (int t = 0; t < 6; t++)
    {
        std::vector<MidiEventBytes> events = {{0, {static_cast<uint8_t>(0xC0 | t), static_cast<uint8_t>(t)}},
                                              {0, {static_cast<uint8_t>(0xB0 | t), 10, static_cast<uint8_t>(t * 25)}}};
        for (int n = 0; n < 24; n++)
        {
            // Keys stay within 36 to 83; the steps of 7 and 5 keep the tracks on different notes,
            // which makes the chords.
            uint8_t key = static_cast<uint8_t>(36 + (n * 7 + t * 5) % 48);
            // Track 0 repeats every 0 + 36 + 48 = 84 ticks and the others every 96, so its notes
            // drift against theirs and the overlaps keep changing.
            events.push_back({static_cast<uint32_t>(t == 0 ? 0 : 12), {static_cast<uint8_t>(0x90 | t), key, 100}});
            // The high byte runs from 32 to 55, below the centre of 64, so each note is bent down
            // while it sounds.
            events.push_back({36, {static_cast<uint8_t>(0xE0 | t), 0, static_cast<uint8_t>(32 + n)}});
            events.push_back({48, {static_cast<uint8_t>(0x80 | t), key, 0}});
        }
        tracks.push_back(events);
    }
    std::vector<MidiEventBytes> drums;
    // Drum keys cycle through 35 to 46, one every 48 ticks, with no key-offs sent.
    for (int n = 0; n < 40; n++)
        drums.push_back({48, {0x99, static_cast<uint8_t>(35 + n % 12), 110}});
    tracks.push_back(drums);
    return fixture::MidiSong(tracks);
}

TEST(OplMusic, RenderedSongHashesTheSameWithoutShortcuts)
{
    fixture::InFreshProcess([] {
        StartModule("-opl3", 2, true);
        void *song = I_OPL_RegisterSong(BusySong().data(), static_cast<int>(BusySong().size()));
        ASSERT_NE(song, nullptr);
        uint64_t hashes[3];
        // Runs 0 and 1 use the shortcuts and run 2 doesn't. Each restarts the module, so all three
        // render from the same starting state.
        for (int run = 0; run < 3; run++)
        {
            I_OPL_ShutdownMusic();
            StartModule("-opl3", 2, true);
            // BusySong is built once for the pointer and once for the size; it has no varying
            // input, so the two agree.
            song = I_OPL_RegisterSong(BusySong().data(), static_cast<int>(BusySong().size()));
            // Set after StartModule has installed the chip and before the first frame is rendered,
            // so the whole run uses one setting.
            OPL3_SetShortcuts(fixture::OplRecorderChip(), run != 2);
            I_OPL_PlaySong(song, true);
            std::vector<int16_t> pcm = fixture::OplRecorderRender(441000);
            int loud = 0;
            for (int16_t s : pcm)
                loud += s > 1000 || s < -1000;
            // Guards against a hollow pass: three silent renders would hash the same too.
            EXPECT_GT(loud, 10000);
            hashes[run] = Hash(pcm);
        }
        // This shows that a render is repeatable; without that, a difference in the next
        // comparison couldn't be blamed on the shortcuts.
        EXPECT_EQ(hashes[0], hashes[1]);
        EXPECT_EQ(hashes[0], hashes[2]);
        I_OPL_ShutdownMusic();
    });
}

}  // namespace
