// Fuzzes the response-file splitter: any text must split or be refused
// cleanly, with every argument inside the room it was given.
#include <cstdint>
#include <cstdlib>

#include "core/arguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    char *out[100] = {};
    int count = 0;
    M_SplitResponseText(reinterpret_cast<const char *>(data), size, out, 100, &count);
    for (int i = 0; i < count; ++i)
        free(out[i]);
    return 0;
}
