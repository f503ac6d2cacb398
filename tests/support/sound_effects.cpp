// Realistic sound-effect lumps built in code.
#include "support/sound_effects.h"

#include <cctype>
#include <cmath>

namespace fixture {

size_t EffectSampleCount(int index)
{
    // 97 is prime, so consecutive indices land far apart in the range.
    const size_t shortest = 2205, longest = 22050;
    // The remainder runs from 0 to 96, so both ends can be reached: index 0 gives 2205, and index
    // 1 gives 2205 + 37 * 19845 / 96 = 9853.
    return shortest + size_t((index * 37) % 97) * (longest - shortest) / 96;
}

Bytes EffectSamples(int index, size_t count)
{
    Bytes b(count);
    // The seed depends on the index alone, so an effect has the same bytes in every run.
    uint32_t noise = 0x9E3779B9u * uint32_t(index + 1);
    const double tone = 0.02 + 0.003 * (index % 17);
    for (size_t i = 0; i < count; ++i)
    {
        noise = noise * 1664525u + 1013904223u;
        double n = double(int32_t(noise >> 8 & 0xFFFF) - 32768) / 32768.0;
        double envelope = std::exp(-3.0 * double(i) / double(count));
        double v = envelope * (0.7 * std::sin(tone * double(i)) + 0.45 * n);
        // Tone and noise can add up to 1.15 near the start, which would give 275, so the value is
        // clamped to a byte.
        int s = int(std::lround(128.0 + 127.5 * v));
        b[i] = uint8_t(s < 0 ? 0 : s > 255 ? 255 : s);
    }
    return b;
}

Bytes EffectLump(int index)
{
    const Bytes samples = EffectSamples(index, EffectSampleCount(index));
    Bytes b;
    PutLE16(b, 3);
    PutLE16(b, 11025);
    // The length field counts the 16 padding bytes on each side too: 2205 samples are stored as
    // 2237.
    PutLE32(b, uint32_t(samples.size() + 32));
    b.insert(b.end(), 16, 0x80);
    b.insert(b.end(), samples.begin(), samples.end());
    b.insert(b.end(), 16, 0x80);
    return b;
}

void AddSoundEffects(WadBuilder &wad, const std::vector<std::string> &names)
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        std::string lump = "DS";
        for (char c : names[i])
            lump.push_back(char(std::toupper(static_cast<unsigned char>(c))));
        // Lump names hold eight characters, so effect names need to differ within their first six.
        wad.Add(lump.substr(0, 8), EffectLump(int(i)));
    }
}

}  // namespace fixture
