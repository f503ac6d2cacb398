// Fuzzes the third game's colour tables from outside lumps: the fog map the
// light table is made from in any colour mode, and the player colour
// translations of every class. The input: a control byte (the colour mode,
// 0 .. 2, in its low bits), 22 16-bit lump sizes, then the bytes of FOGMAP
// and the 21 lumps after TRANTBL0 (TRANTBL0 itself first). A refusal is a
// fog map too short for its 32 rows; otherwise every light row in use is an
// opaque colour and every translation table is whole.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <cstring>

#include "config/system_variables.h"
#include "engine/render/light_tables.h"
#include "fuzz_support.h"
#include "sarvo/play/map_object.h"
#include "sarvo/render/renderer_services.h"

constexpr int kTables = 21;
static int32_t fog_lump = -1;
static int32_t first_table = -1;

static void SetUp()
{
    Z_Init();
    fixture::SetArgs({"merid-sarvo", "-nogui"});
    static fixture::TempDir dir;
    fixture::WadBuilder b(true);
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap(32)).Add("FOGMAP", fixture::Bytes{0});
    static const char kDigits[] = "0123456789ABCDEFGHIJK";
    for (int k = 0; k < kTables; ++k)
        b.Add(std::string("TRANTBL") + kDigits[k], fixture::Bytes{0});
    const std::string path = b.WriteTo(dir.File("base.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
    freopen("/dev/null", "w", stdout);
    I_ErrorHook = fuzz::ThrowRefusal;
    fog_lump = W_GetNumForName("FOGMAP");
    first_table = W_GetNumForName("TRANTBL0");
    max_player_slots = 8;
}

// Forgets what was cached of the lumps that now read the new input.
static void Uncache(int32_t lump)
{
    LumpInfo *info = lumpinfo[lump];
    if (info->cache != nullptr)
        Z_Free(info->cache);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (fog_lump < 0)
        SetUp();
    constexpr size_t kHeader = 1 + 2 * (1 + kTables);
    if (size < kHeader)
        return 0;
    Uncache(fog_lump);
    for (int k = 0; k < kTables; ++k)
        Uncache(first_table + k);
    fuzz::TakeInput(data + kHeader, data + size);
    // FOGMAP and the tables lie apart in the directory: point each in turn.
    uint32_t at = 0;
    for (int i = 0; i <= kTables; ++i)
    {
        uint32_t length = uint32_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
        const uint32_t left = uint32_t(size - kHeader) - at;
        length = length < left ? length : left;
        fuzz::PointLumpAtInput(i == 0 ? fog_lump : first_table + i - 1, at, length);
        at += length;
    }
    system_variables.vid_truecolor = data[0] % 3;
    try
    {
        R_InitColormaps("FOGMAP");
        for (int32_t i = 0; i < light_rows * 256; ++i)
            if ((light_table[i] >> 24) != 0xFF)
                abort();
    }
    catch (const fuzz::Refusal &refusal)
    {
        if (strncmp(refusal.what(), "R_InitColormaps: FOGMAP is shorter than 32 rows", 47) != 0)
            abort();
    }
    // The warnings of short tables go nowhere; a sanitizer's report of the
    // call would too, but the run still fails on it.
    static const int kept_stderr = dup(2);
    static const int null_fd = open("/dev/null", O_WRONLY);
    fflush(stderr);
    dup2(null_fd, 2);
    R_InitPlayerTranslations();
    fflush(stderr);
    dup2(kept_stderr, 2);
    if (player_translations == nullptr || player_translation_count != kTables)
        abort();
    for (int k = 0; k < kTables; ++k)
    {
        const int32_t length = W_LumpLength(first_table + k);
        const uint8_t *lump = static_cast<const uint8_t *>(W_CacheLumpNum(first_table + k, PU_CACHE));
        for (int32_t i = 0; i < 256; ++i)
            if (player_translations[256 * k + i] != (i < length ? lump[i] : uint8_t(i)))
                abort();
    }
    return 0;
}
