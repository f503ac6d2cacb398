#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "display/drawing_fixture.h"
#include "display/png_lumps.h"
#include "support/child_process.h"
#include "core/zone.h"

using fixture::Bytes;

namespace {

class PngLumps : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::SetArgs({"prog"});
        fixture::AddGameData();
        system_variables.vid_truecolor = 1;
    }
    void TearDown() override { system_variables.vid_truecolor = 0; }

    // Converts through the entry the lump cache uses; null when refused.
    static PatchHeader *Convert(const Bytes &png, int32_t *size = nullptr)
    {
        static void *owner = nullptr;
        int32_t s = -1;
        void *p = V_PngToPatch(png.data(), int32_t(png.size()), PU_STATIC, &owner, &s);
        if (size != nullptr)
            *size = s;
        if (p == nullptr)
        {
            EXPECT_EQ(s, 0);
        }
        return static_cast<PatchHeader *>(p);
    }
};

// The posts of one column: {top delta, length, pixels...} each.
std::vector<std::vector<int>> Posts(const PatchHeader *p, int column)
{
    std::vector<std::vector<int>> out;
    const uint8_t *post = reinterpret_cast<const uint8_t *>(p) + PatchColumnOffset(p, column);
    for (; post[0] != 0xFF; post += post[1] + 4)
    {
        std::vector<int> one = {post[0], post[1]};
        for (int i = 0; i < post[1]; ++i)
            one.push_back(post[3 + i]);
        out.push_back(one);
    }
    return out;
}

Bytes IndexedRows(int w, int h, int seed)
{
    Bytes rows;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows.push_back(uint8_t(seed + x * 16 + y));
    return rows;
}

}  // namespace

TEST_F(PngLumps, IndexedWithThePlayPalKeepsItsIndexes)
{
    PatchHeader *p = Convert(fixture::Png(3, 2, 8, 3, IndexedRows(3, 2, 5), fixture::Palette()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PatchWidth(p), 3);
    EXPECT_EQ(PatchHeight(p), 2);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(Posts(p, x), (std::vector<std::vector<int>>{{0, 2, 5 + x * 16, 6 + x * 16}})) << x;
}

TEST_F(PngLumps, IndexedWithItsOwnPaletteIsTranslated)
{
    // PNG entry i holds the colour of PLAYPAL entry 255 - i.
    Bytes own;
    const Bytes playpal = fixture::Palette();
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            own.push_back(playpal[3 * (255 - i) + c]);
    PatchHeader *p = Convert(fixture::Png(2, 1, 8, 3, {10, 20}, own));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Posts(p, 0), (std::vector<std::vector<int>>{{0, 1, 245}}));
    EXPECT_EQ(Posts(p, 1), (std::vector<std::vector<int>>{{0, 1, 235}}));
    // The pads copy the translated first and last pixel.
    const uint8_t *post = reinterpret_cast<const uint8_t *>(p) + PatchColumnOffset(p, 0);
    EXPECT_EQ(post[2], 245);
    EXPECT_EQ(post[4], 245);
}

TEST_F(PngLumps, TransparencyGivesEmptyColumns)
{
    // Indexed with tRNS: entry 7 is the first not fully opaque.
    Bytes trns(8, 255);
    trns[7] = 0;
    PatchHeader *p = Convert(fixture::Png(2, 3, 8, 3, {7, 1, 7, 2, 7, 7}, fixture::Palette(), {}, trns));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Posts(p, 0), (std::vector<std::vector<int>>{}));
    EXPECT_EQ(Posts(p, 1), (std::vector<std::vector<int>>{{0, 2, 1, 2}}));
}

