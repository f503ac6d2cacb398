#include <gtest/gtest.h>

#include "support/run_program.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo", "merid-netgame"})
    {
        // The configuration goes to a temporary file, never into the build folder.
        fixture::TempDir dir;
        auto r = fixture::RunProgram(name, {"-nogui", "-config", dir.File("x.ini")});
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
