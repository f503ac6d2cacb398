// The MIDI file reader: header chunk, track chunks and their events, with the
// running status of each track. Every failure frees what was built.
#include "sound/midi_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/mem_stream.h"
#include "core/system.h"

// While a song is only being checked the reader is quiet: its first message
// is kept as the reason, and the caller gives one warning of its own.
static bool reader_quiet = false;
// MIDI_CheckSong clears this before each load; an empty first character means no message has been
// kept yet. It and the quiet flag are shared statics, so two checks must not run at once.
static char reader_first_error[160];

// One failure is reported at several levels, innermost first. Quiet mode keeps the first message
// because it is the most exact: for a song cut inside a delta time that is ReadByte's, and those
// of ReadVariableLength and ReadEvent are dropped.
[[gnu::format(printf, 1, 2)]] static void ReaderError(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (!reader_quiet)
        vfprintf(stderr, format, args);
    else if (reader_first_error[0] == '\0')
        vsnprintf(reader_first_error, sizeof(reader_first_error), format, args);
    va_end(args);
}

// Swaps whatever the host's byte order, so it gives the right value on a little-endian machine:
// the file bytes 00 01 load as 0x0100 and come out as 1.
static uint16_t SwapBig16(uint16_t value)
{
    return uint16_t((value >> 8) | (value << 8));
}

static uint32_t SwapBig32(uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

// Bytes are taken straight from the read stream's buffer: a song is read a
// byte at a time and this is the reader's inner loop.
static bool ReadByte(uint8_t *out, MemStream *stream)
{
    if (stream->mode == MEM_READ && stream->position < stream->length)
    {
        *out = stream->data[stream->position++];
        return true;
    }
    // Reached at the end of the data or for a stream not in read mode; MEM_Read then decides, and
    // its failure is where the end-of-file message comes from.
    if (MEM_Read(out, 1, 1, stream) != 1)
    {
        ReaderError("ReadByte: Unexpected end of file\n");
        return false;
    }
    return true;
}

// Each byte gives seven bits, highest group first, and a set top bit means another follows: 0x81
// 0x48 is (1 << 7) | 0x48 = 200. Four bytes allow at most 0x0FFFFFFF, a limit MIDI_CheckSong must
// respect when it lengthens a delta. *out is written only on success.
static bool ReadVariableLength(uint32_t *out, MemStream *stream)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        uint8_t byte;
        if (!ReadByte(&byte, stream))
        {
            ReaderError("ReadVariableLength: Error while reading variable-length value\n");
            return false;
        }
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
        {
            *out = value;
            return true;
        }
    }
    ReaderError("ReadVariableLength: Variable-length value too long: maximum of four bytes\n");
    return false;
}

// A length beyond the bytes left is refused before anything is allocated, so
// a damaged length cannot ask for hundreds of megabytes.
static uint8_t *ReadByteSequence(uint32_t count, MemStream *stream)
{
    // Compared before subtracting, since an unsigned difference would wrap to a huge count if the
    // position were past the end.
    size_t left = stream->length > stream->position ? size_t(stream->length - stream->position) : 0;
    if (count > left)
    {
        ReaderError("ReadByteSequence: Error while reading data\n");
        return nullptr;
    }
    // The extra byte gives a zero-length block a real allocation, so null can mean failure alone
    // to the callers; it also holds a closing 0 that is not part of the count. The buffer passes
    // to the event and is released by MIDI_FreeFile.
    auto *buffer = static_cast<uint8_t *>(malloc(size_t(count) + 1));
    if (buffer == nullptr)
    {
        ReaderError("ReadByteSequence: Failed to allocate buffer\n");
        return nullptr;
    }
    if (MEM_Read(buffer, 1, count, stream) != count)
    {
        ReaderError("ReadByteSequence: Error while reading data\n");
        free(buffer);
        return nullptr;
    }
    buffer[count] = 0;
    return buffer;
}

