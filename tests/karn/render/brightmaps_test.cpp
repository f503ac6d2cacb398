/*
 * Feeds definition text to the brightmap parser and checks which of a table's 256 entries end up
 * marked, for tables found by texture name, sprite number or state number. The parser's results
 * and the settings it depends on are global, so the tests that parse call R_FreeBrightmaps first
 * and then parse their lumps in order before looking anything up. Tables are compared as range
 * strings such as "5,200-255". Other tests look at the built-in maps, at the error output and at
 * how long a returned table pointer stays good.
 */
#include <gtest/gtest.h>

#include "support/case_names.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "karn/play/info.h"
#include "karn/render/brightmaps.h"

namespace {

// The indexes a table marks, as "a,b-c" ranges.
std::string Marked(const uint8_t *table)
{
    std::string out;
    for (int i = 0; i < 256; ++i)
    {
        if (!table[i])
            continue;
        int j = i;
        // The bound is tested before the entry, so a run that reaches 255 never reads table[256].
        while (j + 1 < 256 && table[j + 1])
            ++j;
        if (!out.empty())
            out += ",";
        out += std::to_string(i);
        if (j > i)
            out += "-" + std::to_string(j);
        // The loop's own ++i then lands on j + 1, which is unmarked or 256. Entries 3 to 9 give
        // "3-9", a lone 5 gives "5", and an unmarked table gives the empty string.
        i = j;
    }
    return out;
}

void Parse(const std::string &text)
{
    R_ParseBrightmapText(text.data(), text.size());
}

enum LookUp
{
    TEXTURE,
    SPRITE,
    STATE,
};

// One parse and one lookup. The lumps go in through separate calls, so a later one can redefine a
// map from an earlier one. TEXTURE cases use the texture field and leave number at 0; the others
// use number and leave texture null.
struct BrightmapCase
{
    const char *what;
    std::vector<std::string> lumps;
    int32_t mission;
    LookUp kind;
    const char *texture;  // texture name
    int32_t number;       // sprite or state number
    const char *expected;
};

// Expected strings list indexes in ascending order, whatever the order in the text: "200-300, 5"
// becomes "5,200-255". Where an edition filter does not match the mission, the expected value is
// the built-in row for SW1COMM, not an empty table.
const BrightmapCase cases[] = {
    {"a range clipped to 255, then a comma and 5", {"BRIGHTMAP A 200-300, 5 TEXTURE T1 A"}, 0, TEXTURE, "T1", 0,
     "5,200-255"},
    {"a range written backwards", {"brightmap a 9-3 texture t1 a"}, 0, TEXTURE, "T1", 0, "3-9"},
    {"a comma before a keyword drops the definition and the keyword",
     {"BRIGHTMAP A 1, TEXTURE T1 A", "TEXTURE T2 A"}, 0, TEXTURE, "T1", 0, ""},
    {"SW1COMM filtered to the first edition, second edition", {"BRIGHTMAP B 7 TEXTURE SW1COMM B KARN1"}, 1,
     TEXTURE, "SW1COMM", 0, "40,45-47,173-191"},
    {"SW1COMM filtered to the first edition, first edition", {"BRIGHTMAP B 7 TEXTURE SW1COMM B KARN1"}, 0,
     TEXTURE, "SW1COMM", 0, "7"},
    {"SW1COMM filtered to both editions", {"BRIGHTMAP B 7 TEXTURE SW1COMM B KARN1 | KARN2"}, 1, TEXTURE,
     "SW1COMM", 0, "7"},
    {"KARN2 filter in the first edition", {"BRIGHTMAP B 7 TEXTURE SW1COMM B KARN2"}, 0, TEXTURE, "SW1COMM", 0,
     "40,45-47,173-191"},
    {"a redefinition reaches textures", {"BRIGHTMAP C 1 TEXTURE T3 C", "BRIGHTMAP C 2"}, 0, TEXTURE, "T3", 0, "2"},
    {"a redefinition reaches sprites", {"BRIGHTMAP C 1 SPRITE troo C", "BRIGHTMAP C 2"}, 0, SPRITE, nullptr,
     SPR_TROO, "2"},
    {"a redefinition reaches states", {"BRIGHTMAP C 1 STATE 10 C", "BRIGHTMAP C 2"}, 0, STATE, nullptr, 10, "2"},
    {"STATE 4000 is ignored", {"BRIGHTMAP D 9 STATE 4000 D"}, 0, STATE, nullptr, 4000, ""},
    {"STATE 3999 is kept", {"BRIGHTMAP D 9 STATE 3999 D"}, 0, STATE, nullptr, 3999, "9"},
    {"long texture names keyed on 8 characters", {"BRIGHTMAP E 11 TEXTURE LONGTEXTURENAME E"}, 0, TEXTURE,
     "LONGTEXT", 0, "11"},
    {"a word starting with a digit is a number first", {"BRIGHTMAP 9F 4 TEXTURE T9 F"}, 0, TEXTURE, "T9", 0, ""},
    {"a name is cut at '-'", {"BRIGHTMAP G-X 6 TEXTURE T10 G"}, 0, TEXTURE, "T10", 0, ""},
    {"comments are skipped", {"// BRIGHTMAP H 1\nBRIGHTMAP H /* 5 */ 2 ; 3\nTEXTURE T11 H"}, 0, TEXTURE, "T11", 0,
     "2"},
    {"quoted names", {"BRIGHTMAP \"q q\" 12 TEXTURE T12 \"Q Q\""}, 0, TEXTURE, "T12", 0, "12"},
    {"an unknown name stores nothing", {"TEXTURE COMP2 NOSUCH"}, 0, TEXTURE, "COMP2", 0,
     "112-124,192-207,240-245"},
    {"an unknown sprite stores nothing", {"BRIGHTMAP I 1 SPRITE ZZZZ I"}, 0, SPRITE, nullptr, SPR_TROO, ""},
    {"built-in filter 2 off in the first edition", {}, 0, TEXTURE, "METAL3", 0, ""},
    {"built-in filter 2 on in the second", {}, 1, TEXTURE, "METAL3", 0, "40,45-47,173-191"},
    {"built-in SW2STON2 first edition row", {}, 0, TEXTURE, "sw2ston2", 0, "40,45-47,173-191"},
    {"built-in SW2STON2 second edition row", {}, 1, TEXTURE, "SW2STON2", 0, "112-125"},
    {"QRN table in mission 2", {}, 2, TEXTURE, "SLAD7", 0, "4,9-63,112-125,152-255"},
    {"QRN table not in mission 0", {}, 0, TEXTURE, "SLAD7", 0, ""},
};

// Gives each case a parser without earlier definitions, and puts back the two globals that the
// test body overwrites.
class BrightmapCases : public testing::TestWithParam<BrightmapCase>
{
  protected:
    void SetUp() override
    {
        saved_mission_ = game_mission;
        saved_bright_ = system_variables.vis_brightmaps;
        R_FreeBrightmaps();
    }
    void TearDown() override
    {
        R_FreeBrightmaps();
        game_mission = saved_mission_;
        system_variables.vis_brightmaps = saved_bright_;
    }
    int32_t saved_mission_ = 0;
    int32_t saved_bright_ = 0;
};

TEST_P(BrightmapCases, Table)
{
    const BrightmapCase &c = GetParam();
    // Set before parsing and left alone until after the lookup, so an edition filter meets the
    // same mission at whichever of the two steps it is applied.
    game_mission = c.mission;
    system_variables.vis_brightmaps = 1;
    // Cases with unknown names write a message to stderr. It is captured and dropped here; its
    // wording is checked in UnknownReferenceIsReportedOnce.
    testing::internal::CaptureStderr();
    for (const std::string &lump : c.lumps)
        Parse(lump);
    testing::internal::GetCapturedStderr();
    const uint8_t *table = c.kind == TEXTURE  ? R_TextureBrightmap(c.texture)
                           : c.kind == SPRITE ? R_SpriteBrightmap(c.number)
                                              : R_StateBrightmap(c.number);
    EXPECT_EQ(Marked(table), c.expected) << c.what;
}

// gtest requires the names from the generator to be unique within the suite, so a new case must
// not produce the name of an existing one.
INSTANTIATE_TEST_SUITE_P(Brightmaps, BrightmapCases, testing::ValuesIn(cases), fixture::CaseNameFromWhat());

TEST(Brightmaps, UnknownReferenceIsReportedOnce)
{
    R_FreeBrightmaps();
    testing::internal::CaptureStderr();
    // The first bad reference must not stop the parse, since the STATE after it has to be reported
    // too. The whole output is compared, so a repeated or extra line fails, and the names must
    // keep the case they were written in.
    Parse("TEXTURE T1 Nosuch STATE 5 other");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "R_ParseBrightmaps: brightmap 'Nosuch' not found\nR_ParseBrightmaps: brightmap 'other' not found\n");
}

