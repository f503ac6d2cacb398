// Fuzzes the reading of the SWITCHES lump by P_InitSwitchList: the first
// input byte chooses the game mode, the rest is the lump, any bytes at all;
// only whole records may be read, and names never past their field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game_data/game_data_search.h"
#include "karn/play/switches.h"
#include "karn/render/textures.h"
#include "support/args.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static const std::string path = "/dev/shm/merid-switches-fuzz-" + std::to_string(getpid()) + ".wad";
constexpr size_t kRoom = 16384;
static int32_t switches_lump;

static void RemoveArchive()
{
    unlink(path.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fixture::SetArgs({"prog", "-nogui"});
    Z_Init();
    atexit(RemoveArchive);
    fixture::WadBuilder(false)
        .Add("PNAMES", fixture::PatchNamesLump())
        .Add("WALLPAT", fixture::SolidPicture(64, 128, 5))
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SW1GRAY", "SW2GRAY", "SW1METAL",
                                                     "SW2METAL"}))
        .Add("SWITCHES", fixture::Bytes(kRoom))
        .WriteTo(path);
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    R_InitTextures();
    switches_lump = W_GetNumForName("SWITCHES");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > kRoom + 1)
        return 0;
    LumpInfo *l = lumpinfo[switches_lump];
    if (l->cache != nullptr)
        Z_Free(l->cache);
    l->converted_size = 0;
    FILE *f = fopen(path.c_str(), "r+b");
    if (f == nullptr)
        abort();
    fseek(f, l->position, SEEK_SET);
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    l->size = int32_t(size - 1);
    game_mode = data[0] % 5;

    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    stderr = null_out;
    P_InitSwitchList();
    stderr = saved_err;
    // The list ends with -1 within the pairs counted.
    if (switch_list[2 * switch_pair_count] != -1)
        abort();
    return 0;
}
