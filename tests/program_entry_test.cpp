#include <gtest/gtest.h>

#include "support/run_program.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo", "merid-netgame"})
    {
        auto r = fixture::RunProgram(name, {"-nogui"});
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
