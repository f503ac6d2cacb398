// What the third game's script fuzz targets share: a base archive whose
// script lump reads the current input (through the other targets' input
// file class), with the program's fatal errors thrown as refusals.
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
#include "engine/render/textures.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "fuzz_support.h"

namespace sarvo_fuzz {

// The refusal and the input's lump bytes are the other targets' own.
using fuzz::Refusal;
using fuzz::ThrowRefusal;

// Adds the base archive (the texture definitions, built into the renderer's
// tables, and colour maps the map
// information looks up, three flats the surface animations may name, and a
// one-byte `script` lump) and returns the
// script lump's number; the program's fatal errors throw from then on.
inline int32_t SetUp(const char *script)
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("COLORMAP", fixture::Colormap()).Add("FOGMAP", fixture::Colormap());
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2", "SKY3"}))
        .Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("FLOWA", fixture::Flat(2)).Add("FLOWB", fixture::Flat(3));
    b.Add("F_END");
    b.Add(script, fixture::Bytes{' '});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    // The texture tables the map information names its skies through.
    R_InitTextures();
    I_ErrorHook = ThrowRefusal;
    return W_GetNumForName(script);
}

// Points the lump at the input's bytes, forgetting what was cached of it.
inline void TakeInput(int32_t lump, const uint8_t *data, size_t size)
{
    LumpInfo *info = lumpinfo[lump];
    if (info->cache != nullptr)
        Z_Free(info->cache);
    fuzz::TakeInput(data, data + size);
    fuzz::PointLumpAtInput(lump, 0, uint32_t(size));
}

}  // namespace sarvo_fuzz