// Splits the status byte, so 0x93 becomes type 0x90 on channel 3. Parameters are stored as read,
// even above 127; CheckEvents refuses those later. With one parameter, param2 keeps the 0 from
// ReadTrack's clearing.
static bool ReadChannelEvent(MidiEvent *event, uint8_t status, bool two_params, MemStream *stream)
{
    event->event_type = status & 0xF0;
    event->data.channel.channel = status & 0x0F;
    uint8_t b;
    if (!ReadByte(&b, stream))
    {
        ReaderError("ReadChannelEvent: Error while reading channel event parameters\n");
        return false;
    }
    event->data.channel.param1 = b;
    if (two_params)
    {
        if (!ReadByte(&b, stream))
        {
            ReaderError("ReadChannelEvent: Error while reading channel event parameters\n");
            return false;
        }
        event->data.channel.param2 = b;
    }
    return true;
}

static bool ReadSysExEvent(MidiEvent *event, uint8_t type, MemStream *stream)
{
    event->event_type = type;
    if (!ReadVariableLength(&event->data.sysex.length, stream))
    {
        ReaderError("ReadSysExEvent: Failed to read length of SysEx block\n");
        return false;
    }
    // The length is already stored here, but the event counts as part of the track only once its
    // data has been read too.
    event->data.sysex.data = ReadByteSequence(event->data.sysex.length, stream);
    if (event->data.sysex.data == nullptr)
    {
        ReaderError("ReadSysExEvent: Failed while reading SysEx event\n");
        return false;
    }
    return true;
}

static bool ReadMetaEvent(MidiEvent *event, MemStream *stream)
{
    event->event_type = MIDI_EVENT_META;
    uint8_t b;
    if (!ReadByte(&b, stream))
    {
        ReaderError("ReadMetaEvent: Failed to read meta event type\n");
        return false;
    }
    event->data.meta.type = b;
    if (!ReadVariableLength(&event->data.meta.length, stream))
        return false;
    event->data.meta.data = ReadByteSequence(event->data.meta.length, stream);
    return event->data.meta.data != nullptr;
}

// Reads one delta time and one event. The caller owns the running status and updates it after a
// success; here it is only read.
static bool ReadEvent(MidiEvent *event, uint32_t *running_status, MemStream *stream)
{
    if (!ReadVariableLength(&event->delta_time, stream))
    {
        ReaderError("ReadEvent: Failed to read event timestamp\n");
        return false;
    }
    uint8_t type;
    if (!ReadByte(&type, stream))
    {
        ReaderError("ReadEvent: Failed to read event type\n");
        return false;
    }
    if ((type & 0x80) == 0)
    {
        // Running status: this byte is the first parameter of an event of
        // the previous event's status.
        if (!MEM_Seek(stream, MEM_Tell(stream) - 1))
        {
            ReaderError("ReadEvent: Unable to seek in stream\n");
            return false;
        }
        // At the start of a track the running status is 0, so a track that opens with a data byte
        // ends in the unknown-type error below.
        type = uint8_t(*running_status);
    }

    // Channel events carry their channel in the low four bits, so only the high four choose the
    // case. SysEx and meta events share one high half and are told apart by the whole byte further
    // down; other statuses there, such as 0xF8, are refused.
    switch (type & 0xF0)
    {
    case MIDI_EVENT_NOTE_OFF:
    case MIDI_EVENT_NOTE_ON:
    case MIDI_EVENT_AFTERTOUCH:
    case MIDI_EVENT_CONTROLLER:
    case MIDI_EVENT_PITCH_BEND:
        return ReadChannelEvent(event, type, true, stream);
    case MIDI_EVENT_PROGRAM_CHANGE:
    case MIDI_EVENT_CHAN_AFTERTOUCH:
        return ReadChannelEvent(event, type, false, stream);
    default:
        break;
    }
    if (type == MIDI_EVENT_SYSEX || type == MIDI_EVENT_SYSEX_SPLIT)
        return ReadSysExEvent(event, type, stream);
    if (type == MIDI_EVENT_META)
        return ReadMetaEvent(event, stream);
    ReaderError("ReadEvent: Unknown MIDI event type: 0x%x\n", type);
    return false;
}

