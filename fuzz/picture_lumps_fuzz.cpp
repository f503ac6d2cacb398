// Fuzzes the picture check and every picture drawer with random lumps: a lump
// the check accepts is drawn at resolutions 1 and 6 by each drawer, at places
// on, across and off the screen edges, and no drawer may read outside the
// lump or write outside the frame buffer. The lump is handed out of a mapping
// of exactly its size, so the sanitizer sees any read past it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/colour_tables.h"
#include "display/neighbour_services.h"
#include "display/png_lumps.h"
#include "display/window.h"
#include "config/system_variables.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

static WadFile fuzz_file;   // "mapped": the input's own copy
static LumpInfo fuzz_lump;
static int32_t fuzz_index = -1;

static size_t NoRead(WadFile *, uint32_t, void *, size_t)
{
    return 0;
}
static const WadFileClass fuzz_class = {nullptr, nullptr, NoRead};

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    static fixture::TempDir dir;
    const std::string path = fixture::WadBuilder(true).Add("PLAYPAL", fixture::PlayPal(1)).WriteTo(dir.File("p.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    R_InitColormaps();
    I_InitColorTables();
    V_InitPictureLumps();

    fuzz_file.file_class = &fuzz_class;
    fuzz_file.path = const_cast<char *>("fuzz.wad");
    memcpy(fuzz_lump.name, "FUZZPIC", 7);
    fuzz_lump.wad_file = &fuzz_file;
    fuzz_lump.next = -1;
    lumpinfo = static_cast<LumpInfo **>(realloc(lumpinfo, size_t(numlumps + 1) * sizeof(LumpInfo *)));
    fuzz_index = numlumps;
    lumpinfo[numlumps++] = &fuzz_lump;
    W_BuildHashTable();
    return 0;
}

static void DrawEverywhere(PatchHeader *picture, int n)
{
    std::vector<uint32_t> pixels(size_t(320 * n) * size_t(200 * n), 0xFF000000u);
    NonWideWidth = ScreenWidth = 320 * n;
    ScreenHeight = 200 * n;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    FrameBuffer = DrawTarget = CopySource = pixels.data();
    V_UpdateScaleFactors();
    static const int32_t places[][2] = {{0, 0}, {160, 100}, {-40, -30}, {300, 190}, {-32768, 32767}};
    for (const auto &p : places)
    {
        V_DrawPatch(p[0], p[1], picture);
        V_DrawPatchTextShadow(p[0], p[1], picture);
        V_DrawPatchTranslucent(p[0], p[1], picture, 100);
        V_DrawPatchMirrored(p[0], p[1], picture);
        V_DrawPatchUnclipped(p[0], p[1], picture, 255);
        V_DrawPatchUnclipped(p[0], p[1], picture, 60);
    }
    DrawTranslucent = 1;
    V_DrawFullscreenPatch(picture);
    DrawTranslucent = 0;
    FrameBuffer = DrawTarget = CopySource = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Refusal warnings are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    stderr = null_out;

    uint8_t *copy = static_cast<uint8_t *>(malloc(size > 0 ? size : 1));
    if (size > 0)
        memcpy(copy, data, size);
    fuzz_file.mapped = copy;
    fuzz_file.length = int32_t(size);
    fuzz_lump.size = int32_t(size);
    fuzz_lump.position = 0;

    PatchHeader *picture = V_CachePatchNum(fuzz_index, PU_STATIC);
    if (picture != nullptr)
    {
        // The palette look at resolution 1, true colour at 6; shadows on.
        system_variables.msg_text_shadows = 1;
        system_variables.vid_truecolor = 0;
        DrawEverywhere(picture, 1);
        system_variables.vid_truecolor = 1;
        DrawEverywhere(picture, 6);
    }
    W_FreeLumpCaches(&fuzz_lump);
    free(copy);
    fuzz_file.mapped = nullptr;
    stderr = saved_err;
    return 0;
}
