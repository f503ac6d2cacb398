#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

using fixture::Bytes;
using fixture::TempDir;
using fixture::WadBuilder;

void R_InitFlats();  // the renderer's flat set-up fills the flat lookup table

static ZoneBlock *Header(void *p)
{
    return reinterpret_cast<ZoneBlock *>(static_cast<uint8_t *>(p) - sizeof(ZoneBlock));
}

static std::string Hex(const Sha1Digest d)
{
    char out[41];
    for (int i = 0; i < 20; ++i)
        snprintf(out + 2 * i, 3, "%02x", d[i]);
    return out;
}

static const Bytes kPngSignature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

TEST(LumpDirectory, NameHash)
{
    // h = 5381; h = h ^ (h << 5) ^ upper(c), in unsigned 32-bit arithmetic.
    EXPECT_EQ(W_LumpNameHash(""), 5381u);
    EXPECT_EQ(W_LumpNameHash("a"), (5381u ^ (5381u << 5) ^ 'A'));
    EXPECT_EQ(W_LumpNameHash("playpal"), W_LumpNameHash("PLAYPAL"));
    EXPECT_EQ(W_LumpNameHash("LONGNAMEXYZ"), W_LumpNameHash("LONGNAME"));
}

TEST(LumpDirectory, LaterArchivesWinWithAndWithoutTheHashTable)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog"});
    TempDir dir;
    std::string a = WadBuilder().Add("PLAYPAL", std::string("first")).Add("LONGNAME", std::string("L")).WriteTo(dir.File("a.wad"));
    std::string b = WadBuilder(false).Add("PLAYPAL", std::string("second")).Add("OTHER").WriteTo(dir.File("b.wad"));
    ASSERT_NE(W_AddArchive(a.c_str()), nullptr);
    int32_t first = numlumps - 2;
    ASSERT_NE(W_AddArchive(b.c_str()), nullptr);
    int32_t second = numlumps - 2;

    for (bool hashed : {false, true})
    {
        if (hashed)
            W_BuildHashTable();
        EXPECT_EQ(W_CheckNumForName("PLAYPAL"), second) << hashed;
        EXPECT_EQ(W_CheckNumForName("playpal"), second) << hashed;
        EXPECT_EQ(W_GetNumForName("PlayPal"), second) << hashed;
        EXPECT_EQ(W_CheckNumForName("LONGNAMEXYZ"), first + 1) << hashed;
        EXPECT_EQ(W_CheckNumForName("LONGNAM"), -1) << hashed;
        EXPECT_EQ(W_CheckNumForName("NOSUCH"), -1) << hashed;
    }
    EXPECT_STREQ(W_WadNameOfLump(first), "a.wad");
    EXPECT_STREQ(W_WadNameOfLump(second), "b.wad");
    EXPECT_EQ(memcmp(W_CacheLumpName("PLAYPAL", PU_STATIC), "second", 6), 0);
    EXPECT_EQ(W_LumpLength(first), 5);
}

TEST(LumpDirectory, CacheChangesTagsReleasesAndRereadsAfterPurge)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog", "-mb", "1"});
        Z_Init();
        TempDir dir;
        std::string path = WadBuilder().Add("BIG", std::string(100000, 'q')).WriteTo(dir.File("c.wad"));
        ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
        W_BuildHashTable();
        int32_t lump = W_GetNumForName("BIG");

        void *first = W_CacheLumpNum(lump, PU_CACHE);
        EXPECT_EQ(Header(first)->tag, PU_CACHE);
        EXPECT_EQ(lump_bytes_read, 100000u);
        void *again = W_CacheLumpNum(lump, PU_STATIC);
        EXPECT_EQ(again, first);
        EXPECT_EQ(Header(first)->tag, PU_STATIC);
        EXPECT_EQ(lump_bytes_read, 100000u);  // not read twice

        W_ReleaseLumpNum(lump);
        EXPECT_EQ(Header(first)->tag, PU_CACHE);
        EXPECT_EQ(lumpinfo[lump]->cache, first);

        // Allocate until the released copy is purged, all within the 1 MiB zone.
        for (int i = 0; i < 100 && lumpinfo[lump]->cache != nullptr; ++i)
            Z_Malloc(16 * 1024, PU_STATIC, nullptr);
        EXPECT_EQ(lumpinfo[lump]->cache, nullptr);

        auto *reread = static_cast<char *>(W_CacheLumpNum(lump, PU_STATIC));
        EXPECT_EQ(lump_bytes_read, 200000u);
        EXPECT_EQ(reread[99999], 'q');
        Z_CheckHeap();
    });
}