// The id is four bytes without a terminator, hence the memcmp and the separate characters in the
// message.
static bool CheckChunkHeader(const uint8_t *id, const char *expected)
{
    if (memcmp(id, expected, 4) == 0)
        return true;
    ReaderError("CheckChunkHeader: Expected '%s' chunk header, got '%c%c%c%c'\n", expected, id[0], id[1],
            id[2], id[3]);
    return false;
}

// The header stays in the file's byte order, and only num_tracks is kept swapped beside it.
// WriteSong relies on this: it copies the header out unchanged, and swapping the fields in place
// would corrupt the new song.
static bool ReadFileHeader(MidiFile *file, MemStream *stream)
{
    // A short read here, or of a track's chunk header, leaves no message; MIDI_CheckSong supplies
    // its own reason for that case.
    if (MEM_Read(&file->header, sizeof(MidiHeaderChunk), 1, stream) != 1)
        return false;
    bool id_ok = CheckChunkHeader(file->header.chunk_id, "MThd");
    // Exactly 6 is required because the first track is taken to start right after the fixed header
    // struct, both by the reader and by CheckChunks.
    uint32_t size = SwapBig32(file->header.chunk_size);
    if (!id_ok || size != 6)
    {
        ReaderError("ReadFileHeader: Invalid MIDI chunk header! chunk_size=%i\n", int(size));
        return false;
    }
    uint16_t format = SwapBig16(file->header.format_type);
    file->num_tracks = SwapBig16(file->header.num_tracks);
    if ((format != 0 && format != 1) || file->num_tracks < 1)
    {
        ReaderError("ReadFileHeader: Only type 0/1 MIDI files supported!\n");
        return false;
    }
    return true;
}

// Event arrays double as they fill (never one record at a time), so a long
// track does not cost a copy per event.
static uint32_t EventCapacity(uint32_t count)
{
    // Capacity is worked out from the count, so no track stores it: 0 gives 0, 1 to 16 give 16, 17
    // gives 32. ReadTrack must allocate by this same rule.
    return count == 0 ? 0 : std::max<uint32_t>(16, std::bit_ceil(count));
}

static bool ReadTrack(MidiTrack *track, MemStream *stream)
{
    struct __attribute__((packed))
    {
        uint8_t chunk_id[4];
        uint32_t chunk_size;
    } chunk;
    static_assert(sizeof(chunk) == 8, "a chunk header is 8 bytes");
    if (MEM_Read(&chunk, sizeof(chunk), 1, stream) != 1)
        return false;
    if (!CheckChunkHeader(chunk.chunk_id, "MTrk"))
        return false;
    track->data_len = SwapBig32(chunk.chunk_size);

    // Reading is not bounded by the chunk size: a track without its end
    // event runs on into the bytes that follow, as old players did.
    uint32_t running_status = 0;
    for (;;)
    {
        // Grows when one more event would pass the capacity of the present count: with 16 events,
        // 17 exceeds 16 and room for 32 is made; with 17 there is still room.
        if (track->num_events + 1 > EventCapacity(track->num_events))
            track->events = static_cast<MidiEvent *>(
                I_Realloc(track->events, size_t(EventCapacity(track->num_events + 1)) * sizeof(MidiEvent)));
        // Taken afresh each time round, since growing may have moved the array.
        MidiEvent *event = &track->events[track->num_events];
        memset(event, 0, sizeof(*event));
        // An event that fails is not counted, so MIDI_FreeFile does not visit it. Nothing is lost,
        // because ReadByteSequence frees its own buffer on failure.
        if (!ReadEvent(event, &running_status, stream))
            return false;
        ++track->num_events;
        // The end event is counted before the return, so a track read with success has at least
        // one event and its last is the end of track. MIDI_CheckSong and WriteSong both depend on
        // that.
        if (event->event_type == MIDI_EVENT_META && event->data.meta.type == MIDI_META_END_OF_TRACK)
            return true;
        // The type of a SysEx or meta event is its whole status byte; a channel event's status has
        // to be joined again from type and channel.
        if (event->event_type >= MIDI_EVENT_SYSEX)
            running_status = event->event_type;
        else
            running_status = event->event_type | event->data.channel.channel;
    }
}

