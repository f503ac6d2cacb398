// The second game's renderer data: its texture numbering and patch names,
// sky heights and missing patches, the fixed brightmaps and the rules that
// choose them, the colour maps and the tinted tables of coloured sectors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "karn/play/sector_colors.h"
#include "karn/render/light_tables.h"
#include "karn/render/sector_light_tables.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "velmora/render/brightmaps.h"
#include "velmora/render/renderer_data.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

using fixture::Bytes;
using fixture::TextureDef;
using fixture::WadBuilder;

namespace {

void AddArchive(const WadBuilder &wad, const std::string &name)
{
    static fixture::TempDir *dir = new fixture::TempDir();
    const std::string path = wad.WriteTo(dir->File(name));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

void StartProcess()
{
    fixture::SetArgs({"merid-velmora", "-nogui"});
    fixture::EnsureZone();
}

// The main data: palette, colour map, the flats and sprite markers, and two
// texture lumps over one PNAMES.
WadBuilder MainData()
{
    WadBuilder b(true);
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("F_START");
    for (const char *flat : {"FLOOR20", "FLOOR21", "FLOOR22", "FLOOR23", "FLOOR24", "FLOOR25", "FLOOR26", "F_SKY1"})
        b.Add(flat, fixture::Flat(3));
    b.Add("F_END").Add("S_START").Add("S_END");
    b.Add("PNAMES", fixture::PatchNames({"PA", "PB", "TALLSKY"}))
        .Add("TEXTURE1", fixture::TextureLump({{"WALL", 4, 8, {{0, 0, 0}}},
                                               {"SKY3", 8, 128, {{0, 0, 2}}},
                                               {"sky1", 8, 128, {{0, 0, 1}}},
                                               {"LOST", 2, 2, {{0, 0, 9}}}}))
        .Add("TEXTURE2", fixture::TextureLump({{"SW1ON", 2, 2, {{0, 0, 1}}}, {"candles2", 2, 2, {{0, 0, 1}}}}))
        .Add("PA", fixture::SolidPicture(4, 8, 11))
        .Add("PB", fixture::SolidPicture(2, 16, 22))
        .Add("TALLSKY", fixture::SolidPicture(8, 200, 33))
        .Add("FONTB05", fixture::SolidPicture(2, 2, 77));
    return b;
}

}  // namespace

// Textures are numbered TEXTURE1 first, then TEXTURE2; an add-on with its own
// PNAMES and TEXTURE1 comes before both and reads its patches through its
// own names; an add-on texture lump without PNAMES reads the latest names.
TEST(VelmoraRendererData, TextureNumberingAndPatchNames)
{
    fixture::InFreshProcess([] {
        StartProcess();
        AddArchive(MainData(), "main.wad");
        WadBuilder addon(false);
        addon.Add("PNAMES", fixture::PatchNames({"PC"}))
            .Add("TEXTURE1", fixture::TextureLump({{"ADDON", 2, 2, {{0, 0, 0}}}, {"WALL", 2, 2, {{0, 0, 0}}}}))
            .Add("PC", fixture::SolidPicture(2, 2, 55));
        AddArchive(addon, "addon.wad");
        WadBuilder names_less(false);
        names_less.Add("TEXTURE2", fixture::TextureLump({{"NONAMES", 2, 2, {{0, 0, 0}}}}));
        AddArchive(names_less, "nonames.wad");

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        R_Init();
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();

        struct Case { const char *name; int32_t number; uint8_t texel; };
        const Case cases[] = {
            // TEXTURE1 and TEXTURE2 by their exact names are the latest ones
            // (the add-on's TEXTURE1, the third archive's TEXTURE2); the main
            // data's come from the directory scan, later archives first.
            {"ADDON", 0, 55},
            {"NONAMES", 2, 55},  // the add-on's PNAMES is the latest name list
            {"SW1ON", 3, 22},
            {"CANDLES2", 4, 22},
            {"SKY3", 6, 33},
            {"LOST", 8, 77},     // no patch 9: FONTB05 stands in
        };
        ASSERT_EQ(tex_count, 9);
        for (const Case &c : cases)
        {
            EXPECT_EQ(R_TextureNumForNameOrMissing(c.name), c.number) << c.name;
            EXPECT_EQ(R_TextureColumnData(c.number, 0)[0], c.texel) << c.name;
        }
        // A name defined twice is found at its lower number.
        EXPECT_EQ(R_TextureNumForNameOrMissing("WALL"), 1);
        EXPECT_EQ(R_TextureColumnData(1, 0)[0], 55);
        EXPECT_NE(err.find("R_InitTextures: Missing patch in texture LOST"), std::string::npos) << err;
    });
}

// A sky texture takes its first patch's height, whatever its definition
// says (a 200-row patch in a 128-row definition); other textures keep theirs.
TEST(VelmoraRendererData, SkyTexturesTakeTheirPatchHeight)
{
    fixture::InFreshProcess([] {
        StartProcess();
        AddArchive(MainData(), "main.wad");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        R_Init();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        struct Case { const char *name; int32_t height; };
        const Case cases[] = {{"SKY3", 200}, {"SKY1", 16}, {"WALL", 8}, {"SW1ON", 2}};
        for (const Case &c : cases)
        {
            const int32_t t = R_TextureNumForNameOrMissing(c.name);
            ASSERT_GE(t, 0) << c.name;
            EXPECT_EQ(tex_defs[size_t(t)]->height, c.height) << c.name;
            EXPECT_EQ(tex_height[size_t(t)], c.height << 16) << c.name;
        }
    });
}

// The twelve fixed brightmaps, probed at the ends of their ranges.
TEST(VelmoraRendererData, FixedBrightmaps)
{
    struct Case { int32_t brightmap, index; uint8_t bright; };
    const Case cases[] = {
        {0, 0, 0},     {0, 255, 0},   {1, 51, 0},    {1, 52, 1},    {1, 64, 1},    {1, 65, 0},
        {1, 145, 1},   {1, 208, 1},   {1, 209, 0},   {1, 241, 1},   {1, 254, 1},   {1, 255, 0},
        {2, 110, 0},   {2, 111, 1},   {2, 168, 1},   {2, 247, 1},   {2, 248, 0},   {3, 115, 1},
        {3, 116, 0},   {3, 117, 1},   {4, 168, 0},   {4, 169, 1},   {4, 208, 1},   {4, 209, 0},
        {5, 142, 1},   {5, 145, 0},   {5, 211, 1},   {5, 224, 1},   {6, 148, 1},   {6, 149, 0},
        {6, 150, 1},   {6, 159, 1},   {7, 35, 1},    {7, 36, 0},    {7, 167, 1},   {7, 255, 1},
        {8, 116, 0},   {8, 121, 1},   {8, 122, 0},   {8, 123, 1},   {8, 124, 0},   {8, 128, 1},
        {8, 137, 1},   {8, 143, 0},   {8, 241, 1},   {8, 242, 0},   {8, 247, 1},   {9, 0, 1},
        {9, 255, 1},   {10, 146, 1},  {10, 147, 0},  {10, 155, 1},  {10, 156, 0},  {10, 157, 1},
        {10, 242, 0},  {10, 245, 1},  {10, 246, 0},  {10, 247, 1},  {11, 144, 0},  {11, 145, 1},
        {11, 224, 1},  {11, 225, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(R_FixedBrightmap(c.brightmap)[c.index], c.bright) << c.brightmap << " at " << c.index;
}

// Texture brightmaps by name (any case, chosen once); the glowing flats
// with brightmaps on and off; thing sprites by state for each setting.
TEST(VelmoraRendererData, BrightmapRules)
{
    fixture::InFreshProcess([] {
        StartProcess();
        AddArchive(MainData(), "main.wad");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        R_Init();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        struct TextureCase { const char *name; int32_t brightmap; };
        for (const TextureCase &c : {TextureCase{"SW1ON", 1}, {"CANDLES2", 3}, {"WALL", 0}, {"SKY3", 0}})
            EXPECT_EQ(tex_brightmap[size_t(R_TextureNumForNameOrMissing(c.name))], R_FixedBrightmap(c.brightmap))
                << c.name;
        EXPECT_EQ(R_TextureBrightmap("doorexi4"), R_FixedBrightmap(1));
        EXPECT_EQ(R_TextureBrightmap("METLSIG3"), R_FixedBrightmap(0));

        struct FlatCase { const char *name; int32_t setting, brightmap; };
        const FlatCase flats[] = {
            {"FLOOR21", 1, 1}, {"FLOOR24", 2, 1}, {"FLOOR26", 1, 1}, {"FLOOR25", 1, 0},
            {"FLOOR20", 1, 0}, {"FLOOR21", 0, 0},
        };
        for (const FlatCase &c : flats)
        {
            system_variables.vis_brightmaps = c.setting;
            EXPECT_EQ(R_FlatBrightmap(R_FlatNumForName(c.name)), R_FixedBrightmap(c.brightmap))
                << c.name << " with " << c.setting;
        }

        struct StateCase { int32_t setting, state, brightmap; };
        const StateCase states[] = {
            {0, 78, 9},    {0, 80, 9},    {0, 162, 9},   {0, 169, 9},   {0, 6, 0},     {0, 151, 0},
            {1, 6, 11},    {1, 59, 11},   {1, 63, 0},    {1, 67, 11},   {1, 96, 11},   {1, 473, 11},
            {1, 518, 11},  {1, 78, 2},    {1, 153, 2},   {1, 169, 2},   {1, 193, 2},   {1, 867, 2},
            {1, 154, 3},   {1, 156, 3},   {1, 194, 9},   {1, 210, 9},   {1, 734, 9},   {1, 377, 6},
            {1, 803, 10},  {1, 806, 10},  {1, 809, 8},   {1, 814, 8},   {1, 879, 4},   {1, 896, 4},
            {1, 1012, 4},  {1, 1061, 4},  {1, 1093, 4},  {1, 1187, 0},  {1, 1194, 0},  {1, 0, 0},
            {2, 1187, 11}, {2, 1189, 11}, {2, 1194, 2},  {2, 1199, 2},  {2, 78, 2},    {2, 1200, 0},
        };
        for (const StateCase &c : states)
        {
            system_variables.vis_brightmaps = c.setting;
            EXPECT_EQ(R_SpriteBrightmapForState(c.state), R_FixedBrightmap(c.brightmap))
                << "state " << c.state << " with " << c.setting;
        }
        system_variables.vis_brightmaps = 0;
    });
}

// The second game's colour maps: saturation 99 is neutral like 100; the
// palette look clears the two low bits; the invulnerability row comes from
// COLORMAP row 32 (or the grey of the palette); the patch shadow follows the
// contrast; the additive cap.
TEST(VelmoraRendererData, ColourMaps)
{
    fixture::InFreshProcess([] {
        StartProcess();
        AddArchive(MainData(), "main.wad");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        R_Init();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        const Bytes palette = fixture::Palette();
        // The neutral gamma row: i + 1 below 128, i from there on.
        auto neutral = [](int v) { return v < 128 ? v + 1 : v; };
        auto paletted = [&](int index) {
            const int r = neutral(palette[size_t(3 * index)]) & 0xFC;
            const int g = neutral(palette[size_t(3 * index + 1)]) & 0xFC;
            const int b = neutral(palette[size_t(3 * index + 2)]) & 0xFC;
            return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        };
        ASSERT_EQ(light_rows, 32);
        // Row 0 of the fixture's COLORMAP is the identity; row 32 maps p to 255 - p.
        for (int p : {0, 1, 100, 127, 128, 200, 255})
        {
            EXPECT_EQ(light_table[p], paletted(p)) << p;
            EXPECT_EQ(light_table[32 * 256 + p], paletted(255 - p)) << "invulnerability " << p;
        }
        for (int i = 0; i < 33 * 256; ++i)
            ASSERT_EQ(light_table[i] & 0x030303u, 0u) << i;
        EXPECT_EQ(channel_clamp[0], 0);
        EXPECT_EQ(channel_clamp[254], 254);
        EXPECT_EQ(channel_clamp[255], 255);
        EXPECT_EQ(channel_clamp[510], 255);

        system_variables.a11y_invul = 1;
        R_InitColormaps();
        for (int p : {0, 5, 77, 255})
        {
            const int grey = (palette[size_t(3 * p)] + palette[size_t(3 * p + 1)] + palette[size_t(3 * p + 2)]) / 3;
            const uint32_t c = uint32_t(neutral(grey) & 0xFC);
            EXPECT_EQ(light_table[32 * 256 + p], 0xFF000000u | c << 16 | c << 8 | c) << "grey " << p;
        }
        system_variables.a11y_invul = 0;

        system_variables.vid_saturation = 100;
        R_InitColormaps();
        const std::vector<uint32_t> at100(light_table, light_table + 33 * 256);
        system_variables.vid_saturation = 99;
        R_InitColormaps();
        EXPECT_EQ(std::vector<uint32_t>(light_table, light_table + 33 * 256), at100);
        system_variables.vid_saturation = 98;
        R_InitColormaps();
        EXPECT_NE(std::vector<uint32_t>(light_table, light_table + 33 * 256), at100);
        system_variables.vid_saturation = 100;

        // The patch shadow min(160 / c, 255 - 32c), the sprite shadow
        // min(128 / c, 255 - 32c).
        struct ShadowCase { float contrast; int patch, sprite; };
        for (const ShadowCase &c : {ShadowCase{1.0f, 160, 128}, {2.0f, 80, 64}, {0.5f, 239, 239}})
        {
            system_variables.vid_contrast = c.contrast;
            R_InitColormaps();
            EXPECT_EQ(ShadowFactor, c.patch) << c.contrast;
            EXPECT_EQ(sprite_shadow_level, c.sprite) << c.contrast;
        }
        system_variables.vid_contrast = 1.0f;
    });
}

// A coloured sector's table is every main row with each channel scaled by
// (x * channel + 127) / 255, also in the palette look (no palette colours
// are chosen for it).
TEST(VelmoraRendererData, TintedTablesScaleEveryChannel)
{
    fixture::InFreshProcess([] {
        StartProcess();
        AddArchive(MainData(), "main.wad");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        R_Init();
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        R_ResetSectorColors();
        const int32_t index = R_SectorColorIndex(0x80FF40);
        ASSERT_EQ(index, 1);
        R_BuildSectorColorTables(&sector_colors[index]);
        const SectorColor &entry = sector_colors[index];
        ASSERT_EQ(entry.row_count, 32);
        for (int i : {0, 3, 300, 31 * 256 + 255})
        {
            const uint32_t c = light_table[i];
            const uint32_t r = (((c >> 16) & 0xFF) * 0x80 + 127) / 255;
            const uint32_t g = (((c >> 8) & 0xFF) * 0xFF + 127) / 255;
            const uint32_t b = ((c & 0xFF) * 0x40 + 127) / 255;
            EXPECT_EQ(entry.tables[i], 0xFF000000u | r << 16 | g << 8 | b) << i;
        }
        EXPECT_EQ(entry.rows[5], entry.tables + 5 * 256);
    });
}
