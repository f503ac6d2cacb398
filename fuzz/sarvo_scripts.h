// What the third game's script fuzz targets share: a refusal thrown in place
// of the program's fatal exit, and a base archive whose script lump reads
// the current input through a file class of its own.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/system.h"
#include "core/zone.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace sarvo_fuzz {

struct Refusal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

inline void ThrowRefusal(const char *message)
{
    throw Refusal(message);
}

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

// Adds the base archive (the texture definitions and colour maps the map
// information looks up, and a one-byte `script` lump) and returns the
// script lump's number; the program's fatal errors throw from then on.
inline int32_t SetUp(const char *script)
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("COLORMAP", fixture::Colormap()).Add("FOGMAP", fixture::Colormap());
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2", "SKY3"}));
    b.Add(script, fixture::Bytes{' '});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = ThrowRefusal;
    return W_GetNumForName(script);
}

// Points the lump at the input's bytes, forgetting what was cached of it.
inline void TakeInput(int32_t lump, const uint8_t *data, size_t size)
{
    LumpInfo *info = lumpinfo[lump];
    if (info->cache != nullptr)
        Z_Free(info->cache);
    input_bytes.assign(data, data + size);
    input_wad.length = int32_t(input_bytes.size());
    info->wad_file = &input_wad;
    info->position = 0;
    info->size = int32_t(size);
}

}  // namespace sarvo_fuzz
