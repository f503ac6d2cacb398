// Tinted light tables for coloured sectors. Built from the light table, so
// they follow every colour setting; rebuilt whenever it is.
#include "karn/render/sector_light_tables.h"

#include <cstdlib>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/play/level_data.h"
#include "karn/render/light_tables.h"
#include "karn/render/render_variant.h"
#include "core/system.h"

// Multiplies the light table by the colours that sectors use, giving each of those colours its own
// set of 256-entry light rows. R_RefreshSectorColorTables drives the work: it marks the colours
// sectors refer to, builds tables for those and frees the rest. An entry owns two heap blocks, the
// pixels in tables and the pointers into them in rows, with row_count recording the size they were
// built for. Freeing nulls both pointers, so an entry can be freed twice or rebuilt from nothing.
static void FreeEntryTables(SectorColor &entry)
{
    free(entry.tables);
    free(entry.rows);
    entry.tables = nullptr;
    entry.rows = nullptr;
    entry.row_count = 0;
}

void R_FreeSectorColorTables()
{
    for (int32_t i = 0; i < sector_color_count; ++i)
        FreeEntryTables(sector_colors[i]);
}

void R_BuildSectorColorTables(SectorColor *entry)
{
    if (entry == nullptr || light_table == nullptr || light_rows <= 0)
        return;
    const size_t count = size_t(light_rows) * 256;
    // The blocks are kept while the row count is unchanged, so a rebuild then only rewrites their
    // contents.
    if (entry->row_count != light_rows || entry->tables == nullptr)
    {
        entry->tables = static_cast<uint32_t *>(I_Realloc(entry->tables, count * sizeof(uint32_t)));
        entry->rows = static_cast<uint32_t **>(I_Realloc(entry->rows, size_t(light_rows) * sizeof(uint32_t *)));
    }
    entry->row_count = light_rows;

    const uint32_t r = (uint32_t(entry->color) >> 16) & 0xFF;
    const uint32_t g = (uint32_t(entry->color) >> 8) & 0xFF;
    const uint32_t b = uint32_t(entry->color) & 0xFF;
    uint32_t scale_r[256], scale_g[256], scale_b[256];
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Rounded product of two channels in 0..255: a tint of 255 leaves i unchanged, 0 gives 0,
        // and 128 with i = 100 gives (12800 + 127) / 255 = 50.
        scale_r[i] = (r * i + 127) / 255;
        scale_g[i] = (g * i + 127) / 255;
        scale_b[i] = (b * i + 127) / 255;
    }
    // Palette emulation writes palette colours only, so a tint that falls
    // between them takes the nearest one.
    const bool palette_look = kTintToNearestPaletteColour && system_variables.vid_truecolor == 0 && palette_colors != nullptr &&
                              palette_tables.rgb555 != nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t c = light_table[i];
        const uint32_t tr = scale_r[(c >> 16) & 0xFF];
        const uint32_t tg = scale_g[(c >> 8) & 0xFF];
        const uint32_t tb = scale_b[c & 0xFF];
        if (palette_look)
            entry->tables[i] = palette_colors[I_NearestIndex555(palette_tables, tr, tg, tb)];
        else
            entry->tables[i] = 0xFF000000u | tr << 16 | tg << 8 | tb;
    }
    // Set again on each build, because the realloc may have moved tables; row 2 starts at pixel
    // 512.
    for (int32_t row = 0; row < light_rows; ++row)
        entry->rows[row] = entry->tables + size_t(row) * 256;
}

void R_RefreshSectorColorTables()
{
    if (sector_color_count <= 1 || sector_colors == nullptr)
        return;
    if (light_table == nullptr || light_rows <= 0)
    {
        R_FreeSectorColorTables();
        return;
    }
    // Up to 256 KiB per colour in true colour: only colours a sector uses
    // get tables.
    std::vector<uint8_t> used(size_t(sector_color_count), 0);
    for (int32_t s = 0; s < numsectors && sectors != nullptr; ++s)
    {
        const int32_t index = sectors[s].color_index;
        // Index 0 and indices out of range mark nothing, which keeps the write inside used.
        if (index > 0 && index < sector_color_count)
            used[size_t(index)] = 1;
    }
    // Starts at 1, so entry 0 never gets tables here.
    for (int32_t i = 1; i < sector_color_count; ++i)
    {
        if (used[size_t(i)])
            R_BuildSectorColorTables(&sector_colors[i]);
        else
            FreeEntryTables(sector_colors[i]);
    }
}
