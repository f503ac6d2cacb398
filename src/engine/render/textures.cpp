// Builds the texture tables from the texture-definition and patch-name lumps
// of every data file, composes texture images on first use, and sets up the
// flat range and the sprite lumps. Every count, offset and post read from a
// lump is checked against that lump before use.
#include "engine/render/textures.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "display/drawing.h"
#include "patch/patch_strings.h"
#include "engine/render/brightmap_lookups.h"
#include "render_variant.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// ----------------------------------------------------------------------
// Module state. The texture tables are sized to tex_count once by
// R_InitTextures and never resized afterwards, so the composite slots stay
// valid as zone owners; the composites themselves come and go with levels.
// ----------------------------------------------------------------------

int32_t tex_count = 0;
std::vector<Texture *> tex_defs;
// The lump of the single patch covering each column, or -1 where none or several do.
// R_BuildCompositeTexture reads it to decide whether a patch's y origin counts.
std::vector<std::vector<int16_t>> tex_column_lump;
// Byte offset of each column's first pixel in the composite. The 3 bytes before it hold the first
// post's header, so a column's data really starts at offset - 3.
std::vector<std::vector<uint32_t>> tex_column_offset;
std::vector<std::vector<int32_t>> tex_opaque_offset;
std::vector<uint8_t *> tex_composite;
// Plain width * height pixels, column after column, with 0 in the rows no patch covers. A null
// slot means the image has to be built before use.
std::vector<uint8_t *> tex_opaque;
std::vector<int32_t> tex_composite_size;
// The largest power of two not above the width, minus 1: 63 for a width of 64 and also for 100. It
// wraps a column exactly only when width == mask + 1.
std::vector<int32_t> tex_width_mask;
std::vector<int32_t> tex_width;
std::vector<fixed_t> tex_height;
std::vector<const uint8_t *> tex_brightmap;
std::vector<int32_t> tex_translation;
// Heads of chains linked through Texture::next, with as many slots as there are textures.
std::vector<Texture *> tex_hash;

int32_t first_flat = 0;
// Inclusive, so -1 beside a first flat of 0 describes an empty range until R_InitFlats runs.
int32_t last_flat = -1;
int32_t flat_count = 0;
std::vector<int32_t> flat_translation;
// R_FlatNumForName returns this number for a name it can't find.
int32_t sky_flat = 0;
// Zero-padded copies of flats shorter than 4096 bytes, made on first use.
static std::vector<std::vector<uint8_t>> padded_flats;

int32_t first_sprite_lump = 0;
int32_t last_sprite_lump = -1;
int32_t sprite_lump_count = 0;
std::vector<fixed_t> sprite_width;
std::vector<fixed_t> sprite_left_offset;
std::vector<fixed_t> sprite_top_offset;

// Textures larger than this are refused: nothing drawn needs them and their
// blocks would not fit the zone.
constexpr int64_t kMaxTexels = 16 * 1024 * 1024;
constexpr int32_t kFlatBytes = 4096;

// ----------------------------------------------------------------------
// Little helpers
// ----------------------------------------------------------------------