// Each pixel colour the mean of its own box, PLAYPAL holding every box's
// colour at the box's number: all 256 indexes are used, so transparent
// pixels are drawn as index 255.
TEST_F(PngLumps, RgbaUsingEveryIndexDrawsTransparentPixelsAs255)
{
    Bytes playpal;
    Bytes rows;
    for (int k = 0; k < 256; ++k)
    {
        const uint8_t r = uint8_t((k >> 5) * 32 + 16), g = uint8_t(((k >> 2) & 7) * 32 + 16), b = uint8_t((k & 3) * 64 + 32);
        playpal.insert(playpal.end(), {r, g, b});
        rows.insert(rows.end(), {r, g, b, 255});
    }
    rows.insert(rows.end(), {1, 2, 3, 0});
    fixture::AddGameData({}, playpal);
    PatchHeader *p = Convert(fixture::Png(257, 1, 8, 6, rows));
    ASSERT_NE(p, nullptr);
    for (int k = 0; k < 256; k += 51)
        EXPECT_EQ(Posts(p, k), (std::vector<std::vector<int>>{{0, 1, k}})) << k;
    EXPECT_EQ(Posts(p, 256), (std::vector<std::vector<int>>{{0, 1, 255}}));

    // With PLAYPAL 6 black, box 6 maps to its neighbour 2 and 6 is the
    // lowest free index: transparent pixels get it and become holes.
    for (int c = 0; c < 3; ++c)
        playpal[3 * 6 + c] = 0;
    fixture::AddGameData({}, playpal);
    PatchHeader *q = Convert(fixture::Png(257, 1, 8, 6, rows));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Posts(q, 6), (std::vector<std::vector<int>>{{0, 1, 2}}));
    EXPECT_EQ(Posts(q, 256), (std::vector<std::vector<int>>{}));
    fixture::AddGameData();
}

TEST_F(PngLumps, TrueColourAndGreyMapThroughColourBoxes)
{
    // PLAYPAL index 40 is (40, 215, 24); a pixel of that colour finds it.
    PatchHeader *p = Convert(fixture::Png(1, 1, 8, 2, {40, 215, 24}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Posts(p, 0), (std::vector<std::vector<int>>{{0, 1, 40}}));
    // Grey 128 is (128, 128, 128): the nearest fixture colour.
    PatchHeader *g = Convert(fixture::Png(1, 1, 8, 0, {128}));
    ASSERT_NE(g, nullptr);
    const Bytes playpal = fixture::Palette();
    EXPECT_EQ(Posts(g, 0)[0][2], V_FindNearestColor(playpal.data(), 128, 128, 128));
    // Sixteen bits per channel decode too.
    PatchHeader *h = Convert(fixture::Png(1, 1, 16, 2, {40, 0, 215, 0, 24, 0}));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Posts(h, 0), (std::vector<std::vector<int>>{{0, 1, 40}}));
}

TEST_F(PngLumps, ColourBoxMeans)
{
    PngChannelStats stats = {};
    stats.red_sum[7] = 250 * 2, stats.red_count[7] = 2;
    stats.green_sum[1] = 33 + 40, stats.green_count[1] = 2;
    stats.blue_sum[3] = 255, stats.blue_count[3] = 1;
    uint32_t boxes[256];
    V_PngComputeColorBoxes(&stats, boxes);
    EXPECT_EQ(boxes[0xE0 | (1 << 2) | 3], 250u << 16 | 36u << 8 | 255u);
    EXPECT_EQ(boxes[0], 0u);
}

