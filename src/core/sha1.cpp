// SHA-1: 64-byte blocks through the 80-round compression; the length is
// carried as a block count, which holds inputs below 2^38 bytes.
#include "core/sha1.h"

#include <cstring>

// Computes a SHA-1 digest from data supplied in pieces of any size. SHA1_Init must come first;
// SHA1_Update then gathers bytes in the context and passes each full block to SHA1_Transform,
// which folds it into the chaining values. SHA1_Final pads through the same path and writes out
// the digest.
static inline uint32_t Rotl(uint32_t x, int n)
{
    // The count must stay within 1 to 31: a count of 0 would shift right by 32, which is undefined
    // for a 32-bit value.
    return (x << n) | (x >> (32 - n));
}

void SHA1_Init(Sha1Context *context)
{
    context->h[0] = 0x67452301;
    context->h[1] = 0xEFCDAB89;
    context->h[2] = 0x98BADCFE;
    context->h[3] = 0x10325476;
    context->h[4] = 0xC3D2E1F0;
    context->nblocks = 0;
    context->count = 0;
}

void SHA1_Transform(Sha1Context *context, const uint8_t *block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
    {
        // Words are assembled most significant byte first by shifting, so the result does not
        // depend on the host's byte order.
        w[i] = (uint32_t(block[i * 4]) << 24) | (uint32_t(block[i * 4 + 1]) << 16) |
               (uint32_t(block[i * 4 + 2]) << 8) | uint32_t(block[i * 4 + 3]);
    }
    for (int i = 16; i < 80; ++i)
        w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = context->h[0], b = context->h[1], c = context->h[2], d = context->h[3],
             e = context->h[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    // The rounds worked on copies, since the old chaining values are needed for this sum, which
    // wraps modulo 2^32.
    context->h[0] += a;
    context->h[1] += b;
    context->h[2] += c;
    context->h[3] += d;
    context->h[4] += e;
}

void SHA1_Update(Sha1Context *context, const void *bytes, size_t length)
{
    auto *in = static_cast<const uint8_t *>(bytes);
    while (length > 0)
    {
        // With 60 bytes waiting and 10 more arriving, 4 complete the block and 6 start the next
        // one.
        size_t room = size_t(64 - context->count);
        size_t take = length < room ? length : room;
        memcpy(context->buf + context->count, in, take);
        context->count += int32_t(take);
        in += take;
        length -= take;
        // A full block is compressed at once, so count is 0 to 63 between calls and there is
        // always room for a byte.
        if (context->count == 64)
        {
            SHA1_Transform(context, context->buf);
            context->nblocks++;
            context->count = 0;
        }
    }
}

void SHA1_UpdateInt32(Sha1Context *context, uint32_t value)
{
    uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8),
                        uint8_t(value)};
    SHA1_Update(context, bytes, 4);
}

void SHA1_Final(Sha1Digest digest, Sha1Context *context)
{
    // The message length must be taken before padding, because the updates below change both
    // counters.
    uint64_t bits = (uint64_t(context->nblocks) * 64 + uint64_t(context->count)) * 8;

    static const uint8_t pad[64] = {0x80};
    // Padding stops 8 bytes short of a block end to leave room for the length. With 3 bytes
    // waiting it takes 53 bytes; with 60 it takes 60 and runs into a second block. The longest
    // case, 56 waiting, uses all 64 bytes of the table.
    size_t padlen = context->count < 56 ? size_t(56 - context->count) : size_t(120 - context->count);
    SHA1_Update(context, pad, padlen);
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = uint8_t(bits >> (56 - 8 * i));
    // These 8 bytes complete the last block, so it is compressed within this call and the chaining
    // values are final. The context needs SHA1_Init before it is used again.
    SHA1_Update(context, length, 8);

    for (int i = 0; i < 5; ++i)
    {
        digest[i * 4] = uint8_t(context->h[i] >> 24);
        digest[i * 4 + 1] = uint8_t(context->h[i] >> 16);
        digest[i * 4 + 2] = uint8_t(context->h[i] >> 8);
        digest[i * 4 + 3] = uint8_t(context->h[i]);
    }
}