static int32_t Read16(const uint8_t *p)
{
    // The cast through int16_t keeps the sign: bytes FF FF read as -1, which patch origins left of
    // or above the texture need.
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

static int32_t Read32(const uint8_t *p)
{
    // Each byte is widened to unsigned first, because shifting a top byte of 0x80 or more as a
    // signed int would overflow.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Stops at 8 characters or a terminator, so a full 8-byte name field without a terminator can be
// passed. Letters are raised to upper case to agree with the strncasecmp tests in the lookups: "a"
// and "A" both give 177636.
uint32_t R_TextureNameHash(const char *name)
{
    uint32_t h = 5381;
    for (int i = 0; i < 8 && name[i] != '\0'; ++i)
        h = (h << 5) ^ h ^ uint32_t(toupper(static_cast<unsigned char>(name[i])));
    return h;
}

// Bytes of a lump cached as a picture (a converted PNG counts its own size);
// call after the cache call, so that size and data belong together.
static int32_t CachedBytes(int32_t lump)
{
    return W_PictureLength(lump);
}

// Walks the posts of one picture column, calling post(top, pixels, length)
// with the tall-picture rule applied, and stops at the end marker, at the
// end of the lump, or once the walk has passed `limit` bytes.
template <class Visit>
static void WalkColumn(const uint8_t *data, int32_t size, int32_t column, int64_t limit, Visit post)
{
    const PatchHeader *p = reinterpret_cast<const PatchHeader *>(data);
    const int64_t start = PatchColumnOffset(p, column);
    int64_t pos = start;
    int32_t previous_top = -1;
    // The first test keeps the post's top, length and pad bytes inside the lump. The limit bounds
    // the work on a column whose posts run on far beyond the texture's height.
    while (pos + 3 <= size && data[pos] != 0xFF && pos - start <= limit)
    {
        const int32_t delta = data[pos];
        const int32_t length = data[pos + 1];
        // A post whose pixels run past the lump is dropped whole, and the walk ends there.
        if (pos + 3 + length > size)
            break;
        // A top that does not rise above the previous one is a distance from it: after a post at
        // 254, a delta of 46 means row 300.
        const int32_t top = delta <= previous_top ? previous_top + delta : delta;
        post(top, data + pos + 3, length);
        previous_top = top;
        // Top, length and two pad bytes surround the pixels, hence the 4.
        pos += length + 4;
    }
}

// A picture whose header, column table and every post lie inside its lump.
static bool UsablePatch(int32_t lump)
{
    // A name that was not found arrives here as a negative number and is refused before any lump
    // is touched.
    if (lump < 0 || !V_IsPatchLump(lump))
        return false;
    const uint8_t *data = static_cast<const uint8_t *>(W_CachePictureNum(lump, PU_CACHE));
    const int32_t size = CachedBytes(lump);
    const PatchHeader *p = reinterpret_cast<const PatchHeader *>(data);
    const int32_t width = PatchWidth(p);
    // The header takes 8 bytes and the column table 4 per column, so a 64 wide picture needs at
    // least 264 bytes. This must hold before the loop reads any column offset.
    if (width < 1 || 8 + 4 * int64_t(width) > size)
        return false;
    for (int32_t x = 0; x < width; ++x)
    {
        int64_t pos = PatchColumnOffset(p, x);
        for (;;)
        {
            // Each column has to reach its 0xFF marker inside the lump. Running off the end
            // refuses the whole picture, whereas WalkColumn would merely stop early.
            if (pos >= size)
                return false;
            if (data[pos] == 0xFF)
                break;
            if (pos + 1 >= size || pos + 3 + data[pos + 1] > size)
                return false;
            pos += data[pos + 1] + 4;
        }
    }
    return true;
}

static const char *LumpName(int32_t lump, char out[9])
{
    // Lump names fill up to 8 bytes with no terminator, so messages need this copy. The caller
    // owns the 9-byte buffer, which must outlive the message.
    memcpy(out, lumpinfo[lump]->name, 8);
    out[8] = '\0';
    return out;
}

// ----------------------------------------------------------------------
// R_InitTextures
// ----------------------------------------------------------------------

struct TextureLumpEntry
{
    int32_t lump;
    // Points into the cached lump and may be read only until R_InitTextures releases it.
    const uint8_t *data;
    int32_t size;
    int32_t count;
    int32_t total;       // textures of this lump and the ones before it
    int32_t patch_base;  // index of this data file's first patch name
};

struct PnamesLumpEntry
{
    int32_t lump;
    const uint8_t *data;
    int32_t count;
    int32_t base;
};

// Has to run before the tables are reassigned, since that would lose the only pointers to these
// blocks. It trusts tex_count to match the stored definitions, and does nothing on the first call,
// when the count is 0.
static void FreeTextureTables()
{
    for (int32_t t = 0; t < tex_count; ++t)
    {
        if (tex_composite[size_t(t)] != nullptr)
            Z_Free(tex_composite[size_t(t)]);
        if (tex_opaque[size_t(t)] != nullptr)
            Z_Free(tex_opaque[size_t(t)]);
        // The patches share this block with their texture, so one free covers both.
        Z_Free(tex_defs[size_t(t)]);
    }
    tex_count = 0;
}

static void AddPnames(std::vector<PnamesLumpEntry> &list, int32_t lump)
{
    char name[9];
    const int32_t size = W_LumpLength(lump);
    if (size < 4)
        I_Error("R_InitTextures: %s is too short for its name count", LumpName(lump, name));
    const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    // Only the low 16 bits count, read as signed: a stored 65535 becomes -1 and stops with the
    // error below.
    const int32_t count = int16_t(uint16_t(Read32(data)));
    if (count < 0)
        I_Error("R_InitTextures: %s has a negative name count", LumpName(lump, name));
    // 4 bytes of count and 8 per name: 100 names need 804 bytes.
    if (4 + 8 * int64_t(count) > size)
        I_Error("R_InitTextures: names beyond the end of %s", LumpName(lump, name));
    // The names of all listed lumps form one long numbering. With earlier lumps of 300 and 50
    // names, this one starts at 350. R_InitTextures must fill its lookup in the same list order.
    int32_t base = 0;
    for (const PnamesLumpEntry &e : list)
        base += e.count;
    list.push_back({lump, data, count, base});
}

static void AddTextureLump(std::vector<TextureLumpEntry> &list, int32_t lump)
{
    // Only queues the lump. Size, data and totals are filled in once every name lump is known, and
    // patch_base stays 0 if no name lump shares the data file.
    list.push_back({lump, nullptr, 0, 0, 0, 0});
}

// Reads one texture record into a new Texture, or stops on a broken one.
static Texture *ReadTexture(const TextureLumpEntry &e, int32_t record, const std::vector<int32_t> &lookup,
                            int32_t wipcnt)
{
    char lump_name[9];
    LumpName(e.lump, lump_name);
    // The offset table follows the 4-byte count, with 4 bytes per record. R_InitTextures has
    // already checked that it fits in the lump.
    const uint32_t offset = uint32_t(Read32(e.data + 4 + 4 * record));
    if (offset > uint32_t(e.size))
        I_Error("R_InitTextures: bad texture directory in %s", lump_name);
    // 22 bytes is the fixed part of a record, which has to be inside the lump before its width,
    // height and patch count are read. The 10 bytes for each patch are checked after that count is
    // known.
    if (int64_t(offset) + 22 > e.size)
        I_Error("R_InitTextures: texture record beyond the end of %s", lump_name);
    const uint8_t *r = e.data + offset;
    const int32_t width = Read16(r + 12);
    const int32_t height = Read16(r + 14);
    const int32_t patch_count = Read16(r + 20);
    if (patch_count < 0)
        I_Error("R_InitTextures: texture %.8s in %s has a negative patch count", reinterpret_cast<const char *>(r),
                lump_name);
    if (int64_t(offset) + 22 + 10 * int64_t(patch_count) > e.size)
        I_Error("R_InitTextures: patches of texture %.8s beyond the end of %s", reinterpret_cast<const char *>(r),
                lump_name);
    // The product is taken in 64 bits and capped, so later width * height sums stay within 32
    // bits.
    if (width < 1 || height < 1 || int64_t(width) * height > kMaxTexels)
        I_Error("R_InitTextures: texture %.8s in %s is %d x %d", reinterpret_cast<const char *>(r), lump_name,
                width, height);

    // One block holds the texture with its patch array right behind it, which is why patches
    // points at t + 1.
    Texture *t = static_cast<Texture *>(
        Z_Malloc(int32_t(sizeof(Texture) + patch_count * sizeof(TexturePatch)), PU_STATIC, nullptr));
    // Copies 8 bytes without adding a terminator, so the name has to be printed with %.8s and
    // compared over 8 characters.
    memcpy(t->name, r, 8);
    t->width = int16_t(width);
    t->height = int16_t(height);
    t->index = 0;
    t->next = nullptr;
    t->patch_count = int16_t(patch_count);
    t->patches = reinterpret_cast<TexturePatch *>(t + 1);
    for (int32_t i = 0; i < patch_count; ++i)
    {
        const uint8_t *pr = r + 22 + 10 * i;
        TexturePatch &p = t->patches[i];
        p.x_origin = int16_t(Read16(pr));
        p.y_origin = int16_t(Read16(pr + 2));
        // A record counts patch names within its own data file, so the file's base is added: index
        // 5 with base 300 reads lookup[305]. Being signed, the index can come out negative, which
        // the next line also treats as missing.
        const int64_t index = int64_t(Read16(pr + 4)) + e.patch_base;
        p.lump = index >= 0 && index < int64_t(lookup.size()) ? lookup[size_t(index)] : -1;
        if (p.lump < 0)
        {
            fprintf(stderr, "R_InitTextures: Missing patch in texture %.8s\n", t->name);
            p.lump = wipcnt;
        }
    }
    return t;
}

// SKY1 .. SKY6, trailing blanks ignored, in any case.
static bool IsSkyTextureName(const char *name)
{
    char n[9];
    memcpy(n, name, 8);
    n[8] = '\0';
    for (int i = 7; i >= 0 && (n[i] == ' ' || n[i] == '\0'); --i)
        n[i] = '\0';
    for (const char *const *sky = kPatchHeightSkyNames; *sky != nullptr; ++sky)
        if (strcasecmp(n, *sky) == 0)
            return true;
    return false;
}

// The height field of a patch's header; the texture's own height when the
// lump is too short to hold one.
static int32_t SkyPatchHeight(int32_t lump, int32_t fallback)
{
    const uint8_t *data = static_cast<const uint8_t *>(W_CachePictureNum(lump, PU_CACHE));
    if (CachedBytes(lump) < 4)
        return fallback;
    // The size is taken after the cache call and tested before this read, so bytes 2 and 3 exist.
    // A height of zero or less also falls back.
    const int32_t height = Read16(data + 2);
    return height >= 1 ? height : fallback;
}

// Rebuilds all texture tables in an order that matters. The name and texture lumps are listed,
// names are resolved to patch lumps, the directories are checked, and only then are the records
// read, because each needs the finished lookup and its file's base. Column layouts and the name
// hash come last, from the finished definitions.
void R_InitTextures()
{
    FreeTextureTables();
    std::vector<TextureLumpEntry> texture_lumps;
    std::vector<PnamesLumpEntry> pnames_lumps;

    const int32_t texture1 = W_GetNumForName("TEXTURE1");
    const int32_t texture2 = W_CheckNumForName(DEH_LookupString("TEXTURE2"));
    // These two go first and so get the lowest texture numbers, which win when names are equal.
    // The scan below skips them to avoid listing them twice.
    AddTextureLump(texture_lumps, texture1);
    if (texture2 >= 0)
        AddTextureLump(texture_lumps, texture2);

    // From the last lump down, so later data files come first in both lists.
    const char *pnames = DEH_LookupString("PNAMES");
    const char *texture = DEH_LookupString("TEXTURE");
    for (int32_t i = numlumps - 1; i >= 0; --i)
    {
        const char *name = lumpinfo[i]->name;
        // Only the first 6 characters are compared, so a longer name with this start is taken as a
        // name lump too.
        if (strncasecmp(name, pnames, 6) == 0)
            AddPnames(pnames_lumps, i);
        else if (strncasecmp(name, texture, 7) == 0 && (name[7] == '1' || name[7] == '2') && i != texture1 &&
                 i != texture2)
            AddTextureLump(texture_lumps, i);
    }

    std::vector<int32_t> lookup;
    for (const PnamesLumpEntry &e : pnames_lumps)
        for (int32_t n = 0; n < e.count; ++n)
        {
            char name[9];
            memcpy(name, e.data + 4 + 8 * n, 8);
            name[8] = '\0';
            const int32_t lump = W_CheckNumForName(name);
            // A missing or broken patch still takes a slot, as -1, because leaving it out would
            // shift the number of every name after it.
            lookup.push_back(UsablePatch(lump) ? lump : -1);
        }

    int64_t total = 0;
    for (TextureLumpEntry &e : texture_lumps)
    {
        char name[9];
        e.size = W_LumpLength(e.lump);
        if (e.size < 4)
            I_Error("R_InitTextures: %s is too short for its texture count", LumpName(e.lump, name));
        e.data = static_cast<const uint8_t *>(W_CacheLumpNum(e.lump, PU_STATIC));
        e.count = int16_t(uint16_t(Read32(e.data)));
        if (e.count < 0)
            I_Error("R_InitTextures: %s has a negative texture count", LumpName(e.lump, name));
        if (4 + 4 * int64_t(e.count) > e.size)
            I_Error("R_InitTextures: texture offsets beyond the end of %s", LumpName(e.lump, name));
        total += e.count;
        // Running sum over the list: lumps of 100 and 50 textures get totals of 100 and 150.
        e.total = int32_t(total);
        for (const PnamesLumpEntry &p : pnames_lumps)
            if (lumpinfo[p.lump]->wad_file == lumpinfo[e.lump]->wad_file)
            {
                e.patch_base = p.base;
                break;
            }
    }
    // The lookup now holds plain lump numbers, so the name data is no longer read.
    for (const PnamesLumpEntry &p : pnames_lumps)
        W_ReleaseLumpNum(p.lump);

    const int32_t wipcnt_lump = W_CheckNumForName(kMissingPatchLump);
    // Stands in for missing patches, and is itself -1 when that lump is absent or broken.
    const int32_t wipcnt = UsablePatch(wipcnt_lump) ? wipcnt_lump : -1;
    const size_t n = size_t(total);
    tex_defs.assign(n, nullptr);
    tex_column_lump.assign(n, {});
    tex_column_offset.assign(n, {});
    tex_opaque_offset.assign(n, {});
    tex_composite.assign(n, nullptr);
    tex_opaque.assign(n, nullptr);
    tex_composite_size.assign(n, 0);
    tex_width_mask.assign(n, 0);
    tex_width.assign(n, 0);
    tex_height.assign(n, 0);
    tex_brightmap.assign(n, nullptr);

    size_t current = 0;
    int32_t first_of_lump = 0;
    for (int32_t k = 0; k < int32_t(total); ++k)
    {
        // Moves on to the lump that holds texture k, passing over lumps with no textures. With
        // totals 100 and 150, texture 100 switches to the second lump and reads its record 0.
        while (k >= texture_lumps[current].total)
            first_of_lump = texture_lumps[current++].total;
        if (k % 64 == 0)
        {
            printf(".");
            fflush(stdout);
        }
        Texture *t = ReadTexture(texture_lumps[current], k - first_of_lump, lookup, wipcnt);
        // A sky takes its height from its first patch instead of the record. This has to come
        // before tex_height is set and before R_GenerateLookup sizes the columns.
        if (IsSkyTextureName(t->name) && t->patch_count > 0 && t->patches[0].lump >= 0)
            t->height = int16_t(SkyPatchHeight(t->patches[0].lump, t->height));
        tex_defs[size_t(k)] = t;
        // Raised only after the definition is stored, so FreeTextureTables never meets an entry
        // without one.
        tex_count = k + 1;
        tex_brightmap[size_t(k)] = R_TextureBrightmap(t->name);
        tex_column_lump[size_t(k)].assign(size_t(t->width), 0);
        tex_column_offset[size_t(k)].assign(size_t(t->width), 0);
        tex_opaque_offset[size_t(k)].assign(size_t(t->width), 0);
        // Doubles j while it still fits: width 100 ends at 64, giving mask 63.
        int32_t j = 1;
        while (j * 2 <= t->width)
            j <<= 1;
        tex_width_mask[size_t(k)] = j - 1;
        tex_height[size_t(k)] = int32_t(t->height) << FRACBITS;
        tex_width[size_t(k)] = t->width;
    }
    // ReadTexture copied everything it needed, so the definitions do not point into these lumps.
    for (const TextureLumpEntry &e : texture_lumps)
        W_ReleaseLumpNum(e.lump);

    for (int32_t k = 0; k < tex_count; ++k)
        R_GenerateLookup(k);
    tex_translation.assign(size_t(tex_count) + 1, 0);
    for (int32_t k = 0; k < tex_count; ++k)
        tex_translation[size_t(k)] = k;

    // Appending in number order lets the latest data file win equal names.
    tex_hash.assign(size_t(tex_count), nullptr);
    for (int32_t k = 0; k < tex_count; ++k)
    {
        Texture *t = tex_defs[size_t(k)];
        t->index = k;
        // Walking by the address of the link lets the same store fill an empty head or the last
        // texture's next. With no textures the loop never runs, so the remainder is never taken by
        // 0.
        Texture **slot = &tex_hash[R_TextureNameHash(t->name) % uint32_t(tex_count)];
        while (*slot != nullptr)
            slot = &(*slot)->next;
        *slot = t;
    }
}

// ----------------------------------------------------------------------
// Column tables and composites
// ----------------------------------------------------------------------

// Bytes kept beyond the posts a column's patches bring: a column taller than
// 254 rows also gets a post at row 254 and one at least every 254 rows after
// it, each with its 4 bytes of header and pad.
static int64_t TallColumnRoom(int32_t height)
{
    // A height of 512 gives 4 * (2 + 2) = 16 bytes, and 254 or less gives none.
    return height > 254 ? 4 * int64_t(height / 254 + 2) : 0;
}

// A lump number outside the directory (a missing patch with no WIPCNT to
// stand in) stops with the lump cache's own message.
static const uint8_t *CachePatch(int32_t lump)
{
    if (lump < 0 || lump >= numlumps)
        return static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE));
    return static_cast<const uint8_t *>(W_CachePictureNum(lump, PU_CACHE));
}