namespace {

// A stand-in for the display layer's converter: any data becomes the 8-byte
// picture "PICTURE!" (a zone block with the tag and owner given), except data
// whose ninth byte is 'x', which does not convert. It counts its calls.
int converter_calls = 0;
void *FakeConverter(const void *data, int32_t size, int32_t tag, void **owner, int32_t *out_size)
{
    ++converter_calls;
    *out_size = 0;
    if (size > 8 && static_cast<const uint8_t *>(data)[8] == 'x')
        return nullptr;
    void *picture = Z_Malloc(8, tag, owner);
    memcpy(picture, "PICTURE!", 8);
    *out_size = 8;
    return picture;
}

}  // namespace

// Only the picture readers get a PNG lump converted, and only while a
// converter is registered; the picture lives in its own cache slot, so the
// raw and the picture copy never alias, and every raw reader, before and
// after, gets the lump's own bytes at its stored size.
TEST(LumpDirectory, PngLumpsConvertOnlyForPictureReaders)
{
    Bytes png = kPngSignature;
    png.insert(png.end(), {'o', 'k', 0, 1});
    Bytes bad = kPngSignature;
    bad.insert(bad.end(), {'x', 0});
    const Bytes plain = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (const char *mmap : {"", "-mmap"})
        for (bool converter : {false, true})
        {
            fixture::InFreshProcess([&] {
                fixture::SetArgs({"prog", mmap});
                Z_Init();
                TempDir dir;
                std::string path =
                    WadBuilder(false).Add("PNG", png).Add("BAD", bad).Add("PLAIN", plain).WriteTo(dir.File("p.wad"));
                ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
                W_SetPictureConverter(converter ? FakeConverter : nullptr);
                const std::string what = std::string(mmap) + (converter ? " converter" : " none");

                // A raw reader first, then a picture reader, then raw again.
                EXPECT_EQ(memcmp(W_CacheLumpNum(0, PU_STATIC), png.data(), png.size()), 0) << what;
                void *picture = W_CachePictureNum(0, PU_STATIC);
                if (converter)
                {
                    EXPECT_EQ(memcmp(picture, "PICTURE!", 8), 0) << what;
                    EXPECT_EQ(W_PictureLength(0), 8) << what;
                    EXPECT_EQ(lumpinfo[0]->picture, picture) << what;
                    EXPECT_EQ(Header(picture)->user, &lumpinfo[0]->picture) << what;
                    EXPECT_NE(lumpinfo[0]->cache, picture) << what;
                }
                else
                {
                    EXPECT_EQ(memcmp(picture, png.data(), png.size()), 0) << what;
                    EXPECT_EQ(W_PictureLength(0), int32_t(png.size())) << what;
                    EXPECT_EQ(lumpinfo[0]->picture, nullptr) << what;
                }
                EXPECT_EQ(memcmp(W_CacheLumpNum(0, PU_STATIC), png.data(), png.size()), 0) << what;
                EXPECT_EQ(W_LumpLength(0), int32_t(png.size())) << what;

                // Releasing a picture leaves the raw copy's tag alone; without
                // a converter the picture reader held the raw copy itself.
                W_ReleasePictureNum(0);
                if (converter)
                {
                    EXPECT_EQ(Header(lumpinfo[0]->picture)->tag, PU_CACHE) << what;
                }
                if (lumpinfo[0]->cache != nullptr)
                {
                    EXPECT_EQ(Header(lumpinfo[0]->cache)->tag, converter ? PU_STATIC : PU_CACHE) << what;
                }

                // A PNG that does not convert is its own bytes, and is tried once.
                converter_calls = 0;
                for (int i = 0; i < 3; ++i)
                {
                    EXPECT_EQ(memcmp(W_CachePictureNum(1, PU_CACHE), bad.data(), bad.size()), 0) << what;
                    EXPECT_EQ(W_PictureLength(1), int32_t(bad.size())) << what;
                }
                EXPECT_EQ(converter_calls, converter ? 1 : 0) << what;

                // A lump that is no PNG never reaches the converter.
                EXPECT_EQ(memcmp(W_CachePictureNum(2, PU_STATIC), plain.data(), plain.size()), 0) << what;
                EXPECT_EQ(converter_calls, converter ? 1 : 0) << what;
                W_SetPictureConverter(nullptr);
                Z_CheckHeap();
            });
        }
}

