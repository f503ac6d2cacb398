// The third game's renderer data: its texture numbering, sky heights and
// brightmaps, the name look-ups, the sprite frames and their refusals, the
// player colour translations, and the light-table block made from the
// colour map or the fog map in the palette look and in true colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "core/zone.h"
#include "engine/render/brightmap_lookups.h"
#include "engine/render/light_tables.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "sarvo/render/renderer_services.h"
#include "sarvo/render/textures.h"
#include "support/args.h"
#include "core/system.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

using namespace fixture;

namespace {

void AddArchive(const WadBuilder &wad, const std::string &name)
{
    static TempDir *dir = new TempDir();
    const std::string path = wad.WriteTo(dir->File(name));
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    W_BuildHashTable();
}

void StartProcess()
{
    SetArgs({"merid-sarvo", "-nogui"});
    EnsureZone();
}

// Textures of one archive: PNAMES with three patches, TEXTURE1 with the
// textures given.
WadBuilder TextureArchive(bool iwad, const std::vector<TextureDef> &textures)
{
    WadBuilder b(iwad);
    b.Add("PNAMES", PatchNames({"PA", "PB", "TALLSKY"}))
        .Add("TEXTURE1", TextureLump(textures))
        .Add("PA", SolidPicture(4, 8, 11))
        .Add("PB", SolidPicture(2, 16, 22))
        .Add("TALLSKY", SolidPicture(8, 200, 33))
        .Add("FONTB05", SolidPicture(2, 2, 77));
    return b;
}

}  // namespace

// The newer archive's textures come first and win the look-ups, each
// archive's patches are read through its own PNAMES; "-" and any name
// beginning with it give 0, an unknown name 0 with one warning.
TEST(SarvoTextures, NumberingAndLookups)
{
    InFreshProcess([] {
        StartProcess();
        AddArchive(TextureArchive(true, {{"AADUMMY", 4, 8, {{0, 0, 0}}}, {"WALL", 4, 8, {{0, 0, 0}}}}), "main.wad");
        WadBuilder addon(false);
        addon.Add("PNAMES", PatchNames({"PB"})).Add("TEXTURE1", TextureLump({{"WALL", 2, 16, {{0, 0, 0}}}}));
        AddArchive(addon, "addon.wad");
        R_InitTextures();
        ASSERT_EQ(tex_count, 3);
        EXPECT_EQ(R_TextureNumForName("WALL"), 0);
        EXPECT_EQ(tex_width[0], 2);
        EXPECT_EQ(tex_defs[0]->patches[0].lump, W_GetNumForName("PB"));
        EXPECT_EQ(R_TextureNumForName("aadummy"), 1);
        EXPECT_EQ(tex_defs[2]->patches[0].lump, W_GetNumForName("PA"));
        EXPECT_EQ(R_TextureNumForName("-"), 0);
        EXPECT_EQ(R_TextureNumForName("-WALL"), 0);
        EXPECT_EQ(R_CheckTextureNumForName("NOSUCH"), -1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(R_TextureNumForName("NOSUCH"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "R_TextureNumForName: NOSUCH not found\n");
    });
}

// Any lump whose name begins with PNAMES is a patch-name list; the eight
// sky names (trailing spaces ignored, any case) take their first patch's
// height, others keep their own; the width masks; a missing patch warns and
// takes FONTB05.
TEST(SarvoTextures, SkyHeightsMasksAndMissingPatches)
{
    InFreshProcess([] {
        StartProcess();
        WadBuilder b(true);
        b.Add("PNAMES2", PatchNames({"PA", "TALLSKY", "GONE"}))
            .Add("TEXTURE1", TextureLump({{"sky1    ", 1, 128, {{0, 0, 1}}},
                                          {"SKY2A", 100, 128, {{0, 0, 1}}},
                                          {"skyfog2", 128, 128, {{0, 0, 1}}},
                                          {"SKY4", 8, 128, {{0, 0, 1}}},
                                          {"HOLE", 4, 8, {{0, 0, 2}}}}))
            .Add("PA", SolidPicture(4, 8, 11))
            .Add("TALLSKY", SolidPicture(8, 200, 33))
            .Add("FONTB05", SolidPicture(2, 2, 77));
        AddArchive(b, "main.wad");
        testing::internal::CaptureStderr();
        R_InitTextures();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("R_InitTextures: Missing patch in texture HOLE\n"), std::string::npos) << err;
        ASSERT_EQ(tex_count, 5);
        const int32_t heights[5] = {200, 200, 200, 128, 8};
        const int32_t masks[5] = {0, 63, 127, 7, 3};
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(tex_defs[size_t(i)]->height, heights[i]);
            EXPECT_EQ(tex_height[size_t(i)], heights[i] << 16);
            EXPECT_EQ(tex_width_mask[size_t(i)], masks[i]);
        }
        EXPECT_EQ(tex_defs[4]->patches[0].lump, W_GetNumForName("FONTB05"));
    });
}

