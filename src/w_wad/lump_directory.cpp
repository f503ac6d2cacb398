// The lump directory: hashed lookup by name, reads through the archive's file
// class, the zone cache (raw bytes, and pictures converted from PNG lumps for
// the readers that ask for pictures), the archive checksum and the name of
// the archive the save folder is named after.
#include "w_wad/lump_directory.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "core/zone.h"

// ----------------------------------------------------------------------------
// Module state. The hash table has hash_size == numlumps slots when present;
// it is absent (null) from the moment lumps are added until it is rebuilt.

LumpInfo **lumpinfo = nullptr;
int32_t numlumps = 0;
uint64_t lump_bytes_read = 0;

int32_t *flat_lookup_table = nullptr;
int32_t flat_lookup_size = 0;
int32_t first_flat_lump = 0;

static int32_t *lump_hash = nullptr;
static int32_t hash_size = 0;

// Registered by the display layer; null while no picture format is known, and
// PNG lumps are then their own bytes to every reader.
static PictureConverter picture_converter = nullptr;

// Archives seen by the checksum, in order of first appearance.
static WadFile **checksum_files = nullptr;
static int32_t checksum_file_count = 0;

static const uint8_t png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

static inline bool NameMatches(const LumpInfo *lump, const char *name)
{
    return strncasecmp(lump->name, name, 8) == 0;
}

// ----------------------------------------------------------------------------
// Lookup

uint32_t W_LumpNameHash(const char *name)
{
    uint32_t h = 5381;
    for (int i = 0; i < 8 && name[i] != '\0'; ++i)
        h = h ^ (h << 5) ^ uint32_t(toupper((unsigned char)name[i]));
    return h;
}

void W_FreeHashTable()
{
    if (lump_hash != nullptr)
    {
        Z_Free(lump_hash);
        lump_hash = nullptr;
        hash_size = 0;
    }
}

void W_BuildHashTable()
{
    W_FreeHashTable();
    if (numlumps <= 0)
        return;
    lump_hash = static_cast<int32_t *>(
        Z_Malloc(int32_t(sizeof(int32_t)) * numlumps, PU_STATIC, nullptr));
    hash_size = numlumps;
    for (int32_t i = 0; i < hash_size; ++i)
        lump_hash[i] = -1;
    // Inserting at the head in index order lists each chain from the highest
    // index down, so the lump added last is found first.
    for (int32_t i = 0; i < numlumps; ++i)
    {
        uint32_t slot = W_LumpNameHash(lumpinfo[i]->name) % uint32_t(hash_size);
        lumpinfo[i]->next = lump_hash[slot];
        lump_hash[slot] = i;
    }
}

int32_t W_CheckNumForName(const char *name)
{
    if (lump_hash != nullptr)
    {
        uint32_t slot = W_LumpNameHash(name) % uint32_t(hash_size);
        for (int32_t i = lump_hash[slot]; i != -1; i = lumpinfo[i]->next)
        {
            if (NameMatches(lumpinfo[i], name))
                return i;
        }
        return -1;
    }
    for (int32_t i = numlumps - 1; i >= 0; --i)
    {
        if (NameMatches(lumpinfo[i], name))
            return i;
    }
    return -1;
}

int32_t W_GetNumForName(const char *name)
{
    int32_t i = W_CheckNumForName(name);
    if (i < 0)
        I_Error("W_GetNumForName: %s not found!", name);
    return i;
}

int32_t W_CheckNumForNameRange(const char *name, int32_t last)
{
    if (flat_lookup_size > 0)
    {
        uint32_t slot = W_LumpNameHash(name) % uint32_t(flat_lookup_size);
        for (int32_t tries = 0; tries < flat_lookup_size; ++tries)
        {
            int32_t i = flat_lookup_table[slot];
            if (i == -1)
                break;
            if (i >= 0 && i < numlumps && NameMatches(lumpinfo[i], name))
                return i;
            slot = (slot + 1) % uint32_t(flat_lookup_size);
        }
    }
    int32_t i = last < numlumps ? last : numlumps - 1;
    for (; i >= first_flat_lump && i >= 0; --i)
    {
        if (NameMatches(lumpinfo[i], name))
            return i;
    }
    return -1;
}

// ----------------------------------------------------------------------------
// Reading and caching

int32_t W_LumpLength(int32_t lump)
{
    if (uint32_t(lump) >= uint32_t(numlumps))
        I_Error("W_LumpLength: %i >= numlumps", lump);
    return lumpinfo[lump]->size;
}

