/*
 * Feeds byte arrays to MIDI_LoadFile and checks both outcomes: null with the exact text on
 * standard error for broken songs, or a MidiFile whose tracks and events are compared field by
 * field. Songs are built in memory, most by fixture::MidiSong, and some are then damaged by
 * overwriting single bytes at fixed offsets. Each test calls fixture::EnsureZone before its first
 * load and hands the result to MIDI_FreeFile at the end. A last test reads a track of thousands of
 * events to show that none is lost or shifted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/midi_file.h"
#include "support/fresh_process.h"
#include "support/music_builder.h"

using fixture::Bytes;

namespace {

struct RefusedCase
{
    const char *what;
    Bytes data;
    // The whole of standard error, compared exactly, so the order of lines counts: the innermost
    // reader's complaint comes first. An empty string means the song is refused without a word.
    const char *messages;
};

// Wraps raw event bytes as a song's only track. Nothing completes them, so a case can stop in
// mid-event.
Bytes Track(const Bytes &events)
{
    return fixture::MidiSong({events});
}

}  // namespace

TEST(MidiFile, RefusesBrokenFilesWithTheirMessages)
{
    fixture::EnsureZone();
    // Exactly 14 bytes, as long as a MIDI header, so it gets past the length check that stops the
    // 13-byte case. Its size bytes 0x24 0 0 0, read big-endian, are 0x24000000 = 603979776, the
    // number in the message.
    Bytes riff = {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm'};
    Bytes thirteen = fixture::ShortMidiSong();
    thirteen.resize(13);
    Bytes wrong_track = Track({0x00, 0xFF, 0x2F, 0x00});
    // Offset 17 is the last letter of the first track's id: 14 header bytes, then 'M', 'T', 'r',
    // 'k'.
    wrong_track[17] = 'x';
    Bytes missing_track = Track({0x00, 0xFF, 0x2F, 0x00});
    // Low byte of the header's track count: two tracks are promised and one is present.
    missing_track[11] = 2;
    Bytes wrong_size = Track({0x00, 0xFF, 0x2F, 0x00});
    // Low byte of the header chunk's length, which is 6 in a well-formed file.
    wrong_size[7] = 7;
    // Running status carries over a meta event here: after FF 01 00, the bytes 00 2F are a delta
    // of 0 and a data byte, so 0x2F becomes the type of another meta event and the data ends
    // before its length. At the start of a track there is no status to repeat, hence type 0x0. The
    // SysEx length FF FF FF 7F decodes to 268435455 with one byte left to read.
    const RefusedCase cases[] = {
        {"13 bytes", thirteen, ""},
        {"RIFF data", riff,
         "CheckChunkHeader: Expected 'MThd' chunk header, got 'RIFF'\n"
         "ReadFileHeader: Invalid MIDI chunk header! chunk_size=603979776\n"},
        {"header chunk of 7 bytes", wrong_size, "ReadFileHeader: Invalid MIDI chunk header! chunk_size=7\n"},
        {"format 2", fixture::MidiSong({{0x00, 0xFF, 0x2F, 0x00}}, 2),
         "ReadFileHeader: Only type 0/1 MIDI files supported!\n"},
        {"no tracks", fixture::MidiSong({}, 1), "ReadFileHeader: Only type 0/1 MIDI files supported!\n"},
        {"running status at track start", Track({0x00, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00}),
         "ReadEvent: Unknown MIDI event type: 0x0\n"},
        {"four length bytes all with bit 7", Track({0x81, 0x81, 0x81, 0x81, 0x00, 0xFF, 0x2F, 0x00}),
         "ReadVariableLength: Variable-length value too long: maximum of four bytes\n"
         "ReadEvent: Failed to read event timestamp\n"},
        {"track without end event", Track({0x00, 0x90, 0x40, 0x40}),
         "ReadByte: Unexpected end of file\n"
         "ReadVariableLength: Error while reading variable-length value\n"
         "ReadEvent: Failed to read event timestamp\n"},
        {"type byte missing", Track({0x00}),
         "ReadByte: Unexpected end of file\nReadEvent: Failed to read event type\n"},
        {"parameter missing", Track({0x00, 0x90, 0x40}),
         "ReadByte: Unexpected end of file\n"
         "ReadChannelEvent: Error while reading channel event parameters\n"},
        {"meta type missing", Track({0x00, 0xFF}),
         "ReadByte: Unexpected end of file\nReadMetaEvent: Failed to read meta event type\n"},
        {"meta longer than the data", Track({0x00, 0xFF, 0x01, 0x7F, 'a'}),
         "ReadByteSequence: Error while reading data\n"},
        {"meta length missing", Track({0x00, 0xFF, 0x01}),
         "ReadByte: Unexpected end of file\n"
         "ReadVariableLength: Error while reading variable-length value\n"},
        {"SysEx of 256 MB", Track({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0xF7}),
         "ReadByteSequence: Error while reading data\n"
         "ReadSysExEvent: Failed while reading SysEx event\n"},
        {"SysEx length missing", Track({0x00, 0xF7}),
         "ReadByte: Unexpected end of file\n"
         "ReadVariableLength: Error while reading variable-length value\n"
         "ReadSysExEvent: Failed to read length of SysEx block\n"},
        {"unknown event type", Track({0x00, 0xF1, 0x00}), "ReadEvent: Unknown MIDI event type: 0xf1\n"},
        {"running status after a meta event", Track({0x00, 0xFF, 0x01, 0x00, 0x00, 0x2F}),
         "ReadByte: Unexpected end of file\n"
         "ReadVariableLength: Error while reading variable-length value\n"},
        {"track header id", wrong_track, "CheckChunkHeader: Expected 'MTrk' chunk header, got 'MTrx'\n"},
        {"second track header missing", missing_track, ""},
    };
    for (const RefusedCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        MidiFile *file = MIDI_LoadFile(c.data.data(), c.data.size());
        // Fetching the text also ends the capture, which must happen before the next round starts
        // another.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.messages);
        EXPECT_EQ(file, nullptr);
        // The file is null whenever the case passes, so this also requires MIDI_FreeFile to accept
        // null.
        MIDI_FreeFile(file);
    }
}

TEST(MidiFile, DecodesEventsAndRunningStatus)
{
    fixture::EnsureZone();
    // Track 1: program change on channel 3 and a second one by running status,
    // a tempo, a SysEx, a note on with running status; chunk size deliberately 0
    // for track 2, which is read on to its end event all the same.
    Bytes song = fixture::MidiSong(
        {{0x00, 0xC3, 0x05, 0x10, 0x07,                    // program 5, program 7 (running status)
          0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,         // tempo 500000
          0x81, 0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,         // SysEx after 128 ticks
          0x00, 0x9A, 0x24, 0x64, 0x05, 0x26, 0x00,         // two notes on channel 10
          0x00, 0xFF, 0x2F, 0x00},
         {0x00, 0xE1, 0x00, 0x40, 0x00, 0xFF, 0x2F, 0x00}},
        1, 96);
    // The second track's events take the last 8 bytes, so the byte before them ends its chunk
    // size.
    song[song.size() - 8 - 1] = 0;  // second track's chunk size, low byte
    MidiFile *file = MIDI_LoadFile(song.data(), song.size());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->num_tracks, 2u);
    EXPECT_EQ(file->header.time_division, 0x6000);  // stored big-endian
    const MidiTrack &t = file->tracks[0];
    // Must stop the test on a mismatch, because the loop below indexes expected[] by this count.
    ASSERT_EQ(t.num_events, 7u);
    EXPECT_EQ(t.data_len, 30u);
    struct Expected
    {
        // What a and b hold depends on type: meta type and length for 0xFF, the length in a for
        // 0xF0 (b is not compared), otherwise channel and first parameter. Channels count from 0,
        // so status 0x9A gives type 0x90 and channel 10.
        uint32_t delta, type, a, b;
    };
    const Expected expected[] = {
        {0, 0xC0, 3, 5}, {16, 0xC0, 3, 7}, {0, 0xFF, 0x51, 3}, {128, 0xF0, 3, 0},
        {0, 0x90, 10, 0x24}, {5, 0x90, 10, 0x26}, {0, 0xFF, 0x2F, 0},
    };
    for (uint32_t i = 0; i < t.num_events; ++i)
    {
        SCOPED_TRACE(i);
        const MidiEvent &e = t.events[i];
        EXPECT_EQ(e.delta_time, expected[i].delta);
        EXPECT_EQ(e.event_type, expected[i].type);
        if (e.event_type == 0xFF)
        {
            EXPECT_EQ(e.data.meta.type, expected[i].a);
            EXPECT_EQ(e.data.meta.length, expected[i].b);
        }
        else if (e.event_type == 0xF0)
        {
            EXPECT_EQ(e.data.sysex.length, expected[i].a);
        }
        else
        {
            EXPECT_EQ(e.data.channel.channel, expected[i].a);
            EXPECT_EQ(e.data.channel.param1, expected[i].b);
        }
    }
    EXPECT_EQ(t.events[2].data.meta.data[0], 0x07);
    EXPECT_EQ(t.events[2].data.meta.data[2], 0x20);
    // The closing 0xF7 is counted in the SysEx length of 3 and kept as its last data byte.
    EXPECT_EQ(t.events[3].data.sysex.data[2], 0xF7);
    EXPECT_EQ(t.events[4].data.channel.param2, 0x64u);
    // The stored size is reported as it stands, though two events were read.
    EXPECT_EQ(file->tracks[1].data_len, 0u);
    ASSERT_EQ(file->tracks[1].num_events, 2u);
    EXPECT_EQ(file->tracks[1].events[0].data.channel.param2, 0x40u);
    MIDI_FreeFile(file);
}

TEST(MidiFile, LongTrackKeepsEveryEvent)
{
    fixture::EnsureZone();
    Bytes events;
    // Notes cycle through 0 to 127, so a dropped or shifted event shows up in the check below:
    // event 4999 must carry 4999 - 39 x 128 = 7.
    for (int i = 0; i < 5000; ++i)
        events.insert(events.end(), {0x01, 0x90, uint8_t(i & 0x7F), 0x40});
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes song = fixture::MidiSong({events});
    MidiFile *file = MIDI_LoadFile(song.data(), song.size());
    ASSERT_NE(file, nullptr);
    // 5000 notes and the end event, which is stored like the others.
    ASSERT_EQ(file->tracks[0].num_events, 5001u);
    EXPECT_EQ(file->tracks[0].events[4999].data.channel.param1, uint32_t(4999 & 0x7F));
    MIDI_FreeFile(file);
}
