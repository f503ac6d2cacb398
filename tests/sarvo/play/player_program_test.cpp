// The third game's player think in the running program: a level whose
// start lies in a sector of an unknown special reports it once, on the
// first tic the player stands there.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>

#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

TEST(SarvoPlayerProgram, TheStartSectorsUnknownSpecialIsReportedOnce)
{
    TempDir home;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[0].special = 100;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string file = pwad.WriteTo(home.File("special.wad"));
    const std::vector<std::string> args = {"-nogui", "-config", home.File("s.ini"), "-warp", "1",
                                           "-iwad", fixture::SarvoTestIwadPath(), "-noautoload", "-file", file,
                                           "-savedir", home.File("saves"), "-shotdir", home.File("shots")};
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    fixture::StartedProgram program("merid-sarvo", args, env, home.path());
    const std::string line = "P_PlayerInSpecialSector: unknown special 100\n";
    const std::string level_line = "P_SetupLevel: MAP01";
    // The level's report line comes before the first tic, the special's
    // with it; however many tics ran before the end, it came once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (program.Out().find(line) == std::string::npos && program.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const size_t first = r.out.find(line);
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_LT(r.out.find(level_line), first) << r.out;
    EXPECT_EQ(first, r.out.rfind(line)) << r.out;
}

}  // namespace
