// The script lexer: tokens, comments, quotes, separators, lines, numbers,
// push-back, file mode and every fatal report.
#include "sarvo/flow/script_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_snapshot.h"
#include "script_fixture.h"

namespace {

// Feeds short script texts to the SC_ reader and checks what it leaves in its shared globals
// sc_String, sc_Line and sc_Number. A test stores its text as a lump or a temporary file, opens it
// by name or path, reads token by token and closes it again, because the reader's state carries
// over between tests run in one process. Reads that succeed run in the test process itself, while
// those that must end the program run in a death test's child process, where the exit code and the
// message are checked.
struct Token
{
    std::string text;
    int line;
};

// Adds the text as the newest LEXTEST lump, so repeated calls each read their own text although
// the earlier lumps stay in the directory. Text and line are copied after every read, before the
// next one overwrites the globals.
std::vector<Token> AllTokens(const std::string &text)
{
    fixture::AddScriptLumps({{"LEXTEST", text}});
    SC_OpenLump("LEXTEST");
    std::vector<Token> tokens;
    while (SC_GetString())
        tokens.push_back({sc_String, sc_Line});
    SC_Close();
    return tokens;
}

// One input with the tokens it must give; `what` only labels a failure.
struct TokenCase
{
    const char *what;
    std::string text;
    std::vector<Token> tokens;
};

const TokenCase token_cases[] = {
    {"only comments and blank lines", "; one\n\n   ; two\n\n", {}},
    {"last line without a line feed", "a b\nc", {{"a", 1}, {"b", 1}, {"c", 2}}},
    {"a word right before a comment", "word; comment here\nnext", {{"word", 1}, {"next", 2}}},
    {"a quoted token keeps spaces and semicolons", "\"a b;c\" d", {{"a b;c", 1}, {"d", 1}}},
    {"a quoted token spans lines uncounted", "\"x\ny\" z\nw", {{"x\ny", 1}, {"z", 1}, {"w", 2}}},
    {"an empty quoted token", "\"\" e", {{"", 1}, {"e", 1}}},
    {"an unclosed quote ends with the text", "\"abc", {{"abc", 1}}},
    {"carriage returns and tabs separate", "a\r\nb\tc", {{"a", 1}, {"b", 2}, {"c", 2}}},
    {"bytes of 128 or more separate", "a\x80" "b\xff" "c", {{"a", 1}, {"b", 1}, {"c", 1}}},
    {"a comment running to the end", "a ; no line feed", {{"a", 1}}},
    {"a quote right after a word starts the next token", "ab\"c d\"", {{"ab\"c", 1}, {"d\"", 1}}},
    {"a token of 63 characters", std::string(63, 'k') + " z", {{std::string(63, 'k'), 1}, {"z", 1}}},
    {"a longer token keeps its first 63", std::string(70, 'q') + " z", {{std::string(63, 'q'), 1}, {"z", 1}}},
    {"a longer quoted token keeps its first 63", "\"" + std::string(80, 'r') + "\" z",
     {{std::string(63, 'r'), 1}, {"z", 1}}},
};

}  // namespace

TEST(SarvoScriptLexer, Tokens)
{
    for (const TokenCase &c : token_cases)
    {
        std::vector<Token> got = AllTokens(c.text);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the size of
        // the first.
        ASSERT_EQ(got.size(), c.tokens.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_EQ(got[i].text, c.tokens[i].text) << c.what << " token " << i;
            EXPECT_EQ(got[i].line, c.tokens[i].line) << c.what << " token " << i;
        }
    }
}

// The prefix picks the base, after an optional sign: 0x1F is 16 + 15 = 31, 017 is 8 + 7 = 15, and
// -0x10 is -16.
TEST(SarvoScriptLexer, Numbers)
{
    struct Case
    {
        const char *token;
        int32_t value;
    } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"017", 15}, {"-5", -5}, {"+7", 7}, {"0", 0}, {"-0x10", -16},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN},
        // Beyond 32 bits the value saturates, as a 32-bit conversion does.
        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"0xFFFFFFFFFF", INT32_MAX},
        // An empty quoted token converts to 0 with nothing left over.
        {"\"\"", 0},
    };
    for (const Case &c : cases)
    {
        fixture::AddScriptLumps({{"NUMTEST", c.token}});
        SC_OpenLump("NUMTEST");
        // A token that is no number ends the whole process here instead of failing one
        // expectation, so only valid constants belong in this table.
        SC_MustGetNumber();
        EXPECT_EQ(sc_Number, c.value) << c.token;
        SC_Close();
    }
}