TEST(LumpDirectory, FlatRangeProbeFindsTheFirstOfTwoNames)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog"});
    TempDir dir;
    std::string path = WadBuilder()
                           .Add("F_START")
                           .Add("FLOOR1", fixture::Flat(1))
                           .Add("NUKAGE", fixture::Flat(2))
                           .Add("FLOOR1", fixture::Flat(3))
                           .Add("F_END")
                           .WriteTo(dir.File("flats.wad"));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
    int32_t start = numlumps - 5;
    R_InitFlats();
    EXPECT_EQ(first_flat_lump, start + 1);
    EXPECT_EQ(W_CheckNumForNameRange("floor1", start + 3), start + 1);
    EXPECT_EQ(W_CheckNumForName("FLOOR1"), start + 3);
    EXPECT_EQ(W_CheckNumForNameRange("NUKAGE", start + 3), start + 2);
    EXPECT_EQ(W_CheckNumForNameRange("F_END", numlumps + 100), start + 4);  // the backward scan
    EXPECT_EQ(W_CheckNumForNameRange("MISSING", start + 3), -1);
}

TEST(LumpDirectoryDeathTest, RangeErrorsAndMissingNames)
{
    fixture::EnsureZone();
    struct Case
    {
        void (*run)();
        const char *message;
    };
    static const Case cases[] = {
        {[] { W_LumpLength(-1); }, "^W_LumpLength: -1 >= numlumps"},
        {[] { W_LumpLength(numlumps); }, "^W_LumpLength: [0-9]+ >= numlumps"},
        {[] {
             char b[4];
             W_ReadLump(numlumps, b);
         },
         "^W_ReadLump: [0-9]+ >= numlumps"},
        {[] { W_CacheLumpNum(-5, PU_STATIC); }, "^W_CacheLumpNum: -5 >= numlumps"},
        {[] { W_ReleaseLumpNum(numlumps + 1); }, "^W_ReleaseLumpNum: [0-9]+ >= numlumps"},
        {[] { W_CachePictureNum(-2, PU_STATIC); }, "^W_CachePictureNum: -2 >= numlumps"},
        {[] { W_PictureLength(numlumps); }, "^W_PictureLength: [0-9]+ >= numlumps"},
        {[] { W_ReleasePictureNum(-1); }, "^W_ReleasePictureNum: -1 >= numlumps"},
        {[] { W_GetNumForName("NOSUCHLM"); }, "^W_GetNumForName: NOSUCHLM not found!"},
        {[] { W_CacheLumpName("NOSUCHLM", PU_STATIC); }, "^W_GetNumForName: NOSUCHLM not found!"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                c.run();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

TEST(LumpDirectory, SaveGameWadNameAndChecksum)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog"});
        Z_Init();
        EXPECT_EQ(W_SaveGameWadName(), nullptr);
        TempDir dir;
        std::string iwad = WadBuilder()
                               .Add("PLAYPAL", std::string("abc"))
                               .Add("MAP01")
                               .Add("THINGS", std::string("xy"))
                               .WriteTo(dir.File("main.wad"));
        std::string textures = WadBuilder(false).Add("LONGNAME", std::string("1234")).WriteTo(dir.File("tex.wad"));
        ASSERT_NE(W_AddArchive(iwad.c_str()), nullptr);
        ASSERT_NE(W_AddArchive(textures.c_str()), nullptr);

        // Names, archive order, positions and sizes; not the file names (the
        // folder differs on every run).
        Sha1Digest digest;
        W_Checksum(digest);
        EXPECT_EQ(Hex(digest), "036a77e15858f166528701217afdcc1590e88177");
        Sha1Digest again;
        W_Checksum(again);
        EXPECT_EQ(Hex(again), Hex(digest));

        EXPECT_STREQ(W_SaveGameWadName(), "main.wad");

        // A marker followed by THINGS counts only when it is the marker the
        // lookup finds: E1M1 of the add-on does, "MAP01X" does not.
        std::string fake = WadBuilder(false).Add("MAP01X").Add("THINGS").WriteTo(dir.File("fake.wad"));
        ASSERT_NE(W_AddArchive(fake.c_str()), nullptr);
        W_BuildHashTable();
        EXPECT_STREQ(W_SaveGameWadName(), "main.wad");
        std::string maps = WadBuilder(false).Add("e1m1").Add("THINGS").WriteTo(dir.File("maps.wad"));
        ASSERT_NE(W_AddArchive(maps.c_str()), nullptr);
        EXPECT_STREQ(W_SaveGameWadName(), "maps.wad");
    });
}
