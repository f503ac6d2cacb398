/*
 * Runs the built game programs as a user would and checks their output and exit code. The first
 * test tries three programs with the default zone size and two given ones, and looks for the
 * start-up text. The second gives one program impossible sizes and expects an error text with exit
 * code 255.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"

// Start-up starts the zone; its size is printed in hexadecimal MiB.
TEST(GameMainEndToEnd, StartsTheZone)
{
    struct Case
    {
        std::vector<std::string> args;
        // Hexadecimal digits: 64 MiB is printed as 40, and the default of 32 MiB as 20.
        const char *mib;
    };
    const Case cases[] = {
        {{"-nogui"}, "20"},
        {{"-nogui", "-mb", "64"}, "40"},
        {{"-nogui", "-mb", "1"}, "1"},
    };
    for (const char *program : {"merid-karn", "merid-velmora", "merid-sarvo"})
    {
        for (const Case &c : cases)
        {
            fixture::TempDir dir;
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-config", dir.File("x.ini")});
            auto r = fixture::RunProgram(program, fixture::WithTestGameData(args));
            EXPECT_EQ(r.exit_code, 0) << program << r.err;
            // The zone's address differs between runs, so it matches as a hexadecimal number with
            // or without 0x.
            std::regex expected(std::string("^Z_Init: Init zone memory allocation daemon. \n"
                                            "  zone memory: (0x)?[0-9a-f]+, ") +
                                c.mib + " MiB allocated for zone.\n");
            EXPECT_TRUE(std::regex_search(r.out, expected)) << program << " " << c.mib << "\n"
                                                            << r.out;
        }
    }
}

// A size that cannot be had is the zone's fatal error, never a wrapped one.
TEST(GameMainEndToEnd, ImpossibleZoneSizesAreFatal)
{
    struct Case
    {
        const char *mb;
        const char *message;
    };
    // 4294967297 is 2^32 + 1 and would wrap to 1, a size that works; it is held at 2147483647
    // instead.
    const Case cases[] = {
        {"0", "Unable to allocate 0 MiB of RAM for zone"},
        {"-8", "Unable to allocate -8 MiB of RAM for zone"},
        {"zero", "Unable to allocate 0 MiB of RAM for zone"},
        {"2048", "Unable to allocate 2048 MiB of RAM for zone"},
        {"4294967297", "Unable to allocate 2147483647 MiB of RAM for zone"},
    };
    for (const Case &c : cases)
    {
        auto r = fixture::RunProgram("merid-karn", {"-nogui", "-mb", c.mb});
        EXPECT_EQ(r.exit_code, 255) << c.mb;
        // rfind from position 0 can match at the start only, so this is a prefix test.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << c.mb << "\n" << r.err;
    }
}
