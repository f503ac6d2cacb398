// Stand-in for Sarvo's renderer until it is built: the texture look-up,
// answered from the texture-definition lumps' directories (the number of a
// texture is its place in TEXTURE1 and then TEXTURE2), and the start-up
// steps that have nothing to build yet. Delete when the renderer lands.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "sarvo/play/flow_services.h"
#include "sarvo/render/renderer_services.h"
#include "sarvo/render/textures.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static uint32_t ReadLE32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The number of `name` among the records of one definition lump, counted
// from `first`; -1 when absent. `*count` gets the lump's record count.
static int32_t FindInLump(const char *lump_name, const char *name, int32_t first, int32_t *count)
{
    *count = 0;
    const int32_t lump = W_CheckNumForName(lump_name);
    if (lump < 0)
        return -1;
    const int32_t length = W_LumpLength(lump);
    const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    int32_t found = -1;
    if (length >= 4)
    {
        int64_t records = ReadLE32(data);
        // Only the records whose offsets the lump holds.
        if (records > (length - 4) / 4)
            records = (length - 4) / 4;
        *count = int32_t(records);
        for (int32_t i = 0; i < records && found < 0; ++i)
        {
            const uint32_t offset = ReadLE32(data + 4 + 4 * i);
            if (length >= 8 && offset <= uint32_t(length - 8) && strncasecmp(reinterpret_cast<const char *>(data + offset), name, 8) == 0)
                found = first + i;
        }
    }
    W_ReleaseLumpNum(lump);
    return found;
}

int32_t R_CheckTextureNumForName(const char *name)
{
    if (name[0] == '-')
        return 0;
    int32_t first_count = 0;
    int32_t second_count = 0;
    int32_t found = FindInLump("TEXTURE1", name, 0, &first_count);
    if (found < 0)
        found = FindInLump("TEXTURE2", name, first_count, &second_count);
    return found;
}

int32_t R_TextureNumForName(const char *name)
{
    const int32_t found = R_CheckTextureNumForName(name);
    if (found >= 0)
        return found;
    fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
    return 0;
}

// The sprite tables' set-up steps the start-up screen's progress 32 times.
void R_Init()
{
    for (int step = 0; step < 32; ++step)
        ST_ProgressStep();
}

void R_InitSprites()
{
}

int32_t R_FlatCount()
{
    const int32_t start = W_CheckNumForName("F_START");
    const int32_t end = W_CheckNumForName("F_END");
    return start >= 0 && end > start ? end - start - 1 : 0;
}

int32_t R_FlatNumForName(const char *name)
{
    const int32_t start = W_CheckNumForName("F_START");
    const int32_t end = W_CheckNumForName("F_END");
    if (start < 0 || end <= start)
        return -1;
    for (int32_t i = start + 1; i < end; ++i)
    {
        if (strncasecmp(lumpinfo[i]->name, name, 8) == 0)
            return i - start - 1;
    }
    return -1;
}

void R_DrawFrame()
{
}

void AM_Init()
{
    char name[9];
    for (int i = 0; i < 10; ++i)
    {
        snprintf(name, sizeof(name), "SMALLIN%d", i);
        W_GetNumForName(name);
    }
    W_GetNumForName("AUTOPAGE");
}

// What the shared map-lump readers ask of the renderer: the view origin the
// angle arithmetic measures from, the texture look-up, and the coloured-light
// tables, which nothing draws yet.
#include "engine/play/map_record_services.h"

fixed_t view_x = 0;
fixed_t view_y = 0;
int32_t light_bright = 0;
std::vector<int32_t> tex_translation;
std::vector<int32_t> flat_translation;

int32_t R_TextureNumForNameOrMissing(const char *name)
{
    return R_CheckTextureNumForName(name);
}

void R_RefreshSectorColorTables() {}