// Works out where each column will sit in the composite and how large the whole becomes, without
// drawing a pixel. Blocks already built are freed, as their layout may no longer fit. It must run
// before R_BuildCompositeTexture, which relies on these offsets and sizes.
void R_GenerateLookup(int32_t texture)
{
    Texture *t = tex_defs[size_t(texture)];
    const int32_t w = t->width, h = t->height;
    if (tex_composite[size_t(texture)] != nullptr)
        Z_Free(tex_composite[size_t(texture)]);
    if (tex_opaque[size_t(texture)] != nullptr)
        Z_Free(tex_opaque[size_t(texture)]);
    tex_composite_size[size_t(texture)] = 0;

    std::vector<uint32_t> patch_counts(size_t(w), 0);
    std::vector<uint32_t> post_counts(size_t(w), 0);
    std::vector<int16_t> &column_lump = tex_column_lump[size_t(texture)];
    for (int32_t i = 0; i < t->patch_count; ++i)
    {
        const TexturePatch &p = t->patches[i];
        const uint8_t *data = CachePatch(p.lump);
        const int32_t size = CachedBytes(p.lump);
        const int32_t pw = PatchWidth(reinterpret_cast<const PatchHeader *>(data));
        // Clips the patch to the texture. A 64 wide patch at x origin -8 covers columns 0 to 55,
        // and column 0 shows the patch's own column 8.
        const int32_t x1 = p.x_origin > 0 ? p.x_origin : 0;
        const int32_t x2 = p.x_origin + pw < w ? p.x_origin + pw : w;
        for (int32_t x = x1; x < x2; ++x)
        {
            // Each patch overwrites the last, so the value is kept only where the count ends at
            // exactly 1; the loop below replaces the others with -1.
            column_lump[size_t(x)] = int16_t(p.lump);
            ++patch_counts[size_t(x)];
            // The limit must be the same as in R_BuildCompositeTexture, so that the posts counted
            // here are the ones drawn there.
            WalkColumn(data, size, x - p.x_origin, 3 * int64_t(h) + 3,
                       [&](int32_t, const uint8_t *, int32_t) { ++post_counts[size_t(x)]; });
        }
    }

    bool reported = false;
    int64_t running = 0;
    for (int32_t x = 0; x < w; ++x)
    {
        if (patch_counts[size_t(x)] == 0 && !reported)
        {
            printf("R_GenerateLookup: column without a patch (%.8s)\n", t->name);
            reported = true;
        }
        if (patch_counts[size_t(x)] != 1)
            column_lump[size_t(x)] = -1;
        // Skips the 3 header bytes of the first post, so that the offset names its first pixel.
        tex_column_offset[size_t(texture)][size_t(x)] = uint32_t(running + 3);
        tex_opaque_offset[size_t(texture)][size_t(x)] = x * h;
        // Room for all rows, 4 bytes per post, and the 5 spare bytes WritePosts wants before it
        // starts a post. With 128 rows and one post that is 137, so the first two columns get
        // offsets 3 and 140.
        running += h + 4 * int64_t(post_counts[size_t(x)]) + 5 + TallColumnRoom(h);
        if (running > 0x7FFFFFFF)
            I_Error("R_GenerateLookup: texture %.8s is too large", t->name);
    }
    tex_composite_size[size_t(texture)] = int32_t(running);
}

