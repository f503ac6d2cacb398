// The MIDI file reader: header chunk, track chunks and their events, with the
// running status of each track. Every failure frees what was built.
#include "sound/midi_file.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mem_stream.h"
#include "system.h"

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
    if (MEM_Read(out, 1, 1, stream) != 1)
    {
        fprintf(stderr, "ReadByte: Unexpected end of file\n");
        return false;
    }
    return true;
}

static bool ReadVariableLength(uint32_t *out, MemStream *stream)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        uint8_t byte;
        if (!ReadByte(&byte, stream))
        {
            fprintf(stderr, "ReadVariableLength: Error while reading variable-length value\n");
            return false;
        }
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
        {
            *out = value;
            return true;
        }
    }
    fprintf(stderr, "ReadVariableLength: Variable-length value too long: maximum of four bytes\n");
    return false;
}

// A length beyond the bytes left is refused before anything is allocated, so
// a damaged length cannot ask for hundreds of megabytes.
static uint8_t *ReadByteSequence(uint32_t count, MemStream *stream)
{
    size_t left = stream->length > stream->position ? size_t(stream->length - stream->position) : 0;
    if (count > left)
    {
        fprintf(stderr, "ReadByteSequence: Error while reading data\n");
        return nullptr;
    }
    auto *buffer = static_cast<uint8_t *>(malloc(size_t(count) + 1));
    if (buffer == nullptr)
    {
        fprintf(stderr, "ReadByteSequence: Failed to allocate buffer\n");
        return nullptr;
    }
    if (MEM_Read(buffer, 1, count, stream) != count)
    {
        fprintf(stderr, "ReadByteSequence: Error while reading data\n");
        free(buffer);
        return nullptr;
    }
    buffer[count] = 0;
    return buffer;
}

static bool ReadChannelEvent(MidiEvent *event, uint8_t status, bool two_params, MemStream *stream)
{
    event->event_type = status & 0xF0;
    event->data.channel.channel = status & 0x0F;
    uint8_t b;
    if (!ReadByte(&b, stream))
    {
        fprintf(stderr, "ReadChannelEvent: Error while reading channel event parameters\n");
        return false;
    }
    event->data.channel.param1 = b;
    if (two_params)
    {
        if (!ReadByte(&b, stream))
        {
            fprintf(stderr, "ReadChannelEvent: Error while reading channel event parameters\n");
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
        fprintf(stderr, "ReadSysExEvent: Failed to read length of SysEx block\n");
        return false;
    }
    event->data.sysex.data = ReadByteSequence(event->data.sysex.length, stream);
    if (event->data.sysex.data == nullptr)
    {
        fprintf(stderr, "ReadSysExEvent: Failed while reading SysEx event\n");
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
        fprintf(stderr, "ReadMetaEvent: Failed to read meta event type\n");
        return false;
    }
    event->data.meta.type = b;
    if (!ReadVariableLength(&event->data.meta.length, stream))
        return false;
    event->data.meta.data = ReadByteSequence(event->data.meta.length, stream);
    return event->data.meta.data != nullptr;
}

static bool ReadEvent(MidiEvent *event, uint32_t *running_status, MemStream *stream)
{
    if (!ReadVariableLength(&event->delta_time, stream))
    {
        fprintf(stderr, "ReadEvent: Failed to read event timestamp\n");
        return false;
    }
    uint8_t type;
    if (!ReadByte(&type, stream))
    {
        fprintf(stderr, "ReadEvent: Failed to read event type\n");
        return false;
    }
    if ((type & 0x80) == 0)
    {
        // Running status: this byte is the first parameter of an event of
        // the previous event's status.
        if (!MEM_Seek(stream, MEM_Tell(stream) - 1))
        {
            fprintf(stderr, "ReadEvent: Unable to seek in stream\n");
            return false;
        }
        type = uint8_t(*running_status);
    }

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
    fprintf(stderr, "ReadEvent: Unknown MIDI event type: 0x%x\n", type);
    return false;
}

static bool CheckChunkHeader(const uint8_t *id, const char *expected)
{
    if (memcmp(id, expected, 4) == 0)
        return true;
    fprintf(stderr, "CheckChunkHeader: Expected '%s' chunk header, got '%c%c%c%c'\n", expected, id[0], id[1],
            id[2], id[3]);
    return false;
}

static bool ReadFileHeader(MidiFile *file, MemStream *stream)
{
    if (MEM_Read(&file->header, sizeof(MidiHeaderChunk), 1, stream) != 1)
        return false;
    bool id_ok = CheckChunkHeader(file->header.chunk_id, "MThd");
    uint32_t size = SwapBig32(file->header.chunk_size);
    if (!id_ok || size != 6)
    {
        fprintf(stderr, "ReadFileHeader: Invalid MIDI chunk header! chunk_size=%i\n", int(size));
        return false;
    }
    uint16_t format = SwapBig16(file->header.format_type);
    file->num_tracks = SwapBig16(file->header.num_tracks);
    if ((format != 0 && format != 1) || file->num_tracks < 1)
    {
        fprintf(stderr, "ReadFileHeader: Only type 0/1 MIDI files supported!\n");
        return false;
    }
    return true;
}

// Event arrays double as they fill (never one record at a time), so a long
// track does not cost a copy per event.
static uint32_t EventCapacity(uint32_t count)
{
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
        if (track->num_events + 1 > EventCapacity(track->num_events))
            track->events = static_cast<MidiEvent *>(
                I_Realloc(track->events, size_t(EventCapacity(track->num_events + 1)) * sizeof(MidiEvent)));
        MidiEvent *event = &track->events[track->num_events];
        memset(event, 0, sizeof(*event));
        if (!ReadEvent(event, &running_status, stream))
            return false;
        ++track->num_events;
        if (event->event_type == MIDI_EVENT_META && event->data.meta.type == MIDI_META_END_OF_TRACK)
            return true;
        if (event->event_type >= MIDI_EVENT_SYSEX)
            running_status = event->event_type;
        else
            running_status = event->event_type | event->data.channel.channel;
    }
}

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