TEST_F(PngLumps, TallColumnsBreakEvery254Rows)
{
    std::vector<uint8_t> indices(300, 9);
    int32_t size = 0;
    static void *owner = nullptr;
    PatchHeader *p = V_PixelsToPatch(indices.data(), 1, 300, -1, PU_STATIC, &owner, &size);
    auto posts = Posts(p, 0);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0][0], 0);
    EXPECT_EQ(posts[0][1], 254);
    EXPECT_EQ((std::vector<int>{posts[1][0], posts[1][1]}), (std::vector<int>{254, 0}));
    EXPECT_EQ((std::vector<int>{posts[2][0], posts[2][1]}), (std::vector<int>{0, 46}));
    EXPECT_EQ(size, 8 + 4 + 1 + (4 + 254) + 4 + (4 + 46));

    // A 600-row column with a hole, drawn, shows every opaque row where it
    // belongs: the tall-picture reading of the drawer undoes the breaks.
    std::vector<uint8_t> tall(600);
    for (int y = 0; y < 600; ++y)
        tall[size_t(y)] = uint8_t(y % 7 == 3 ? 0 : 1 + y % 200);
    PatchHeader *q = V_PixelsToPatch(tall.data(), 1, 600, 0, PU_STATIC, &owner, &size);
    fixture::Screen s(4);
    V_DrawPatch(0, 0, q);
    for (int y = 0; y < 200; ++y)
    {
        const uint8_t i = tall[size_t(y)];
        EXPECT_EQ(s.At(0, 4 * y), i == 0 ? 0xFF102030u : palette_colors[i]) << y;
    }
    fixture::Screen t(1);
    V_DrawPatch(0, -400, q);
    for (int y = 0; y < 200; ++y)
    {
        const uint8_t i = tall[size_t(400 + y)];
        EXPECT_EQ(t.At(0, y), i == 0 ? 0xFF102030u : palette_colors[i]) << 400 + y;
    }
}

// The offsets of a "grAb" chunk place the picture; they are clamped to 16 bits.
TEST_F(PngLumps, GrabOffsetsPlaceThePicture)
{
    Bytes png = fixture::Png(2, 2, 8, 3, {1, 2, 3, 4}, fixture::Palette(),
                             {{"grAb", fixture::GrabChunk(3, 4)}});
    fixture::AddGameData({{"GRABBED", png}});
    const int32_t lump = W_GetNumForName("GRABBED");
    ASSERT_EQ(V_IsPatchLump(lump), 1);
    const PatchHeader *p = V_CachePatchNum(lump, PU_STATIC);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PatchLeftOffset(p), 3);
    EXPECT_EQ(PatchTopOffset(p), 4);
    fixture::Screen s(1);
    V_DrawPatch(10, 10, p);
    EXPECT_EQ(s.At(7, 6), palette_colors[1]);
    EXPECT_EQ(s.At(8, 6), palette_colors[2]);
    EXPECT_EQ(s.At(7, 7), palette_colors[3]);
    EXPECT_EQ(s.At(8, 7), palette_colors[4]);
    EXPECT_EQ(s.At(9, 8), 0xFF102030u);

    struct Case
    {
        int32_t left, top, want_left, want_top;
    };
    for (Case c : {Case{100000, -100000, 32767, -32768}, Case{-5, 32767, -5, 32767}})
    {
        PatchHeader *q = Convert(fixture::Png(1, 1, 8, 3, {1}, fixture::Palette(),
                                              {{"grAb", fixture::GrabChunk(c.left, c.top)}}));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(PatchLeftOffset(q), c.want_left);
        EXPECT_EQ(PatchTopOffset(q), c.want_top);
    }
    // Only a chunk of eight bytes counts; the first such one wins.
    Bytes short_grab = fixture::GrabChunk(1, 2);
    short_grab.pop_back();
    PatchHeader *r = Convert(fixture::Png(1, 1, 8, 3, {1}, fixture::Palette(),
                                          {{"grAb", short_grab}, {"grAb", fixture::GrabChunk(7, 8)},
                                           {"grAb", fixture::GrabChunk(9, 9)}}));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(PatchLeftOffset(r), 7);
    EXPECT_EQ(PatchTopOffset(r), 8);
}

