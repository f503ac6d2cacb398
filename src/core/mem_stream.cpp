// Memory streams. A write stream owns its zone buffer; a read stream never
// owns its data. Buffers stay within what one zone block can hold.
#include "core/mem_stream.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/system.h"
#include "core/zone.h"

// Reads and writes bytes in memory through a position, much like a file. A stream is opened for
// one direction, and its mode decides which transfer call works and whether closing frees the
// data. The code relies on position <= length <= alloced: writing extends the length as needed,
// and seeking refuses to go past it.
constexpr uint64_t MAX_STREAM_BYTES = uint64_t(1) << 30;

MemStream *MEM_OpenRead(void *buffer, size_t length)
{
    auto *stream = static_cast<MemStream *>(Z_Malloc(sizeof(MemStream), PU_STATIC, nullptr));
    // The buffer is used in place, so it has to outlive the stream.
    stream->data = static_cast<uint8_t *>(buffer);
    stream->length = length;
    stream->alloced = length;
    stream->position = 0;
    stream->mode = MEM_READ;
    return stream;
}

MemStream *MEM_OpenWrite()
{
    auto *stream = static_cast<MemStream *>(Z_Malloc(sizeof(MemStream), PU_STATIC, nullptr));
    stream->alloced = 1024;
    stream->data = static_cast<uint8_t *>(Z_Malloc(int32_t(stream->alloced), PU_STATIC, nullptr));
    stream->length = 0;
    stream->position = 0;
    stream->mode = MEM_WRITE;
    return stream;
}

size_t MEM_Read(void *destination, size_t size, size_t count, MemStream *stream)
{
    if (stream->mode != MEM_READ)
    {
        printf("not a read stream\n");
        return size_t(-1);
    }
    if (size == 0 || stream->position >= stream->length)
        return 0;
    uint64_t left = stream->length - stream->position;
    // Dividing what is left avoids multiplying size by count, which could overflow. With 10 bytes
    // left, size 4 and count 5, two items are copied and the last 2 bytes stay unread.
    uint64_t items = left / size;
    if (items > count)
        items = count;
    memcpy(destination, stream->data + stream->position, size_t(items * size));
    stream->position += uint32_t(items * size);
    return size_t(items);
}

size_t MEM_Write(const void *bytes, size_t length, MemStream *stream)
{
    if (stream->mode != MEM_WRITE)
        return size_t(-1);

    // The position is 32 bits and buffers are zone blocks (int32 sizes): a
    // stream that would outgrow the largest doubling step is a fatal error,
    // never a wrap.
    uint64_t end = uint64_t(stream->position) + length;
    if (end > MAX_STREAM_BYTES)
        I_Error("MEM_Write: stream of %llu bytes is too large", (unsigned long long)end);

    // Writing 5000 bytes to a new stream doubles 1024 to 8192 in three steps. The loop must end,
    // because the check above ensures that the largest buffer has room.
    while (stream->alloced - stream->position < length)
    {
        uint64_t grown = stream->alloced * 2;
        if (grown > MAX_STREAM_BYTES)
            grown = MAX_STREAM_BYTES;
        auto *bigger = static_cast<uint8_t *>(Z_Malloc(int32_t(grown), PU_STATIC, nullptr));
        memcpy(bigger, stream->data, size_t(stream->alloced));
        Z_Free(stream->data);
        stream->data = bigger;
        stream->alloced = grown;
    }

    memcpy(stream->data + stream->position, bytes, length);
    stream->position += uint32_t(length);
    // After a seek backwards, a write replaces old bytes, and the length grows only if the write
    // passes the old end.
    if (stream->position > stream->length)
        stream->length = stream->position;
    return length;
}

// The pointer is the stream's own buffer; a later write that grows it, or closing a write stream,
// makes it invalid.
void MEM_GetBuf(MemStream *stream, void **data, size_t *length)
{
    *data = stream->data;
    *length = size_t(stream->length);
}

size_t MEM_Tell(MemStream *stream)
{
    return stream->position;
}

bool MEM_Seek(MemStream *stream, size_t position)
{
    // A position equal to the length is allowed, so a writer can return to the end and append.
    if (position > stream->length)
        return false;
    stream->position = uint32_t(position);
    return true;
}

void MEM_Close(MemStream *stream)
{
    // The data goes first because its pointer is stored in the stream block.
    if (stream->mode == MEM_WRITE)
        Z_Free(stream->data);
    Z_Free(stream);
}
