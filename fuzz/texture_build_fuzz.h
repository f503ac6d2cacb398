// The fuzz target of a program's texture set-up through R_InitTextures and
// every composite: the input describes a few texture records (sizes,
// origins, patch indexes in and out of range) and brings the bytes of two
// patch lumps, which may be any bytes at all. Counts and offsets are kept
// valid here, since broken ones stop the program by design; what is fuzzed
// is the reading of patches and the building of composites, which must
// never leave a lump or a block. The including target names its program
// (kTextureFuzzProgram), the picture of a missing patch
// (kTextureFuzzMissingPatch) and whether texture names may be SKY1 .. SKY6,
// which take the height of their first patch (kTextureFuzzSkyNames).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "karn/render/textures.h"
#include "support/args.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static const std::string path =
    std::string("/dev/shm/merid-") + kTextureFuzzProgram + "-textures-fuzz-" + std::to_string(getpid()) + ".wad";
constexpr size_t kRoom = 65536;
static int32_t lumps[4];  // TEXTURE1, PNAMES, P1, P2

static void RemoveArchive()
{
    unlink(path.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fixture::SetArgs({kTextureFuzzProgram, "-nogui"});
    Z_Init();
    atexit(RemoveArchive);
    // Every lump has room for the largest input; only its size changes.
    fixture::WadBuilder(false)
        .Add("TEXTURE1", fixture::Bytes(kRoom))
        .Add("PNAMES", fixture::PatchNames({"P1", "P2", kTextureFuzzMissingPatch, "NONE"}))
        .Add("P1", fixture::Bytes(kRoom))
        .Add("P2", fixture::Bytes(kRoom))
        .Add(kTextureFuzzMissingPatch, fixture::SolidPicture(2, 2, 1))
        .WriteTo(path);
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    const char *names[4] = {"TEXTURE1", "PNAMES", "P1", "P2"};
    for (int i = 0; i < 4; ++i)
        lumps[i] = W_GetNumForName(names[i]);
    return 0;
}

static void Store(int32_t lump, const fixture::Bytes &bytes)
{
    LumpInfo *l = lumpinfo[lump];
    if (l->cache != nullptr)
        Z_Free(l->cache);
    l->converted_size = 0;
    FILE *f = fopen(path.c_str(), "r+b");
    if (f == nullptr)
        abort();
    fseek(f, l->position, SEEK_SET);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    l->size = int32_t(bytes.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3 || size > 2 * kRoom)
        return 0;
    size_t at = 0;
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    std::vector<fixture::TextureDef> defs;
    const int count = 1 + next() % 6;
    for (int t = 0; t < count; ++t)
    {
        fixture::TextureDef d;
        d.name = kTextureFuzzSkyNames && (next() & 1) ? "SKY" + std::to_string(1 + t % 6) : "T" + std::to_string(t);
        d.width = int16_t(1 + next() + 256 * (next() & 1));
        d.height = int16_t(1 + next() + 256 * (next() & 1));
        const int patches = next() % 4;
        for (int p = 0; p < patches; ++p)
        {
            const int16_t x = int16_t(int8_t(next()) * 2);
            const int16_t y = int16_t(int8_t(next()) * 3);
            d.patches.push_back({x, y, int16_t(next() % 6)});
        }
        defs.push_back(d);
    }
    const size_t split = at + (size > at ? (next() | next() << 8) % (size - at + 1) : 0);
    const size_t rest = at < size ? at : size;
    const size_t middle = split < rest ? rest : split > size ? size : split;
    Store(lumps[0], fixture::TextureLump(defs));
    Store(lumps[2], fixture::Bytes(data + rest, data + middle));
    Store(lumps[3], fixture::Bytes(data + middle, data + size));

    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_out = stdout, *saved_err = stderr;
    stdout = stderr = null_out;
    R_InitTextures();
    for (int32_t t = 0; t < tex_count; ++t)
    {
        R_BuildCompositeTexture(t);
        for (int32_t x = -1; x <= tex_width[size_t(t)]; ++x)
            (void)R_TextureColumnData(t, x);
    }
    stdout = saved_out;
    stderr = saved_err;
    Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
    return 0;
}
