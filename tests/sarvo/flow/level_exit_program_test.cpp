// A level exit in the running program: a made demo walks the player east
// over a line that stores a script start for MAP05, then over the exit line
// to MAP05 (the next map of MAP01's map information, in another cluster);
// two presses of attack end the cluster's text, MAP05 starts, and the
// stored script runs on the pass of level time 35, as the open scripts do,
// not at once.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/net_game.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

constexpr int kLitTag = 4;
constexpr int kLit = 200;

// Three rooms; player 1 starts at (64, 64) facing east. The line at x = 128
// stores script 3 for map 5, the line at x = 256 leaves for map 5, start 0.
fixture::SarvoLevel ExitHall()
{
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(std::vector<fixture::Room>(3)));
    level.lines[0].special = 80;
    level.lines[0].args = {3, 5, 0, 0, 0};
    level.lines[1].special = 74;
    level.lines[1].args = {5, 0, 0, 0, 0};
    level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    return level;
}

// Two rooms, the second tagged; script 3 sets the tagged room's light.
fixture::SarvoLevel LitGallery()
{
    std::vector<fixture::Room> rooms(2);
    rooms[1].tag = kLitTag;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = fixture::AssembleScripts("script 3\n linespecial2direct 112 " + std::to_string(kLitTag) + " " +
                                              std::to_string(kLit) + "\n terminate\n");
    return level;
}

void AddTics(fixture::Bytes &demo, int tics, uint8_t forward, bool alternate_attack)
{
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {forward, 0, 0, uint8_t(alternate_attack && t % 2 == 0 ? 1 : 0), 0, 0});
}

int64_t Field(const std::string &text, size_t from, const std::string &field)
{
    const size_t at = text.find(" " + field + "=", from);
    if (at == std::string::npos || at > text.find('\n', from))
        return INT64_MIN;
    return std::stoll(text.substr(at + field.size() + 2));
}

}  // namespace

TEST(SarvoLevelExitProgram, AnExitLineStartsTheNextMapWhoseStoredScriptWaits35Tics)
{
    TempDir home;
    fixture::WadBuilder wad = fixture::SarvoMainDataWith(ExitHall());
    // The later marker of a name is the one loaded.
    fixture::AddSarvoLevel(wad, "MAP05", LitGallery());
    // The banner shown while the next map loads.
    wad.Add("teleicon", fixture::SolidPicture(64, 16, 70));
    const std::string iwad = wad.WriteTo(home.File("exit.wad"));

    // MAP01 at skill 2 as the Fighter: walk 70 tics, then press attack
    // every other tic for 40 tics (the cluster's text takes the first two
    // presses after its first 11 tics), then stand for 100.
    fixture::Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    AddTics(demo, 70, 25, false);
    AddTics(demo, 40, 0, true);
    AddTics(demo, 100, 0, false);
    demo.push_back(0x80);
    fixture::WriteTextFile(home.File("exit.lmp"), std::string(demo.begin(), demo.end()));

    const std::string trace = home.File("exit.trace");
    const std::map<std::string, std::string> env = {
        {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
    const fixture::RunResult r = fixture::RunProgram(
        "merid-sarvo",
        {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini"), "-iwad", iwad, "-noautoload", "-savedir",
         home.File("saves"), "-shotdir", home.File("shots"), "-timedemo", "exit", "-nodraw", "-tracedemo", trace},
        env, home.path());
    // A timed demo ends the program with its report once every tic is played.
    EXPECT_NE((r.out + r.err).find("Timed 210 gametics"), std::string::npos) << r.out << r.err;
    const size_t first = r.out.find("P_SetupLevel: MAP01 (\"FIRST HALL\")");
    const size_t next = r.out.find("P_SetupLevel: MAP05 (\"FAR GALLERY\")");
    ASSERT_NE(first, std::string::npos) << r.out << r.err;
    ASSERT_NE(next, std::string::npos) << r.out << r.err;
    EXPECT_LT(first, next);

    // The traced tics of MAP05 are those with two sectors.
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    size_t entered = tics.size();
    for (size_t t = 0; t < tics.size() && entered == tics.size(); ++t)
        if (tics[t].find("\nsector 2 ") == std::string::npos)
            entered = t;
    ASSERT_LT(entered, tics.size());
    // The player walked over both lines on MAP01 before it ended.
    const std::string &last_of_map01 = tics[entered - 1];
    EXPECT_GT(Field(last_of_map01, last_of_map01.find("player 0 "), "x"), int64_t(256) << 16) << last_of_map01;
    ASSERT_GE(tics.size(), entered + 40);
    // Each traced tic of MAP05 names the level time after its pass; the
    // tagged room's light changes on the pass of level time 35.
    for (size_t t = entered; t < entered + 40; ++t)
    {
        const std::string &tic = tics[t];
        const int64_t level_time = Field(tic, 0, "level_time");
        EXPECT_EQ(level_time, int64_t(t - entered + 1)) << tic;
        const int64_t light = Field(tic, tic.find("\nsector 1 ") + 1, "light");
        if (level_time <= 35)
            EXPECT_NE(light, kLit) << tic;
        else
            EXPECT_EQ(light, kLit) << tic;
    }
}
