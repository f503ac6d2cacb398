/*
 * Checks how texture, flat and sprite lumps are turned into lookup tables and pixel columns, and
 * how damaged definitions are reported. Each test builds a small WAD in memory, writes it to a
 * temporary directory, adds it to the archive list, runs one of the R_Init functions and then
 * reads the resulting global tables. Those tables, the zone and the archive list are process-wide,
 * so the test bodies run through the fresh-process helper or as exit tests. The order is the same
 * throughout: arguments, zone, archives with their hash table, then initialisation. Colours are
 * chosen so that a single pixel value tells which patch was drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/png_lumps.h"
#include "karn/render/textures.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

using fixture::Bytes;
using fixture::Post;
using fixture::TextureDef;
using fixture::WadBuilder;

namespace {

// Returns void because ASSERT_NE can only be used in a function without a result; a failure there
// leaves this helper, not the test that called it.
void AddArchive(const WadBuilder &wad, const std::string &name)
{
    // Created on the first call and kept for the rest of the process, so archives added by one
    // test share a directory and need different names, as with main.wad and addon.wad.
    static fixture::TempDir *dir = new fixture::TempDir();
    const std::string path = wad.WriteTo(dir->File(name));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    // Done after each added archive, so that lookups by name during the following initialisation
    // also see the new lumps.
    W_BuildHashTable();
}

// A one-column picture of `height` rows, one post of `length` rows at `top`.
Bytes Column(int16_t height, uint8_t top, int length, uint8_t colour)
{
    return fixture::PictureFromPosts(1, height, {{Post{top, std::vector<uint8_t>(size_t(length), colour)}}});
}

// The posts of composite column x of texture t: {top delta, length} each.
std::vector<std::pair<int, int>> CompositePosts(int t, int x)
{
    std::vector<std::pair<int, int>> out;
    // The column offset points at the first pixel of the first post. Stepping back 3 bytes reaches
    // its header: top delta, length and one padding byte. The composite must already have been
    // built, since this reads the table directly.
    const uint8_t *p = tex_composite[size_t(t)] + tex_column_offset[size_t(t)][size_t(x)] - 3;
    // A post takes its length plus 4 bytes, 3 before the pixels and 1 after, so a 20-row post is
    // followed by the next one 24 bytes on. A top delta of 0xFF ends the column.
    for (; p[0] != 0xFF; p += p[1] + 4)
        out.push_back({p[0], p[1]});
    return out;
}

// Works on a copy, so the caller's builder stays without the markers. Call it after the other
// lumps are added, otherwise those would land behind S_END.
WadBuilder Markers(WadBuilder b)
{
    return b.Add("F_START").Add("FLAT1", fixture::Flat(1)).Add("F_END").Add("S_START").Add("S_END");
}

}  // namespace

// The main data's textures, then a data file with its own PNAMES and TEXTURE1.
TEST(Textures, FixtureTexturesMatchTheirBlocks)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EnsureZone();
        const std::vector<TextureDef> defs = {
            // 0: one patch with y origin 8 alone in every column.
            {"ALONE", 4, 16, {{0, 8, 0}}},
            // 1: the same patch, sharing columns 2-3 with a second one.
            {"SHARED", 4, 16, {{0, 8, 0}, {2, 0, 1}}},
            // 2: 300 rows, 20 rows at the top and 20 at the bottom: a 260-row gap.
            {"TALL", 1, 300, {{0, 0, 2}, {0, 280, 2}}},
            // 3: width 96, column x is filled with colour x.
            {"WIDE", 96, 8, {}},
            {"SAME", 2, 2, {{0, 0, 1}}},
            {"HOLE", 3, 2, {{0, 0, 3}}},
        };
        // Index 3 below is WIDE's place in defs; inserting a definition before it means changing
        // that index too.
        std::vector<TextureDef> all = defs;
        for (int x = 0; x < 96; ++x)
            all[3].patches.push_back({int16_t(x), 0, int16_t(4 + x)});
        // Position in this list is the patch number used by the definitions: PA to PD are 0 to 3,
        // so W0 is 4 and column x of WIDE uses patch 4 + x.
        std::vector<std::string> names = {"PA", "PB", "PC", "PD"};
        WadBuilder main(true);
        main.Add("PLAYPAL", fixture::PlayPal(1));
        for (int x = 0; x < 96; ++x)
        {
            names.push_back("W" + std::to_string(x));
            main.Add(names.back(), fixture::SolidPicture(1, 8, uint8_t(x)));
        }
        main.Add("PNAMES", fixture::PatchNames(names))
            .Add("TEXTURE1", fixture::TextureLump(all))
            .Add("PA", fixture::SolidPicture(4, 4, 11))
            .Add("PB", fixture::SolidPicture(2, 16, 22))
            .Add("PC", Column(20, 0, 20, 33))
            .Add("PD", fixture::SolidPicture(1, 2, 44))
            .Add("WIPCNT", fixture::SolidPicture(2, 2, 99));
        AddArchive(Markers(main), "main.wad");
        // The add-on's patch 0 is its own picture; its SAME wins the lookups.
        WadBuilder addon(false);
        // This PNAMES holds one name, so patch number 500 of LOST is out of range and has to take
        // the replacement picture.
        addon.Add("PNAMES", fixture::PatchNames({"PE"}))
            .Add("TEXTURE1", fixture::TextureLump({{"SAME", 2, 2, {{0, 0, 0}}}, {"LOST", 2, 2, {{0, 0, 500}}}}))
            .Add("PE", fixture::SolidPicture(2, 2, 55));
        AddArchive(addon, "addon.wad");

        // Both streams are captured because the missing patch is reported on stderr and the
        // uncovered column on stdout.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        R_InitTextures();
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        // Two add-on textures plus six from the main data. SAME and LOST take 0 and 1, so ALONE is
        // 2, WIDE is 5 and the main data's own SAME is 6.
        ASSERT_EQ(tex_count, 8);
        EXPECT_NE(err.find("R_InitTextures: Missing patch in texture LOST"), std::string::npos) << err;
        EXPECT_NE(out.find("R_GenerateLookup: column without a patch (HOLE"), std::string::npos) << out;

        // Add-on textures come first and win their names.
        EXPECT_EQ(R_TextureNumForNameOrMissing("SAME"), 0);
        EXPECT_EQ(R_TextureNumForNameOrMissing("same"), 0);
        // 55 is PE. A patch number resolved through the main PNAMES would give PA's 11, and the
        // main data's SAME would give 22.
        EXPECT_EQ(R_TextureColumnData(0, 0)[0], 55);
        EXPECT_EQ(R_TextureColumnData(1, 1)[1], 99) << "missing patch drawn as WIPCNT";
        EXPECT_EQ(R_TextureNumForNameOrMissing("ALONE"), 2);
        // A name with a leading dash gives 0, which is also the number of a real texture here,
        // while an unknown name gives -1.
        EXPECT_EQ(R_TextureNumForNameOrMissing("-"), 0);
        EXPECT_EQ(R_TextureNumForNameOrMissing("-X"), 0);
        EXPECT_EQ(R_TextureNumForNameOrMissing("NOSUCH"), -1);

        // y origin 8 ignored in a one-patch column, used in a shared one.
        const uint8_t *alone = R_TextureColumnData(2, 0);
        EXPECT_EQ(alone[0], 11);
        EXPECT_EQ(alone[3], 11);
        // PA is only 4 rows high; the remaining rows of the 16-row block are 0.
        EXPECT_EQ(alone[4], 0);
        const int shared = R_TextureNumForNameOrMissing("SHARED");
        EXPECT_EQ(R_TextureColumnData(shared, 0)[0], 11) << "column 0 has one patch";
        const uint8_t *both = R_TextureColumnData(shared, 2);
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(both[y], 22) << y;  // PB (later) over PA at rows 8-11
        // Columns covered by a single patch record that patch's lump, here PA for both. Column 2
        // is shared by two patches and has -1 in its place.
        EXPECT_EQ(tex_column_lump[size_t(shared)][0], tex_column_lump[size_t(shared)][1]);
        EXPECT_EQ(tex_column_lump[size_t(shared)][2], -1);

        // Tall texture: relative deltas after row 254 and an empty post at 254.
        const int tall = R_TextureNumForNameOrMissing("TALL");
        // Built explicitly because CompositePosts reads the stored composite and does not create
        // it.
        R_BuildCompositeTexture(tall);
        // The last post starts at 254 + 26 = 280. A top delta is one byte and 255 marks the end of
        // a column, so row 280 can't be stored directly.
        EXPECT_EQ(CompositePosts(tall, 0), (std::vector<std::pair<int, int>>{{0, 20}, {254, 0}, {26, 20}}));
        EXPECT_EQ(R_TextureColumnData(tall, 0)[285], 33);
        EXPECT_EQ(R_TextureColumnData(tall, 0)[100], 0);

        // Width 96 wraps by modulo, 64 would by mask.
        const int wide = R_TextureNumForNameOrMissing("WIDE");
        // The mask comes from the largest power of two that fits in the width: 64 for 96, hence
        // 63. It can't reach columns 64 to 95, so the column lookup must not rely on it here.
        EXPECT_EQ(tex_width_mask[size_t(wide)], 63);
        // Column 96 must give 0, where masking would give 96 & 63 = 32. Negative columns wrap
        // upwards: -97 + 2 * 96 = 95. Column 200 is 200 - 192 = 8.
        struct Case { int column, colour; };
        for (const Case c : {Case{0, 0}, Case{95, 95}, Case{96, 0}, Case{-1, 95}, Case{-97, 95}, Case{200, 8}})
            EXPECT_EQ(R_TextureColumnData(wide, c.column)[0], c.colour) << c.column;

        // Uncovered columns are 0 in the opaque block and transparent in posts.
        const int hole = R_TextureNumForNameOrMissing("HOLE");
        EXPECT_EQ(R_TextureColumnData(hole, 0)[0], 44);
        EXPECT_EQ(R_TextureColumnData(hole, 1)[0], 0);
        EXPECT_TRUE(CompositePosts(hole, 1).empty());
        EXPECT_EQ(tex_translation.size(), size_t(tex_count) + 1);
        // Each entry starts out as its own number, meaning no texture is replaced by another.
        EXPECT_EQ(tex_translation[5], 5);

        // Composites live under the level tag and come back on demand.
        Z_FreeTags(PU_LEVEL, PU_PURGELEVEL - 1);
        // Freeing the blocks also clears the table's pointer, which is how the next lookup knows
        // to build the texture again. Column pointers fetched before the free must not be used
        // after it.
        EXPECT_EQ(tex_opaque[size_t(wide)], nullptr);
        EXPECT_EQ(R_TextureColumnData(wide, 3)[0], 3);
    });
}

// A patch stored as PNG is composed from its converted picture, never from the
// PNG's own bytes (whose length differs from the picture's).
TEST(Textures, PngPatchIsComposedFromItsPicture)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EnsureZone();
        V_InitPictureLumps();
        WadBuilder main(true);
        main.Add("PLAYPAL", fixture::PlayPal(1))
            .Add("PNAMES", fixture::PatchNames({"PNGP"}))
            .Add("TEXTURE1", fixture::TextureLump({{"PNGTEX", 2, 3, {{0, 0, 0}}}}))
            .Add("PNGP", fixture::Png(2, 3, 8, 3, {5, 6, 7, 8, 9, 10}, fixture::Palette()))
            .Add("WIPCNT", fixture::SolidPicture(2, 3, 99));
        AddArchive(Markers(main), "png.wad");
        testing::internal::CaptureStdout();
        R_InitTextures();
        testing::internal::GetCapturedStdout();
        const int t = R_TextureNumForNameOrMissing("PNGTEX");
        ASSERT_GE(t, 0);
        const uint8_t *c0 = R_TextureColumnData(t, 0);
        const uint8_t *c1 = R_TextureColumnData(t, 1);
        // The pixels are given row by row, (5,6), (7,8), (9,10), while textures are read by
        // column, so column 0 is 5, 7, 9.
        EXPECT_EQ((std::vector<int>{c0[0], c0[1], c0[2]}), (std::vector<int>{5, 7, 9}));
        EXPECT_EQ((std::vector<int>{c1[0], c1[1], c1[2]}), (std::vector<int>{6, 8, 10}));
    });
}

// Flat numbers count from the first lump after F_START, so FLOOR1, F_SKY1, SHORT and the second
// FLOOR1 are 0 to 3. A failed lookup falls back to sky_flat, which the test therefore sets before
// asking for an unknown name.
TEST(Flats, LookupWarningsAndShortFlats)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EnsureZone();
        AddArchive(WadBuilder(true)
                       .Add("PLAYPAL", fixture::PlayPal(1))
                       .Add("F_START")
                       .Add("FLOOR1", fixture::Flat(1))
                       .Add("F_SKY1", fixture::Flat(2))
                       .Add("SHORT", Bytes(100, 7))
                       .Add("FLOOR1", fixture::Flat(3))
                       .Add("F_END"),
                   "flats.wad");
        R_InitFlats();
        EXPECT_EQ(flat_count, 4);
        // The table the lump directory probes: one slot for each flat lump.
        ASSERT_NE(flat_lookup_table, nullptr);
        EXPECT_EQ(flat_lookup_size, 4);
        EXPECT_EQ(first_flat_lump, first_flat);
        // Sorted because a lump's slot depends on its hash; what matters is that each of the four
        // lumps appears exactly once.
        std::vector<int32_t> slots(flat_lookup_table, flat_lookup_table + 4);
        std::sort(slots.begin(), slots.end());
        EXPECT_EQ(slots, (std::vector<int32_t>{first_flat, first_flat + 1, first_flat + 2, first_flat + 3}));
        sky_flat = R_FlatNumForName("F_SKY1");
        EXPECT_EQ(sky_flat, 1);
        EXPECT_EQ(R_FlatNumForName("floor1"), 0) << "the lowest of equal names";
        testing::internal::CaptureStderr();
        EXPECT_EQ(R_FlatNumForName("NOPE"), sky_flat);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "R_FlatNumForName: NOPE not found\n");
        const uint8_t *s = R_FlatData(R_FlatNumForName("SHORT"));
        EXPECT_EQ(s[99], 7);
        // A flat has 64 x 64 = 4096 bytes. The lump supplies 100, and the rest up to index 4095
        // must read as 0.
        EXPECT_EQ(s[100], 0);
        EXPECT_EQ(s[4095], 0);
        EXPECT_EQ(flat_translation.size(), 5u);

        // Markers with nothing between: no flats, every lookup warns.
        AddArchive(WadBuilder(false).Add("F_START").Add("F_END"), "empty.wad");
        R_InitFlats();
        EXPECT_EQ(flat_count, 0);
        EXPECT_EQ(flat_lookup_table, nullptr);
        testing::internal::CaptureStderr();
        EXPECT_EQ(R_FlatNumForName("FLOOR1"), sky_flat);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("FLOOR1 not found"), std::string::npos);
    });
}

// Sizes and offsets are stored as 16.16 fixed point, so a width of 5 becomes 5 * 65536. TROOB1 has
// 5 bytes, less than the 8-byte picture header; it still counts as a sprite lump, with width 0, so
// the numbering of lumps stays unbroken.
TEST(SpriteLumps, SizesAndUnusableLumps)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EnsureZone();
        AddArchive(WadBuilder(true)
                       .Add("S_START")
                       .Add("TROOA1", fixture::SolidPicture(5, 6, 1, 2, 3))
                       .Add("TROOB1", Bytes(5, 1))
                       .Add("S_END"),
                   "sprites.wad");
        testing::internal::CaptureStdout();
        R_InitSpriteLumps();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
        ASSERT_EQ(sprite_lump_count, 2);
        EXPECT_EQ(sprite_width[0], 5 * 65536);
        EXPECT_EQ(sprite_left_offset[0], 2 * 65536);
        EXPECT_EQ(sprite_top_offset[0], 3 * 65536);
        EXPECT_EQ(sprite_width[1], 0);
    });
}

// Broken definition lumps stop with their message; the rest warn and go on.
TEST(TexturesDeathTest, BrokenLumps)
{
    // The damaged lumps below start out well formed and then get one change each, so that a case
    // reaches the check it is meant for.
    auto texture1 = [](std::vector<TextureDef> defs) { return fixture::TextureLump(defs); };
    Bytes negative_count = texture1({{"A", 2, 2, {}}});
    // 0xFFFF is 65535 as a 32-bit number but -1 in 16 signed bits, and the expected message shows
    // that the count is read the second way. The 0x8000 used for PNAMES is likewise -32768.
    fixture::SetLE32(negative_count, 0, 0xFFFF);
    Bytes bad_offset = texture1({{"A", 2, 2, {}}});
    // Bytes 0 to 3 hold the texture count; the first record's offset follows at byte 4, and 1000
    // lies beyond this small lump.
    fixture::SetLE32(bad_offset, 4, 1000);
    Bytes cut_record = texture1({{"A", 2, 2, {{0, 0, 0}}}});
    cut_record.resize(cut_record.size() - 4);
    Bytes short_table = texture1({{"A", 2, 2, {}}});
    // A count of 40 calls for 4 + 40 * 4 = 164 bytes of count and offsets, more than a lump with
    // one patchless texture has.
    fixture::SetLE32(short_table, 0, 40);
    Bytes pnames = fixture::PatchNames({"P"});
    Bytes long_pnames = pnames;
    // Nine names of 8 bytes need 76 bytes with the count, but there is only one name.
    fixture::SetLE32(long_pnames, 0, 9);
    Bytes negative_pnames = pnames;
    fixture::SetLE32(negative_pnames, 0, 0x8000);
    // A post that runs past the end of its picture makes the patch unusable.
    Bytes broken_patch = fixture::SolidPicture(2, 2, 1);
    // Skips the 8-byte header and two 4-byte column offsets; the first post's top delta is at 16
    // and its length at 17.
    broken_patch[8 + 8 + 1] = 200;
    // exit_code is 255 where loading must stop and 0 where it only warns and the child gets
    // through to its own _exit(0).
    struct Case
    {
        const char *name;
        Bytes texture1, pnames, patch;
        bool wipcnt;
        int exit_code;
        const char *message;
        Bytes texture2 = {};  // none when empty
    };
    // Without WIPCNT a missing patch has no replacement, so the lookup's -1 ends in a fatal error.
    // The last two cases do have it and differ in cause: an unusable picture under a valid number,
    // and a number outside PNAMES.
    const Case cases[] = {
        {"negative count", negative_count, pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: TEXTURE1 has a negative texture count"},
        {"offset table", short_table, pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: texture offsets beyond the end of TEXTURE1"},
        {"directory", bad_offset, pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: bad texture directory in TEXTURE1"},
        {"directory of the second lump", texture1({{"A", 2, 2, {}}}), pnames, fixture::SolidPicture(2, 2, 1), true,
         255, "R_InitTextures: bad texture directory in TEXTURE2", bad_offset},
        {"record", cut_record, pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: patches of texture A beyond the end of TEXTURE1"},
        {"names", texture1({{"A", 2, 2, {}}}), long_pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: names beyond the end of PNAMES"},
        {"negative names", texture1({{"A", 2, 2, {}}}), negative_pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: PNAMES has a negative name count"},
        {"empty texture", texture1({{"A", 0, 2, {}}}), pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: texture A in TEXTURE1 is 0 x 2"},
        {"huge texture", texture1({{"A", 8192, 4096, {}}}), pnames, fixture::SolidPicture(2, 2, 1), true, 255,
         "R_InitTextures: texture A in TEXTURE1 is 8192 x 4096"},
        {"no WIPCNT", texture1({{"A", 2, 2, {{0, 0, 5}}}}), pnames, fixture::SolidPicture(2, 2, 1), false, 255,
         "W_CacheLumpNum: -1 >= numlumps"},
        {"broken patch", texture1({{"A", 2, 2, {{0, 0, 0}}}}), pnames, broken_patch, true, 0,
         "R_InitTextures: Missing patch in texture A"},
        {"missing patch", texture1({{"A", 2, 2, {{0, 0, 3}}}}), pnames, fixture::SolidPicture(2, 2, 1), true, 0,
         "R_InitTextures: Missing patch in texture A"},
    };
    for (const Case &c : cases)
    {
        fixture::UseFreshProcesses();
        // The block runs in a child process, and the message is searched for in its stderr.
        // Building each composite after loading shows that textures with replaced patches can also
        // be drawn. _exit skips the usual flushing of streams, so stdout is flushed by hand first.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                fixture::EnsureZone();
                fixture::TempDir dir;
                WadBuilder wad(true);
                wad.Add("TEXTURE1", c.texture1).Add("PNAMES", c.pnames).Add("P", c.patch);
                if (!c.texture2.empty())
                    wad.Add("TEXTURE2", c.texture2);
                if (c.wipcnt)
                    wad.Add("WIPCNT", fixture::SolidPicture(2, 2, 9));
                W_AddArchive(wad.WriteTo(dir.File("b.wad")).c_str());
                W_BuildHashTable();
                R_InitTextures();
                for (int t = 0; t < tex_count; ++t)
                    R_BuildCompositeTexture(t);
                fflush(stdout);
                _exit(0);
            },
            testing::ExitedWithCode(c.exit_code), c.message)
            << c.name;
    }
}