void W_ReadLump(int32_t lump, void *destination)
{
    if (uint32_t(lump) >= uint32_t(numlumps))
        I_Error("W_ReadLump: %i >= numlumps", lump);
    LumpInfo *l = lumpinfo[lump];
    lump_bytes_read += uint64_t(l->size);
    size_t got = l->wad_file->file_class->Read(l->wad_file, uint32_t(l->position), destination,
                                               size_t(l->size));
    if (got < size_t(l->size))
        I_Error("W_ReadLump: only read %i of %i on lump %i", int(got), l->size, lump);
}

void *W_CacheLumpNum(int32_t lumpnum, int32_t tag)
{
    if (uint32_t(lumpnum) >= uint32_t(numlumps))
        I_Error("W_CacheLumpNum: %i >= numlumps", lumpnum);
    LumpInfo *lump = lumpinfo[lumpnum];

    if (lump->cache != nullptr)
    {
        Z_ChangeTag(lump->cache, tag);
        return lump->cache;
    }

    // Mapped data is handed out in place and stays valid for the run. An
    // empty lump's position is not checked against the file, so it gets the
    // mapping's start.
    WadFile *wad = lump->wad_file;
    if (wad->mapped != nullptr)
        return lump->size > 0 ? wad->mapped + lump->position : wad->mapped;

    Z_Malloc(lump->size, tag, &lump->cache);
    W_ReadLump(lumpnum, lump->cache);
    return lump->cache;
}

// ----------------------------------------------------------------------------
// Pictures

void W_SetPictureConverter(PictureConverter converter)
{
    picture_converter = converter;
}

// Whether the lump's stored bytes begin with the PNG signature; reads only
// the first eight of an archive that is not mapped.
static bool StartsAsPng(const LumpInfo *lump)
{
    if (lump->size <= 7)
        return false;
    WadFile *wad = lump->wad_file;
    if (wad->mapped != nullptr)
        return memcmp(wad->mapped + lump->position, png_signature, 8) == 0;
    if (lump->cache != nullptr)
        return memcmp(lump->cache, png_signature, 8) == 0;
    uint8_t head[8];
    return wad->file_class->Read(wad, uint32_t(lump->position), head, sizeof(head)) == sizeof(head) &&
           memcmp(head, png_signature, 8) == 0;
}

void *W_CachePictureNum(int32_t lumpnum, int32_t tag)
{
    if (uint32_t(lumpnum) >= uint32_t(numlumps))
        I_Error("W_CachePictureNum: %i >= numlumps", lumpnum);
    LumpInfo *lump = lumpinfo[lumpnum];

    if (lump->picture != nullptr)
    {
        Z_ChangeTag(lump->picture, tag);
        return lump->picture;
    }
    // A PNG that failed once is not decoded again at every draw.
    if (picture_converter == nullptr || lump->converted_size < 0 || !StartsAsPng(lump))
        return W_CacheLumpNum(lumpnum, tag);

    // The raw bytes: in place when mapped or already cached, else a
    // temporary block, so the raw cache keeps only what raw readers asked for.
    const void *data;
    void *temporary = nullptr;
    if (lump->wad_file->mapped != nullptr)
        data = lump->wad_file->mapped + lump->position;
    else if (lump->cache != nullptr)
        data = lump->cache;
    else
    {
        temporary = Z_Malloc(lump->size, PU_STATIC, nullptr);
        W_ReadLump(lumpnum, temporary);
        data = temporary;
    }
    // The raw cache cannot be purged while the converter runs: the converter
    // allocates in the zone, and a purge would free the bytes it reads.
    int32_t raw_tag = 0;
    if (lump->cache != nullptr)
    {
        raw_tag = reinterpret_cast<const ZoneBlock *>(static_cast<const uint8_t *>(lump->cache) -
                                                      sizeof(ZoneBlock))
                      ->tag;
        Z_ChangeTag(lump->cache, PU_STATIC);
    }
    int32_t converted = 0;
    void *picture = picture_converter(data, lump->size, tag, &lump->picture, &converted);
    if (lump->cache != nullptr)
        Z_ChangeTag(lump->cache, raw_tag);
    if (temporary != nullptr)
        Z_Free(temporary);

    if (picture == nullptr)
    {
        lump->converted_size = -1;
        return W_CacheLumpNum(lumpnum, tag);
    }
    lump->picture = picture;
    lump->converted_size = converted;
    return picture;
}