// Returns a parsed song for the caller to release with MIDI_FreeFile, or null. Events hold copies
// of their data, so the input need not outlive the call. Bytes after the last track are ignored.
MidiFile *MIDI_LoadFile(const void *data, size_t length)
{
    auto *file = static_cast<MidiFile *>(calloc(1, sizeof(MidiFile)));
    if (file == nullptr)
        return nullptr;
    MemStream *stream = MEM_OpenRead(const_cast<void *>(data), length);
    bool ok = ReadFileHeader(file, stream);
    if (ok)
    {
        file->tracks = static_cast<MidiTrack *>(I_Realloc(nullptr, file->num_tracks * sizeof(MidiTrack)));
        // Cleared at once so that, when an early track fails, MIDI_FreeFile finds no events in the
        // tracks that were not reached.
        memset(file->tracks, 0, file->num_tracks * sizeof(MidiTrack));
        for (uint32_t i = 0; ok && i < file->num_tracks; ++i)
            ok = ReadTrack(&file->tracks[i], stream);
    }
    MEM_Close(stream);
    if (!ok)
    {
        MIDI_FreeFile(file);
        return nullptr;
    }
    return file;
}

// Also takes a half-built song from a failed load: tracks may be null and later tracks empty. The
// event type decides whether there is a buffer to free, so it must not be changed after reading.
void MIDI_FreeFile(MidiFile *file)
{
    if (file == nullptr)
        return;
    if (file->tracks != nullptr)
    {
        for (uint32_t i = 0; i < file->num_tracks; ++i)
        {
            MidiTrack *track = &file->tracks[i];
            for (uint32_t e = 0; e < track->num_events; ++e)
            {
                MidiEvent *event = &track->events[e];
                if (event->event_type == MIDI_EVENT_SYSEX || event->event_type == MIDI_EVENT_SYSEX_SPLIT)
                    free(event->data.sysex.data);
                else if (event->event_type == MIDI_EVENT_META)
                    free(event->data.meta.data);
            }
            free(track->events);
        }
        free(file->tracks);
    }
    free(file);
}

// ---------------------------------------------------------------- checked songs

static uint32_t ReadBig32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Accepts a null or zero-sized buffer, for callers that want no reason. Unlike ReaderError, a
// later call replaces the text of an earlier one.
[[gnu::format(printf, 3, 4)]] static void SetReason(char *reason, size_t size, const char *format, ...)
{
    if (reason == nullptr || size == 0)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(reason, size, format, args);
    va_end(args);
}

// The song as the libraries will read it: every chunk named by the header
// lies inside the data, and each track's chunk ends where its events do (the
// reader runs on past a wrong length; the libraries would not).
static bool CheckChunks(const uint8_t *bytes, size_t length, uint32_t num_tracks, char *reason, size_t size)
{
    size_t position = sizeof(MidiHeaderChunk);
    for (uint32_t i = 0; i < num_tracks; ++i)
    {
        // A missing MTrk means the track before led here by a wrong length, so the message gives
        // i, which is that track's number counted from 1. The last track has no follower to show
        // this; its length is only held against the end of the data, and WriteSong writes an exact
        // one.
        if (position + 8 > length || memcmp(bytes + position, "MTrk", 4) != 0)
        {
            SetReason(reason, size, "the length of track %u does not match its events", i);
            return false;
        }
        const uint32_t track_length = ReadBig32(bytes + position + 4);
        // The test above has shown that position + 8 fits in length, so this cannot wrap. In a
        // song of 100 bytes, a first track at 14 may be at most 78 long.
        if (track_length > length - position - 8)
        {
            SetReason(reason, size, "track %u runs past the end of the song", i + 1);
            return false;
        }
        position += 8 + size_t(track_length);
    }
    return true;
}

