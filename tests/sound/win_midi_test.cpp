/*
 * Plays small hand-written songs through the MIDI stream music module into a recording port and
 * compares the events that arrive, with their ticks, against expected lists. A test names the port
 * and sets the compatibility level and reset type before Init, sets the volume, plays, and shuts
 * the module down. A recording opens with the device reset, and the song's own events follow it.
 * Since the module keeps global state and sends from a worker, each case runs in a fresh process
 * and waits by polling, with a time limit. One test has no port at all and checks that the mixer
 * module can play instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "platform/midi_stream.h"
#include "sound/sound.h"
#include "support/disk_audio.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"
#include "support/run_program.h"

using fixture::Bytes;

namespace {

using Events = std::vector<RecordedMidiEvent>;

// Volume 100 on channel 0, bank 8, program 20, drum program 30, a loop from
// "loopStart" to "loopEnd" around one note of a quarter note (96 ticks).
Bytes FixtureSong()
{
    // Each event starts with its delta time. The loop starts at tick 0, the note (0x3C, velocity
    // 0x40) sounds after 0x30 = 48 ticks and ends 48 later, so the loop closes at tick 96.
    Bytes t = {0x00, 0xB0, 0x07, 0x64, 0x00, 0xB0, 0x00, 0x08, 0x00, 0xC0, 0x14, 0x00, 0xC9, 0x1E,
               0x00, 0xFF, 0x06, 0x09, 'l', 'o', 'o', 'p', 'S', 't', 'a', 'r', 't',
               0x30, 0x90, 0x3C, 0x40, 0x30, 0x80, 0x3C, 0x00,
               0x00, 0xFF, 0x06, 0x07, 'l', 'o', 'o', 'p', 'E', 'n', 'd', 0x00, 0xFF, 0x2F, 0x00};
    // One track in format 0, with 96 ticks to the quarter note.
    return fixture::MidiSong({t}, 0, 96);
}

void Add(Events &e, uint32_t tick, Bytes bytes)
{
    e.push_back({tick, std::move(bytes)});
}

// What a GS reset sends at volume 60 (factor sqrt(0.5): 100 becomes 71).
Events GsReset()
{
    Events e;
    // The Roland GS reset message, which must come ahead of the controllers.
    Add(e, 0, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
    for (uint8_t c = 0; c < 16; ++c)
    {
        const uint8_t b = uint8_t(0xB0 | c);
        // Controllers 100 and 101 at 0 select the pitch bend range, 6 and 38 set it to two
        // semitones, and 127 in both deselects it again, so later data entry cannot change it.
        // That makes 16 * 6 = 96 events.
        for (const auto &[controller, value] : {std::pair<int, int>{100, 0}, {101, 0}, {6, 2}, {38, 0}, {100, 127},
                                                {101, 127}})
            Add(e, 0, {b, uint8_t(controller), uint8_t(value)});
    }
    // The volumes follow in a pass of their own, after the controllers of all 16 channels: 100 *
    // 0.707 = 70.7, rounded to 71.
    for (uint8_t c = 0; c < 16; ++c)
        Add(e, 0, {uint8_t(0xB0 | c), 7, 71});
    return e;
}

// Plays the song until `wanted` events were recorded (or two seconds passed)
// and stops it; the events recorded before the stop.
Events Play(const Bytes &song_bytes, bool looping, size_t wanted)
{
    // RegisterSong gets a writable copy that lives until after UnRegisterSong, so the caller's
    // bytes stay untouched.
    Bytes data = song_bytes;
    void *handle = music_win_module.RegisterSong(data.data(), int(data.size()));
    EXPECT_NE(handle, nullptr);
    if (handle == nullptr)
        return {};
    music_win_module.PlaySong(handle, looping);
    Events got;
    // Each take empties the recording, so the pieces are joined in order. The last one may carry
    // the result past `wanted`, which is why callers compare a prefix.
    for (int i = 0; i < 200 && got.size() < wanted; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Events more = MidiRecording_Take();
        got.insert(got.end(), more.begin(), more.end());
    }
    music_win_module.StopSong();
    music_win_module.UnRegisterSong(handle);
    return got;
}

// Events beyond the expected ones are ignored. The size check returns from this helper only, so a
// caller that indexes into `got` needs a check of its own.
void ExpectPrefix(const Events &got, const Events &expected)
{
    ASSERT_GE(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(got[i].tick, expected[i].tick) << "event " << i;
        EXPECT_EQ(got[i].bytes, expected[i].bytes) << "event " << i;
    }
}

}  // namespace

TEST(WinMidi, FixtureSongAtLevelsZeroAndTwo)
{
    // At level 0 the markers are ignored and the song ends after six events; bank 8 goes out as
    // bank 0 and drum program 30 is kept. At level 2 bank 8 is followed by bank 0 and drum program
    // 30 goes out as 24. The loop is 96 ticks long there, so the note at 48 returns at 144 and
    // 240.
    const struct
    {
        int level;
        Events song_part;
        size_t total;  // events recorded before the stop, when the song ends
    } cases[] = {
        {0,
         {{0, {0xB0, 7, 71}}, {0, {0xB0, 0, 0}}, {0, {0xC0, 20}}, {0, {0xC9, 30}},
          {48, {0x90, 60, 64}}, {96, {0x80, 60, 0}}},
         1 + 96 + 16 + 6},
        {2,
         {{0, {0xB0, 7, 71}}, {0, {0xB0, 0, 8}}, {0, {0xB0, 0, 0}}, {0, {0xC0, 20}}, {0, {0xC9, 24}},
          {48, {0x90, 60, 64}}, {96, {0x80, 60, 0}},
          // the loop markers bring the note back, looping or not
          {144, {0x90, 60, 64}}, {192, {0x80, 60, 0}}, {240, {0x90, 60, 64}}},
         0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.level);
        fixture::InFreshProcess([&] {
            fixture::EnsureZone();
            // Has to come before Init, which opens the port that is in use at that moment.
            MidiRecording_Use("Test Synth");
            winmm_complevel = c.level;
            winmm_reset_type = 2;
            // An empty name lets Init choose the port and store its name in the setting.
            winmm_midi_device = "";
            ASSERT_TRUE(music_win_module.Init());
            EXPECT_STREQ(winmm_midi_device, "Test Synth");
            // Set before the song starts, because the channel volumes sent with the reset are
            // already scaled by it.
            music_win_module.SetMusicVolume(60);
            Events expected = GsReset();
            expected.insert(expected.end(), c.song_part.begin(), c.song_part.end());
            // A song that loops has no fixed total, so for level 2 it is enough to wait for the
            // events to be compared.
            const Events got = Play(FixtureSong(), false, c.total != 0 ? c.total : expected.size());
            EXPECT_EQ(MidiRecording_TimeDivision(), 96u);
            ExpectPrefix(got, expected);
            if (c.total != 0)
            {
                // The prefix has matched by now, so an equal count means that nothing followed the
                // last note-off in what was recorded.
                EXPECT_EQ(got.size(), c.total);
            }
            music_win_module.Shutdown();
        });
    }
}

TEST(WinMidi, ResetsVolumesAndControllers)
{
    struct Case
    {
        const char *what;
        int reset_type, level;
        Bytes track;
        Events expected_after_reset;  // the song's events
        Bytes second_track = {};      // played alongside when not empty
    };
    // In the first row the loop point is at tick 0, after note 0x30, so only 0x31 repeats, at 16,
    // 32 and 48. In the second, each of the three parameter events turns into a pair that sets 100
    // and 101 to 127, giving six. In the third, 0xBC and 0xC0 lose bit 7 and become 0x3C and 0x40.
    // In the last, the track with controller 110 at 3 is dropped, the one with 0 plays, and
    // controller 110 itself is not sent on.
    const Case cases[] = {
        {"GM reset, controller 111 alone loops from its point", 1, 1,
         {0x00, 0x90, 0x30, 0x40, 0x00, 0xB0, 0x6F, 0x00, 0x10, 0x90, 0x31, 0x40, 0x00, 0xFF, 0x2F, 0x00},
         {{0, {0x90, 0x30, 0x40}}, {16, {0x90, 0x31, 0x40}}, {32, {0x90, 0x31, 0x40}}, {48, {0x90, 0x31, 0x40}}}},
        {"RPN outside the common ones becomes RPN null below level 2", 1, 1,
         {0x00, 0xB2, 100, 5, 0x00, 0xB2, 101, 3, 0x00, 0xB2, 98, 1, 0x00, 0xFF, 0x2F, 0x00},
         {{0, {0xB2, 100, 127}}, {0, {0xB2, 101, 127}}, {0, {0xB2, 100, 127}}, {0, {0xB2, 101, 127}},
          {0, {0xB2, 100, 127}}, {0, {0xB2, 101, 127}}}},
        {"data bytes with bit 7 reach the device masked", 1, 0,
         {0x00, 0x90, 0xBC, 0xC0, 0x00, 0xFF, 0x2F, 0x00}, {{0, {0x90, 0x3C, 0x40}}}},
        {"EMIDI track for another device is silent", 1, 1,
         {0x00, 0xB0, 110, 3, 0x00, 0x90, 0x30, 0x40, 0x00, 0xFF, 0x2F, 0x00},
         {{0, {0x90, 0x31, 0x40}}},
         {0x00, 0xB0, 110, 0, 0x00, 0x90, 0x31, 0x40, 0x00, 0xFF, 0x2F, 0x00}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::InFreshProcess([&] {
            fixture::EnsureZone();
            MidiRecording_Use("Test Synth");
            winmm_complevel = c.level;
            winmm_reset_type = c.reset_type;
            // Differs from the port's name in case only: it must still match, and the setting must
            // keep the spelling it was given.
            winmm_midi_device = "TEST SYNTH";
            ASSERT_TRUE(music_win_module.Init());
            EXPECT_STREQ(winmm_midi_device, "TEST SYNTH");
            music_win_module.SetMusicVolume(120);
            Events expected;
            // The General MIDI reset message. Only this first event and the last one of the reset
            // are compared here; the GS test checks the controllers between them.
            Add(expected, 0, {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
            // One reset message, 16 * 6 controllers and 16 volumes make 113, so the song's events
            // start at index 113.
            const size_t reset_events = 1 + 96 + 16;
            // Two tracks that play together need format 1, while a single one goes in format 0.
            const Bytes song = c.second_track.empty() ? fixture::MidiSong({c.track}, 0, 96)
                                                      : fixture::MidiSong({c.track, c.second_track}, 1, 96);
            Events got = Play(song, false, reset_events + c.expected_after_reset.size());
            ExpectPrefix(got, expected);
            ASSERT_GE(got.size(), reset_events);
            // At volume 120 the factor is 1, so channel 15, the last one, gets its 100 unscaled.
            EXPECT_EQ(got[reset_events - 1].bytes, (Bytes{0xBF, 7, 100}));
            Events song_part(got.begin() + long(reset_events), got.end());
            ExpectPrefix(song_part, c.expected_after_reset);
            music_win_module.Shutdown();
        });
    }
}

TEST(WinMidi, WithoutAPortInitFailsAndTheMixerPlays)
{
    fixture::TempDir dir;
    const std::string out = dir.File("audio.raw");
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        // A null name leaves the module with no port to open.
        MidiRecording_Use(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(music_win_module.Init());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "midiStreamOpen: No MIDI port is available.\n");
        Bytes song = FixtureSong();
        // After a failed Init the module must turn songs away and report that none is playing.
        EXPECT_EQ(music_win_module.RegisterSong(song.data(), int(song.size())), nullptr);
        EXPECT_FALSE(music_win_module.MusicIsPlaying());

        // The sequencer of this machine: no port either (no sequencer device
        // in the test machines), so device 8 goes on to the mixer module.
        MidiRecording_UseSequencer();
        if (MidiOut_GetNumDevs() == 0)
        {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(music_win_module.Init());
            testing::internal::GetCapturedStderr();
        }
        // The disk driver must be chosen before the mixer module opens its audio device.
        fixture::UseDiskAudio(out);
        ASSERT_TRUE(music_sdl_module.Init());
        music_sdl_module.SetMusicVolume(127);
        Bytes midi = fixture::ShortMidiSong();
        void *handle = music_sdl_module.RegisterSong(midi.data(), int(midi.size()));
        ASSERT_NE(handle, nullptr);
        music_sdl_module.PlaySong(handle, false);
        SDL_Delay(800);
        music_sdl_module.StopSong();
        music_sdl_module.UnRegisterSong(handle);
        music_sdl_module.Shutdown();
        // Read after Shutdown, when the audio device has been closed and its output file is
        // complete.
        EXPECT_GT(fixture::LoudSamples(out), 1000u);
    });
}

TEST(WinMidi, PauseResumeAndUnparseableSongs)
{
    fixture::InFreshProcess([&] {
        fixture::EnsureZone();
        MidiRecording_Use("Test Synth");
        winmm_complevel = 1;
        winmm_reset_type = 0;
        ASSERT_TRUE(music_win_module.Init());
        // A valid "MThd" tag with the header cut off after three more bytes, so the tag is
        // recognised but the song cannot be loaded.
        Bytes junk = {'M', 'T', 'h', 'd', 1, 2, 3};
        testing::internal::CaptureStderr();
        EXPECT_EQ(music_win_module.RegisterSong(junk.data(), int(junk.size())), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "I_WIN_RegisterSong: Failed to load MID.\n");

        // A MUS song is converted and played; pause sends notes off and
        // nothing more until resumed.
        Bytes mus = fixture::MusSong({0x90, 60, 70, 0x00, 60, 0x60});
        void *handle = music_win_module.RegisterSong(mus.data(), int(mus.size()));
        ASSERT_NE(handle, nullptr);
        // Registering already sets the stream's time division, here the 70 ticks of a converted
        // MUS song, before anything is played.
        EXPECT_EQ(MidiRecording_TimeDivision(), 70u);
        // True as soon as a song is registered, even before PlaySong, and false again once it is
        // unregistered.
        EXPECT_TRUE(music_win_module.MusicIsPlaying());
        music_win_module.SetMusicVolume(120);
        // Looping keeps this very short song supplying events, so there is still something to send
        // after the pause.
        music_win_module.PlaySong(handle, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        music_win_module.PauseMusic();
        // The worker may still be sending the notes-off of the pause on a busy
        // machine, with pauses of its own between them: wait until it has been
        // quiet for three polls in a row, then it must stay quiet.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Any event sets the count back to 0, so leaving early takes three empty polls of 50 ms.
        // The deadline keeps a worker that goes on sending from hanging the test; the check for
        // silence then fails instead.
        for (int quiet = 0; quiet < 3 && std::chrono::steady_clock::now() < deadline;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            quiet = MidiRecording_Take().empty() ? quiet + 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(MidiRecording_Take().empty());
        music_win_module.ResumeMusic();
        bool resumed = false;
        // Allows up to 100 * 20 ms = two seconds for the first event after resuming.
        for (int i = 0; i < 100 && !resumed; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            resumed = !MidiRecording_Take().empty();
        }
        EXPECT_TRUE(resumed);
        music_win_module.StopSong();
        music_win_module.UnRegisterSong(handle);
        EXPECT_FALSE(music_win_module.MusicIsPlaying());
        // What the looping song sent meanwhile is dropped, so that the
        // recording's room holds all of the shutdown's reset.
        MidiRecording_Take();
        music_win_module.Shutdown();
        // Reset type 0 ends with the controllers of each channel put back.
        const Events last = MidiRecording_Take();
        ASSERT_FALSE(last.empty());
        // 0xBF is controller change on channel 15, so the volumes come last and are put back to
        // 100.
        EXPECT_EQ(last.back().bytes, (Bytes{0xBF, 7, 100}));
    });
}
