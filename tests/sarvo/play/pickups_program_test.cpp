// The third game's pickups in the running program: a fighter runs down a
// long hall over one of every pickup a map can place (mana, armour, the
// weapons and weapon pieces of all three classes, every artifact, puzzle
// item and key) and takes each; the message line names what he took, the
// last piece of his fourth weapon announcing it assembled.
// Played by a made demo at its own speed, every frame saved by SDL's dummy
// video driver and the world read off the demo trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sarvo/flow/message_line.h"
#include "support/net_game.h"
#include "support/png_image.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

constexpr int kRunTics = 140;
constexpr int kDemoTics = 190;
constexpr int16_t kHallLength = 1900;

// The pickups in the order the player meets them, by editor number; 0 leaves
// a gap so the message before it stays up a few tics. A fighter starting
// with no mana takes the other classes' pieces and weapons for their mana
// while some is still below 200, then his own, which he always takes; the
// keys and puzzle items come last because their messages hold the line.
const int16_t kWay[] = {
    122,  124,  8004,                                   // mana
    8005, 8006, 8007, 8008, 0,    0,    0,              // armour
    18,   19,   20,   21,   22,   23,                   // the others' pieces
    10,   8009, 53,   8040,                             // the others' weapons
    8010, 123,  12,   13,   16,   0,    0,    0,    0,  // his weapons and pieces
    84,   82,   32,   10120, 86,  33,   30,   83,   10110, 8000, 10040, 8002, 8003, 8041, 36,  // artifacts
    9002, 9003, 9004, 9005, 9009, 9006, 9010, 9007, 9008, 9014, 9015, 9016, 9017, 9018, 9019, 9020,
    9021,  // puzzle items
    8030, 8031, 8032, 8033, 8034, 8035, 8036, 8037, 8038, 8039, 8200,  // keys
};

struct Played
{
    std::vector<int> messages;  // the message line's extents, each change once
    std::vector<std::string> tics;
    std::string log;
};

Played PlayTheHall()
{
    std::vector<fixture::Room> rooms(1);
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms, {}, kHallLength));
    level.things = {{0, 32, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    int16_t x = 80;
    for (int16_t editor : kWay)
    {
        if (editor != 0)
            level.things.push_back({0, x, 64, 0, 0, editor, 0x7E7, 0, {0, 0, 0, 0, 0}});
        x = int16_t(x + 24);
    }

    TempDir home, cwd;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("hall.wad"));
    // Skill 2, player 1 alone as the Fighter: running east, then still.
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < kDemoTics; ++t)
        demo.insert(demo.end(), {uint8_t(t < kRunTics ? 50 : 0), 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    fixture::WriteTextFile(home.File("hall.lmp"), std::string(demo.begin(), demo.end()));
    // No palette flashes: the message line's colour is read exactly.
    fixture::WriteTextFile(home.File("s.ini"), fixture::ScreenTestConfig(2, 10) +
                                                   "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n"
                                                   "a11y_pal_flash 3\n");
    const std::string trace = home.File("hall.trace");
    fixture::StartedProgram program(
        "merid-sarvo",
        {"-nogui", "-nosound", "-config", home.File("s.ini"), "-iwad", fixture::SarvoTestIwadPath(), "-file",
         pwad_path, "-noautoload", "-savedir", home.File("saves"), "-shotdir", home.File("shots"), "-playdemo",
         home.File("hall"), "-tracedemo", trace},
        {{"KARNWADDIR", home.path()},
         {"KARNWADPATH", home.path()},
         {"HOME", home.path()},
         {"SDL_VIDEODRIVER", "dummy"},
         {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
        cwd.path());
    Played played;
    const uint32_t font = sarvo_message::SmallFontColour();
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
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
    played.tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    return played;
}

// Each map object line of a tic: its type and flags.
std::multimap<int, unsigned> Objects(const std::string &tic)
{
    std::multimap<int, unsigned> objects;
    size_t at = 0;
    while ((at = tic.find("\nmobj ", at)) != std::string::npos)
    {
        ++at;
        const size_t end = tic.find('\n', at);
        const std::string line = tic.substr(at, end - at);
        const size_t type = line.find(" type=");
        const size_t flags = line.find(" flags=");
        if (type != std::string::npos && flags != std::string::npos)
            objects.emplace(std::stoi(line.substr(type + 6)), unsigned(std::stoul(line.substr(flags + 7))));
    }
    return objects;
}

bool Shows(const std::vector<int> &messages, const std::string &text)
{
    for (int extent : messages)
        if (extent == sarvo_message::SmallTextWidth(text))
            return true;
    return false;
}

std::string Extents(const std::vector<int> &messages)
{
    std::string shown;
    for (int extent : messages)
        shown += std::to_string(extent) + " ";
    return shown;
}

}  // namespace

TEST(SarvoPickupsProgram, EveryPickupOnTheWayIsTakenAndNamed)
{
    const Played played = PlayTheHall();
    ASSERT_GE(played.tics.size(), size_t(kDemoTics - 5)) << played.log;

    // At the start every pickup stands in the hall, takeable.
    std::multimap<int, unsigned> first = Objects(played.tics.front());
    std::set<int> pickup_types;
    for (const auto &[type, flags] : first)
        if (flags & 1u)
            pickup_types.insert(type);
    int placed = 0;
    for (int16_t editor : kWay)
        placed += editor != 0;
    int takeable = 0;
    for (const auto &[type, flags] : first)
        takeable += (flags & 1u) != 0;
    EXPECT_EQ(takeable, placed) << played.tics.front();

    // At the end none is left to take.
    for (const auto &[type, flags] : Objects(played.tics.back()))
        EXPECT_FALSE((flags & 1u) && pickup_types.count(type)) << "type " << type << " left in the hall";

    const std::string shown = Extents(played.messages);
    EXPECT_TRUE(Shows(played.messages, "AMULET OF WARDING")) << shown << "\n" << played.log;
    EXPECT_TRUE(Shows(played.messages, "QUIETUS ASSEMBLED")) << shown << "\n" << played.log;
    EXPECT_TRUE(Shows(played.messages, "CASTLE KEY")) << shown << "\n" << played.log;
}
