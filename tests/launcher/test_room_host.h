// A real `merid-karn -server` on 127.0.0.1 named "Test room", registered
// with a test master server, on a level with a start for each of two
// players: the host starts the game when the joiner is in. The join tests
// find it with the launcher's searches and connect a client to it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/run_program.h"
#include "support/test_master.h"
#include "support/wad_builder.h"

namespace fixture {

struct TestRoomHost
{
    TempDir dir;
    TestMaster master;
    int port = FreeLoopbackPort();
    std::string address = "127.0.0.1:" + std::to_string(port);
    std::string level_file;
    std::unique_ptr<StartedProgram> program;

    // False when the host did not register within 30 seconds.
    bool Start()
    {
        LevelData level = TwoRooms();
        level.things = {{64, 64, 90, 1, 7}, {96, 96, 0, 2, 7}};
        WadBuilder pwad(false);
        AddLevel(pwad, "MAP01", level);
        level_file = pwad.WriteTo(dir.File("starts.wad"));
        program = std::make_unique<StartedProgram>(
            "merid-karn",
            std::vector<std::string>{"-nogui", "-nodraw", "-nosound", "-nomouse", "-iwad", TestIwadPath(),
                                     "-noautoload", "-savedir", dir.File("host-saves"), "-server", "-port",
                                     std::to_string(port), "-servername", "Test room", "-nodes", "2", "-file",
                                     level_file},
            std::map<std::string, std::string>{{"MERID_MASTER_SERVER", master.Address()}}, dir.path());
        return master.WaitForRegistration(port, 30);
    }
    std::string Err() const { return program ? program->Err() : ""; }
    RunResult Stop() { return program ? program->Stop() : RunResult{}; }
};

}  // namespace fixture