// Writes one column in post form from its pixels and coverage, from `out`
// and never past `end`.
static void WritePosts(uint8_t *out, const uint8_t *end, const uint8_t *pixels, const uint8_t *covered,
                       int32_t h)
{
    // j is the row in the column. d counts rows from the last post's top once tops are relative,
    // and equals j before that.
    int32_t j = 0, d = 0;
    bool relative = false;
    for (;;)
    {
        // Skips uncovered rows, but no further than 254, since 255 in the top byte would read as
        // the end marker. A gap reaching that far gets a post of length 0, which gives the next
        // top a base to count from.
        while (j < h && !covered[j] && d < 254)
            ++j, ++d;
        // Room for a header, its pad and the end marker, or the column ends.
        if (j >= h || end - out < 5)
        {
            *out = 0xFF;
            return;
        }
        // For 600 covered rows the posts start at 0, 254 and 508. Their top bytes are 0, 254 and
        // 254, the last being relative, which WalkColumn's rule turns back into 254 + 254.
        out[0] = uint8_t(relative ? d : j);
        if (j >= 254)
        {
            relative = true;
            d = 0;
        }
        int32_t length = 0;
        // Keeps back the 4 bytes around the pixels and one for the end marker.
        const int64_t room = (end - out) - 5;
        while (d < 254 && j < h && covered[j] && length < room)
        {
            out[3 + length] = pixels[j];
            ++j, ++d, ++length;
        }
        out[1] = uint8_t(length);
        out[2] = 0;
        out[3 + length] = 0;
        out += 4 + length;
    }
}