struct BuiltinCase
{
    int32_t bright;
    LookUp kind;
    int32_t number;
    const char *expected;
};

// Nothing is parsed after the free, so the results come from the built-in maps. Turning the
// setting off does not empty every table: SPR_FCAN then marks all of 0-255.
TEST(Brightmaps, BuiltinSpriteAndStateMaps)
{
    R_FreeBrightmaps();
    const int32_t saved = system_variables.vis_brightmaps;
    const BuiltinCase cases[] = {
        {1, SPRITE, SPR_BAR1, "112-123"}, {0, SPRITE, SPR_BAR1, ""},
        {1, SPRITE, SPR_FCAN, "4,160-167,224-231,249"}, {0, SPRITE, SPR_FCAN, "0-255"},
        {1, SPRITE, SPR_CAND, "248-249"}, {1, SPRITE, SPR_TROO, ""},
        {1, STATE, 84, "40,45-47,173-191"}, {1, STATE, 87, "40,45-47,173-191"},
        {1, STATE, 88, ""}, {0, STATE, 85, ""},
    };
    for (const BuiltinCase &c : cases)
    {
        system_variables.vis_brightmaps = c.bright;
        const uint8_t *table = c.kind == SPRITE ? R_SpriteBrightmap(c.number) : R_StateBrightmap(c.number);
        EXPECT_EQ(Marked(table), c.expected) << c.number << " " << c.bright;
    }
    // Restored by hand because this test has no fixture; EXPECT_EQ does not leave the function, so
    // a failed case still gets here.
    system_variables.vis_brightmaps = saved;
}

