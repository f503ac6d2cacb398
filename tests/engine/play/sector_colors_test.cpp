/*
 * Loads small levels whose COLLIGHT lumps hold colour text and compares the colours that the
 * sectors end up with. A table case becomes an archive on disk, goes through the archive set-up,
 * R_Init and G_LoadLevel, and is read back through the sectors' color_index into sector_colors.
 * Entry 0 of that registry is white, which stands for untinted. Two further tests call the
 * registry and the text helpers directly, and the last one overfills the registry from a lump. The
 * level loads run inside fixture::InFreshLevelProcess; the direct tests put back the globals they
 * change.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"

#include <string>
#include <vector>

#include "karn/play/level_fixture.h"
#include "engine/play/sector_colors.h"
#include "engine/render/light_tables.h"

namespace {

// Thirteen sectors (the two rooms and eleven unused ones).
fixture::LevelData Sectors13()
{
    // The rooms are sectors 0 and 1, so the added ones are 2 to 12. The "bad sector" case relies
    // on 12 being the last valid number and 13 being out of range.
    fixture::LevelData l = fixture::TwoRooms();
    for (int i = 0; i < 11; ++i)
        l.sectors.push_back({0, 64, "FLOOR1", "FLOOR1", 100, 0, 0});
    return l;
}

// The colour of each sector after loading, 0xFFFFFF for none.
std::vector<int32_t> Colors()
{
    std::vector<int32_t> out;
    // color_index is a place in the registry, not a colour; an untinted sector has index 0 and so
    // reads as 0xFFFFFF.
    for (int32_t i = 0; i < numsectors; ++i)
        out.push_back(sector_colors[sectors[i].color_index].color);
    return out;
}

constexpr int32_t W = 0xFFFFFF, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF;

// Builds an expectation from the exceptions only: 13 white entries, then the listed sectors
// overwritten. The size must match Sectors13, as the vectors are compared whole.
std::vector<int32_t> With(std::vector<std::pair<int, int32_t>> set)
{
    std::vector<int32_t> out(13, W);
    for (auto [s, c] : set)
        out[size_t(s)] = c;
    return out;
}

// One load of the level: the lumps go into its archive in the order listed, and expected holds one
// colour per sector.
struct ColorCase
{
    const char *what;
    std::vector<std::string> lumps;  // one COLLIGHT lump each
    int32_t mode;                    // of the game (mission follows)
    std::vector<int32_t> expected;
    bool level_in_main = false;      // the level's archive holds lump 0
    int32_t mission = -1;            // -1: the mode's own
};

// Later lines win over earlier ones: in "reversed range" the red line sets 3, 5 to 7 and 12, then
// 9-4 is read as 4 to 9 and turns 5 to 7 green. A range may start below 0, so -3-1 covers sectors
// 0 and 1. The last case passes the length 19 (9 + 1 + 9 characters) because a plain C string
// would end at the zero, and its literal is split because \04 would be a single octal escape.
const ColorCase color_cases[] = {
        {"plain line", {"3 FF0000\n"}, mode_registered, With({{3, R}})},
        {"map line", {"E1M1 4 #00FF00\nE1M2 5 #0000FF\n"}, mode_registered, With({{4, G}})},
        {"game line", {"KARN E1M1 6 0x0000FF\nVELMORA * 7 FF0000\nKARN2 * 8 FF0000\n"}, mode_registered,
         With({{6, B}})},
        {"commas", {"E1M1,2,#FF0000\n"}, mode_registered, With({{2, R}})},
        {"white resets", {"3 FF0000\n3 FFFFFF\n"}, mode_registered, With({})},
        {"bad sector", {"12a FF0000\n13 FF0000\n12 FF0000\n"}, mode_registered, With({{12, R}})},
        {"comments", {"3 FF0000 ; red\n4 #FF000 red\n5 #00FF00,\n// 6 FF0000\n"}, mode_registered,
         With({{3, R}, {5, G}})},
        {"block, one line header", {"KARN2 MAP01 {\n3, 5-7, 12 #FF0000\n}\n"}, mode_commercial,
         With({{3, R}, {5, R}, {6, R}, {7, R}, {12, R}})},
        {"reversed range", {"MAP01 {\n3, 5-7, 12 #FF0000\n9-4 00FF00\n}\n"}, mode_commercial,
         With({{3, R}, {12, R}, {4, G}, {5, G}, {6, G}, {7, G}, {8, G}, {9, G}})},
        {"block for another game", {"KARN2 MAP01 {\n3 #FF0000\n}\n"}, mode_registered, With({})},
        {"block for another map", {"2 FF0000\nE1M2 {\n3 #FF0000\n}\n"}, mode_registered, With({{2, R}})},
        {"matching block resets", {"2 FF0000\n", "E1M1\n{\n3 #0000FF\n}\n"}, mode_registered, With({{3, B}})},
        {"ALL ends the list", {"E1M1 {\nALL, 3 #0000FF\n5-2, ALL, 7 00FF00\n}\n"}, mode_registered,
         std::vector<int32_t>(13, G)},
        {"spaced range", {"* E1M1 {\n2 - 5 FF0000\n-3-1 00FF00\n}\n"}, mode_registered,
         With({{0, G}, {1, G}, {2, R}, {3, R}, {4, R}, {5, R}})},
        {"header not followed by a brace", {"E1M1\n3 FF0000\n"}, mode_registered, With({{3, R}})},
        {"held header at the end", {"3 FF0000\nE1M1"}, mode_registered, With({{3, R}})},
        {"IWAD block", {"IWAD E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({})},
        {"IWAD block in the main file", {"IWAD E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({{3, R}}), true},
        {"PWAD block in the main file", {"PWAD E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({}), true},
        {"PWAD block", {"PWAD E1M1\n{\n3 FF0000\n}\n"}, mode_registered, With({{3, R}})},
        {"PWAD of another name", {"KARN PWAD other.wad E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({})},
        {"PWAD of its name", {"KARN PWAD LEVEL.WAD E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({{3, R}})},
        {"byte-order mark", {"\xEF\xBB\xBF  3 FF0000\n"}, mode_registered, With({{3, R}})},
        {"items skipped", {"E1M1 {\n1x, 2, 3-, 4 FF0000\n}\n"}, mode_registered, With({{2, R}, {4, R}})},
        {"KARN at mission 4", {"KARN E1M1 6 0x0000FF\nKARN2 E1M1 7 FF0000\n"}, mode_registered, With({{6, B}}),
         false, 4},
        {"KARN block at mission 4", {"KARN E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({{3, R}}), false, 4},
        {"KARN2 at mission 5", {"KARN2 MAP01 7 FF0000\nKARN MAP01 6 FF0000\n"}, mode_commercial, With({{7, R}}),
         false, 5},
        {"VELMORA block never", {"VELMORA E1M1 {\n3 FF0000\n}\n"}, mode_registered, With({})},
        {"zero ends the text", {std::string("3 FF0000\n\0" "4 FF0000\n", 19)}, mode_registered, With({{3, R}})},
};

// Every COLLIGHT lump of the directory applies and lump 0 decides what the
// main file is, so each case starts from an empty directory.
class SectorColorLumps : public testing::TestWithParam<ColorCase>
{
};

TEST_P(SectorColorLumps, Apply)
{
    const ColorCase c = GetParam();
    fixture::InFreshLevelProcess([&] {
        fixture::EnsureZone();
        static fixture::TempDir *dir = new fixture::TempDir();
        // Without main.wad the level's own archive is added first and so holds lump 0, which makes
        // it the main file for the IWAD and PWAD headers.
        if (!c.level_in_main)
        {
            const std::string main = fixture::WadBuilder(true).Add("PLAYPAL", fixture::PlayPal(1)).WriteTo(dir->File("main.wad"));
            W_AddArchive(main.c_str());
        }
        // The marker has to fit the mode: MAP01 for commercial and E1M1 otherwise, in line with
        // the episode 1, map 1 set below.
        const char *marker = c.mode == mode_commercial ? "MAP01" : "E1M1";
        fixture::WadBuilder wad = fixture::WithLevel(marker, Sectors13());
        for (const std::string &text : c.lumps)
            wad.Add("COLLIGHT", text);
        const std::string path = wad.WriteTo(dir->File("level.wad"));
        W_AddArchive(path.c_str());
        // The lookup is built after the last archive is added and before R_Init and the level
        // load.
        W_BuildHashTable();
        fixture::SetArgs({"p"});
        R_Init();
        game_mode = c.mode;
        // Without an override the mission follows the mode, 1 for commercial and 0 otherwise; some
        // cases force 4 or 5 to check which game keywords match there.
        game_mission = c.mission >= 0 ? c.mission : c.mode == mode_commercial ? 1 : 0;
        game_episode = game_map = 1;
        player_in_game[0] = 1;
        G_LoadLevel();
        EXPECT_EQ(Colors(), c.expected) << c.what;
        // Every colour a sector uses has its tinted tables after the load.
        for (int32_t s = 0; s < numsectors; ++s)
        {
            // Index 0 is plain white, so it is left out of the check for tinted tables.
            if (sectors[s].color_index > 0)
            {
                EXPECT_EQ(sector_colors[sectors[s].color_index].row_count, light_rows) << c.what;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(SectorColors, SectorColorLumps, testing::ValuesIn(color_cases), fixture::CaseNameFromWhat());

TEST(SectorColors, Registry)
{
    // Earlier tests may have registered colours, and the indexes below count from a registry that
    // holds only white.
    R_ClearSectorColors();
    EXPECT_EQ(sector_color_count, 1);
    EXPECT_EQ(R_SectorColorIndex(0xFFFFFF), 0);
    EXPECT_EQ(R_SectorColorIndex(0x7FFFFFFF), 0) << "only the low 24 bits count";
    EXPECT_EQ(R_SectorColorIndex(0x123456), 1);
    EXPECT_EQ(R_SectorColorIndex(0x654321), 2);
    // The low 24 bits are 0x123456, already registered at index 1, so no entry is added.
    EXPECT_EQ(R_SectorColorIndex(0x01123456), 1);
    // A level gets 1024 colours besides white; the next new one stays white.
    for (int32_t c = 0; sector_color_count < 1025; ++c)
        R_SectorColorIndex(c);
    EXPECT_EQ(sector_color_count, 1025);
    EXPECT_EQ(R_SectorColorIndex(0xABCDEF), 0);
    EXPECT_EQ(sector_color_count, 1025);
    // The loop registered 0, 1, 2 and so on after the two colours at indexes 1 and 2, so colour 0
    // has index 3 and colour 5 has index 8.
    EXPECT_EQ(R_SectorColorIndex(5), 8) << "known colours are still found";
    R_ClearSectorColors();
}

TEST(SectorColors, TextHelpers)
{
    struct Case
    {
        const char *line;
        const char *stripped;
    };
    // A # is kept as a colour only with exactly six hex digits after it: five (#FF000) or seven
    // (#FF80001) make it start a comment, and the text left before it is trimmed.
    const Case cases[] = {
        {"  3 FF0000  ", "3 FF0000"},
        {"3 #FF000 x", "3"},
        {"3 #FF8000, 4", "3 #FF8000, 4"},
        {"3 #FF8000", "3 #FF8000"},
        {"3 #FF80001", "3"},
        {"a // b", "a"},
        {"a; b", "a"},
        {"\xEF\xBB\xBF x", "x"},
    };
    for (const Case &c : cases)
    {
        // The helper takes a writable buffer, so it gets a copy; a string literal must not be
        // modified.
        std::string copy(c.line);
        EXPECT_STREQ(R_StripColorComment(copy.data()), c.stripped) << c.line;
    }
    // The filter's answer depends on game_mission: at 4, karn matches and karn2 does not. The *
    // matches as well, while a null name does not.
    game_mission = 4;
    EXPECT_TRUE(R_ColorFilterMatchesGame("karn"));
    EXPECT_FALSE(R_ColorFilterMatchesGame("karn2"));
    EXPECT_TRUE(R_ColorFilterMatchesGame("*"));
    EXPECT_FALSE(R_ColorFilterMatchesGame("vlmr"));
    EXPECT_FALSE(R_ColorFilterMatchesGame(nullptr));
    EXPECT_TRUE(R_IsColorGameKeyword("Calv"));
    EXPECT_FALSE(R_IsColorGameKeyword("PWAD"));
    // game_mission is global, so it goes back to 0 for the tests that run after this one.
    game_mission = 0;
}

}  // namespace

// An add-on naming more colours than a level gets: the first 1024 tint their
// sectors, the rest stay white, and one warning names the lump and its file.
TEST(SectorColors, ColoursBeyondTheLevelsShareStayWhite)
{
    fixture::InFreshLevelProcess([] {
        fixture::EnsureZone();
        static fixture::TempDir *dir = new fixture::TempDir();
        W_AddArchive(fixture::WadBuilder(true).Add("PLAYPAL", fixture::PlayPal(1)).WriteTo(dir->File("main.wad")).c_str());
        std::string text;
        // Line i names sector i % 13 with colour 0x100 + i, so no colour repeats and the last line
        // to name a sector decides it. The 1030 lines bring 6 colours more than the 1024 that fit.
        for (int32_t i = 0; i < 1030; ++i)
        {
            char line[32];
            snprintf(line, sizeof(line), "%d #%06X\n", i % 13, 0x100 + i);
            text += line;
        }
        fixture::WadBuilder wad = fixture::WithLevel("E1M1", Sectors13());
        wad.Add("COLLIGHT", text);
        const std::string path = wad.WriteTo(dir->File("level.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        fixture::SetArgs({"p"});
        R_Init();
        game_mode = mode_registered;
        game_mission = 0;
        game_episode = game_map = 1;
        player_in_game[0] = 1;
        // The capture covers the load alone, so output from the set-up cannot get into the text
        // searched below.
        testing::internal::CaptureStderr();
        G_LoadLevel();
        const std::string err = testing::internal::GetCapturedStderr();
        // Lines 1017 to 1023 are the last to name sectors 3 to 9; lines 1024
        // on name a 1025th colour and later, for sectors 10 to 12 and 0 to 2.
        std::vector<int32_t> want(13, W);
        for (int32_t i = 1017; i <= 1023; ++i)
            want[size_t(i % 13)] = 0x100 + i;
        EXPECT_EQ(Colors(), want);
        EXPECT_EQ(sector_color_count, 1025);
        const std::string warning =
            "P_LoadSectorColors: COLLIGHT in " + path + " names more than 1024 colours; the rest stay untinted\n";
        EXPECT_NE(err.find(warning), std::string::npos) << err;
        // The first and the last match are at the same place only when the text occurs once.
        EXPECT_EQ(err.find(warning), err.rfind(warning)) << "warned once";
    });
}
