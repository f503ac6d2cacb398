/*
 * Assembles songs byte by byte in memory. A MIDI song is written high byte first, as a header
 * chunk and then one chunk per track whose length is counted from the bytes given. The damaged
 * songs go through the same MIDI builder: some are sound songs with header bytes overwritten or
 * cut off afterwards, others pass bad event bytes, a bad format or a bad division straight in.
 */
#include "support/music_builder.h"


namespace fixture {

static void PutBE16(Bytes &b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

static void PutBE32(Bytes &b, uint32_t v)
{
    PutBE16(b, uint16_t(v >> 16));
    PutBE16(b, uint16_t(v));
}

Bytes MusSong(const Bytes &events)
{
    Bytes b = {'M', 'U', 'S', 0x1A};
    // The length field has 16 bits, so `events` may hold at most 65535 bytes.
    PutLE16(b, uint16_t(events.size()));
    // The 4 magic bytes and six 16-bit values make 16 bytes, so the first event lies at offset 16;
    // another value before the events would have to raise this number.
    PutLE16(b, 16);
    PutLE16(b, 1);
    PutLE16(b, 0);
    PutLE16(b, 1);
    PutLE16(b, 0);
    b.insert(b.end(), events.begin(), events.end());
    return b;
}

Bytes MidiSong(const std::vector<Bytes> &tracks, uint16_t format, uint16_t division)
{
    Bytes b = {'M', 'T', 'h', 'd'};
    PutBE32(b, 6);
    PutBE16(b, format);
    PutBE16(b, uint16_t(tracks.size()));
    PutBE16(b, division);
    for (const Bytes &t : tracks)
    {
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        PutBE32(b, uint32_t(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

Bytes ShortMidiSong()
{
    // The delta time 0x60 is 96 ticks, the same as the division, so the note lasts exactly one
    // quarter note.
    return MidiSong({{0x00, 0xC0, 0x00, 0x00, 0x90, 0x45, 0x7F, 0x60, 0x80, 0x45, 0x00, 0x00, 0xFF, 0x2F, 0x00}},
                    0, 96);
}

// The patched offsets follow from MidiSong's layout: track count at 10 and 11, first track's
// length at 18 to 21, its events from 22. Each patch goes on a song of its own, so damage does not
// add up.
std::vector<DamagedMidiSong> DamagedMidiSongs()
{
    const Bytes note = {0x00, 0x90, 0x45, 0x7F, 0x60, 0x80, 0x45, 0x00, 0x00, 0xFF, 0x2F, 0x00};
    Bytes header7 = MidiSong({note});
    header7[7] = 7;
    Bytes past_end = MidiSong({note});
    past_end[21] = 0x40;  // the track claims 64 bytes, 12 are there
    Bytes huge_length = MidiSong({note});
    // Only the top byte changes: 12 becomes 0x7F00000C, or 2130706444 bytes.
    huge_length[18] = 0x7F;
    Bytes short_first = MidiSong({note, note}, 1);
    short_first[21] = 8;  // the first track stops short of its end event
    Bytes many_tracks = MidiSong({note}, 1);
    many_tracks[10] = 0xFF;
    many_tracks[11] = 0xFF;
    Bytes two_tracks_claimed = MidiSong({note}, 1);
    two_tracks_claimed[11] = 2;
    Bytes thirteen = MidiSong({note});
    // The header takes 14 bytes, so this cuts off the low byte of the division.
    thirteen.resize(13);
    // The reasons quote values from the songs, so a change to a song's bytes may need a change to
    // its text. In the overlong numbers, 0x81 to 0x84 each have the high bit that announces
    // another byte, which makes five. The song too fast to pad has 256 microseconds per quarter
    // note, split into 32767 ticks.
    return {
        {"header chunk of 7 bytes", header7, "ReadFileHeader: Invalid MIDI chunk header! chunk_size=7", true},
        {"13 bytes", thirteen, "it ends inside a header", true},
        {"format 2", MidiSong({note}, 2), "ReadFileHeader: Only type 0/1 MIDI files supported!", true},
        {"SMPTE division, 25 frames of 40", MidiSong({note}, 0, 0xE728), "its time division counts SMPTE frames",
         false},
        {"division 0", MidiSong({note}, 0, 0), "its time division is 0 ticks per beat", false},
        {"junk event type", MidiSong({{0x00, 0xF4, 0x01, 0x02, 0x00, 0xFF, 0x2F, 0x00}}),
         "ReadEvent: Unknown MIDI event type: 0xf4", true},
        {"running status at track start", MidiSong({{0x00, 0x45, 0x7F, 0x00, 0xFF, 0x2F, 0x00}}),
         "ReadEvent: Unknown MIDI event type: 0x0", true},
        {"data byte above 127", MidiSong({{0x00, 0x90, 0xC5, 0x7F, 0x00, 0xFF, 0x2F, 0x00}}),
         "event 1 of track 1 has a data byte above 127", false},
        {"tempo of 0", MidiSong({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00}}),
         "event 1 of track 1 is a broken tempo change", false},
        {"tempo of two bytes", MidiSong({{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00}}),
         "event 1 of track 1 is a broken tempo change", false},
        {"track length past the end", past_end, "track 1 runs past the end of the song", false},
        {"track length of 2 GB", huge_length, "track 1 runs past the end of the song", false},
        {"first track shorter than its events", short_first, "the length of track 1 does not match its events",
         false},
        {"65535 tracks claimed", many_tracks, "65535 tracks, more than 128", true},
        {"129 tracks", MidiSong(std::vector<Bytes>(129, note), 1), "129 tracks, more than 128", false},
        {"a second track claimed, none there", two_tracks_claimed, "it ends inside a header", true},
        {"track without its end event", MidiSong({{0x00, 0x90, 0x45, 0x7F}}), "ReadByte: Unexpected end of file",
         true},
        {"overlong delta time", MidiSong({{0x81, 0x82, 0x83, 0x84, 0x05, 0xFF, 0x2F, 0x00}}),
         "ReadVariableLength: Variable-length value too long: maximum of four bytes", true},
        {"overlong meta length", MidiSong({{0x00, 0xFF, 0x01, 0x81, 0x82, 0x83, 0x84, 0x05, 0xFF, 0x2F, 0x00}}),
         "ReadVariableLength: Variable-length value too long: maximum of four bytes", true},
        {"SysEx past the end", MidiSong({{0x00, 0xF0, 0xFF, 0x7F, 0xF7}}), "ReadByteSequence: Error while reading data",
         true},
        {"too fast to pad", MidiSong({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x2F, 0x00}}, 0, 0x7FFF),
         "its tempo is too fast to play", false},
    };
}

}  // namespace fixture
