// Fuzzes the BRGHTMPS reader: any text must be read to its end without
// reading past it, and every look-up afterwards must give a 256-entry table.
#include <cstdint>
#include <cstdlib>

#include "config/system_variables.h"
#include "karn/play/info.h"
#include "karn/render/brightmaps.h"
#include "support/args.h"
#include "core/zone.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fixture::SetArgs({"prog", "-nogui"});
    Z_Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    R_FreeBrightmaps();
    // An exact-size copy, so a read past the end is caught.
    char *text = static_cast<char *>(malloc(size > 0 ? size : 1));
    for (size_t i = 0; i < size; ++i)
        text[i] = char(data[i]);
    R_ParseBrightmapText(text, size);
    free(text);
    uint32_t sum = 0;
    system_variables.vis_brightmaps = size & 1;
    const uint8_t *tables[] = {R_TextureBrightmap("SW1COMM"), R_SpriteBrightmap(SPR_BAR1), R_StateBrightmap(84),
                               R_StateBrightmap(3999), R_FlatBrightmap(0)};
    for (const uint8_t *t : tables)
        for (int i = 0; i < 256; ++i)
            sum += t[i];
    if (sum > 5 * 256)
        abort();
    return 0;
}
