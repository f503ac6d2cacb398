// Fuzzes the WAD header and directory checks with whole archive images: any
// bytes must be refused with a message or accepted, and an accepted archive
// must hold every lump of data inside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "w_wad/archive.h"

static int32_t Le32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char message[512];
    int32_t count = 0;
    int32_t offset = 0;
    int64_t length = int64_t(size);
    size_t got = size < 12 ? size : 12;
    if (!W_CheckArchiveHeader("fuzz.wad", data, got, length, &count, &offset, message, sizeof(message)))
    {
        if (strlen(message) == 0)
            abort();  // a refusal always says why
        return 0;
    }
    // The header check must leave the whole directory inside the image.
    if (offset < 0 || count < 0 || int64_t(offset) + int64_t(count) * 16 > length)
        abort();
    const uint8_t *directory = data + offset;
    if (!W_CheckArchiveDirectory("fuzz.wad", directory, count, length, message, sizeof(message)))
        return 0;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t position = Le32(directory + 16 * i);
        int32_t lump_size = Le32(directory + 16 * i + 4);
        if (lump_size > 0 && (position < 0 || int64_t(position) + lump_size > length))
            abort();
    }
    return 0;
}
