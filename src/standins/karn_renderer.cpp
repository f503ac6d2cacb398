// Stand-in for the first game's renderer until it exists: the view origin,
// the flat lookup table the lump directory probes, texture names for the
// level load's lookups, and recording versions of the calls the load makes.
#include "standins/karn_renderer.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "patch/patch_strings.h"
#include "system.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

fixed_t view_x;
fixed_t view_y;

// ----------------------------------------------------------------------
// Flats
// ----------------------------------------------------------------------

static int32_t last_flat_lump = -1;

void R_InitFlats()
{
    first_flat_lump = W_GetNumForName(DEH_LookupString("F_START")) + 1;
    last_flat_lump = W_GetNumForName(DEH_LookupString("F_END")) - 1;
    int32_t count = last_flat_lump - first_flat_lump + 1;
    if (count < 0)
        count = 0;

    flat_lookup_size = count;
    flat_lookup_table = nullptr;
    if (count == 0)
        return;
    flat_lookup_table =
        static_cast<int32_t *>(Z_Malloc(count * int32_t(sizeof(int32_t)), PU_STATIC, nullptr));
    for (int32_t i = 0; i < count; ++i)
        flat_lookup_table[i] = -1;
    for (int32_t lump = first_flat_lump; lump <= last_flat_lump; ++lump)
    {
        uint32_t slot = W_LumpNameHash(lumpinfo[lump]->name) % uint32_t(count);
        while (flat_lookup_table[slot] != -1)
            slot = (slot + 1) % uint32_t(count);
        flat_lookup_table[slot] = lump;
    }
}

int32_t sky_flat = 0;

int32_t R_FlatNumForName(const char *name)
{
    if (flat_lookup_size > 0)
    {
        uint32_t slot = W_LumpNameHash(name) % uint32_t(flat_lookup_size);
        for (int32_t n = 0; n < flat_lookup_size; ++n)
        {
            const int32_t lump = flat_lookup_table[slot];
            if (lump == -1)
                break;
            if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
                return lump - first_flat_lump;
            slot = (slot + 1) % uint32_t(flat_lookup_size);
        }
        for (int32_t lump = last_flat_lump; lump >= first_flat_lump; --lump)
            if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
                return lump - first_flat_lump;
    }
    fprintf(stderr, "R_FlatNumForName: %.8s not found\n", name);
    return sky_flat;
}

// ----------------------------------------------------------------------
// Texture names
// ----------------------------------------------------------------------

int32_t texture_count = 0;
int32_t sky_texture = 0;
static std::vector<std::string> texture_names;
static std::vector<std::vector<int32_t>> texture_hash;

static uint32_t TextureHash(const char *name)
{
    return W_LumpNameHash(name);
}

// The names of one texture lump's records; every offset stays in the lump.
static void ReadTextureNames(int32_t lump)
{
    const int32_t size = W_LumpLength(lump);
    std::vector<uint8_t> data(size_t(size > 0 ? size : 0));
    if (size > 0)
        W_ReadLump(lump, data.data());
    if (data.size() < 4)
        return;
    const int32_t count = int16_t(data[0] | data[1] << 8);
    for (int32_t i = 0; i < count; ++i)
    {
        const size_t at = 4 + size_t(i) * 4;
        if (at + 4 > data.size())
            I_Error("R_InitTextures: bad texture directory");
        const uint32_t offset = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24;
        if (uint64_t(offset) + 8 > data.size())
            I_Error("R_InitTextures: bad texture directory");
        texture_names.emplace_back(reinterpret_cast<const char *>(&data[offset]),
                                   strnlen(reinterpret_cast<const char *>(&data[offset]), 8));
    }
}

void R_InitTextures()
{
    texture_names.clear();
    const int32_t first = W_CheckNumForName("TEXTURE1");
    if (first >= 0)
        ReadTextureNames(first);
    const int32_t second = W_CheckNumForName(DEH_LookupString("TEXTURE2"));
    if (second >= 0)
        ReadTextureNames(second);
    texture_count = int32_t(texture_names.size());
    texture_hash.assign(size_t(texture_count), {});
    for (int32_t i = 0; i < texture_count; ++i)
        texture_hash[TextureHash(texture_names[size_t(i)].c_str()) % uint32_t(texture_count)].push_back(i);
}

int32_t R_TextureNumForNameOrMissing(const char *name)
{
    if (name[0] == '-')
        return 0;
    if (texture_count == 0)
        return -1;
    for (int32_t i : texture_hash[TextureHash(name) % uint32_t(texture_count)])
        if (strncasecmp(texture_names[size_t(i)].c_str(), name, 8) == 0)
            return i;
    return -1;
}

// ----------------------------------------------------------------------
// Calls of the level load
// ----------------------------------------------------------------------

int32_t sky_map_inits = 0;
int32_t composites_built = 0;
int32_t color_table_refreshes = 0;

void R_InitSkyMap()
{
    ++sky_map_inits;
}

void R_BuildCompositeTexture(int32_t)
{
    ++composites_built;
}

// No sprite has frames yet, so there is nothing to cache.
void R_PrecacheSprite(int32_t)
{
}

int32_t R_LightLevelStep()
{
    return 16;
}

void R_RefreshSectorColorTables()
{
    ++color_table_refreshes;
}

uint32_t view_angle_offset = 0;

void R_Init()
{
    R_InitFlats();
    R_InitTextures();
}

void R_InitSprites()
{
}

void AM_Init()
{
}

void AM_Stop()
{
    automap_active = 0;
}

int32_t automap_active = 0;
int32_t automap_follow = 1;

void R_SetViewSize(int32_t, int32_t)
{
}
