#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    fixture::TempDir dir;
    // The launcher is not among them: it opens its window and waits for its
    // player (its runs are in tests/launcher/netgame_program_test.cpp).
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo"})
    {
        // The configuration goes to a temporary file, never into the build folder.
        // The second and third games' programs run on their own data (their
        // fonts and sound curve, which the first game's lacks).
        const std::vector<std::string> args = {"-nogui", "-config", dir.File(std::string(name) + ".ini")};
        const std::string program = name;
        auto r = fixture::RunProgram(name, program == "merid-velmora" ? fixture::WithVelmoraGameData(args)
                                           : program == "merid-sarvo" ? fixture::WithSarvoGameData(args)
                                                                      : fixture::WithTestGameData(args));
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
