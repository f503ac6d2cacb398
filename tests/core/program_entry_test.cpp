#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/wad_builder.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    fixture::TempDir dir;
    // The launcher is not among them: it opens its window and waits for its
    // player (its runs are in tests/launcher/netgame_program_test.cpp).
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo"})
    {
        // The configuration goes to a temporary file, never into the build folder.
        // The second game's program runs on its own data (its fonts and sound
        // curve, which the first game's lacks).
        const std::vector<std::string> args = {"-nogui", "-config", dir.File(std::string(name) + ".ini")};
        auto r = fixture::RunProgram(name, std::string(name) == "merid-velmora" ? fixture::WithVelmoraGameData(args)
                                                                                : fixture::WithTestGameData(args));
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
