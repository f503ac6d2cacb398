/*
 * Checks which exit functions run, and in what order, on a normal quit and on a fatal error, what
 * text a fatal error prints, and that a zero-size realloc passes. Each ending runs in a death-test
 * child whose exit functions write single letters to stderr, so the matched text shows both the
 * choice and the order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/args.h"
#include "core/system.h"

static void SayA()
{
    fputs("A", stderr);
}
static void SayB()
{
    fputs("B", stderr);
}
static void FailAgain()
{
    I_Error("second failure");
}

TEST(ExitFunctionsDeathTest, QuitRunsAllNewestFirst)
{
    EXPECT_EXIT(
        {
            I_AtExit(SayA, 0);
            I_AtExit(SayB, 1);
            I_Quit();
        },
        testing::ExitedWithCode(0), "^BA$");
}

TEST(ExitFunctionsDeathTest, ErrorRunsOnlyTheFlaggedOnes)
{
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            I_AtExit(SayA, 0);
            I_AtExit(SayB, 1);
            I_Error("broken %d", 7);
        },
        testing::ExitedWithCode(255), "^broken 7\n\nB$");
}

// FailAgain is registered last and so runs first. Its nested I_Error prints only the warning and
// exits, so neither "second failure" nor SayA's letter appears.
TEST(ExitFunctionsDeathTest, RecursiveErrorStopsAtOnce)
{
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            I_AtExit(SayA, 1);
            I_AtExit(FailAgain, 1);
            I_Error("first");
        },
        testing::ExitedWithCode(255), "^first\n\nWarning: recursive call to I_Error detected.\n$");
}

TEST(ExitFunctionsDeathTest, LongMessagePrintedWhole)
{
    std::string longtext(5000, 'x');
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            I_Error("%s", longtext.c_str());
        },
        testing::ExitedWithCode(255), "^x{5000}\n\n$");
}

TEST(ExitFunctions, ReallocOfZeroIsNeverAnError)
{
    void *p = I_Realloc(nullptr, 16);
    ASSERT_NE(p, nullptr);
    I_Realloc(p, 0);  // the library may return null here; that is fine
}
