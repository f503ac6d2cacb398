// Saved games of a map where every kind of mover, the polyobject movers and
// scripts waiting for them are under way, through the running program: a
// made demo saves in the middle of it all, the saved slot is loaded at the
// next start ("-recordfrom") and the loaded world plays on tic for tic as
// the world of the game that was saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/play/tic_buttons.h"
#include "sarvo/flow/loaded_world.h"
#include "sarvo/play/tic_command.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

// What each room of the row holds. Room 0 is the player's; the movers' rooms
// are tagged by their numbers; the polyobjects' spots lie in rooms 11-13;
// rooms 14 and 15 (tags 11 and 12) are raised by the waiting scripts.
constexpr int kRooms = 16;
constexpr int kFirstMoverRoom = 1, kLastMoverRoom = 10;
constexpr int kTagWaitRoom = 14, kPolyWaitRoom = 15;

// Script 1 (open) starts a mover in each of rooms 1-10 and each polyobject
// mover, then waits for the floor of tag 1 and raises tag 11; script 2
// (open) waits for polyobject 5 and raises tag 12.
const char *const kScripts =
    "script 1 open\n"
    " linespecial3direct 23 1 16 64\n"        // floor: 2 units a tic up 64
    " linespecial4direct 27 2 8 16 5\n"       // stair: a unit a tic up 16
    " linespecial3direct 29 3 8 0\n"          // pillar: a unit a tic each way to 64
    " linespecial5direct 138 4 64 16 0 2\n"   // waggle
    " linespecial3direct 42 5 8 10\n"         // crushing ceiling, a unit a tic
    " linespecial3direct 96 6 8 40\n"         // floor and ceiling up 40
    " linespecial3direct 64 7 16 10\n"        // platform: up, wait, down
    " linespecial3direct 12 8 32 20\n"        // door: 4 units a tic, waits 20
    " linespecial4direct 114 9 200 80 3\n"    // glow
    " linespecial5direct 116 10 200 10 7 3\n" // strobe
    " linespecial3direct 2 5 8 64\n"          // polyobject 5 turns a quarter
    " linespecial4direct 4 6 8 64 40\n"       // polyobject 6 slides 40 north
    " linespecial5direct 8 7 8 0 24 10\n"     // polyobject 7 opens as a door
    " tagwaitdirect 1\n"
    " linespecial3direct 23 11 16 32\n"
    " terminate\n"
    "script 2 open\n"
    " polywaitdirect 5\n"
    " linespecial3direct 23 12 16 32\n"
    " terminate\n";

fixture::SarvoLevel MoversLevel()
{
    std::vector<fixture::Room> rooms(kRooms);
    for (int r = kFirstMoverRoom; r <= kLastMoverRoom; ++r)
        rooms[size_t(r)].tag = int16_t(r);
    rooms[7].floor = -56;  // the platform rises to its neighbours' floors
    rooms[8].ceiling = 0;  // the door's room is shut
    rooms[kTagWaitRoom].tag = 11;
    rooms[kPolyWaitRoom].tag = 12;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things = {{0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    for (int k = 0; k < 3; ++k)
        fixture::AddSarvoPoly(level, int16_t(2400 + 100 * k), 64, int16_t(128 * (11 + k) + 64), 64,
                              uint8_t(5 + k), 0);
    level.behavior = fixture::AssembleScripts(kScripts);
    return level;
}

// MAP01 at skill 2 as the Fighter: `before` still tics, a tic asking to save
// into slot 0, then `after` still tics.
Bytes SavingDemo(int before, int after)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < before + 1 + after; ++t)
    {
        const uint8_t buttons = t == before ? uint8_t(BT_SPECIAL | BTS_SAVEGAME | (0 << BTS_SAVESHIFT)) : 0;
        demo.insert(demo.end(), {0, 0, 0, buttons, 0, 0});
    }
    demo.push_back(0x80);
    return demo;
}

// The line of a record ("sector 3", "polyobj 0") in a traced tic.
std::string LineOf(const std::string &tic, const std::string &record)
{
    const size_t at = tic.find(record + " ");
    return at == std::string::npos ? "" : tic.substr(at, tic.find('\n', at) - at);
}

std::string SectorLine(const std::string &tic, int n)
{
    return LineOf(tic, "sector " + std::to_string(n));
}

std::string PolyLine(const std::string &tic, int n)
{
    return LineOf(tic, "polyobj " + std::to_string(n));
}

}  // namespace