TEST(SarvoScriptLexer, PushBackReturnsTheSameToken)
{
    fixture::AddScriptLumps({{"PUSHTEST", "one\ntwo"}});
    SC_OpenLump("PUSHTEST");
    ASSERT_TRUE(SC_GetString());
    EXPECT_STREQ(sc_String, "one");
    // Makes the next read return "one" again without moving on. It holds for one read: the one
    // after that gives "two".
    SC_UnGet();
    ASSERT_TRUE(SC_GetString());
    EXPECT_STREQ(sc_String, "one");
    EXPECT_EQ(sc_Line, 1);
    ASSERT_TRUE(SC_GetString());
    EXPECT_STREQ(sc_String, "two");
    EXPECT_FALSE(SC_GetString());
    // At the end the script keeps answering that nothing is left.
    EXPECT_FALSE(SC_GetString());
    SC_Close();
}

TEST(SarvoScriptLexer, ReopeningStartsAtTheTopAgain)
{
    fixture::AddScriptLumps({{"REOPEN", "first\nsecond"}, {"OTHER", "x"}});
    SC_OpenLump("REOPEN");
    SC_GetString();
    SC_GetString();
    SC_OpenLump("OTHER");
    SC_OpenLump("REOPEN");
    ASSERT_TRUE(SC_GetString());
    EXPECT_STREQ(sc_String, "first");
    EXPECT_EQ(sc_Line, 1);
    EXPECT_STREQ(SC_ScriptName(), "REOPEN");
    SC_Close();
    // A second close with no open in between must return normally too.
    SC_Close();
}

TEST(SarvoScriptLexer, MatchAndCompareIgnoreCase)
{
    fixture::AddScriptLumps({{"MATCH", "doubleSKY"}});
    SC_OpenLump("MATCH");
    SC_MustGetString();
    // The null entry ends the list, as the call gets no count. The result is the index of the
    // matching word, here 1.
    static const char *const words[] = {"SKY1", "DOUBLESKY", nullptr};
    EXPECT_EQ(SC_MatchString(words), 1);
    EXPECT_TRUE(SC_Compare("DoubleSky"));
    // A prefix is not enough: the whole token has to match.
    EXPECT_FALSE(SC_Compare("DoubleSk"));
    SC_Close();
}

TEST(SarvoScriptLexer, FileModeReadsTheTextFile)
{
    fixture::TempDir dir;
    fixture::WriteTextFile(dir.File("LEXFILE.txt"), "from the file 12");
    fixture::AddScriptLumps({{"LEXFILE", "from the lump"}});
    // The folder is joined to the name as it stands, so it needs its own trailing slash.
    SC_SetFileMode((dir.path() + "/").c_str());
    SC_OpenLump("LEXFILE");
    EXPECT_STREQ(SC_ScriptName(), "LEXFILE");
    std::vector<std::string> words;
    while (SC_GetString())
        words.push_back(sc_String);
    SC_Close();
    // The mode outlasts SC_Close; left set, it would make later SC_OpenLump calls look for files
    // in this temporary folder.
    SC_SetFileMode(nullptr);
    EXPECT_EQ(words, (std::vector<std::string>{"from", "the", "file", "12"}));

    // Opening by type 1 reads the lump whatever the file mode.
    SC_OpenByType("LEXFILE", kScriptFromLump);
    // The texts differ only from the third word on, so three reads are needed to tell lump from
    // file.
    SC_MustGetString();
    SC_MustGetString();
    SC_MustGetString();
    EXPECT_STREQ(sc_String, "lump");
    SC_Close();
}

