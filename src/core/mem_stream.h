// Byte streams over memory: a read stream over a caller's buffer, or a write
// stream into a zone buffer that doubles as it fills.
#pragma once
#include <cstddef>
#include <cstdint>

struct MemStream
{
    uint8_t *data;
    uint64_t length;    // bytes of valid data
    uint64_t alloced;   // bytes of the buffer
    uint32_t position;
    int32_t mode;       // MEM_READ or MEM_WRITE
};

enum
{
    MEM_READ = 0,
    MEM_WRITE = 1,
};

MemStream *MEM_OpenRead(void *buffer, size_t length);
MemStream *MEM_OpenWrite();
// Whole items read; all bits set on a write stream.
size_t MEM_Read(void *destination, size_t size, size_t count, MemStream *stream);
// Bytes written; all bits set on a read stream.
size_t MEM_Write(const void *bytes, size_t length, MemStream *stream);
void MEM_GetBuf(MemStream *stream, void **data, size_t *length);
size_t MEM_Tell(MemStream *stream);
// Fails, leaving the position, when the new one is beyond the length.
bool MEM_Seek(MemStream *stream, size_t position);
void MEM_Close(MemStream *stream);
