// Fuzzes the GUS instrument-map parser: any text must fill only the 256
// table entries, with names that are whole strings.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sound/gus_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    GusPatchTable table;
    GUS_InitPatchTable(&table);
    int32_t ram_kb = int32_t(data[0]) * 8;
    GUS_ParseConfig(reinterpret_cast<const char *>(data + 1), size - 1, ram_kb, &table);
    for (int i = 0; i < 256; ++i)
    {
        if (table.names[i] != nullptr && strlen(table.names[i]) >= size)
            abort();
    }
    GUS_FreePatchTable(&table);
    return 0;
}