// Channel data bytes must be below 128 (a byte with bit 7 set would read as
// a status byte to a player), a tempo must be three bytes and not 0.
static bool CheckEvents(const MidiFile *file, char *reason, size_t size)
{
    for (uint32_t t = 0; t < file->num_tracks; ++t)
    {
        const MidiTrack &track = file->tracks[t];
        for (uint32_t e = 0; e < track.num_events; ++e)
        {
            const MidiEvent &event = track.events[e];
            if (event.event_type < MIDI_EVENT_SYSEX)
            {
                // Program change and channel aftertouch carry one parameter, so param2 is not
                // looked at for them.
                const bool two = event.event_type != MIDI_EVENT_PROGRAM_CHANGE &&
                                 event.event_type != MIDI_EVENT_CHAN_AFTERTOUCH;
                if (event.data.channel.param1 > 0x7F || (two && event.data.channel.param2 > 0x7F))
                {
                    SetReason(reason, size, "event %u of track %u has a data byte above 127", e + 1, t + 1);
                    return false;
                }
            }
            else if (event.event_type == MIDI_EVENT_META && event.data.meta.type == MIDI_META_SET_TEMPO)
            {
                const uint8_t *d = event.data.meta.data;
                // The length is tested first because the three bytes may be read only when they
                // are there. SongLengthScaled reads them without a test, and MIDI_CheckSong
                // divides by the tempo, so both need this check to have passed.
                if (event.data.meta.length != 3 || (d[0] | d[1] | d[2]) == 0)
                {
                    SetReason(reason, size, "event %u of track %u is a broken tempo change", e + 1, t + 1);
                    return false;
                }
            }
        }
    }
    return true;
}

// The tick counts from the start of the song, not from the previous event, so that changes from
// different tracks can be put in one order.
struct TempoChange
{
    uint64_t tick;
    uint32_t us_per_beat;
};

// Saturating, so that a song of huge deltas stays "long enough" rather than
// wrapping round to short.
static constexpr uint64_t SCALED_LENGTH_CAP = uint64_t(1) << 62;

static uint64_t AddScaled(uint64_t sum, uint64_t ticks, uint32_t tempo)
{
    // Dividing the room left avoids overflowing the product. The sum starts at 0 and each result
    // is at most the cap, so the subtraction cannot wrap.
    if (tempo != 0 && ticks > (SCALED_LENGTH_CAP - sum) / tempo)
        return SCALED_LENGTH_CAP;
    return sum + ticks * tempo;
}

// The song's length through the tempo changes of all tracks, in
// microseconds times ticks per beat: exact integers, so that a song stretched
// to the least length once is long enough when it is checked again; sets
// *longest to the track that ends last and *last_tempo to the tempo in
// effect at the end.
static uint64_t SongLengthScaled(const MidiFile *file, uint32_t *longest, uint32_t *last_tempo)
{
    // With 96 ticks per beat, a song of 192 ticks that changes to tempo 250000 at tick 96 gives 96
    // * 500000 + 96 * 250000 = 72000000. Divided by 96 that is 750000 microseconds, but the
    // division is left out to stay exact.
    std::vector<TempoChange> changes;
    uint64_t end = 0;
    *longest = 0;
    for (uint32_t t = 0; t < file->num_tracks; ++t)
    {
        const MidiTrack &track = file->tracks[t];
        uint64_t tick = 0;
        for (uint32_t e = 0; e < track.num_events; ++e)
        {
            const MidiEvent &event = track.events[e];
            tick += event.delta_time;
            if (event.event_type == MIDI_EVENT_META && event.data.meta.type == MIDI_META_SET_TEMPO)
            {
                const uint8_t *d = event.data.meta.data;
                changes.push_back({tick, (uint32_t(d[0]) << 16) | (uint32_t(d[1]) << 8) | d[2]});
            }
        }
        // Strictly later, so when several tracks end together the first of them is the one that
        // gets stretched.
        if (tick > end || t == 0)
        {
            end = tick;
            *longest = t;
        }
    }
    // Stable, so changes on the same tick stay in track order: the earlier ones cover no ticks and
    // the last one takes effect.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const TempoChange &a, const TempoChange &b) { return a.tick < b.tick; });
    uint64_t scaled = 0;
    uint64_t tick = 0;
    // The MIDI default until the first change, 120 beats a minute.
    uint32_t tempo = 500000;
    for (const TempoChange &c : changes)
    {
        scaled = AddScaled(scaled, c.tick - tick, tempo);
        tick = c.tick;
        tempo = c.us_per_beat;
    }
    // No change lies after the end, as each track's end tick is at least that of its own events,
    // so the difference cannot go below 0.
    scaled = AddScaled(scaled, end - tick, tempo);
    *last_tempo = tempo;
    return scaled;
}