// Works in two passes. The patches are first drawn as plain rows at each column's offset, with a
// mask of covered rows, and then each column is copied to the opaque image and rewritten in place
// as posts.
void R_BuildCompositeTexture(int32_t texture)
{
    Texture *t = tex_defs[size_t(texture)];
    const int32_t w = t->width, h = t->height;
    const int32_t size = tex_composite_size[size_t(texture)];
    // The slot's address goes along as the block's owner, and PU_LEVEL ties the block to the
    // level.
    if (tex_composite[size_t(texture)] == nullptr)
        Z_Malloc(size, PU_LEVEL, reinterpret_cast<void **>(&tex_composite[size_t(texture)]));
    if (tex_opaque[size_t(texture)] == nullptr)
        Z_Malloc(w * h, PU_LEVEL, reinterpret_cast<void **>(&tex_opaque[size_t(texture)]));
    uint8_t *composite = tex_composite[size_t(texture)];
    uint8_t *opaque = tex_opaque[size_t(texture)];
    // Rows no patch covers must read as 0 in the opaque copy.
    memset(composite, 0, size_t(size));
    // Coverage needs its own bytes because 0 is also a valid pixel value. It is laid out by
    // column, h bytes each.
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    const std::vector<uint32_t> &offsets = tex_column_offset[size_t(texture)];
    const std::vector<int16_t> &column_lump = tex_column_lump[size_t(texture)];

    // Patches are drawn in list order, so a later one covers an earlier one where they overlap.
    for (int32_t i = 0; i < t->patch_count; ++i)
    {
        const TexturePatch &p = t->patches[i];
        const uint8_t *data = CachePatch(p.lump);
        const int32_t lump_size = CachedBytes(p.lump);
        const int32_t pw = PatchWidth(reinterpret_cast<const PatchHeader *>(data));
        const int32_t x1 = p.x_origin > 0 ? p.x_origin : 0;
        const int32_t x2 = p.x_origin + pw < w ? p.x_origin + pw : w;
        for (int32_t x = x1; x < x2; ++x)
        {
            // A column of one patch ignores that patch's y origin.
            const int32_t y_origin = column_lump[size_t(x)] == -1 ? p.y_origin : 0;
            uint8_t *column = composite + offsets[size_t(x)];
            uint8_t *covered = &mask[size_t(x) * size_t(h)];
            WalkColumn(data, lump_size, x - p.x_origin, 3 * int64_t(h) + 3,
                       [&](int32_t top, const uint8_t *pixels, int32_t length) {
                           int32_t first = top + y_origin, count = length;
                           // Cuts off the part above the texture: a post of 30 pixels starting at
                           // row -10 skips 10 pixels and draws 20 from row 0.
                           if (first < 0)
                           {
                               pixels -= first;
                               count += first;
                               first = 0;
                           }
                           // Cuts off the part below: with 128 rows, 20 pixels from row 120 become
                           // 8. A post wholly outside ends with a count of 0 or less and is
                           // dropped.
                           if (first + count > h)
                               count = h - first;
                           if (count <= 0)
                               return;
                           memcpy(column + first, pixels, size_t(count));
                           memset(covered + first, 1, size_t(count));
                       });
        }
    }

    std::vector<uint8_t> scratch(static_cast<size_t>(h));
    for (int32_t x = 0; x < w; ++x)
    {
        uint8_t *column = composite + offsets[size_t(x)];
        // WritePosts writes headers and pads over the very bytes these pixels occupy, so it has to
        // read from a copy.
        memcpy(scratch.data(), column, size_t(h));
        memcpy(opaque + tex_opaque_offset[size_t(texture)][size_t(x)], scratch.data(), size_t(h));
        // The column may use everything up to the next column's header, 3 bytes before that
        // column's offset; the last one may run to the end of the block.
        const uint8_t *end = x + 1 < w ? composite + offsets[size_t(x) + 1] - 3 : composite + size;
        WritePosts(column - 3, end, scratch.data(), &mask[size_t(x) * size_t(h)], h);
    }
}