int32_t W_PictureLength(int32_t lumpnum)
{
    if (uint32_t(lumpnum) >= uint32_t(numlumps))
        I_Error("W_PictureLength: %i >= numlumps", lumpnum);
    const LumpInfo *lump = lumpinfo[lumpnum];
    return lump->picture != nullptr ? lump->converted_size : lump->size;
}

void W_ReleasePictureNum(int32_t lumpnum)
{
    if (uint32_t(lumpnum) >= uint32_t(numlumps))
        I_Error("W_ReleasePictureNum: %i >= numlumps", lumpnum);
    LumpInfo *lump = lumpinfo[lumpnum];
    if (lump->picture != nullptr)
        Z_ChangeTag(lump->picture, PU_CACHE);
    else if (lump->cache != nullptr)
        Z_ChangeTag(lump->cache, PU_CACHE);
}

void W_FreeLumpCaches(LumpInfo *lump)
{
    if (lump->cache != nullptr)
        Z_Free(lump->cache);
    if (lump->picture != nullptr)
        Z_Free(lump->picture);
    lump->converted_size = 0;
}

void *W_CacheLumpName(const char *name, int32_t tag)
{
    int32_t i = W_CheckNumForName(name);
    if (i < 0)
        I_Error("W_GetNumForName: %s not found!", name);
    return W_CacheLumpNum(i, tag);
}

void W_ReleaseLumpNum(int32_t lump)
{
    if (uint32_t(lump) >= uint32_t(numlumps))
        I_Error("W_ReleaseLumpNum: %i >= numlumps", lump);
    if (lumpinfo[lump]->cache != nullptr)
        Z_ChangeTag(lumpinfo[lump]->cache, PU_CACHE);
}

// ----------------------------------------------------------------------------
// Archive names

const char *W_WadNameOfLump(int32_t lump)
{
    return M_FileNamePart(lumpinfo[lump]->wad_file->path);
}

// Length of the map marker at the start of the name (5 for MAPxx, 4 for
// ExMy), or 0.
static int MapMarkerLength(const char *name)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (strncasecmp(name, "MAP", 3) == 0 && digit(name[3]) && digit(name[4]))
        return 5;
    if (toupper((unsigned char)name[0]) == 'E' && digit(name[1]) &&
        toupper((unsigned char)name[2]) == 'M' && digit(name[3]))
        return 4;
    return 0;
}

const char *W_SaveGameWadName()
{
    if (numlumps <= 0)
        return nullptr;
    for (int32_t i = 0; i + 1 < numlumps; ++i)
    {
        int length = MapMarkerLength(lumpinfo[i]->name);
        if (length == 0 || strncasecmp(lumpinfo[i + 1]->name, "THINGS", 8) != 0)
            continue;
        char marker[6] = {};
        memcpy(marker, lumpinfo[i]->name, size_t(length));
        if (W_CheckNumForName(marker) != i)
            continue;
        if (lumpinfo[i]->wad_file != lumpinfo[0]->wad_file)
            return W_WadNameOfLump(i);
    }
    return W_WadNameOfLump(0);
}

// ----------------------------------------------------------------------------
// Checksum: names, archive order, positions and sizes, but not file names, so
// renaming an archive does not change it.

void W_ChecksumAddLump(Sha1Context *context, LumpInfo *lump)
{
    char name[9] = {};
    memcpy(name, lump->name, 8);
    SHA1_Update(context, name, strlen(name) + 1);

    int32_t index = 0;
    while (index < checksum_file_count && checksum_files[index] != lump->wad_file)
        ++index;
    if (index == checksum_file_count)
    {
        checksum_files = static_cast<WadFile **>(
            I_Realloc(checksum_files, size_t(checksum_file_count + 1) * sizeof(WadFile *)));
        checksum_files[checksum_file_count++] = lump->wad_file;
    }
    SHA1_UpdateInt32(context, uint32_t(index));
    SHA1_UpdateInt32(context, uint32_t(lump->position));
    SHA1_UpdateInt32(context, uint32_t(lump->size));
}

void W_Checksum(Sha1Digest digest)
{
    Sha1Context context;
    SHA1_Init(&context);
    checksum_file_count = 0;
    for (int32_t i = 0; i < numlumps; ++i)
        W_ChecksumAddLump(&context, lumpinfo[i]);
    SHA1_Final(digest, &context);
}