static void PutByte(std::vector<uint8_t> &out, uint32_t value)
{
    out.push_back(uint8_t(value));
}

// The reverse of ReadVariableLength: groups are taken lowest first and written backwards, so 200
// gives 0x48 and 0x01, then 0x81 0x48. The loop runs at least once, so 0 becomes a single zero
// byte. Five groups hold any 32-bit value.
static void PutVariableLength(std::vector<uint8_t> &out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do
    {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1)
        out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

// Writes the parsed song anew: no running status, exact chunk lengths, every
// track ending in one end-of-track event, the last one's delta given as
// `end_delta` for the track that ends last.
static std::vector<uint8_t> WriteSong(const MidiFile *file, uint32_t longest, uint32_t end_delta)
{
    // Copied as raw bytes, still in the file's order, so format, track count and time division
    // stay as they were.
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t *>(&file->header),
                             reinterpret_cast<const uint8_t *>(&file->header) + sizeof(MidiHeaderChunk));
    for (uint32_t t = 0; t < file->num_tracks; ++t)
    {
        const MidiTrack &track = file->tracks[t];
        // The four zeros hold the place of the length, which is known only after the events are
        // written.
        out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, 0, 0});
        const size_t start = out.size();
        for (uint32_t e = 0; e < track.num_events; ++e)
        {
            const MidiEvent &event = track.events[e];
            const bool last = e + 1 == track.num_events;
            PutVariableLength(out, last && t == longest ? end_delta : event.delta_time);
            if (event.event_type < MIDI_EVENT_SYSEX)
            {
                PutByte(out, event.event_type | event.data.channel.channel);
                PutByte(out, event.data.channel.param1);
                if (event.event_type != MIDI_EVENT_PROGRAM_CHANGE && event.event_type != MIDI_EVENT_CHAN_AFTERTOUCH)
                    PutByte(out, event.data.channel.param2);
            }
            else if (event.event_type == MIDI_EVENT_META && last)
            {
                // The last event is the end of track by ReadTrack's rule; any data it carried is
                // dropped and the length written as 0.
                out.insert(out.end(), {0xFF, MIDI_META_END_OF_TRACK, 0x00});
            }
            else if (event.event_type == MIDI_EVENT_META)
            {
                PutByte(out, 0xFF);
                PutByte(out, event.data.meta.type);
                PutVariableLength(out, event.data.meta.length);
                out.insert(out.end(), event.data.meta.data, event.data.meta.data + event.data.meta.length);
            }
            else
            {
                PutByte(out, event.event_type);
                PutVariableLength(out, event.data.sysex.length);
                out.insert(out.end(), event.data.sysex.data, event.data.sysex.data + event.data.sysex.length);
            }
        }
        const uint32_t track_length = uint32_t(out.size() - start);
        // Fills the four bytes just before start, highest first: a length of 300 becomes 00 00 01
        // 2C.
        for (int i = 0; i < 4; ++i)
            out[start - 4 + size_t(i)] = uint8_t(track_length >> (24 - 8 * i));
    }
    return out;
}

