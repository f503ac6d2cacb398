// Starting a program with an argument vector and waiting for it: every
// argument arrives as it was given, no descriptor is inherited, the exit
// code comes back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launcher_program.h"
#include "platform/process.h"
#include "support/run_program.h"

TEST(ProgramStart, ArgumentsArriveAsGivenAndTheExitCodeComesBack)
{
    fixture::TempDir dir;
    const std::string record = dir.File("record.txt");
    setenv("MERID_RECORD_ARGUMENTS", record.c_str(), 1);
    setenv("MERID_RECORD_EXIT", "7", 1);
    // A descriptor this process leaves open for its own children.
    const int open_fd = open(dir.path().c_str(), O_RDONLY);
    ASSERT_GE(open_fd, 3);

    std::string program = fixture::ProgramPath("merid_record_arguments");
    std::vector<std::string> args = {program, "two words", "a\"quote", "", "tab\there", "\xc3\xa9t\xc3\xa9"};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(I_RunProgramAndWait(program.c_str(), argv.data()), 7);
    close(open_fd);
    unsetenv("MERID_RECORD_EXIT");
    unsetenv("MERID_RECORD_ARGUMENTS");

    const fixture::GameRecord r = fixture::ReadGameRecord(record);
    EXPECT_EQ(r.raw, args);
    EXPECT_EQ(r.extra_fds, 0);
}

TEST(ProgramStart, AProgramThatCannotStartGivesMinusOne)
{
    fixture::TempDir dir;
    // Missing, and an executable file that is no program.
    fixture::WriteTextFile(dir.File("garbage"), "\x01\x02\x03 not a program\n");
    chmod(dir.File("garbage").c_str(), 0755);
    for (const std::string &path : {dir.File("missing"), dir.File("garbage")})
    {
        SCOPED_TRACE(path);
        std::string p = path;
        char *argv[] = {p.data(), nullptr};
        EXPECT_EQ(I_RunProgramAndWait(p.c_str(), argv), -1);
    }
}
