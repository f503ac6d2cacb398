// What the fuzz targets that play on a fixture archive share: a refusal
// thrown in place of the program's fatal exit, lumps read from the current
// input through a file class of their own (the set-up of a base archive
// with the renderer's lumps is in render_base_archive.h).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace fuzz {

// A fatal error of the program, which always says why.
struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

inline void ThrowRefusal(const char *message)
{
    throw Refusal(message);
}

// The processor time a target's play may use before it stops between two
// tics. A patch can make every tic run thousands of chases, each over tens
// of thousands of things: such a play ends, but after minutes, and a few of
// them would take the fuzzer's time. A tic that never ends is still the
// fuzzer's time-out.
struct PlayBudget
{
    explicit PlayBudget(double seconds) : end(Now() + seconds) {}
    bool Spent() const { return Now() > end; }
    static double Now()
    {
        timespec t;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double end;
};

// The current input's lump bytes.
inline std::vector<uint8_t> input_bytes;

inline size_t ReadInput(WadFile *, uint32_t offset, void *buffer, size_t length)
{
    if (offset > input_bytes.size())
        return 0;
    const size_t n = std::min(length, input_bytes.size() - offset);
    if (n > 0)
        memcpy(buffer, input_bytes.data() + offset, n);
    return n;
}

inline const WadFileClass input_file_class = {nullptr, nullptr, ReadInput};
inline char input_path[] = "fuzz.wad";
inline WadFile input_wad = {&input_file_class, nullptr, 0, input_path};

// Takes the input's bytes from `first`; the lumps pointed at them read them.
inline void TakeInput(const uint8_t *first, const uint8_t *end)
{
    input_bytes.assign(first, end);
    input_wad.length = int32_t(input_bytes.size());
}

inline void PointLumpAtInput(int32_t lump, uint32_t position, uint32_t length)
{
    LumpInfo *info = lumpinfo[lump];
    info->wad_file = &input_wad;
    info->position = int32_t(position);
    info->size = int32_t(length);
}

// Points `count` lumps from `first_lump` on at the input's bytes one after
// the other, with the 16-bit little-endian lengths at `sizes`, each cut to
// what the input still holds.
inline void PointLumpsAtInput(int32_t first_lump, int count, const uint8_t *sizes)
{
    uint32_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        uint32_t length = uint32_t(sizes[2 * i] | sizes[2 * i + 1] << 8);
        if (at + length > input_bytes.size())
            length = uint32_t(input_bytes.size()) - at;
        PointLumpAtInput(first_lump + i, at, length);
        at += length;
    }
}

// The level loaders' input: a control byte, twelve 16-bit lump sizes, then
// the lumps' bytes, for the ten map lumps after the marker map_lump, the lump
// after them (named BEHAVIOR when control bit 0 is set) and one more. False
// when the input is too short to hold the sizes.
inline bool PointMapLumpsAtInput(int32_t map_lump, const uint8_t *data, size_t size)
{
    constexpr int slots = 12;
    if (size < 1 + 2 * slots)
        return false;
    TakeInput(data + 1 + 2 * slots, data + size);
    PointLumpsAtInput(map_lump + 1, slots, data + 1);
    memcpy(lumpinfo[map_lump + 11]->name, (data[0] & 1) ? "BEHAVIOR" : "EXTRA\0\0\0", 8);
    return true;
}

}  // namespace fuzz
