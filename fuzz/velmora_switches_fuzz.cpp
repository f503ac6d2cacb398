// Fuzzes the second game's reading of the SWITCHES lump by P_InitSwitchList:
// the input is the lump, any bytes at all; only whole records may be read,
// names never past their field, and every listed number is a texture.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "render_base_archive.h"
#include "velmora/play/switches.h"

namespace {

int32_t switches_lump = -1;

void Setup()
{
    Z_Init();
    fixture::SetArgs({"merid-velmora", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SW1OFF", "SW1ON", "SW2OFF", "SW2ON"}));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    b.Add("SWITCHES", fixture::Bytes{0});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitFlats();
    R_InitTextures();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
    switches_lump = W_GetNumForName("SWITCHES");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (switches_lump < 0)
        Setup();
    // A lump cached by the previous input would be read again.
    if (lumpinfo[switches_lump]->cache != nullptr)
        Z_Free(lumpinfo[switches_lump]->cache);
    fuzz::TakeInput(data, data + size);
    fuzz::PointLumpAtInput(switches_lump, 0, uint32_t(size));
    P_InitSwitchList();
    // Pairs of known textures, ended by -1 within the pairs counted; at most
    // one pair per whole record.
    if (switch_pair_count < 0 || size_t(switch_pair_count) > size / 20 || switch_list[2 * switch_pair_count] != -1)
        abort();
    for (int32_t i = 0; i < 2 * switch_pair_count; ++i)
        if (switch_list[i] < 0 || switch_list[i] >= tex_count)
            abort();
    if (button_count != 16 || buttons[0].timer != 0)
        abort();
    return 0;
}
