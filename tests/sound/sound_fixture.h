// Sound lumps built in code, the game data that holds them, and sound rows
// that name them, for the sound module tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sound/sound_modules.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace fixture {

// The games' format: format 3, rate, the count with 16 padding bytes at each end.
inline Bytes Format3Lump(uint16_t rate, const Bytes &samples)
{
    Bytes b;
    PutLE16(b, 3);
    PutLE16(b, rate);
    PutLE32(b, uint32_t(samples.size() + 32));
    b.insert(b.end(), 16, 0x80);
    b.insert(b.end(), samples.begin(), samples.end());
    b.insert(b.end(), 16, 0x80);
    return b;
}

// A canonical 44-byte-header RIFF WAVE lump; data_size defaults to the data's.
inline Bytes WaveLump(uint32_t rate, uint16_t bits, uint16_t channels, const Bytes &data,
                      int64_t data_size = -1, uint32_t fmt_size = 16, uint16_t audio_format = 1)
{
    Bytes b = {'R', 'I', 'F', 'F'};
    PutLE32(b, uint32_t(36 + data.size()));
    for (char c : std::string("WAVEfmt "))
        b.push_back(uint8_t(c));
    PutLE32(b, fmt_size);
    PutLE16(b, audio_format);
    PutLE16(b, channels);
    PutLE32(b, rate);
    PutLE32(b, rate * channels * bits / 8);
    PutLE16(b, uint16_t(channels * bits / 8));
    PutLE16(b, bits);
    for (char c : std::string("data"))
        b.push_back(uint8_t(c));
    PutLE32(b, data_size < 0 ? uint32_t(data.size()) : uint32_t(data_size));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A PC-speaker lump: a zero word, the count, the tone numbers.
inline Bytes PcSpeakerLump(const Bytes &tones, int count = -1)
{
    Bytes b;
    PutLE16(b, 0);
    PutLE16(b, uint16_t(count < 0 ? tones.size() : size_t(count)));
    b.insert(b.end(), tones.begin(), tones.end());
    return b;
}

// n samples of a fixed ramp, so conversions can be followed value by value.
inline Bytes Ramp8(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t((i * 37 + 11) & 255);
    return b;
}

// Adds an archive of the lumps to the lump directory (later lumps win).
inline void AddSoundData(const std::vector<Lump> &lumps)
{
    EnsureZone();
    static TempDir *dir = new TempDir();
    static int serial = 0;
    WadBuilder wad(false);
    for (const Lump &l : lumps)
        wad.Add(l.name, l.data);
    const std::string path = wad.WriteTo(dir->File("sounds" + std::to_string(serial++) + ".wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

// A sound row named `name` whose lump is `lump` (looked up when given).
inline SfxInfo SoundRow(const char *name, const char *lump = nullptr)
{
    SfxInfo row = {};
    memcpy(row.name, name, strnlen(name, 8));
    row.lumpnum = lump != nullptr ? W_CheckNumForName(lump) : -1;
    return row;
}

inline void HeadlessAudio()
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace fixture
