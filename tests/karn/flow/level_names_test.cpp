// The level-name tables: the title chosen by mission, episode and map (and
// the Tendon levels), the fallback for everything outside a table, and the
// rows that the patch mnemonics share with the extended-strings table.
#include "karn/flow/level_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "karn/flow/patch_sections.h"

namespace {

constexpr const char *kUnknown = "UNKNOWN LEVEL";

class LevelNamesTest : public testing::Test
{
  protected:
    void SetUp() override { tendon_loaded = 0; }
    void TearDown() override { tendon_loaded = 0; }
};

}  // namespace

TEST_F(LevelNamesTest, TitleByMissionEpisodeMapAndTendon)
{
    struct Case
    {
        int32_t mission, episode, map, tendon;
        const char *title;
    };
    const Case cases[] = {
        // The first game: episodes 1-4 of nine maps; Krumb reads the same table.
        {mission_karn, 1, 1, 0, "E1M1: Intake Dock"},
        {mission_karn, 1, 9, 0, "E1M9: Quartermaster Depot"},
        {mission_karn, 2, 8, 0, "E2M8: The Drifting Spire"},
        {mission_karn, 3, 6, 0, "E3M6: Mount Cinderveil"},
        {mission_karn, 4, 9, 0, "E4M9: Shiver"},
        {mission_krumb, 2, 1, 0, "E2M1: Smoke Pier"},
        {mission_karn, 1, 1, 1, "E1M1: Intake Dock"},  // the Tendon levels are the second edition's
        {mission_karn, 5, 1, 0, kUnknown},
        {mission_karn, 6, 3, 0, kUnknown},
        {mission_karn, 0, 1, 0, kUnknown},
        {mission_karn, 1, 0, 0, kUnknown},
        {mission_karn, 1, 10, 0, kUnknown},
        {mission_karn, INT_MIN, INT_MAX, 0, kUnknown},
        // The second edition: 32 maps, the episode plays no part; Zyber reads it too.
        {mission_karn2, 1, 1, 0, "level 1: outer checkpoint"},
        {mission_karn2, 9, 2, 0, "level 2: lower arcades"},
        {mission_karn2, 1, 11, 0, "level 11: ring of ruin"},
        {mission_karn2, 1, 30, 0, "level 30: the wall that screams"},
        {mission_zyber, 1, 23, 0, "level 23: powder kegs"},
        {mission_karn2, 1, 31, 0, "level 31: hidden halls"},
        {mission_karn2, 1, 32, 0, "level 32: deeper halls"},
        {mission_karn2, 1, 33, 0, kUnknown},
        {mission_karn2, 1, 0, 0, kUnknown},
        {mission_karn2, 1, -1, 0, kUnknown},
        // With the Tendon levels, maps 1-9 take their titles; from 10 on the table.
        {mission_karn2, 1, 1, 1, "level 1: the ground station"},
        {mission_karn2, 1, 9, 1, "level 9: the last parade"},
        {mission_zyber, 1, 5, 1, "level 5: the dissection room"},
        {mission_karn2, 1, 10, 1, "level 10: fuel depot"},
        {mission_karn2, 1, 0, 1, kUnknown},
        {mission_karn2, 1, 33, 1, kUnknown},
        // QRN - Vexilon.
        {mission_qrn, 1, 1, 0, "level 1: the ops deck"},
        {mission_qrn, 1, 19, 0, "level 19: cargo lift"},
        {mission_qrn, 1, 32, 0, "level 32: the tide isles"},
        {mission_qrn, 1, 1, 1, "level 1: the ops deck"},
        {mission_qrn, 1, 33, 0, kUnknown},
        // The Calvoria Experiment.
        {mission_calvoria, 1, 1, 0, "level 1: congo"},
        {mission_calvoria, 1, 18, 0, "level 18: the nerve web"},
        {mission_calvoria, 1, 19, 0, "level 19: flooded vault"},
        {mission_calvoria, 1, 22, 0, "level 22: long climb"},
        {mission_calvoria, 1, 32, 0, "level 32: one way down"},
        {mission_calvoria, 1, 5, 1, "level 5: hollow village"},
        // Missions without a table.
        {mission_velmora, 1, 1, 0, kUnknown},
        {mission_sarvo, 1, 1, 0, kUnknown},
        {mission_orbisk, 1, 1, 0, kUnknown},
        {mission_none, 1, 1, 0, kUnknown},
        {-1, 1, 1, 0, kUnknown},
    };
    for (const Case &c : cases)
    {
        tendon_loaded = c.tendon;
        EXPECT_STREQ(G_LevelName(c.mission, c.episode, c.map), c.title)
            << c.mission << " " << c.episode << " " << c.map << " " << c.tendon;
    }
}

// Every row's title begins with the level its mnemonic names, and the rows
// are exactly the titles the extended-strings table offers to patches.
TEST_F(LevelNamesTest, RowsMatchTheirMnemonicsAndTheExtendedStrings)
{
    std::set<std::string> seen;
    for (int32_t i = 0; i < level_name_row_count; ++i)
    {
        const LevelNameRow &row = level_name_rows[i];
        EXPECT_TRUE(seen.insert(row.mnemonic).second) << row.mnemonic;
        int episode = 0, map = 0;
        char prefix[16];
        std::string expected;
        if (sscanf(row.mnemonic, "HUSTR_E%dM%d", &episode, &map) == 2)
            expected = "E" + std::to_string(episode) + "M" + std::to_string(map) + ": ";
        else if (sscanf(row.mnemonic, "%15[A-Z]_%d", prefix, &map) == 2)
            expected = "level " + std::to_string(map) + ": ";
        ASSERT_FALSE(expected.empty()) << row.mnemonic;
        EXPECT_EQ(std::string(row.text).substr(0, expected.size()), expected) << row.mnemonic;

        int found = 0;
        for (int32_t j = 0; j < extended_string_count; ++j)
            if (strcmp(extended_strings[j].mnemonic, row.mnemonic) == 0)
            {
                ++found;
                EXPECT_STREQ(extended_strings[j].text, row.text);
            }
        EXPECT_EQ(found, 1) << row.mnemonic;
    }
    // 36 episode titles and 32 of each 32-map table.
    EXPECT_EQ(level_name_row_count, 36 + 32 + 32 + 32);
}
