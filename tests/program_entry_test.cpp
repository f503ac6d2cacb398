#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/wad_builder.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    fixture::TempDir dir;
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo", "merid-netgame"})
    {
        // The configuration goes to a temporary file, never into the build folder.
        auto r = fixture::RunProgram(name, fixture::WithTestGameData({"-nogui", "-config", dir.File(std::string(name) + ".ini")}));
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
