// SHA-1 digest (FIPS 180-1) for fingerprinting archives and patch changes, so
// that network players can check they play with the same data.
#pragma once
#include <cstddef>
#include <cstdint>

struct Sha1Context
{
    uint32_t h[5];        // chaining values
    uint32_t nblocks;     // 64-byte blocks already compressed
    uint8_t buf[64];
    int32_t count;        // bytes waiting in buf
};

using Sha1Digest = uint8_t[20];

void SHA1_Init(Sha1Context *context);
void SHA1_Update(Sha1Context *context, const void *bytes, size_t length);
// Adds the value as four bytes, most significant first.
void SHA1_UpdateInt32(Sha1Context *context, uint32_t value);
void SHA1_Final(Sha1Digest digest, Sha1Context *context);
void SHA1_Transform(Sha1Context *context, const uint8_t *block);
