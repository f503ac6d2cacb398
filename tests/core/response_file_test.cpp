#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/arguments.h"
#include "core/program_entry.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/run_program.h"
#include "core/system.h"

using fixture::GetArgs;
using fixture::SetArgs;
using fixture::TempDir;
using fixture::WriteTextFile;
using Args = std::vector<std::string>;

TEST(ResponseFile, QuotedTokensKeepSpacesAndLoseQuotes)
{
    TempDir dir;
    WriteTextFile(dir.File("a.rsp"), "-file \"my maps/a.wad\" -warp 1 2\n");
    SetArgs({"prog", "@" + dir.File("a.rsp"), "-nogui"});
    testing::internal::CaptureStdout();
    M_ExpandResponseFiles();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Found response file " + dir.File("a.rsp") + "!\n");
    EXPECT_EQ(GetArgs(), (Args{"prog", "-file", "my maps/a.wad", "-warp", "1", "2", "-nogui"}));
}

TEST(ResponseFile, SplittingRules)
{
    struct Case
    {
        const char *text;
        Args expected;
    };
    const Case cases[] = {
        {"", {"prog"}},
        {"  \t\r\n\v\f ", {"prog"}},
        {"a\"b c", {"prog", "a\"b", "c"}},           // quotes inside a plain token stay
        {"\"x y\"z", {"prog", "x y", "z"}},          // a quoted token needs no space after it
        {"\"\"", {"prog", ""}},                       // an empty quoted argument
        {"a\r\nb", {"prog", "a", "b"}},
    };
    TempDir dir;
    for (const Case &c : cases)
    {
        WriteTextFile(dir.File("c.rsp"), c.text);
        SetArgs({"prog", "@" + dir.File("c.rsp")});
        testing::internal::CaptureStdout();
        M_ExpandResponseFiles();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(GetArgs(), c.expected) << "text: " << c.text;
    }
}

TEST(ResponseFile, ArgumentInTheMiddleAndNestedFiles)
{
    TempDir dir;
    WriteTextFile(dir.File("inner.rsp"), "-x");
    WriteTextFile(dir.File("outer.rsp"), "@" + dir.File("inner.rsp") + " -a @" + dir.File("inner.rsp"));
    SetArgs({"prog", "-first", "@" + dir.File("outer.rsp"), "-last"});
    testing::internal::CaptureStdout();
    M_ExpandResponseFiles();
    testing::internal::GetCapturedStdout();
    // The file's first argument takes the "@" slot and is not scanned again;
    // the later "@" argument from the same file is.
    EXPECT_EQ(GetArgs(), (Args{"prog", "-first", "@" + dir.File("inner.rsp"), "-a", "-x", "-last"}));
}

TEST(ResponseFile, ResponseOption)
{
    TempDir dir;
    WriteTextFile(dir.File("r.rsp"), "-b -response " + dir.File("s.rsp"));
    WriteTextFile(dir.File("s.rsp"), "-c");
    SetArgs({"prog", "-response", dir.File("r.rsp"), "-end"});
    testing::internal::CaptureStdout();
    M_ExpandResponseFiles();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(GetArgs(), (Args{"prog", "-_", "-b", "-_", "-c", "-end"}));

    // As the last argument it needs a file name after it, so it stays.
    SetArgs({"prog", "-a", "-response"});
    M_ExpandResponseFiles();
    EXPECT_EQ(GetArgs(), (Args{"prog", "-a", "-response"}));
}

TEST(ResponseFileDeathTest, FatalCases)
{
    TempDir dir;
    struct Case
    {
        std::string text;
        const char *message;
    };
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "-a ";
    std::string some;
    for (int i = 0; i < 97; ++i)
        some += "-a ";
    const Case cases[] = {
        {"-a \"open", "Quotes unclosed in response file"},
        {"\"line\nbreak\"", "Quotes unclosed in response file"},
        {many, "Too many arguments in the response file!"},
        {some, "Too many arguments following the response file!"},
    };
    for (const Case &c : cases)
    {
        WriteTextFile(dir.File("bad.rsp"), c.text);
        EXPECT_EXIT(
            {
                SetArgs({"prog", "-nogui", "@" + dir.File("bad.rsp"), "-after"});
                testing::internal::CaptureStdout();
                M_ExpandResponseFiles();
            },
            testing::ExitedWithCode(255), c.message);
    }
}

