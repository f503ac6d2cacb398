// Reading map lumps: a lump's bytes copied whole into memory the reader owns,
// and little-endian fields read from them. Readers never look past the bytes
// the lump holds; record counts come from its size.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "w_wad/lump_directory.h"

using LumpBytes = std::vector<uint8_t>;

// The whole lump (W_LumpLength and W_ReadLump give their own fatal errors
// for a number outside the directory or a short read).
inline LumpBytes P_ReadMapLump(int32_t lump)
{
    LumpBytes bytes(size_t(W_LumpLength(lump)));
    if (!bytes.empty())
        W_ReadLump(lump, bytes.data());
    return bytes;
}

inline uint16_t LumpU16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

inline int16_t LumpS16(const uint8_t *p)
{
    return int16_t(LumpU16(p));
}

inline uint32_t LumpU32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int32_t LumpS32(const uint8_t *p)
{
    return int32_t(LumpU32(p));
}

// A zeroed level array (zone tag 5) of count records; a size the zone cannot
// hold is fatal rather than wrapped.
void *P_AllocLevelArray(int64_t count, size_t record, const char *what);
// The same on a 64-byte boundary, for records read a cache line at a time;
// freed only with the level's other blocks.
void *P_AllocLevelArrayAligned(int64_t count, size_t record, const char *what);
