#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/wad_builder.h"

TEST(ProgramEntry, EveryProgramStartsAndEndsCleanly)
{
    // Each game program needs its game data; a fixture archive stands in.
    fixture::TempDir dir;
    std::string iwad = fixture::WadBuilder().Add("PLAYPAL", fixture::PlayPal(1)).WriteTo(dir.File("game.wad"));
    for (const char *name : {"merid-karn", "merid-velmora", "merid-sarvo", "merid-netgame"})
    {
        // The configuration goes to a temporary file, never into the build folder.
        auto r = fixture::RunProgram(name, {"-nogui", "-iwad", iwad, "-config", dir.File(std::string(name) + ".ini")});
        EXPECT_EQ(r.exit_code, 0) << name << "\n" << r.out << r.err;
    }
}