// PNG data is outside input: sizes beyond a picture's, bit depths the
// conversion does not take, chunks beyond the limit and broken files are
// refused with a warning, and the lump is then not a picture.
TEST_F(PngLumps, RefusedFilesAreNotPictures)
{
    Bytes huge_chunk = fixture::Png(1, 1, 8, 0, {1});
    {
        // An ancillary chunk before IDAT claiming 100 MiB.
        Bytes header = {0x06, 0x40, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 'b'};
        huge_chunk.insert(huge_chunk.begin() + 33, header.begin(), header.end());
    }
    struct Case
    {
        const char *name;
        Bytes data;
        const char *warning;
    };
    const std::vector<Case> cases = {
        {"ABSURD", fixture::Png(100000, 100000, 8, 2, {1, 2, 3}), "larger than a picture"},
        {"WIDE", fixture::Png(16385, 1, 8, 0, Bytes(16385, 1)), "larger than a picture"},
        {"MANY", fixture::Png(16384, 16384, 8, 0, Bytes(16384, 0)), "larger than a picture"},
        {"FOURBIT", fixture::Png(2, 2, 4, 3, {0x12, 0x34}, fixture::Palette()), "4 bits"},
        {"NOPLTE", fixture::Png(2, 1, 8, 3, {1, 2}), "V_PngToPatch"},
        {"BIGCHUNK", huge_chunk, "V_PngToPatch"},
        {"ZEROSIZE", fixture::Png(0, 5, 8, 0, {}), ""},
    };
    std::vector<fixture::Lump> lumps;
    for (const Case &c : cases)
        lumps.push_back({c.name, c.data});
    fixture::AddGameData(lumps);
    for (const Case &c : cases)
    {
        testing::internal::CaptureStderr();
        const int32_t lump = W_GetNumForName(c.name);
        EXPECT_EQ(V_IsPatchLump(lump), 0) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.warning), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(lumpinfo[lump]->picture, nullptr) << c.name;
        // Refused once, the file is not decoded again.
        testing::internal::CaptureStderr();
        EXPECT_EQ(V_IsPatchLump(lump), 0) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.name;
    }
}

// Every truncation and many corruptions of a good file: refused or converted,
// never a crash or a read past the data.
TEST_F(PngLumps, TruncatedAndCorruptFiles)
{
    const Bytes good = fixture::Png(5, 4, 8, 6, Bytes(80, 200), {}, {{"grAb", fixture::GrabChunk(1, 1)}});
    testing::internal::CaptureStderr();
    for (size_t n = 0; n < good.size(); ++n)
    {
        Bytes cut(good.begin(), good.begin() + long(n));
        cut.shrink_to_fit();
        PatchHeader *p = Convert(cut);
        // Only a cut after the image data (in its checksum or IEND) may
        // still convert.
        if (p != nullptr)
        {
            EXPECT_GE(n, good.size() - 16) << n;
            EXPECT_EQ(PatchWidth(p), 5);
            Z_Free(p);
        }
    }
    std::mt19937 random(11);
    for (int i = 0; i < 300; ++i)
    {
        Bytes bad = good;
        for (int k = 0; k < 3; ++k)
            bad[8 + random() % (bad.size() - 8)] = uint8_t(random());
        PatchHeader *p = Convert(bad);
        if (p != nullptr)
        {
            EXPECT_EQ(PatchWidth(p) * PatchHeight(p) > 0, true);
            Z_Free(p);
        }
    }
    testing::internal::GetCapturedStderr();
}

// A PLAYPAL stored as an RGB PNG is its own bytes to every palette reader:
// nothing converts it, so converting a picture, which reads PLAYPAL, cannot
// call itself again.
TEST_F(PngLumps, PlayPalStoredAsPngIsReadRaw)
{
    const Bytes playpal = fixture::Png(16, 16, 8, 2, Bytes(16 * 16 * 3, 7), {}, {{"prIv", Bytes(800, 'a')}});
    ASSERT_GE(playpal.size(), 768u);
    const Bytes picture = fixture::Png(2, 2, 8, 2, Bytes(12, 9));
    auto r = fixture::RunInChild([&] {
        fixture::AddGameData({{"PIC", picture}}, playpal);
        const int32_t lump = W_GetNumForName("PIC");
        std::string out = std::to_string(V_IsPatchLump(lump));
        const int32_t pal = W_GetNumForName("PLAYPAL");
        out += memcmp(W_CacheLumpNum(pal, PU_STATIC), playpal.data(), playpal.size()) == 0 ? " raw" : " changed";
        out += " " + std::to_string(W_LumpLength(pal) == int32_t(playpal.size()));
        return out;
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.text, "1 raw 1");
}