// Accepts any column, negative ones too, and wraps it into the texture. The result points into a
// level block, so it should not be kept across levels.
const uint8_t *R_TextureColumnData(int32_t texture, int32_t column)
{
    const int32_t width = tex_width[size_t(texture)];
    const int32_t mask = tex_width_mask[size_t(texture)];
    if (width == mask + 1)
        column &= mask;
    else
    {
        // The remainder keeps the sign of the column: with width 100, -1 stays -1 and the next
        // lines make it 99. The mask gets there in one step for powers of two.
        column %= width;
        if (column < 0)
            column += width;
    }
    if (tex_opaque[size_t(texture)] == nullptr)
        R_BuildCompositeTexture(texture);
    return tex_opaque[size_t(texture)] + tex_opaque_offset[size_t(texture)][size_t(column)];
}

int32_t R_TextureNumForNameOrMissing(const char *name)
{
    // A name starting with '-' means no texture and gives 0, unlike the -1 for a name that isn't
    // found.
    if (name[0] == '-')
        return 0;
    // With no textures the hash has no slots, and the remainder below would divide by 0.
    if (tex_count == 0)
        return -1;
    for (const Texture *t = tex_hash[R_TextureNameHash(name) % uint32_t(tex_count)]; t != nullptr; t = t->next)
        if (strncasecmp(t->name, name, 8) == 0)
            return t->index;
    return -1;
}

