// Fuzzes the second game's reading of the ANIMATED lump by P_InitPicAnims
// and the cycling of the pictures it accepts: the first input byte turns the
// swirling liquids on (bit 0), the rest is the lump, any bytes at all. Only
// whole records may be read, names never past their field; every accepted
// animation has a positive speed and the step writes only inside the
// translation tables.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/system_variables.h"
#include "render_base_archive.h"
#include "engine/play/animations.h"
#include "karn/play/play_services.h"

namespace {

int32_t animated_lump = -1;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-velmora", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("F_START")
        .Add("FLOOR1", fixture::Flat(1))
        .Add("FLTWAWA1", fixture::Flat(2))
        .Add("FLTWAWA2", fixture::Flat(3))
        .Add("FLTWAWA3", fixture::Flat(4))
        .Add("F_SKY1", fixture::Flat(5))
        .Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "LAVAFL1", "LAVAFL2", "LAVAFL3"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("ANIMATED", fixture::Bytes{255});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
    animated_lump = W_GetNumForName("ANIMATED");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (animated_lump < 0)
        Setup();
    if (size < 1)
        return 0;
    if (lumpinfo[animated_lump]->cache != nullptr)
        Z_Free(lumpinfo[animated_lump]->cache);
    fuzz::TakeInput(data + 1, data + size);
    fuzz::PointLumpAtInput(animated_lump, 0, uint32_t(size - 1));
    system_variables.vis_swirling_liquids = data[0] & 1;
    P_InitPicAnims();
    if (anim_count < 0 || size_t(anim_count) > (size - 1) / 23)
        abort();
    // A swirl is kept whatever its pictures (with none it changes nothing);
    // any other kept animation cycles over one picture or more.
    for (int32_t a = 0; a < anim_count; ++a)
        if (anims[a].speed <= 0 || (anims[a].speed <= 65535 && anims[a].num_pics < 1))
            abort();
    for (int32_t t : {0, 1, 7, 8, 35, 65535, 65536, 1000000})
        P_AnimatePictures(t);
    P_StepSwirlPhase();
    for (size_t i = 0; i < flat_translation.size(); ++i)
        if (flat_translation[i] < -4 || flat_translation[i] >= int32_t(flat_translation.size()))
            abort();
    for (size_t i = 0; i < tex_translation.size(); ++i)
        if (tex_translation[i] < 0 || tex_translation[i] >= int32_t(tex_translation.size()))
            abort();
    return 0;
}
