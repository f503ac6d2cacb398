/*
 * Checks SHA-1 digests against known hex strings, and that adding a 32-bit integer gives the same
 * digest as adding its four bytes, highest first. A context goes through init, then updates, then
 * final, and the digests are compared as hex text so that a failure is readable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/sha1.h"

static std::string Hex(const Sha1Digest d)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 20; ++i)
    {
        // The high four bits come first, so the byte 0xa9 gives "a9".
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

// Published test vectors, fed in uneven pieces so block boundaries fall
// inside Update calls.
TEST(Sha1, StandardVectors)
{
    struct Case
    {
        std::string input;
        const char *digest;
    };
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case &c : cases)
    {
        Sha1Context ctx;
        SHA1_Init(&ctx);
        size_t done = 0, step = 1;
        while (done < c.input.size())
        {
            size_t n = std::min(step, c.input.size() - done);
            SHA1_Update(&ctx, c.input.data() + done, n);
            done += n;
            // The steps run 1, 4, 13, 40 and so on, so the 56-byte input is fed as 1, 4, 13 and 38
            // bytes. The empty input gets no update call at all.
            step = step * 3 + 1;
        }
        Sha1Digest d;
        SHA1_Final(d, &ctx);
        EXPECT_EQ(Hex(d), c.digest) << c.input.substr(0, 20);
    }
}

TEST(Sha1, Int32IsAddedMostSignificantByteFirst)
{
    Sha1Context a, b;
    SHA1_Init(&a);
    SHA1_Init(&b);
    SHA1_UpdateInt32(&a, 0x01020304);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    SHA1_Update(&b, bytes, 4);
    Sha1Digest da, db;
    SHA1_Final(da, &a);
    SHA1_Final(db, &b);
    EXPECT_EQ(Hex(da), Hex(db));
}
