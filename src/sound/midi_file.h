// Standard MIDI files (format 0 and 1) read from memory into tracks of decoded
// events, for the music modules that play the events themselves.
#pragma once
#include <cstddef>
#include <cstdint>

enum MidiEventType : uint32_t
{
    MIDI_EVENT_NOTE_OFF = 0x80,
    MIDI_EVENT_NOTE_ON = 0x90,
    MIDI_EVENT_AFTERTOUCH = 0xA0,
    MIDI_EVENT_CONTROLLER = 0xB0,
    MIDI_EVENT_PROGRAM_CHANGE = 0xC0,
    MIDI_EVENT_CHAN_AFTERTOUCH = 0xD0,
    MIDI_EVENT_PITCH_BEND = 0xE0,
    MIDI_EVENT_SYSEX = 0xF0,
    MIDI_EVENT_SYSEX_SPLIT = 0xF7,
    MIDI_EVENT_META = 0xFF,
};

enum MidiMetaType : uint32_t
{
    MIDI_META_MARKER = 0x06,
    MIDI_META_END_OF_TRACK = 0x2F,
    MIDI_META_SET_TEMPO = 0x51,
};

// The header chunk exactly as stored: every field big-endian.
struct __attribute__((packed)) MidiHeaderChunk
{
    uint8_t chunk_id[4];  // "MThd"
    uint32_t chunk_size;
    uint16_t format_type;
    uint16_t num_tracks;
    uint16_t time_division;
};
static_assert(sizeof(MidiHeaderChunk) == 14, "the MIDI header chunk is 14 bytes");

struct MidiChannelEventData
{
    uint32_t channel;  // 0..15
    uint32_t param1;   // the byte as stored (a data byte may have bit 7 set)
    uint32_t param2;   // not read for program change and channel aftertouch
};

struct MidiMetaEventData
{
    uint32_t type;
    uint32_t length;
    uint8_t *data;  // length + 1 bytes, owned by the event
};

struct MidiSysExEventData
{
    uint32_t length;
    uint8_t *data;  // length + 1 bytes, owned by the event
};

struct MidiEvent
{
    uint32_t delta_time;  // ticks since the previous event of the track
    uint32_t event_type;  // a MidiEventType; channel events without the channel
    union
    {
        MidiChannelEventData channel;
        MidiMetaEventData meta;
        MidiSysExEventData sysex;
    } data;
};

struct MidiTrack
{
    uint32_t data_len;  // the chunk's size field, in host order
    MidiEvent *events;
    uint32_t num_events;
};

struct MidiFile
{
    MidiHeaderChunk header;
    MidiTrack *tracks;
    uint32_t num_tracks;  // host order
};

// Parses a song; none when it is not a format 0 or 1 file that reads to the
// end of every track. The data stays the caller's.
MidiFile *MIDI_LoadFile(const void *data, size_t length);
void MIDI_FreeFile(MidiFile *file);

// Songs handed to a player library are checked and written anew first: the
// libraries read tracks by their chunk lengths and some spin for ever on a
// damaged song. A song of more tracks than this is refused unread.
constexpr int MIDI_CHECK_MAX_TRACKS = 128;
// A song shorter than this (a tenth of a second) gets that much silence at
// its end, so a looping player never restarts it in no time.
constexpr uint32_t MIDI_CHECK_MIN_SONG_US = 100000;

// Checks a standard MIDI file with the reader, quietly, and with the rules
// the libraries need on top: every track chunk inside the data and as long
// as its events, ticks per beat (not SMPTE frames, not 0), data bytes below
// 128, tempo changes of three bytes and not 0. Returns the song written anew
// (a malloc'd copy, its length in *out_length): exact chunk lengths, no
// running status, one end-of-track event closing each track, at least the
// least length above. None when refused, with the reason in `reason`.
uint8_t *MIDI_CheckSong(const void *data, size_t length, size_t *out_length, char *reason, size_t reason_size);
