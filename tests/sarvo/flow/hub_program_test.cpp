// A hub of two maps in the running program: a made demo leaves the first
// map for the second, changes the second, and comes back; the first map is
// found as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

// Two maps of one cluster.
const char *const kHubMapInfo = "map 1 \"FIRST HALL\"\nwarptrans 1\nnext 2\ncluster 1\nsky1 SKY2 1\n\n"
                                "map 2 \"SECOND HALL\"\nwarptrans 2\nnext 1\ncluster 1\nsky1 SKY2 1\n";

// The two rooms; crossing the line between them (east, from its front)
// runs script 1 once: the east room (tag 5) lowers by `lower` units at 8
// a tic, and when it has, the player leaves for map `to`. A key lies in a
// corner of the west room, away from the player's way.
fixture::SarvoLevel HubMap(int lower, int to)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.geometry.sectors[1].tag = 5;
    level.lines[2].special = 80;
    level.lines[2].args = {1, 0, 0, 0, 0};
    level.things.push_back({0, 24, 112, 0, 0, 8030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = fixture::AssembleScripts("script 1\n linespecial3direct 20 5 64 " + std::to_string(lower) +
                                              "\n tagwaitdirect 5\n linespecial2direct 74 " + std::to_string(to) +
                                              " 0\n terminate\n");
    return level;
}

// MAP01 at skill 2, player 1 alone as the Fighter, strafing right (east,
// from the start's 90 degrees) every tic.
Bytes StrafeDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {0, 40, 0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

void WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

int32_t LevelTime(const std::string &tic)
{
    const size_t at = tic.find("level_time=");
    return at == std::string::npos ? -1 : std::stoi(tic.substr(at + 11));
}

std::string Field(const std::string &line, const std::string &name)
{
    const size_t at = line.find(" " + name + "=");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

// A traced tic's map as it stands: the sectors and polyobjects as traced,
// and every map object but the player's by type, place, health, flags and
// thing ID (its number in the ring and its state's tics follow the ring and
// the clock), sorted.
std::vector<std::string> MapOf(const std::string &tic)
{
    std::vector<std::string> out;
    std::string player_x, player_y;
    size_t at = 0;
    std::vector<std::string> lines;
    while (at < tic.size())
    {
        const size_t end = tic.find('\n', at);
        lines.push_back(tic.substr(at, end - at));
        at = end == std::string::npos ? tic.size() : end + 1;
    }
    for (const std::string &line : lines)
        if (line.rfind("player 0 ", 0) == 0)
        {
            player_x = Field(line, "x");
            player_y = Field(line, "y");
        }
    for (const std::string &line : lines)
    {
        if (line.rfind("sector ", 0) == 0 || line.rfind("polyobj ", 0) == 0)
            out.push_back(line);
        else if (line.rfind("mobj ", 0) == 0 && !(Field(line, "x") == player_x && Field(line, "y") == player_y))
        {
            std::string kept;
            for (const char *name : {"type", "x", "y", "z", "health", "flags", "flags2", "tid", "special"})
                kept += std::string(name) + "=" + Field(line, name) + " ";
            out.push_back(kept);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The demo (timed, without drawing) strafes east across the first map's line: its east room goes
// down 16 units and the player leaves for map 2, where the same crossing
// takes the east room down 32 and leads back to map 1. Back on map 1 (its
// level time goes on from where it was left) the map is the
// one left: the east room 16 down, the key in its place; map 2 was changed
// in between.
TEST(SarvoHubProgram, AMapLeftAndComeBackToIsAsItWasLeft)
{
    TempDir home;
    fixture::WadBuilder pwad(false);
    pwad.Add("MAPINFO", std::string(kHubMapInfo));
    // The banner the level change shows.
    pwad.Add("TELEICON", fixture::SolidPicture(16, 16, 40));
    fixture::AddSarvoLevel(pwad, "MAP02", HubMap(32, 1));
    const std::string hub = pwad.WriteTo(home.File("hub.wad"));
    const std::string iwad = fixture::SarvoMainDataWith(HubMap(16, 2)).WriteTo(home.File("sarvo.wad"));
    WriteFile(home.File("hub.lmp"), StrafeDemo(240));
    const std::string trace = home.File("hub.trace");
    const fixture::RunResult run = fixture::RunProgram(
        "merid-sarvo",
        {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"), "-iwad", iwad, "-file", hub,
         "-noautoload", "-savedir", home.File("saves"), "-shotdir", home.File("shots"), "-nodraw", "-timedemo",
         home.File("hub"), "-tracedemo", trace},
        {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}}, home.path());
    // A timed demo ends with its report.
    ASSERT_NE((run.out + run.err).find("Timed 240 gametics"), std::string::npos) << run.out << run.err;
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    ASSERT_GT(tics.size(), 100u) << run.out << run.err;

    // The level time falls to map 2's when it is entered, and goes on from
    // map 1's when map 1 is entered again.
    size_t leave = 0, back = 0;
    for (size_t t = 1; t < tics.size() && back == 0; ++t)
    {
        if (leave == 0 && LevelTime(tics[t]) < LevelTime(tics[t - 1]))
            leave = t - 1;
        else if (leave != 0 && t > leave + 1 && LevelTime(tics[t]) != LevelTime(tics[t - 1]) + 1)
            back = t;
    }
    ASSERT_NE(leave, 0u) << "map 2 was never entered\n" << run.out << run.err;
    ASSERT_NE(back, 0u) << "map 1 was never entered again\n" << run.out << run.err;
    // One tic of map 1 is played on coming back.
    EXPECT_EQ(LevelTime(tics[back]), LevelTime(tics[leave]) + 1);
    const std::vector<std::string> left = MapOf(tics[leave]);
    EXPECT_EQ(MapOf(tics[back]), left);
    // The east room of map 1 is 16 down, of map 2 32 down.
    EXPECT_NE(std::find(left.begin(), left.end(), "sector 1 floor=" + std::to_string(-16 << 16) +
                                                      " ceiling=8388608 light=160"),
              left.end())
        << tics[leave];
    const std::vector<std::string> second = MapOf(tics[back - 1]);
    EXPECT_NE(std::find(second.begin(), second.end(), "sector 1 floor=" + std::to_string(-32 << 16) +
                                                          " ceiling=8388608 light=160"),
              second.end())
        << tics[back - 1];
    // The key is there.
    EXPECT_NE(std::find_if(left.begin(), left.end(),
                           [](const std::string &s) { return s.find("x=1572864 y=7340032") != std::string::npos; }),
              left.end())
        << tics[leave];
}
