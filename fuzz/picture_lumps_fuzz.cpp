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
#include "core/zone.h"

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
    const std::string path = fixture::WadBuilder(true)
                                 .Add("PLAYPAL", fixture::PlayPal(1))
                                 .Add("COLORMAP", fixture::Colormap())
                                 .WriteTo(dir.File("p.wad"));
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

static void DrawAt(PatchHeader *picture, int32_t x, int32_t y)
{
    V_DrawPatch(x, y, picture);
    V_DrawPatchTextShadow(x, y, picture);
    V_DrawPatchTranslucent(x, y, picture, 100);
    V_DrawPatchMirrored(x, y, picture);
    V_DrawPatchUnclipped(x, y, picture, 255);
    V_DrawPatchUnclipped(x, y, picture, 60);
}

// At resolution 1 the picture is drawn on, across and off every edge. At 6,
// where a whole screen is 36 times the work, only its corners reach onto the
// screen, so every edge clips it and the run stays fast.
static void DrawEverywhere(PatchHeader *picture, int n)
{
    // One frame buffer per resolution for the whole run, exactly its size.
    static std::vector<uint32_t> frames[7];
    std::vector<uint32_t> &pixels = frames[n];
    if (pixels.empty())
        pixels.assign(size_t(320 * n) * size_t(200 * n), 0xFF000000u);
    NonWideWidth = ScreenWidth = 320 * n;
    ScreenHeight = 200 * n;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    FrameBuffer = DrawTarget = CopySource = pixels.data();
    V_UpdateScaleFactors();
    const int32_t left = PatchLeftOffset(picture), top = PatchTopOffset(picture);
    const int32_t width = PatchWidth(picture), height = PatchHeight(picture);
    if (n == 1)
    {
        static const int32_t places[][2] = {{0, 0}, {-40, -30}, {300, 190}, {-32768, 32767}, {32767, -32768}};
        for (const auto &p : places)
            DrawAt(picture, p[0], p[1]);
        DrawTranslucent = 1;
        V_DrawFullscreenPatch(picture);
        DrawTranslucent = 0;
    }
    else
    {
        DrawAt(picture, left - width + 6, top - height + 6);  // bottom-right corner at the top left
        DrawAt(picture, left + 314, top + 194);               // top-left corner at the bottom right
        DrawAt(picture, left + 314, top - height + 6);
        DrawAt(picture, left - width + 6, top + 194);
    }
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
