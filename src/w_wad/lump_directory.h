// The lump directory: every lump of every archive added, in the order added;
// lookup by name (the last added wins), reading, caching in the zone, the
// archive checksum and the save-folder name.
#pragma once
#include <cstdint>

#include "core/sha1.h"

struct WadFile;

struct LumpInfo
{
    char name[8];    // zero-padded; no terminator when all eight are used
    WadFile *wad_file;
    int32_t position;
    int32_t size;    // as stored
    void *cache;     // owner slot of the cached zone block (the lump's own bytes), or null
    int32_t converted_size;  // size of the picture in `picture`; 0 none yet, -1 not convertible
    int32_t next;    // next lump of the same hash chain, -1 at the end
    void *picture;   // owner slot of the picture converted from a PNG lump, or null
    uint8_t refused_warned;  // the "not a usable picture" warning was given
};

// Records are never moved, so pointers to them stay valid.
extern LumpInfo **lumpinfo;
extern int32_t numlumps;

// Total bytes read by W_ReadLump (the disk-activity icon watches it).
extern uint64_t lump_bytes_read;

// Flat lookup table probed by W_CheckNumForNameRange, filled by the
// renderer's flat set-up: lump indexes (-1 empty) placed by W_LumpNameHash
// with linear probing, and the index of the first flat lump.
extern int32_t *flat_lookup_table;
extern int32_t flat_lookup_size;
extern int32_t first_flat_lump;

// Hash of up to eight characters of a name, ignoring case.
uint32_t W_LumpNameHash(const char *name);

void W_BuildHashTable();
// Drops the hash table (the archive layer does so when lumps are added);
// lookups scan until it is built again.
void W_FreeHashTable();

int32_t W_CheckNumForName(const char *name);
int32_t W_GetNumForName(const char *name);
int32_t W_CheckNumForNameRange(const char *name, int32_t last);

// The stored size and the lump's own bytes: never converted.
int32_t W_LumpLength(int32_t lump);
void W_ReadLump(int32_t lump, void *destination);
void *W_CacheLumpNum(int32_t lump, int32_t tag);
void *W_CacheLumpName(const char *name, int32_t tag);
void W_ReleaseLumpNum(int32_t lump);

// Turns a PNG lump's bytes into a picture allocated in the zone with the tag
// and owner given, its size in *out_size; null when it cannot. The display
// layer registers one at start-up; the lump directory knows no picture format.
using PictureConverter = void *(*)(const void *data, int32_t size, int32_t tag, void **owner,
                                   int32_t *out_size);
void W_SetPictureConverter(PictureConverter converter);

// The lump as a picture, for the readers that want one: a PNG lump is
// converted once (when a converter is set) and cached in its own slot, apart
// from its raw bytes; any other lump, or a PNG that does not convert, gives
// what W_CacheLumpNum gives. W_PictureLength is the length of that data
// (call it after the cache call); W_ReleasePictureNum releases it.
void *W_CachePictureNum(int32_t lump, int32_t tag);
int32_t W_PictureLength(int32_t lump);
void W_ReleasePictureNum(int32_t lump);

// Frees both cached copies of a lump (the reload of an archive does).
void W_FreeLumpCaches(LumpInfo *lump);

const char *W_WadNameOfLump(int32_t lump);
const char *W_SaveGameWadName();

void W_Checksum(Sha1Digest digest);
void W_ChecksumAddLump(Sha1Context *context, LumpInfo *lump);
