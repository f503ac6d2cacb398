// Stand-in for the second game's renderer until it exists: the view origin
// that the point-to-angle functions use, and the flat and texture numbers
// that the level loader asks for (flats by their place between "F_START" and
// "F_END", textures by their place in TEXTURE1 then TEXTURE2, without the
// renderer's hashing or composite images), with the heights of the textures
// passed on the way (a side's "-" is texture 0, always passed). Coloured-light tables are not built. Delete when the
// second game's renderer lands.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "karn/play/map_lumps.h"
#include "karn/play/map_record_services.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"
#include "velmora/play/play_services.h"
#include "zone.h"

fixed_t view_x;
fixed_t view_y;
int32_t light_bright = 16;

// Entries of textures not looked up yet are 0.
int32_t tex_count = 0;
std::vector<fixed_t> tex_height;

// A texture record: its name (8 bytes), masked flag (4), width (2), height (2).
static void NoteTextureHeight(int32_t number, int16_t height)
{
    if (number >= tex_count)
    {
        tex_count = number + 1;
        tex_height.resize(size_t(tex_count), 0);
    }
    tex_height[size_t(number)] = fixed_t(height) * FRACUNIT;
}

int32_t R_FlatNumForName(const char *name)
{
    const int32_t start = W_CheckNumForName(DEH_LookupString("F_START"));
    const int32_t end = W_CheckNumForName(DEH_LookupString("F_END"));
    for (int32_t lump = end - 1; start >= 0 && lump > start; --lump)
        if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
            return lump - start - 1;
    fprintf(stderr, "R_FlatNumForName: %.8s not found\n", name);
    return 0;
}

// The number of the named texture among the lump's entries, counting from
// first; -1 when absent. *count gets the lump's entry count.
static int32_t TextureInLump(const char *lump_name, const char *name, int32_t first, int32_t *count)
{
    *count = 0;
    const int32_t lump = W_CheckNumForName(lump_name);
    if (lump < 0)
        return -1;
    const int64_t size = W_LumpLength(lump);
    if (size < 4)
        return -1;
    const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE));
    const int64_t entries = LumpS32(data);
    for (int64_t i = 0; i < entries && 4 + i * 4 + 4 <= size; ++i)
    {
        ++*count;
        const uint32_t at = LumpU32(&data[4 + i * 4]);
        if (int64_t(at) + 16 <= size)
            NoteTextureHeight(first + int32_t(i), LumpS16(&data[at + 14]));
        if (int64_t(at) + 8 <= size && strncasecmp(reinterpret_cast<const char *>(&data[at]), name, 8) == 0)
            return first + int32_t(i);
    }
    return -1;
}

int32_t R_TextureNumForNameOrMissing(const char *name)
{
    if (name[0] == '-')
        return 0;
    int32_t first_count = 0, second_count = 0;
    const int32_t in_first = TextureInLump("TEXTURE1", name, 0, &first_count);
    if (in_first >= 0)
        return in_first;
    return TextureInLump("TEXTURE2", name, first_count, &second_count);
}

void R_RefreshSectorColorTables()
{
}
