// The third game's program runs a level's scripts: an open script prints
// its message at its tic, then waits for another script and resumes when
// that one ends.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

TEST(SarvoScriptsProgram, AnOpenScriptPrintsAtItsTicAndResumesAfterTheScriptItWaitsFor)
{
    TempDir home;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " beginprint\n pushnumber \"THE GATE OPENS AT \"\n printstring\n"
                                              " timer\n printnumber\n endprint\n"
                                              " scriptwaitdirect 2\n"
                                              " beginprint\n pushnumber \"THE WAIT ENDS AT \"\n printstring\n"
                                              " timer\n printnumber\n endprint\n"
                                              " terminate\n"
                                              "script 2 open\n delaydirect 20\n terminate\n");
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("scripts.wad"));
    const std::vector<std::string> args = {"-nogui", "-config", home.File("s.ini"), "-warp", "1", "-iwad",
                                           fixture::SarvoTestIwadPath(), "-file", pwad_path, "-noautoload",
                                           "-savedir", home.File("saves"), "-shotdir", home.File("shots")};
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    fixture::StartedProgram program("merid-sarvo", args, env);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Out().find("THE WAIT ENDS AT ") == std::string::npos && program.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Both open scripts wait 35 tics: script 1 prints on the pass of level
    // time 35. Script 2 then delays 20 tics and ends on the pass of level
    // time 56, after script 1 has run in it; script 1 resumes on the next.
    const size_t first = r.out.find("THE GATE OPENS AT 35\n");
    const size_t second = r.out.find("THE WAIT ENDS AT 57\n");
    EXPECT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(second, std::string::npos) << r.out;
    EXPECT_LT(first, second);
}

}  // namespace
