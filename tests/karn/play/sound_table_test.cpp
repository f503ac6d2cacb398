#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <cstring>

#include "karn/play/sound_table.h"

TEST(SoundTable, NamedRowsByNumberAndTheLinkedRow)
{
    // The built-in rows, in a process no patch-file test has changed them in.
    fixture::InFreshProcess([] {
        struct Case
        {
            int32_t row;
            const char *name;
        };
        // Numbers the play simulation and the screens use.
        const Case cases[] = {
            {0, "none"},     {1, "pistol"},   {2, "shotgn"},   {18, "pstart"},  {19, "pstop"},   {20, "doropn"},
            {21, "dorcls"},  {22, "stnmov"},  {23, "swtchn"},  {24, "swtchx"},  {31, "slop"},    {34, "oof"},
            {35, "telept"},  {36, "posit1"},  {39, "bgsit1"},  {53, "skepch"},  {54, "vilatk"},  {55, "claw"},
            {56, "skeswg"},  {57, "pldeth"},  {58, "pdiehi"},  {59, "podth1"},  {62, "bgdth1"},  {79, "bspwlk"},
            {82, "barexp"},  {84, "hoof"},    {85, "metal"},   {88, "bdopn"},   {89, "bdcls"},   {91, "flame"},
            {92, "flamst"},  {94, "bospit"},  {95, "boscub"},  {96, "bossit"},  {97, "bospn"},   {98, "bosdth"},
            {99, "manatk"},  {114, "secret"},
        };
        for (const Case &c : cases)
            EXPECT_STREQ(sound_table[c.row].name, c.name) << c.row;

        for (int32_t row = 0; row < NUM_NAMED_SFX; ++row)
        {
            EXPECT_NE(sound_table[row].name[0], '\0') << row;
            EXPECT_EQ(sound_table[row].lumpnum, -1) << row;
            EXPECT_EQ(sound_table[row].link == nullptr, strcmp(sound_table[row].name, "chgun") != 0) << row;
        }
        const SfxInfo &chaingun = sound_table[86];
        EXPECT_STREQ(chaingun.name, "chgun");
        EXPECT_EQ(chaingun.link, &sound_table[1]);
        EXPECT_EQ(chaingun.pitch, 150);
        EXPECT_EQ(chaingun.volume, 0);
        for (int32_t row = NUM_NAMED_SFX; row < NUMSFX; ++row)
            EXPECT_EQ(sound_table[row].name[0], '\0') << "empty until the sound control names it: " << row;
    });
}
