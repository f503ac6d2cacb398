// A 64-bit FNV-1a digest of 32-bit values and texts, fed in a fixed byte
// order, for tests that pin a world's state tic by tic.
#pragma once
#include <cstdint>

namespace fixture {

struct FnvDigest
{
    uint64_t h = 1469598103934665603ull;
    void Mix(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
        {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
    void MixText(const char *text)
    {
        for (; *text != '\0'; ++text)
        {
            h ^= static_cast<uint8_t>(*text);
            h *= 1099511628211ull;
        }
    }
};

}  // namespace fixture
