// Fuzzes the PNG picture conversion with whole PNG files: any bytes must be
// refused or become a picture whose every column and post lies inside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/drawing.h"
#include "display/png_lumps.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static void SetUpOnce()
{
    // Only the first input does the set-up; later ones reuse the same zone and palette archive.
    static bool done = false;
    if (done)
        return;
    done = true;
    Z_Init();
    static fixture::TempDir dir;
    const std::string path = fixture::WadBuilder(true).Add("PLAYPAL", fixture::PlayPal(1)).WriteTo(dir.File("p.wad"));
    if (W_AddArchive(path.c_str()) == nullptr)
        abort();
    W_BuildHashTable();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SetUpOnce();
    // Exactly 1048576 bytes still pass, and the cap keeps the int32_t cast of the size lossless.
    if (size > 1 << 20)
        return 0;
    void *owner = nullptr;
    int32_t picture_size = 0;
    // Refusal warnings are expected; keep them off the log.
    static FILE *null_out = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    FILE *saved_out = stdout;
    stderr = null_out;
    stdout = null_out;
    void *p = V_PngToPatch(data, int32_t(size), PU_STATIC, &owner, &picture_size);
    // Both streams are put back before any return or abort below.
    stderr = saved_err;
    stdout = saved_out;
    if (p == nullptr)
        return 0;
    const PatchHeader *picture = static_cast<const PatchHeader *>(p);
    const uint8_t *bytes = static_cast<const uint8_t *>(p);
    const int32_t width = PatchWidth(picture);
    // Eight header bytes and a four-byte offset per column must fit before the loop reads those
    // offsets: width 64 needs 264 bytes.
    if (width < 1 || PatchHeight(picture) < 1 || 8 + 4 * width > picture_size)
        abort();
    for (int32_t x = 0; x < width; ++x)
    {
        uint32_t pos = PatchColumnOffset(picture, x);
        for (;;)
        {
            if (pos >= uint32_t(picture_size))
                abort();
            if (bytes[pos] == 0xFF)
                break;
            // The 0xFF end mark may be the picture's last byte, so room for a length byte is
            // checked only after it.
            if (pos + 1 >= uint32_t(picture_size))
                abort();
            // A post of length 5 moves pos by 9; one overrunning the picture is caught by the next
            // pass's bounds check.
            pos += bytes[pos + 1] + 4u;
        }
    }
    Z_Free(p);
    return 0;
}