// Loads the song, checks its chunks and events, measures it, and writes it out anew. The result
// comes from malloc and the caller frees it. On null, *out_length is left alone and the reason
// says why, if a buffer was given.
uint8_t *MIDI_CheckSong(const void *data, size_t length, size_t *out_length, char *reason, size_t reason_size)
{
    const auto *bytes = static_cast<const uint8_t *>(data);
    SetReason(reason, reason_size, "%s", "");
    if (length >= sizeof(MidiHeaderChunk) && memcmp(bytes, "MThd", 4) == 0)
    {
        // Checked before the reader allocates a record for every track.
        const uint32_t tracks = (uint32_t(bytes[10]) << 8) | bytes[11];
        // Data too short or without the right id skips this test and is refused by the reader with
        // its own message.
        if (tracks > MIDI_CHECK_MAX_TRACKS)
        {
            SetReason(reason, reason_size, "%u tracks, more than %d", tracks, MIDI_CHECK_MAX_TRACKS);
            return nullptr;
        }
    }

    reader_quiet = true;
    reader_first_error[0] = '\0';
    MidiFile *file = MIDI_LoadFile(data, length);
    reader_quiet = false;
    if (file == nullptr)
    {
        // The closing newline is removed because callers place the reason inside a line of their
        // own.
        size_t n = strlen(reader_first_error);
        if (n > 0 && reader_first_error[n - 1] == '\n')
            reader_first_error[n - 1] = '\0';
        SetReason(reason, reason_size, "%s", n > 0 ? reader_first_error : "it ends inside a header");
        return nullptr;
    }

    uint8_t *result = nullptr;
    // The top bit marks SMPTE timing, so the signed reading turns it into a negative number. What
    // remains, 1 to 32767, counts ticks per beat, the unit SongLengthScaled works in.
    const int16_t division = int16_t(SwapBig16(file->header.time_division));
    if (division < 0)
        SetReason(reason, reason_size, "its time division counts SMPTE frames");
    else if (division == 0)
        SetReason(reason, reason_size, "its time division is 0 ticks per beat");
    else if (CheckChunks(bytes, length, file->num_tracks, reason, reason_size) &&
             CheckEvents(file, reason, reason_size))
    {
        uint32_t longest, last_tempo;
        const uint64_t scaled = SongLengthScaled(file, &longest, &last_tempo);
        const MidiTrack &track = file->tracks[longest];
        // Held in 64 bits, so the silence added below cannot wrap before it is compared with the
        // limit.
        uint64_t end_delta = track.events[track.num_events - 1].delta_time;
        // A song over in no time would have a looping player restart it
        // without end: it is stretched to a least length with silence.
        const uint64_t least = uint64_t(MIDI_CHECK_MIN_SONG_US) * uint64_t(division);
        // Rounded up to whole ticks at the last tempo: a shortfall of 1200000 at tempo 500000
        // takes 3 ticks. Two would leave the song short, and a second check would stretch it
        // again.
        if (scaled < least)
            end_delta += (least - scaled + last_tempo - 1) / last_tempo;
        // The largest delta four bytes can hold, and the most ReadVariableLength accepts. Only
        // stretching can pass it: at tempo 1, a shortfall of 480000000 would need that many ticks.
        if (end_delta > 0x0FFFFFFF)
        {
            SetReason(reason, reason_size, "its tempo is too fast to play");
        }
        else
        {
            std::vector<uint8_t> song = WriteSong(file, longest, uint32_t(end_delta));
            // Copied out of the vector because the caller releases the result with free.
            result = static_cast<uint8_t *>(malloc(song.size()));
            if (result != nullptr)
            {
                memcpy(result, song.data(), song.size());
                *out_length = song.size();
            }
            else
                SetReason(reason, reason_size, "no memory for a copy of %zu bytes", song.size());
        }
    }
    // Refused and accepted songs both pass through here once loaded; the result is a copy and
    // keeps no pointer into the parsed song.
    MIDI_FreeFile(file);
    return result;
}