// Runs from I_Error before its dialog step: tells whether the dialog would
// open, then ends the child so that no dialog is tried.
static void ReportDialogDecision()
{
    fprintf(stderr, "dialog %d\n", int(I_ErrorDialogWanted()));
    fflush(stderr);
    _exit(255);
}

// A fatal error in the response file must still see the arguments the user
// gave: "-nogui" before the file, or after it, keeps the dialog shut.
TEST(ResponseFileDeathTest, FatalErrorsKeepNoguiInSight)
{
    TempDir dir;
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "-a ";
    std::string some;
    for (int i = 0; i < 97; ++i)
        some += "-a ";
    struct Case
    {
        std::string text;
        Args args;  // "@" stands for the response file
        const char *expected;
    };
    const Case cases[] = {
        {"-a \"open", {"prog", "-nogui", "@"}, "dialog 0"},
        {"-a \"open", {"prog", "-x", "-nogui", "@"}, "dialog 0"},
        {"-a \"open", {"prog", "@", "-nogui"}, "dialog 0"},
        {"-a \"open", {"prog", "-response", "R", "-nogui"}, "dialog 0"},
        {many, {"prog", "-nogui", "@"}, "dialog 0"},
        {some, {"prog", "-nogui", "@", "-after"}, "dialog 0"},
        {"-a \"open", {"prog", "-x", "@"}, "dialog 1"},
    };
    for (const Case &c : cases)
    {
        WriteTextFile(dir.File("bad.rsp"), c.text);
        Args args;
        for (const std::string &a : c.args)
            args.push_back(a == "@" ? "@" + dir.File("bad.rsp") : a == "R" ? dir.File("bad.rsp") : a);
        EXPECT_EXIT(
            {
                // A display that the decision sees; nothing connects to it.
                setenv("DISPLAY", ":77", 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
                SetArgs(args);
                I_AtExit(ReportDialogDecision, 1);
                testing::internal::CaptureStdout();
                M_ExpandResponseFiles();
            },
            testing::ExitedWithCode(255), c.expected)
            << c.text.substr(0, 12) << " " << c.args.size();
    }
}

TEST(ResponseFileEndToEnd, MissingAndUnclosed)
{
    TempDir dir;
    auto missing = fixture::RunProgram("merid-karn", {"-nogui", "@missing.rsp"}, {}, dir.path());
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(missing.out, "\nNo such response file!");

    WriteTextFile(dir.File("u.rsp"), "-file \"oops");
    auto unclosed = fixture::RunProgram("merid-karn", {"-nogui", "@u.rsp"}, {}, dir.path());
    EXPECT_EQ(unclosed.exit_code, 255);
    EXPECT_NE(unclosed.err.find("Quotes unclosed in response file 'u.rsp'\n\n"), std::string::npos);
}

// A folder or FIFO named as a response file is no response file: the missing
// file's message and exit code, never a read of a nonsense length or a wait
// for a writer.
TEST(ResponseFile, FolderOrFifoIsNoResponseFile)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    const Args cases[] = {
        {"prog", "@" + dir.path()},
        {"prog", "-response", dir.path(), "-nogui"},
        {"prog", "@" + dir.File("fifo")},
        {"prog", "-response", dir.File("fifo"), "-nogui"},
    };
    for (const Args &args : cases)
    {
        std::string out_path = dir.File("out.txt");
        auto r = fixture::RunInChild(
            [&] {
                int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(fd, 1);
                SetArgs(args);
                M_ExpandResponseFiles();
                return std::string("expanded");
            },
            10);
        EXPECT_EQ(r.exit_code, 1) << args[1];
        EXPECT_EQ(fixture::ReadTextFile(out_path), "\nNo such response file!") << args[1];
    }
}
