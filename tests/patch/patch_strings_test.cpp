#include <gtest/gtest.h>

#include <string>

#include "patch/patch_strings.h"
#include "support/fresh_process.h"

TEST(PatchStrings, UnreplacedTextIsTheSamePointer)
{
    fixture::EnsureZone();
    const char *text = "a text nobody replaces";
    EXPECT_EQ(DEH_LookupString(text), text);
    EXPECT_EQ(DEH_FormatString("nobody replaces %d"), std::string("nobody replaces %d"));
}

TEST(PatchStrings, ReplacingAgainKeepsOneEntry)
{
    fixture::EnsureZone();
    DEH_AddStringReplacement("strings-A", "B");
    int32_t count = deh_replacement_count;
    DEH_AddStringReplacement("strings-A", "C");
    EXPECT_STREQ(DEH_LookupString("strings-A"), "C");
    EXPECT_EQ(deh_replacement_count, count);
    // The lookup compares whole texts, byte for byte.
    EXPECT_STREQ(DEH_LookupString("strings-a"), "strings-a");
    EXPECT_STREQ(DEH_LookupString("strings-"), "strings-");
}

TEST(PatchStrings, FormatSafety)
{
    fixture::EnsureZone();
    struct Case
    {
        const char *built_in;
        const char *replacement;
        bool accepted;
    } cases[] = {
        {"fs1 %d items", "%i things", true},
        {"fs2 %d items", "%s things", false},
        {"fs3 %c", "%d", true},
        {"fs4 %s", "%p", true},
        {"fs5 %d", "%c", false},
        {"fs6 %p", "%s", false},
        {"fs7 %d of %d", "%d", true},
        {"fs8 %d", "%d of %d", false},
        {"fs9 100%% done", "all done", true},
        {"fs10 %s", "100%% %s", true},
        {"fs11 %d", "%x and 50%", true},    // a "%" running to the end is no conversion
        {"fs12 %d", "%-08.3d", true},       // flags, width and precision are free
        {"fs13 %s %d", "%d %s", false},     // reordered
        {"fs14 %f", "%g", true},
        {"fs15 %d", "%n", false},
        // Width-changing modifiers and "*" the built-in format lacks read
        // arguments that were never passed.
        {"fs16 %d", "%ld", false},
        {"fs17 %d", "%lld", false},
        {"fs18 %d", "%hd", false},
        {"fs19 %d", "%hhd", false},
        {"fs20 %f", "%Lf", false},
        {"fs21 %d", "%jd", false},
        {"fs22 %d", "%zd", false},
        {"fs23 %d", "%td", false},
        {"fs24 %d", "%*d", false},
        {"fs25 %s", "%.*s", false},
        {"fs26 %s", "%S", false},
        {"fs27 %c", "%C", false},
        {"fs28 %ld", "%ld", true},
        {"fs29 %hd", "%d", true},           // a short argument arrives as an int
        {"fs30 %*d", "%*x", true},
        {"fs31 %d", "%1$d", false},         // positional arguments are never fine
        {"fs32 %d", "%m", false},
        {"fs33 %d", "", true},
        {"fs34 %*d", "%*2d", false},        // the library reads these its own ways
        {"fs35 %hhd", "%hhhd", false},
        {"fs36 %d", "%Zd", false},
        {"fs37 %d", "%d%*", false},         // a cut-off "*" may still fetch its argument
        {"fs38 %d", "%d%-5.", true},
        {"fs39 %s", "%-20.5s", true},
        // A huge field would have the C library build gigabytes of padding.
        {"fs40 %f", "%.999999999f", false},
        {"fs41 %d", "%2147483647d", false},
        {"fs42 %d", "%1024d", true},
        {"fs43 %5000d", "%5000d", true},    // never larger than the built-in's own
    };
    for (const auto &c : cases)
    {
        DEH_AddStringReplacement(c.built_in, c.replacement);
        testing::internal::CaptureStdout();
        const char *result = DEH_FormatString(c.built_in);
        std::string out = testing::internal::GetCapturedStdout();
        if (c.accepted)
        {
            EXPECT_EQ(result, DEH_LookupString(c.built_in)) << c.built_in;
            EXPECT_EQ(out, "") << c.built_in;
        }
        else
        {
            EXPECT_EQ(result, c.built_in) << c.replacement;
            EXPECT_EQ(out, std::string("WARNING: Unsafe dehacked replacement provided for printf format string: ") +
                               c.built_in + "\n");
        }
    }
}

TEST(PatchStrings, PrintWrappersUseTheReplacement)
{
    fixture::EnsureZone();
    DEH_AddStringReplacement("wrap %d apples\n", "%d pears\n");
    char buffer[8];
    EXPECT_EQ(DEH_Snprintf(buffer, sizeof(buffer), "wrap %d apples\n", 12345), 7);
    EXPECT_STREQ(buffer, "12345 p");  // bounded and terminated
    testing::internal::CaptureStdout();
    DEH_Printf("wrap %d apples\n", 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 pears\n");
}

TEST(PatchStrings, TableStartsAtSixteenAndDoublesPastSevenTenths)
{
    fixture::EnsureZone();
    bool was_empty = deh_replacement_table_size == -1;
    // Keys new to this process on every run, so a repeated run still adds
    // entries (the table has no reset: replacements live for the program).
    static int run = 0;
    const std::string prefix = "growth-" + std::to_string(run++) + "-";
    DEH_AddStringReplacement((prefix + "first").c_str(), "x");
    if (was_empty)
    {
        EXPECT_EQ(deh_replacement_table_size, 16);
        EXPECT_EQ(deh_replacement_count, 1);
    }
    for (int i = 0; i < 200; ++i)
    {
        int32_t size = deh_replacement_table_size;
        int32_t count = deh_replacement_count;
        int32_t expected = count * 10 / size > 6 ? size * 2 : size;
        std::string from = prefix + std::to_string(i);
        DEH_AddStringReplacement(from.c_str(), ("to-" + std::to_string(i)).c_str());
        ASSERT_EQ(deh_replacement_table_size, expected) << i;
        ASSERT_EQ(deh_replacement_count, count + 1);
        if (size == 16 && count == 12)
        {
            EXPECT_EQ(expected, 32);  // the 13th entry doubles 16 slots
        }
    }
    for (int i = 0; i < 200; ++i)
    {
        std::string from = prefix + std::to_string(i);
        EXPECT_EQ(std::string(DEH_LookupString(from.c_str())), "to-" + std::to_string(i));
    }
}
