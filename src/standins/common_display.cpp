// Stand-in for the display's PNG picture lumps until that module exists:
// every conversion fails, so PNG lumps are cached as their raw bytes.
#include <cstdint>

void *V_PngToPatch(const void *data, int32_t size, int32_t tag, void **owner, int32_t *out_size)
{
    (void)data;
    (void)size;
    (void)tag;
    (void)owner;
    *out_size = 0;
    return nullptr;
}