// ----------------------------------------------------------------------
// Flats
// ----------------------------------------------------------------------

void R_InitFlats()
{
    // The flats are the lumps strictly between the two markers.
    first_flat = W_GetNumForName(DEH_LookupString("F_START")) + 1;
    const int32_t end = W_GetNumForName(DEH_LookupString("F_END"));
    last_flat = end - 1;
    // Markers in the wrong order leave no flats rather than a negative range.
    flat_count = end - first_flat > 0 ? end - first_flat : 0;
    flat_translation.assign(size_t(flat_count) + 1, 0);
    for (int32_t i = 0; i < flat_count; ++i)
        flat_translation[size_t(i)] = i;
    // Drops the old copies, since a flat number may now stand for another lump.
    padded_flats.assign(size_t(flat_count), {});

    // The lump directory probes the same table for its flat lookups.
    if (flat_lookup_table != nullptr)
        Z_Free(flat_lookup_table);
    // Cleared before the early return below, so that R_FlatNumForName can't search a freed table.
    flat_lookup_table = nullptr;
    first_flat_lump = first_flat;
    flat_lookup_size = flat_count;
    if (flat_count == 0)
        return;
    flat_lookup_table = static_cast<int32_t *>(Z_Malloc(flat_count * int32_t(sizeof(int32_t)), PU_STATIC, nullptr));
    for (int32_t i = 0; i < flat_count; ++i)
        flat_lookup_table[i] = -1;
    for (int32_t lump = first_flat; lump <= last_flat; ++lump)
    {
        uint32_t slot = R_TextureNameHash(lumpinfo[lump]->name) % uint32_t(flat_count);
        // Takes the next free slot, wrapping at the end. There are as many slots as flats, so one
        // is always found, and the table ends up completely full.
        while (flat_lookup_table[slot] != -1)
            slot = (slot + 1) % uint32_t(flat_count);
        flat_lookup_table[slot] = lump;
    }
}