// The two brightmap tables by texture name, and none for other textures.
TEST(SarvoTextures, BrightmapsByName)
{
    struct Case
    {
        const char *name;
        int index;
        int bright;
    };
    const Case cases[] = {
        {"SPAWN03", 146, 1}, {"spawn09", 204, 1}, {"X_FAC12", 207, 1}, {"SW_2_MD", 208, 0}, {"X_FAC01", 217, 0},
        {"SW_1_DN", 230, 1}, {"X_FAC05", 231, 0}, {"SPAWN12", 104, 1}, {"SW51_ON", 127, 1}, {"SW52_ON", 143, 0},
        {"SW52_ON", 205, 1}, {"SPAWN12", 146, 0}, {"X_FAC13", 146, 0}, {"WALL", 146, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(R_TextureBrightmap(c.name)[c.index], c.bright) << c.name << " " << c.index;
}

// Frames A and C with one picture each give three frames, B warned of and
// left without pictures; an eight-character name installs two rotations,
// the second mirrored; the last frame letter is "^".
TEST(SarvoSpriteFrames, FramesRotationsAndMirrors)
{
    InFreshProcess([] {
        StartProcess();
        WadBuilder b(true);
        b.Add("S_START").Add("ABCDA0", SolidPicture(4, 4, 1)).Add("ABCDC0", SolidPicture(4, 4, 1));
        b.Add("WXYZA2A8", SolidPicture(4, 4, 1));
        for (const char *r : {"1", "3", "4", "5", "6", "7"})
            b.Add(std::string("WXYZA") + r, SolidPicture(4, 4, 1));
        b.Add("LASTA0", SolidPicture(4, 4, 1)).Add("LAST^0", SolidPicture(4, 4, 1));
        b.Add("S_END");
        AddArchive(b, "main.wad");
        R_InitSpriteLumps();
        static const char *const names[] = {"ABCD", "WXYZ", "LAST", nullptr};
        testing::internal::CaptureStderr();
        R_InitSpriteDefinitions(3, names, [](const char *) { ADD_FAILURE() << "a sprite has lumps"; });
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warnings.rfind("R_InitSprites: No patches found for ABCD frame B\n", 0), 0u) << warnings;
        EXPECT_EQ(warnings.find("WXYZ"), std::string::npos) << warnings;
        ASSERT_EQ(sprite_def_count, 3);
        EXPECT_EQ(sprite_defs[0].frame_count, 3);
        EXPECT_EQ(sprite_defs[0].frames[0].rotate, 0);
        EXPECT_EQ(sprite_defs[0].frames[1].rotate, -1);
        EXPECT_EQ(sprite_defs[0].frames[2].lump[5], W_GetNumForName("ABCDC0") - first_sprite_lump);
        const SpriteFrame &a = sprite_defs[1].frames[0];
        EXPECT_EQ(a.rotate, 1);
        const int32_t both = W_GetNumForName("WXYZA2A8") - first_sprite_lump;
        EXPECT_EQ(a.lump[1], both);
        EXPECT_EQ(a.flip[1], 0);
        EXPECT_EQ(a.lump[7], both);
        EXPECT_EQ(a.flip[7], 1);
        EXPECT_EQ(sprite_defs[2].frame_count, 30);
    });
}

// The refusals of sprite pictures, each fatal with its message.
struct SpriteRefusal
{
    const char *name;
    std::vector<std::string> lumps;
    const char *message;
};

class SarvoSpriteRefusals : public testing::TestWithParam<SpriteRefusal>
{
};

// Builds the sprite ABCD from the lumps; a refusal ends the process.
void DefineSpriteFrom(const std::vector<std::string> &lumps)
{
    StartProcess();
    WadBuilder b(true);
    b.Add("S_START");
    for (const std::string &l : lumps)
        b.Add(l, SolidPicture(4, 4, 1));
    b.Add("S_END");
    AddArchive(b, "main.wad");
    R_InitSpriteLumps();
    static const char *const names[] = {"ABCD", nullptr};
    R_InitSpriteDefinitions(1, names,
                            [](const char *name) { I_Error("R_InitSprites: No lumps found for sprite %s", name); });
}

TEST_P(SarvoSpriteRefusals, StopTheStartUp)
{
    const SpriteRefusal &c = GetParam();
    UseFreshProcesses();
    EXPECT_EXIT((DefineSpriteFrom(c.lumps), exit(0)), testing::ExitedWithCode(255), c.message);
}

const SpriteRefusal kSpriteRefusals[] = {
    {"NoLumps", {"WXYZA0"}, "R_InitSprites: No lumps found for sprite ABCD"},
    {"FramePastTheLast", {"ABCD_0"}, "R_InstallSpriteLump: Bad frame characters in lump"},
    {"RotationNine", {"ABCDA9"}, "R_InstallSpriteLump: Bad frame characters in lump"},
    {"TwoRotationZero", {"ABCDA0", "ABCDB0A0"}, "has multip rot=0 lump"},
    {"RotationsThenZero", {"ABCDA1", "ABCDA0"}, "has rotations and a rot=0 lump"},
    {"MissingRotations", {"ABCDA1", "ABCDA2"}, "is missing rotations"},
    {"TwoLumpsForOneRotation", {"ABCDA1", "ABCDB1A1"}, "has two lumps mapped to it"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoSpriteRefusals, testing::ValuesIn(kSpriteRefusals),
                         [](const testing::TestParamInfo<SpriteRefusal> &i) { return std::string(i.param.name); });

// The renderer's start-up: the flat look-ups, the sky flat, and the 21
// player colour tables copied from the lumps after TRANTBL0.
TEST(SarvoRendererStart, FlatsSkyAndPlayerTranslations)
{
    InFreshProcess([] {
        StartProcess();
        AddArchive(SarvoMainData(), "main.wad");
        R_Init();
        EXPECT_EQ(R_FlatCount(), 6);  // FLOOR1, F_SKY, X_005, FLOWA, FLOWB, F_032
        EXPECT_EQ(R_FlatNumForName("x_005"), 2);
        EXPECT_EQ(R_FlatNumForName("F_032"), 5);
        EXPECT_EQ(sky_flat, 1);
        EXPECT_EQ(R_CheckFlatNumForName("NOFLAT"), -1);
        ASSERT_NE(player_translations, nullptr);
        for (int k : {0, 7, 20})
            for (int i : {0, 145, 146, 161, 162, 255})
                EXPECT_EQ(player_translations[256 * k + i], SarvoPlayerTranslation(k, i)) << k << " " << i;
    });
}

// ----------------------------------------------------------------------
// The light-table block
// ----------------------------------------------------------------------

namespace {

constexpr int kFogIndex = 7;

// A fog map: rows 0 .. 15 keep every index, rows 16 .. 31 show the fog
// colour for every index.
Bytes FogMap()
{
    Bytes b;
    for (int r = 0; r < 32; ++r)
        for (int p = 0; p < 256; ++p)
            b.push_back(uint8_t(r < 16 ? p : kFogIndex));
    return b;
}

// The colour maps of the data, COLORMAP of 32 rows (the third game's has
// no invulnerability row).
void AddColourData()
{
    StartProcess();
    WadBuilder b(true);
    b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap(32)).Add("FOGMAP", FogMap());
    AddArchive(b, "colours.wad");
}

uint32_t Shown(int index)
{
    static const Bytes playpal = PlayPal(1);
    return 0xFF000000u | ShownColour(PaletteColour(playpal, index));
}

int Channel(uint32_t c, int shift)
{
    return int(c >> shift) & 255;
}

int Distance(uint32_t a, uint32_t b)
{
    return std::abs(Channel(a, 16) - Channel(b, 16)) + std::abs(Channel(a, 8) - Channel(b, 8)) +
           std::abs(Channel(a, 0) - Channel(b, 0));
}

}  // namespace

// Palette look: 32 rows, each channel keeping its top six bits; the palette
// table keeps all eight; the row under the lit rows is not written.
TEST(SarvoColormaps, PaletteLookKeepsSixBits)
{
    InFreshProcess([] {
        AddColourData();
        system_variables.vid_truecolor = 0;
        R_InitColormaps("COLORMAP");
        ASSERT_EQ(light_rows, 32);
        for (int p = 0; p < 256; ++p)
        {
            EXPECT_EQ(light_table[p], Shown(p) & 0xFFFCFCFCu) << p;
            EXPECT_EQ(light_table[31 * 256 + p], Shown(0) & 0xFFFCFCFCu) << p;
            EXPECT_EQ(palette_colors[p], Shown(p)) << p;
        }
        for (int p = 0; p < 256; ++p)
            light_table[32 * 256 + p] = 0x12345678u;
        R_InitColormaps("COLORMAP");
        for (int p = 0; p < 256; ++p)
            ASSERT_EQ(light_table[32 * 256 + p], 0x12345678u) << p;
        for (int i = 0; i < 32 * 256; ++i)
            ASSERT_EQ(light_table[i] & 0x030303u, 0u) << i;
        EXPECT_EQ(ShadowFactor, 160);
        EXPECT_EQ(sprite_shadow_level, 128);
    });
}

// True colour 1: row 0 is the colour map's row 0, row 255 its row 31.
// True colour 2 blends row 0 towards row 31 alone: the rows between of
// the colour map do not count.
TEST(SarvoColormaps, TrueColourRowsFromTheColourMap)
{
    InFreshProcess([] {
        AddColourData();
        system_variables.vid_truecolor = 1;
        R_InitColormaps("COLORMAP");
        ASSERT_EQ(light_rows, 256);
        for (int p = 0; p < 256; ++p)
        {
            EXPECT_EQ(light_table[p], Shown(p)) << p;
            EXPECT_EQ(light_table[255 * 256 + p], Shown(0)) << p;
        }
        system_variables.vid_truecolor = 2;
        R_InitColormaps("COLORMAP");
        std::vector<uint32_t> plain(light_table, light_table + 256 * 256);
        WadBuilder b(false);
        Bytes other = Colormap(32);
        for (int i = 256; i < 31 * 256; ++i)
            other[size_t(i)] = uint8_t(255 - other[size_t(i)]);
        b.Add("COLORMAP", other);
        AddArchive(b, "other.wad");
        R_InitColormaps("COLORMAP");
        EXPECT_EQ(std::vector<uint32_t>(light_table, light_table + 256 * 256), plain);
    });
}

// A fogged level's light table goes from each colour towards the fog
// colour as the light falls, reaching it in the darkest row, in the palette
// look and in both true-colour modes.
TEST(SarvoColormaps, FogMapDarkensTowardsTheFogColour)
{
    InFreshProcess([] {
        AddColourData();
        const uint32_t fog = Shown(kFogIndex);
        for (int mode : {0, 1, 2})
        {
            SCOPED_TRACE(mode);
            system_variables.vid_truecolor = mode;
            R_InitColormaps("FOGMAP");
            EXPECT_STREQ(R_ColormapName(), "FOGMAP");
            const uint32_t mask = mode == 0 ? 0xFFFCFCFCu : 0xFFFFFFFFu;
            for (int p : {0, 40, 130, 255})
            {
                // Never farther from the fog than a darker row was, but for
                // the truncation of a blend of two equal colours in doubles
                // (one step a channel).
                int nearest = Distance(light_table[p], fog & mask);
                EXPECT_EQ(light_table[p], Shown(p) & mask) << p;
                for (int k = 1; k < light_rows; ++k)
                {
                    const int d = Distance(light_table[k * 256 + p], fog & mask);
                    EXPECT_LE(d, nearest + 3) << p << " row " << k;
                    nearest = d < nearest ? d : nearest;
                }
                EXPECT_EQ(light_table[(light_rows - 1) * 256 + p], fog & mask) << p;
            }
        }
        // Row 51 of 255 lies a fifth of the way: each channel is the
        // colour's four fifths and the fog's fifth (truncated after a
        // blend in doubles, so within one of the integer fifth).
        const uint32_t c = Shown(130);
        const uint32_t row51 = light_table[51 * 256 + 130];
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(Channel(row51, shift), (Channel(c, shift) * 4 + Channel(fog, shift)) / 5, 1) << shift;
        R_InitColormaps("COLORMAP");
        EXPECT_STREQ(R_ColormapName(), "COLORMAP");
    });
}

// Saturation 99 and 100 leave colours as they are; colour-blind filter 7
// makes every colour grey.
TEST(SarvoColormaps, SaturationAndGreyFilter)
{
    InFreshProcess([] {
        AddColourData();
        system_variables.vid_truecolor = 1;
        for (int s : {99, 100})
        {
            system_variables.vid_saturation = s;
            R_InitColormaps("COLORMAP");
            for (int p = 0; p < 256; ++p)
                ASSERT_EQ(light_table[p], Shown(p)) << s << " " << p;
        }
        system_variables.a11y_colorblind = 7;
        R_InitColormaps("COLORMAP");
        for (int i = 0; i < 256 * 256; ++i)
        {
            const uint32_t v = light_table[i];
            ASSERT_EQ(Channel(v, 16), Channel(v, 8)) << i;
            ASSERT_EQ(Channel(v, 8), Channel(v, 0)) << i;
        }
    });
}

// A missing colour map stops the program with the look-up's message.
TEST(SarvoColormaps, MissingFogMapIsFatal)
{
    UseFreshProcesses();
    EXPECT_EXIT(
        {
            StartProcess();
            WadBuilder b(true);
            b.Add("PLAYPAL", PlayPal(1)).Add("COLORMAP", Colormap(32));
            AddArchive(b, "colours.wad");
            R_InitColormaps("FOGMAP");
            exit(0);
        },
        testing::ExitedWithCode(255), "W_GetNumForName: FOGMAP not found!");
}

// The sprite lumps' reading shows 32 progress steps whatever their number:
// with 64 lumps none or one before each lump but the first, with 10 lumps
// several before each; none without lumps.
TEST(SarvoRendererStart, ThirtyTwoProgressStepsOverTheSpriteLumps)
{
    for (int lumps : {64, 10, 1, 0})
    {
        InFreshProcess([lumps] {
            StartProcess();
            WadBuilder b(true);
            b.Add("S_START");
            for (int i = 0; i < lumps; ++i)
                b.Add("SPRT" + std::string(1, char('A' + i % 26)) + std::to_string(i / 26), SolidPicture(4, 4, 1));
            b.Add("S_END");
            AddArchive(b, "main.wad");
            testing::internal::CaptureStdout();
            R_InitSpriteLumps();
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(out, std::string(lumps > 0 ? 32 : 0, '.')) << lumps;
            EXPECT_EQ(sprite_lump_count, lumps);
        });
    }
}

// Translation lumps too short for a table, or missing past the last lump,
// leave the entries they lack unchanged, each with a warning.
TEST(SarvoRendererStart, ShortOrMissingTranslationLumps)
{
    InFreshProcess([] {
        StartProcess();
        WadBuilder b(true);
        b.Add("TRANTBL0", Bytes(256, 9)).Add("TRANTBL1", Bytes(100, 8));
        for (int k = 2; k < 19; ++k)
            b.Add("TABLE" + std::to_string(k), Bytes(256, 1));
        AddArchive(b, "main.wad");
        testing::internal::CaptureStderr();
        R_InitPlayerTranslations();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(player_translation_count, 21);
        EXPECT_EQ(player_translations[5], 9);
        EXPECT_EQ(player_translations[256 + 99], 8);
        EXPECT_EQ(player_translations[256 + 100], 100);
        EXPECT_EQ(player_translations[256 * 20 + 200], 200);
        EXPECT_NE(err.find("R_Init: translation lump TRANTBL1 is shorter than 256 bytes\n"), std::string::npos) << err;
        EXPECT_NE(err.find("R_Init: no translation lump for table 19\n"), std::string::npos) << err;
        EXPECT_NE(err.find("R_Init: no translation lump for table 20\n"), std::string::npos) << err;
    });
}
