/*
 * Checks the built-in rows of sound_table from two sides: literal row numbers against the names
 * expected there, and the sfx_ constants expanded from sound_table.inc against the same rows. Both
 * tests run in a fresh process because the table is a global that can be changed at run time. The
 * static_asserts between them pin a few numbers at compile time, so a shifted row stops the build.
 */
#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <cstring>
#include <iterator>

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
            // Both sides are booleans: a row must have no link exactly when its name is not chgun,
            // so a second linked row fails just as a chgun without its link does.
            EXPECT_EQ(sound_table[row].link == nullptr, strcmp(sound_table[row].name, "chgun") != 0) << row;
        }
        const SfxInfo &chaingun = sound_table[86];
        EXPECT_STREQ(chaingun.name, "chgun");
        // Compared by address: the link must be the pistol row itself, not a copy with equal
        // fields.
        EXPECT_EQ(chaingun.link, &sound_table[1]);
        EXPECT_EQ(chaingun.pitch, 150);
        EXPECT_EQ(chaingun.volume, 0);
        for (int32_t row = NUM_NAMED_SFX; row < NUMSFX; ++row)
            EXPECT_EQ(sound_table[row].name[0], '\0') << "empty until the sound control names it: " << row;
    });
}

// The numbers the movers, switches and teleports start are fixed ones.
static_assert(sfx_pstart == 18 && sfx_pstop == 19 && sfx_doropn == 20 && sfx_dorcls == 21 && sfx_stnmov == 22);
static_assert(sfx_swtchn == 23 && sfx_swtchx == 24 && sfx_oof == 34 && sfx_telept == 35);
static_assert(sfx_bdopn == 88 && sfx_bdcls == 89);

TEST(SoundTable, EachSoundNumberIsTheRowOfItsName)
{
    fixture::InFreshProcess([] {
        struct Case
        {
            int32_t number;
            const char *name;
        };
        // SOUND expands once for each entry of the included list, so a new entry is tested with no
        // edit here.
        const Case cases[] = {
#define SOUND(name, priority, link, pitch, volume) {sfx_##name, #name},
#include "karn/play/sound_table.inc"
#undef SOUND
        };
        ASSERT_EQ(std::size(cases), size_t(NUM_NAMED_SFX));
        for (const Case &c : cases)
        {
            // Fatal checks, because the number indexes the table right after them.
            ASSERT_GE(c.number, 0) << c.name;
            ASSERT_LT(c.number, NUM_NAMED_SFX) << c.name;
            EXPECT_STREQ(sound_table[c.number].name, c.name) << c.number;
        }
    });
}