// Returns a number counted from first_flat, not a lump number. A failed table search is followed
// by a plain scan, then by a message and the sky flat.
int32_t R_FlatNumForName(const char *name)
{
    if (flat_count > 0 && flat_lookup_table != nullptr)
    {
        uint32_t slot = R_TextureNameHash(name) % uint32_t(flat_count);
        // A full table has no empty slot to end the search for an unknown name, so the probes are
        // counted as well.
        for (int32_t probes = 0; probes < flat_count && flat_lookup_table[slot] != -1; ++probes)
        {
            const int32_t lump = flat_lookup_table[slot];
            if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
                return lump - first_flat;
            slot = (slot + 1) % uint32_t(flat_count);
        }
    }
    for (int32_t lump = last_flat; lump >= first_flat && flat_count > 0; --lump)
        if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
            return lump - first_flat;
    // Without its own flat the sky cannot stand in for anything.
    if (strncasecmp(name, DEH_LookupString("F_SKY1"), 8) == 0)
        I_Error("R_FlatNumForName: %.8s not found", name);
    fprintf(stderr, "R_FlatNumForName: %.8s not found\n", name);
    return sky_flat;
}

// Whatever the number, the result has 4096 readable bytes, which R_SwirledFlat needs when it masks
// its offsets with 4095. A number out of range gets a flat of zeros.
const uint8_t *R_FlatData(int32_t flat)
{
    static const uint8_t empty[kFlatBytes] = {};
    if (flat < 0 || flat >= flat_count)
        return empty;
    const int32_t lump = first_flat + flat;
    // This pointer belongs to the lump cache and is purgeable, so it should be fetched again
    // rather than stored.
    if (W_LumpLength(lump) >= kFlatBytes)
        return static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE));
    std::vector<uint8_t> &copy = padded_flats[size_t(flat)];
    if (copy.empty())
    {
        // Filled with zeros at full size first; the read then replaces only as many bytes as the
        // short lump has.
        copy.assign(kFlatBytes, 0);
        W_ReadLump(lump, copy.data());
    }
    return copy.data();
}

// ----------------------------------------------------------------------
// Sprite lumps
// ----------------------------------------------------------------------

void R_InitSpriteLumps()
{
    first_sprite_lump = W_GetNumForName(DEH_LookupString("S_START")) + 1;
    const int32_t end = W_GetNumForName(DEH_LookupString("S_END"));
    last_sprite_lump = end - 1;
    // As with the flats, markers in the wrong order give a count of 0 and empty tables.
    sprite_lump_count = end - first_sprite_lump > 0 ? end - first_sprite_lump : 0;
    sprite_width.assign(size_t(sprite_lump_count), 0);
    sprite_left_offset.assign(size_t(sprite_lump_count), 0);
    sprite_top_offset.assign(size_t(sprite_lump_count), 0);
    int32_t steps = 0;
    for (int32_t i = 0; i < sprite_lump_count; ++i)
    {
        if constexpr (kSpriteLumpProgressSteps > 0)
        {
            // The steps spread evenly over the lumps, the last one before
            // the last lump.
            const int32_t due = int32_t((int64_t(i) * kSpriteLumpProgressSteps + kSpriteLumpProgressSteps) /
                                        sprite_lump_count);
            for (; steps < due; ++steps)
                R_SpriteLumpProgressStep();
        }
        else if (i % 64 == 0)
        {
            printf(".");
            fflush(stdout);
        }
        // A lump that is no picture keeps width 0, so it is never drawn.
        const int32_t lump = first_sprite_lump + i;
        if (!V_IsPatchLump(lump))
            continue;
        const PatchHeader *p = static_cast<const PatchHeader *>(W_CachePictureNum(lump, PU_CACHE));
        sprite_width[size_t(i)] = PatchWidth(p) << FRACBITS;
        sprite_left_offset[size_t(i)] = PatchLeftOffset(p) << FRACBITS;
        sprite_top_offset[size_t(i)] = PatchTopOffset(p) << FRACBITS;
    }
}
