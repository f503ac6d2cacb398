/*
 * Converts small hand-made MUS songs to MIDI and checks the result, either byte by byte or by
 * loading it back and listing its notes. ConvertMus gives an empty buffer when a song is refused.
 * The converter keeps its pending delay and the last velocity of a channel from one song to the
 * next, so tests that look at exact times call FlushPendingTime first. Output offsets recur
 * throughout: 22 bytes of file and track header, then a 4-byte all-notes-off that opens the first
 * channel used.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/mem_stream.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"

using fixture::Bytes;
using fixture::ConvertMus;
using fixture::MusSong;

namespace {

// The converter keeps its pending delay across songs; a clean song writes out
// whatever an earlier failed one left.
void FlushPendingTime()
{
    // 0x60 is the score end on channel 0. A song of just that byte still opens the channel, so the
    // leftover delay goes out as the delta of its all-notes-off.
    ASSERT_FALSE(ConvertMus(MusSong({0x60})).empty());
}

struct NoteOn
{
    uint32_t channel, key, velocity;
};

// Lists the note-on events of the first track in file order. A value-returning function cannot use
// ASSERT, so a file that fails to load is reported by EXPECT and gives an empty list, which the
// callers' size checks then catch. The values are copied out before the file is freed.
std::vector<NoteOn> NotesOf(const Bytes &midi)
{
    std::vector<NoteOn> notes;
    MidiFile *file = MIDI_LoadFile(midi.data(), midi.size());
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return notes;
    for (uint32_t i = 0; i < file->tracks[0].num_events; ++i)
    {
        const MidiEvent &e = file->tracks[0].events[i];
        if (e.event_type == MIDI_EVENT_NOTE_ON)
            notes.push_back({e.data.channel.channel, e.data.channel.param1, e.data.channel.param2});
    }
    MIDI_FreeFile(file);
    return notes;
}

}  // namespace

TEST(MusToMidi, ConvertsAShortSongToExactBytes)
{
    FlushPendingTime();
    // Channel 0 key 60 velocity 100 with a delay of 200; release; score end.
    const Bytes midi = ConvertMus(MusSong({0x90, 0x80 | 60, 100, 0x81, 0x48, 0x00, 60, 0x60}));
    // The division 0x46 is 70 ticks a quarter note; at MIDI's default tempo of two quarters a
    // second that makes the 140 Hz of MUS. The track is all-notes-off (4 bytes), note on (4),
    // release (5) and end of track (4), 17 or 0x11 in all. The delay 0x81 0x48 is 1 x 128 + 72 =
    // 200 and moves to the release, the event after it.
    const Bytes expected = {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00,
                            0x46, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x11, 0x00, 0xB0, 0x7B, 0x00,
                            0x00, 0x90, 0x3C, 0x64, 0x81, 0x48, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(midi, expected);
    // The track length field holds everything after the 22 header bytes.
    EXPECT_EQ(midi.size() - 22, 0x11u);

    // The next song's key without a velocity keeps the 100 of the last one.
    auto notes = NotesOf(ConvertMus(MusSong({0x10, 61, 0x60})));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].velocity, 100u);
}

TEST(MusToMidi, MapsChannelsInOrderOfFirstUse)
{
    FlushPendingTime();
    Bytes events;
    for (uint8_t c = 0; c < 10; ++c)
        events.insert(events.end(), {uint8_t(0x10 | c), 40});
    events.insert(events.end(), {0x1F, 0x80 | 35, 90});  // percussion, channel 15
    events.insert(events.end(), {0x13, 41});             // channel 3 again
    events.push_back(0x60);
    const auto notes = NotesOf(ConvertMus(MusSong(events)));
    // MIDI channel 9 is kept for percussion, so the tenth MUS channel to appear gets 10 and MUS
    // channel 15 gets 9. MUS channel 3 finds its earlier mapping again and stays on 3.
    const uint32_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 3};
    ASSERT_EQ(notes.size(), std::size(expected));
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].channel, expected[i]) << i;
    EXPECT_EQ(notes[10].velocity, 90u);
}

TEST(MusToMidi, ControllersWheelAndSystemEvents)
{
    FlushPendingTime();
    struct Case
    {
        const char *what;
        Bytes event;     // one MUS event on channel 0
        Bytes written;   // the MIDI event that follows the all-notes-off
    };
    // Out-of-range values are handled in two ways. Volume 200 is capped at 127, while instrument
    // 130 and key 200 lose their top bit and become 2 and 72. The wheel is scaled by 64 into 14
    // bits, low seven first: 128 gives 8192, written 0x00 0x40, and 255 gives 16320, written 0x40
    // 0x7F.
    const Case cases[] = {
        {"volume 200", {0x40, 3, 200}, {0x00, 0xB0, 7, 127}},
        {"pan", {0x40, 4, 64}, {0x00, 0xB0, 10, 64}},
        {"bank select", {0x40, 1, 2}, {0x00, 0xB0, 32, 2}},
        {"sustain", {0x40, 8, 127}, {0x00, 0xB0, 64, 127}},
        {"instrument 130", {0x40, 0, 130}, {0x00, 0xC0, 2}},
        {"wheel centre", {0x20, 128}, {0x00, 0xE0, 0x00, 0x40}},
        {"wheel 255", {0x20, 255}, {0x00, 0xE0, 0x40, 0x7F}},
        {"all sounds off", {0x30, 10}, {0x00, 0xB0, 120, 0}},
        {"reset controllers", {0x30, 14}, {0x00, 0xB0, 121, 0}},
        {"release key 200", {0x00, 200}, {0x00, 0x80, 72, 0}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes events = c.event;
        events.push_back(0x60);
        const Bytes midi = ConvertMus(MusSong(events));
        // 26 is the 22 header bytes plus the all-notes-off. This must stop the test on short
        // output, since the next line builds a range that would run past the end.
        ASSERT_GE(midi.size(), 26 + c.written.size());
        EXPECT_EQ(Bytes(midi.begin() + 26, midi.begin() + 26 + long(c.written.size())), c.written);
        // Byte 21 is the lowest byte of the big-endian track length, which is enough for tracks
        // this short.
        EXPECT_EQ(midi.size() - 22, size_t(midi[21]));
    }
}

TEST(MusToMidi, RefusesBrokenSongs)
{
    fixture::EnsureZone();
    Bytes short_header = MusSong({0x60});
    short_header.resize(13);
    Bytes beyond = MusSong({0x60});
    // Bytes 6 and 7 hold the score start, low byte first, so this makes it 200, far past the end
    // of the song.
    beyond[6] = 200;  // score start past the end
    // Each song breaks one rule, and of these faults the bad score start alone prints a message.
    // System event 9 and controller 10 lie just outside the ranges; 10 and 8 are accepted in the
    // test above.
    const struct
    {
        const char *what;
        Bytes song;
        const char *out;
    } cases[] = {
        {"short header", short_header, ""},
        {"wrong identifier", Bytes{'M', 'U', 'X', 0x1A, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x60}, ""},
        {"score start beyond the end", beyond, "Error seeking to 200\n"},
        {"no score end", MusSong({0x10, 60}), ""},
        {"event kind 5", MusSong({0x50, 0x60}), ""},
        {"event kind 7", MusSong({0x70, 0x60}), ""},
        {"system event 9", MusSong({0x30, 9, 0x60}), ""},
        {"controller 10", MusSong({0x40, 10, 0, 0x60}), ""},
        {"delay cut off", MusSong({0x90, 60, 0x81}), ""},
        {"wheel byte missing", MusSong({0x20}), ""},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(ConvertMus(c.song).empty());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }

    // Writing into a read stream fails the conversion.
    const Bytes song = MusSong({0x60});
    // The converted song would need 30 bytes, so 64 are ample. What fails is the stream's mode,
    // not its size.
    Bytes sink(64);
    MemStream *in = MEM_OpenRead(const_cast<uint8_t *>(song.data()), song.size());
    MemStream *out = MEM_OpenRead(sink.data(), sink.size());
    EXPECT_EQ(MUS_ConvertToMidi(in, out), 1);
    MEM_Close(in);
    MEM_Close(out);
}

TEST(MusToMidi, DelayOfAFailedSongGoesToTheNextSong)
{
    FlushPendingTime();
    // The note is followed by a delay of 5 and then by an event of kind 5, which ends the
    // conversion with the delay read but not yet written.
    EXPECT_TRUE(ConvertMus(MusSong({0x90, 60, 0x05, 0x50})).empty());
    const Bytes midi = ConvertMus(MusSong({0x60}));
    // The first event (all notes off on the new channel) carries the 5 ticks.
    ASSERT_GE(midi.size(), 26u);
    EXPECT_EQ(Bytes(midi.begin() + 22, midi.begin() + 26), (Bytes{0x05, 0xB0, 0x7B, 0x00}));
}

TEST(MusToMidi, WriteTimeUsesSevenBitGroups)
{
    fixture::EnsureZone();
    FlushPendingTime();
    const struct
    {
        // Used as the trace label; the checks compare the byte strings.
        uint32_t delay_bytes_value;
        Bytes mus_delay;
        Bytes midi_delta;
    } cases[] = {
        {0, {0x00}, {0x00}},
        {127, {0x7F}, {0x7F}},
        {128, {0x81, 0x00}, {0x81, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0x7F}},
        // beyond four groups: the longest delta a MIDI file can hold
        {0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.delay_bytes_value);
        Bytes events = c.mus_delay;
        // Both inserts go to the front, so the key is put in first and the event byte before it.
        // The song becomes 0x80, 60, the delay, 0x60: a release marked as last in its group, whose
        // delay lands on the end of track.
        events.insert(events.begin(), 60);
        events.insert(events.begin(), 0x80);
        events.push_back(0x60);
        const Bytes midi = ConvertMus(MusSong(events));
        // header 22, notes off 4, release 4, then the delta before FF 2F 00
        ASSERT_EQ(midi.size(), 30 + c.midi_delta.size() + 3);
        // Five MUS groups can carry 0xFFFFFFFF, but the written delta stops at 0x0FFFFFFF, four
        // groups. Smaller delays come out with the same bytes they had in the MUS song.
        EXPECT_EQ(Bytes(midi.begin() + 30, midi.end() - 3), c.midi_delta);
    }
}