// The open scripts start a second into the level (their 35-tic delay); the
// demo saves after its 45th tic, when every mover, polyobject and the two
// scripts are on their way; it plays on 120 tics. Started again with
// "-recordfrom 0", the program loads that save and records from it: after
// each of the 101 tics it then plays (nobody touches a key, as in the
// demo), its world is the saved game's world as many tics after the save,
// and its recording's header names the loaded game. The comparison covers
// the level time, the players, every map object's fields, the count of
// other thinkers, every sector's heights and light and every polyobject's
// place and angle. On the way each mover keeps moving after the load, and
// both scripts, waiting when the game was saved, go on to raise their
// floors in the loaded game.
TEST(SarvoSavedMoversProgram, AGameSavedInTheMiddleOfEveryMoverLoadsToTheSameWorld)
{
    TempDir home;
    fixture::WadBuilder data_file = fixture::SarvoMainDataWith(MoversLevel());
    // The banners shown while a game is saved and loaded.
    data_file.Add("saveicon", fixture::SolidPicture(16, 16, 160)).Add("loadicon", fixture::SolidPicture(16, 16, 161));
    const std::string iwad = data_file.WriteTo(home.File("sarvo.wad"));
    const Bytes demo = SavingDemo(44, 120);
    fixture::WriteTextFile(home.File("movers.lmp"), std::string(demo.begin(), demo.end()));
    fixture::WriteTextFile(home.File("s.ini"), "rewind_enable 0\n");
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()},
        {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    const std::vector<std::string> data = {"-iwad",   iwad, "-noautoload", "-config", home.File("s.ini"),
                                           "-savedir", home.File("saves")};

    // The saving run draws its frames: the save waits for its picture.
    std::vector<std::string> args = data;
    args.insert(args.end(), {"-nogui", "-nosound", "-nomouse", "-timedemo", home.File("movers"), "-tracedemo",
                             home.File("saved.trace")});
    const fixture::RunResult saving = fixture::RunProgram("merid-sarvo", args, env, home.path());
    const std::string saving_log = saving.out + saving.err;
    const std::vector<std::string> saved = fixture::WholeTics(fixture::ReadTextFile(home.File("saved.trace")));
    // The 45th tic asks; the save is made before the 46th plays.
    const int s = 44;
    ASSERT_GE(saved.size(), size_t(s + 1 + 101)) << saving_log;
    ASSERT_NE(fixture::ReadTextFile(home.File("saves") + "/sarv0.sav").size(), 0u) << saving_log;

    const loaded_world::Recorded loaded =
        loaded_world::RecordFrom(data, 0, home.File("from"), home.File("loaded.trace"), 101, env, home.path());
    const std::string loaded_log = loaded.result.out + loaded.result.err;
    EXPECT_NE(loaded_log.find("Demo " + home.File("from") + ".lmp recorded"), std::string::npos) << loaded_log;
    ASSERT_GE(loaded.tics.size(), 101u) << loaded_log;
    // The recording's header names the loaded game: skill 2, episode 1, map
    // 1, player 1 as the Fighter; a record a tic follows.
    const std::string recording = fixture::ReadTextFile(home.File("from.lmp"));
    ASSERT_GE(recording.size(), 19u + 6 * 101 + 1) << loaded_log;
    EXPECT_EQ(Bytes(recording.begin(), recording.begin() + 19), Bytes(demo.begin(), demo.begin() + 19));
    for (size_t k = 0; k < 101; ++k)
        ASSERT_EQ(loaded_world::WorldOf(loaded.tics[k]), loaded_world::WorldOf(saved[size_t(s) + 1 + k]))
            << "tic " << k + 1 << " after the load";

    // Every mover was under way at the save (it had moved since the first
    // tic) and moves on after the load.
    const std::string &at_save = saved[size_t(s)];
    for (int r = kFirstMoverRoom; r <= kLastMoverRoom; ++r)
    {
        bool moves = false;
        for (size_t k = 1; k < 101; ++k)
            moves = moves || SectorLine(loaded.tics[k], r) != SectorLine(loaded.tics[0], r);
        EXPECT_TRUE(moves) << "room " << r;
        EXPECT_NE(SectorLine(at_save, r), SectorLine(saved[0], r)) << "room " << r;
    }
    for (int p = 0; p < 3; ++p)
    {
        EXPECT_NE(PolyLine(loaded.tics[0], p), PolyLine(loaded.tics[100], p)) << "polyobject " << p;
        EXPECT_NE(PolyLine(at_save, p), PolyLine(saved[0], p)) << "polyobject " << p;
    }
    // The scripts were waiting at the save and did their work after the load.
    for (int r : {kTagWaitRoom, kPolyWaitRoom})
    {
        EXPECT_EQ(SectorLine(at_save, r), SectorLine(saved[0], r)) << "room " << r;
        EXPECT_NE(SectorLine(loaded.tics[100], r), SectorLine(loaded.tics[0], r)) << "room " << r;
    }
}