// The built-in maps, worked out from their index lists.
TEST(Brightmaps, BuiltinMapCounts)
{
    // Indexed by map number. A map marking 40, 45-47 and 173-191, for example, would count 1 + 3 +
    // 19 = 23.
    const int counts[19] = {0, 18, 22, 12, 14, 11, 91, 14, 2, 16, 23, 174, 256, 11, 216, 26, 15, 35, 172};
    for (int m = 0; m < 19; ++m)
    {
        const uint8_t *t = R_BuiltinBrightmap(m);
        int n = 0;
        // Sums the entries themselves, so the counts hold only while a marked entry is exactly 1.
        for (int i = 0; i < 256; ++i)
            n += t[i];
        EXPECT_EQ(n, counts[m]) << "M" << m;
    }
}

TEST(Brightmaps, RedefinitionKeepsTheTableAddress)
{
    R_FreeBrightmaps();
    Parse("BRIGHTMAP A 1 TEXTURE T1 A");
    const uint8_t *before = R_TextureBrightmap("T1");
    // Adds forty more maps while the pointer is held; storage that moved its tables when growing
    // would change the address.
    for (int i = 0; i < 40; ++i)
        Parse("BRIGHTMAP N" + std::to_string(i) + " 3");
    Parse("BRIGHTMAP a 2");
    EXPECT_EQ(R_TextureBrightmap("t1"), before);
    // Read through the old pointer: the new definition replaces the marks, giving "2" and not
    // "1-2", and the lower-case name finds the same map.
    EXPECT_EQ(Marked(before), "2");
    R_FreeBrightmaps();
}

TEST(Brightmaps, ReadingStopsAtTheEnd)
{
    R_FreeBrightmaps();
    // The text goes on past the given length; nothing beyond is read.
    const std::string text = "BRIGHTMAP A 1 TEXTURE T1 A BRIGHTMAP A 2";
    // The length leaves out the final 2, so the second definition of A has no number and the first
    // one's mark stays. Reading one character too far would give "2".
    R_ParseBrightmapText(text.data(), text.size() - 1);
    EXPECT_EQ(Marked(R_TextureBrightmap("T1")), "1");
    // A number that does not fit saturates; a word keeps 63 characters.
    Parse("BRIGHTMAP B 99999999999999 TEXTURE T2 B");
    // The saturated number is still above 255, so no entry is marked.
    EXPECT_EQ(Marked(R_TextureBrightmap("T2")), "");
    // The name of 100 letters is cut to 63 and so matches the 63-letter reference.
    Parse("BRIGHTMAP " + std::string(100, 'X') + " 4 TEXTURE T3 " + std::string(63, 'X'));
    EXPECT_EQ(Marked(R_TextureBrightmap("T3")), "4");
    R_FreeBrightmaps();
}

}  // namespace
