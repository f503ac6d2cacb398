// The first game's program under patch files that lead rows of no tics
// round in a circle: a demo that runs into one ends with the state cycle's
// fatal message after a bounded number of entries, instead of firing and
// spawning a million times within one tic.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/screen_test_data.h"

namespace {

// A first-edition demo of E1M1 at skill 3, one player, 70 tics each with
// the same command.
fixture::Bytes Demo(uint8_t forward, uint8_t buttons)
{
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < 70; ++i)
        demo.insert(demo.end(), {forward, 0, 0, buttons});
    demo.push_back(0x80);
    return demo;
}

}  // namespace

TEST(KarnPatchProgram, ACircleOfRowsWithoutTicsIsFatal)
{
    struct Case
    {
        const char *what;
        const char *patch;
        uint8_t forward, buttons;
        const char *message;
    };
    const Case cases[] = {
        // The pistol's shot (a bullet and its puff each time) leads to itself.
        {"weapon", "Patch File for DeHackEd v3.0\n\nFrame 14\nDuration = 0\nNext frame = 14\n", 0, 1,
         "P_SetPlayerSprite: Infinite state cycle detected!"},
        // The running body's second row leads to itself.
        {"thing", "Patch File for DeHackEd v3.0\n\nFrame 151\nDuration = 0\nNext frame = 151\n", 25, 0,
         "P_SetMobjState: Infinite state cycle detected!"},
    };
    for (const Case &c : cases)
    {
        fixture::TempDir cwd, home, empty;
        fixture::ScreenTestMainData().WriteTo(cwd.File("karn.wad"));
        fixture::WriteTextFile(cwd.File("cycle.deh"), c.patch);
        const fixture::Bytes demo = Demo(c.forward, c.buttons);
        fixture::WriteTextFile(cwd.File("d.lmp"), std::string(demo.begin(), demo.end()));
        const std::vector<std::string> args = {"-nogui",      "-iwad", "karn.wad",  "-config",  cwd.File("k.ini"),
                                               "-nosound",    "-noautoload", "-deh", "cycle.deh", "-playdemo",
                                               "d"};
        const std::map<std::string, std::string> env{
            {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
        const fixture::RunResult r = fixture::RunProgram("merid-karn", args, env, cwd.path(), 60);
        EXPECT_EQ(r.exit_code, 255) << c.what << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.what << r.out << r.err;
    }
}
