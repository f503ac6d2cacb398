// The third game's locked lines in the running program: a door locked by
// the first key, used by a player without it, stays shut and the message
// line names the key; the player who walked over the key first opens it.
// Played by a made demo at its own speed, every frame saved by SDL's dummy
// video driver and the world read off the demo trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sarvo/flow/message_line.h"
#include "sarvo/play/line_specials.h"
#include "support/net_game.h"
#include "support/png_image.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace {

constexpr int kUseTic = 15;

using fixture::Bytes;
using fixture::TempDir;

struct Played
{
    std::vector<int> messages;        // the message line's extents, each change once
    std::vector<int32_t> door_ceiling;  // sector 1's ceiling after each tic
    std::string log;
};

int32_t SectorCeiling(const std::string &tic, int n)
{
    const size_t line = tic.find("sector " + std::to_string(n) + " ");
    if (line == std::string::npos)
        return INT32_MIN;
    const size_t at = tic.find("ceiling=", line);
    return at == std::string::npos ? INT32_MIN : int32_t(std::stol(tic.substr(at + 8)));
}

// Rooms 0 | door | 2, the joint a locked door (special 13: the sector
// behind the line, speed 16, wait 20, lock 1) used by hand. Player 1 starts
// in room 0's middle facing the door, with the steel key (editor number
// 8030) on his way when `key`. The demo: kUseTic - 1 tics walking, use on
// tic kUseTic, then still to tic 68.
Played PlayLockedDoor(bool key)
{
    std::vector<fixture::Room> rooms(3);
    rooms[1].ceiling = 0;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= uint16_t(SPAC_USE << ML_SPAC_SHIFT) | ML_REPEAT_SPECIAL;
    level.lines[0].special = 13;
    level.lines[0].args = {0, 16, 20, 1, 0};
    level.things = {{0, 40, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    if (key)
        level.things.push_back({0, 80, 64, 0, 0, 8030, 0x7E7, 0, {0, 0, 0, 0, 0}});

    TempDir home, cwd;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("locked.wad"));
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < 68; ++t)
        demo.insert(demo.end(), {uint8_t(t < kUseTic - 1 ? 25 : 0), 0, 0, uint8_t(t == kUseTic - 1 ? 2 : 0), 0, 0});
    demo.push_back(0x80);
    fixture::WriteTextFile(home.File("locked.lmp"), std::string(demo.begin(), demo.end()));
    fixture::WriteTextFile(home.File("s.ini"),
                           fixture::ScreenTestConfig(2, 10) + "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n");
    const std::string trace = home.File("locked.trace");
    fixture::StartedProgram program(
        "merid-sarvo",
        {"-nogui", "-nosound", "-config", home.File("s.ini"), "-iwad", fixture::SarvoTestIwadPath(), "-file",
         pwad_path, "-noautoload", "-savedir", home.File("saves"), "-shotdir", home.File("shots"), "-playdemo",
         home.File("locked"), "-tracedemo", trace},
        {{"KARNWADDIR", home.path()},
         {"KARNWADPATH", home.path()},
         {"HOME", home.path()},
         {"SDL_VIDEODRIVER", "dummy"},
         {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
        cwd.path());
    Played played;
    const uint32_t font = sarvo_message::SmallFontColour();
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The demo ends the program; every frame but the last is read whole.
    while (std::chrono::steady_clock::now() < deadline)
    {
        const bool running = program.Running();
        if (!sarvo_message::FileExists(sarvo_message::FramePath(cwd.path(), next + 1)))
        {
            if (!running)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const fixture::Image frame = fixture::ReadBmp(sarvo_message::FramePath(cwd.path(), next));
        ++next;
        if (frame.width != 640)
            continue;
        const int extent = sarvo_message::MessageExtent(frame, font);
        if (played.messages.empty() || played.messages.back() != extent)
            played.messages.push_back(extent);
    }
    const fixture::RunResult run = program.Wait(30);
    played.log = "exit " + std::to_string(run.exit_code) + "\n" + run.out + run.err;
    for (const std::string &tic : fixture::WholeTics(fixture::ReadTextFile(trace)))
        played.door_ceiling.push_back(SectorCeiling(tic, 1));
    return played;
}

bool Shows(const std::vector<int> &messages, const std::string &text)
{
    for (int extent : messages)
        if (extent == sarvo_message::SmallTextWidth(text))
            return true;
    return false;
}

}  // namespace

TEST(SarvoLockedLinesProgram, WithoutItsKeyTheDoorStaysShutAndTheKeyIsNamed)
{
    const Played played = PlayLockedDoor(false);
    ASSERT_GE(played.door_ceiling.size(), 60u) << played.log;
    for (int32_t ceiling : played.door_ceiling)
        ASSERT_EQ(ceiling, 0) << played.log;
    std::string shown;
    for (int extent : played.messages)
        shown += std::to_string(extent) + " ";
    EXPECT_TRUE(Shows(played.messages, "YOU NEED THE STEEL KEY")) << shown << "\n" << played.log;
}

TEST(SarvoLockedLinesProgram, WithItsKeyTheDoorOpens)
{
    const Played played = PlayLockedDoor(true);
    ASSERT_GE(played.door_ceiling.size(), 60u) << played.log;
    // Rising 2 units a tic from the tic it is used in.
    EXPECT_EQ(played.door_ceiling[kUseTic - 2], 0);
    EXPECT_EQ(played.door_ceiling[kUseTic - 1], 2 * 65536);
    EXPECT_EQ(played.door_ceiling[kUseTic + 32], 68 * 65536);
    EXPECT_FALSE(Shows(played.messages, "YOU NEED THE STEEL KEY")) << played.log;
}