// The script name is the file's base name without extension, in capitals and cut to 8 characters:
// soundinfo becomes SOUNDINF.
TEST(SarvoScriptLexer, FileNamesGiveTheScriptName)
{
    fixture::TempDir dir;
    fixture::WriteTextFile(dir.File("soundinfo.text"), "a");
    fixture::WriteTextFile(dir.File("longscriptname.txt"), "b");
    SC_OpenByType(dir.File("soundinfo.text").c_str(), kScriptFromFile);
    EXPECT_STREQ(SC_ScriptName(), "SOUNDINF");
    // Capturing starts after the first open, so the exact comparison below covers only what the
    // second one prints.
    testing::internal::CaptureStdout();
    SC_OpenByType(dir.File("longscriptname.txt").c_str(), kScriptFromFile);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(SC_ScriptName(), "LONGSCRI");
    EXPECT_EQ(out, "Warning: Truncated 'longscriptname.txt' lump name to 'longscri'.\n");
    SC_Close();
}

TEST(SarvoScriptLexerDeathTest, FatalReports)
{
    struct Case
    {
        const char *what;
        std::string text;
        void (*read)();
        std::string message;
    } cases[] = {
        {"a bad constant", "\n12a", [] { SC_MustGetNumber(); },
         "SC_GetNumber: Bad numeric constant \"12a\".\nScript BADLEX, Line 2"},
        {"octal digits only", "08", [] { SC_MustGetNumber(); },
         "SC_GetNumber: Bad numeric constant \"08\".\nScript BADLEX, Line 1"},
        {"a sign alone", "-", [] { SC_MustGetNumber(); },
         "SC_GetNumber: Bad numeric constant \"-\".\nScript BADLEX, Line 1"},
        {"hexadecimal without digits", "0x", [] { SC_MustGetNumber(); },
         "SC_GetNumber: Bad numeric constant \"0x\".\nScript BADLEX, Line 1"},
        {"no integer left", "; nothing\n\n", [] { SC_MustGetNumber(); },
         "Script error, \"BADLEX\" line 3: Missing integer."},
        {"no string left", "", [] { SC_MustGetString(); }, "Script error, \"BADLEX\" line 1: Missing string."},
        {"a script error without a message", "x", [] { SC_ScriptError(nullptr); },
         "Script error, \"BADLEX\" line 1: Bad syntax."},
    };
    for (const Case &c : cases)
    {
        fixture::AddScriptLumps({{"BADLEX", c.text}});
        // The script is opened inside the statement, hence in the child, so the parent has nothing
        // to close.
        EXPECT_EXIT(
            {
                SC_OpenLump("BADLEX");
                c.read();
            },
            testing::ExitedWithCode(255), fixture::Literal(c.message))
            << c.what;
    }
}

TEST(SarvoScriptLexerDeathTest, ReadingWithNothingOpen)
{
    // Drops whatever an earlier test may have left open, so both reads below start with no script.
    SC_Close();
    EXPECT_EXIT(SC_GetString(), testing::ExitedWithCode(255), fixture::Literal("SC_ call before SC_Open()."));
    EXPECT_EXIT(SC_MustGetNumber(), testing::ExitedWithCode(255), fixture::Literal("SC_ call before SC_Open()."));
}

TEST(SarvoScriptLexerDeathTest, MissingLumpsAndFiles)
{
    fixture::TempDir dir;
    EXPECT_EXIT(SC_OpenLump("NOSUCHSC"), testing::ExitedWithCode(255),
                fixture::Literal("W_GetNumForName: NOSUCHSC not found!"));
    const std::string missing = dir.File("absent.txt");
    EXPECT_EXIT(SC_OpenByType(missing.c_str(), kScriptFromFile), testing::ExitedWithCode(255),
                fixture::Literal("Couldn't read file " + missing));
    // A folder where the script file should be is no script.
    EXPECT_EXIT(SC_OpenByType(dir.path().c_str(), kScriptFromFile), testing::ExitedWithCode(255),
                fixture::Literal("Couldn't read file " + dir.path()));
    // The file mode is set inside the child as well, which keeps it from reaching other tests.
    EXPECT_EXIT(
        {
            SC_SetFileMode((dir.path() + "/").c_str());
            SC_OpenLump("MAPINFO");
        },
        testing::ExitedWithCode(255), fixture::Literal("Couldn't read file " + dir.path() + "/MAPINFO.txt"));
}
