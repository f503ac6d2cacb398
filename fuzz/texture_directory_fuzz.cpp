// Fuzzes the texture directory: the input brings the bytes of TEXTURE1 and
// PNAMES themselves, counts, offsets and patch indexes included. The set-up
// must either build textures whose composites and columns stay inside their
// blocks, or refuse with a message; never read outside either lump.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render_base_archive.h"

namespace {

int32_t texture1 = -1;
int32_t pnames = -1;

void Setup()
{
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) { b.Add("WIPCNT", fixture::SolidPicture(2, 2, 1)); });
    texture1 = W_GetNumForName("TEXTURE1");
    pnames = W_GetNumForName("PNAMES");
}

void Forget(int32_t lump)
{
    LumpInfo *l = lumpinfo[lump];
    if (l->cache != nullptr)
        Z_Free(l->cache);
    l->converted_size = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (texture1 < 0)
        Setup();
    if (size < 2)
        return 0;
    // The first two bytes give TEXTURE1's share of the rest; PNAMES has
    // what follows it.
    const size_t rest = size - 2;
    const size_t split = rest == 0 ? 0 : size_t(data[0] | data[1] << 8) % (rest + 1);
    fuzz::TakeInput(data + 2, data + size);
    Forget(texture1);
    Forget(pnames);
    fuzz::PointLumpAtInput(texture1, 0, uint32_t(split));
    fuzz::PointLumpAtInput(pnames, uint32_t(split), uint32_t(rest - split));

    static FILE *null_err = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    stderr = null_err;
    try
    {
        R_InitTextures();
        // Composites are the textures target's ground; here a few small
        // ones show that what the directory let through can be built.
        for (int32_t t = 0; t < tex_count && t < 4; ++t)
        {
            if (int64_t(tex_width[size_t(t)]) * (tex_height[size_t(t)] >> 16) > 4096)
                continue;
            R_BuildCompositeTexture(t);
            for (int32_t x = -1; x <= tex_width[size_t(t)]; ++x)
                (void)R_TextureColumnData(t, x);
        }
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (refusal.what()[0] == '\0')
            abort();  // a refusal always says why
    }
    stderr = saved_err;
    return 0;
}
