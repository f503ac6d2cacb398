// Every creature of the third game in the running program: on a hall
// holding one of each (the bosses in a hall of their own), a made demo of
// 2,000 tics lets each wake, chase, attack and die (a script destroys them
// once they have fought), and the demo plays the same world twice, tic for
// tic.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

// The hall's creatures: editor number, thing type, place, the thing ID of
// the script that destroys them (1 late, once they have fought; 2 early,
// for those that are shootable only while they strike, so they are caught
// while the player still draws them up), the states of their spawn
// sequence and the first states of their attacks (melee and missile; the
// stalkers' surfacing, bite and fireball). Each faces the player at the
// west end. A creature added to the game gets a row here.
struct HallCreature
{
    const char *name;
    int16_t editor_number;
    int64_t type;
    int16_t x, y, tid;
    std::set<int64_t> spawn_states, attack_states;
};
const HallCreature kHallCreatures[] = {
    {"ettin", 10030, 350, 200, 260, 1, {5, 6}, {2048}},
    {"centaur", 107, 283, 200, 380, 1, {2112, 2113}, {2124}},
    {"slaughtaur", 115, 284, 400, 200, 1, {2112, 2113}, {2124, 2127}},
    {"green chaos serpent", 31, 288, 400, 440, 1, {9, 10}, {2178, 2181}},
    {"brown chaos serpent", 8080, 295, 600, 320, 1, {11, 12}, {2199, 2202}},
    {"buried reiver", 10011, 302, 300, 320, 1, {13, 14}, {2224, 2227}},
    {"reiver", 34, 303, 700, 150, 1, {2214, 2215, 2216, 2217}, {2224, 2227}},
    {"dark bishop", 114, 322, 700, 500, 1, {17}, {2429}},
    {"wendigo", 8020, 361, 850, 250, 1, {19}, {2475}},
    {"afrit", 10060, 352, 850, 420, 1, {21, 22, 2510, 2511}, {2525}},
    {"stalker", 121, 315, 180, 180, 2, {15}, {2318, 2327}},
    {"stalker leader", 120, 316, 180, 470, 2, {15}, {2318, 2327, 2330}},
};

// The bosses' hall: its creatures as above. The dragon's thing ID names the
// first spot of its path and it leaves the ID list when it takes off, so
// no script can destroy it: the crushing ceiling of the hall's east part
// kills it. The dark servant, set down by the map rather than summoned,
// has no master: it serves from level tic 0 (and would die by itself at
// tic 875), and it hunts the other creatures rather than the player, so
// its spawn states include its looking.
constexpr int16_t kDragonPath = 10;
const HallCreature kHallBosses[] = {
    {"fighter boss", 10100, 368, 300, 150, 1, {3223, 3224, 3225}, {3232}},
    {"cleric boss", 10101, 369, 300, 490, 1, {3249, 3250, 3251}, {3258}},
    {"mage boss", 10102, 370, 420, 320, 1, {3280, 3281, 3282}, {3289}},
    {"heresiarch", 10080, 371, 650, 480, 1, {3006, 3007, 3008}, {3015}},
    {"final boss", 10200, 384, 700, 160, 1, {3165}, {3184, 3186, 3189}},
    {"dark servant", 9, 309, 900, 320, 1, {2946, 2947, 2948, 2949, 2950}, {2959, 2962, 2965, 2969}},
    {"dragon", 254, 327, 850, 520, kDragonPath, {2900}, {2916}},
};

constexpr int kDemoTics = 2000;
constexpr int16_t kHallWidth = 1024, kHallDepth = 640;

// One hall of 1024 x 640 units under a 256-unit ceiling, one subsector.
fixture::LevelData Hall()
{
    fixture::LevelData l;
    l.vertices = {{0, 0}, {kHallWidth, 0}, {kHallWidth, kHallDepth}, {0, kHallDepth}};
    l.lines = {{0, 3, 1, 0, 0, 0, 0xFFFF}, {3, 2, 1, 0, 0, 1, 0xFFFF}, {2, 1, 1, 0, 0, 2, 0xFFFF},
               {1, 0, 1, 0, 0, 3, 0xFFFF}};
    l.sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0},
               {0, 0, "-", "-", "WALL", 0}};
    l.sectors = {{0, 256, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.segs = {{0, 3, 0, 0}, {3, 2, 1, 0}, {2, 1, 2, 0}, {1, 0, 3, 0}};
    l.subsectors = {{4, 0}};
    return l;
}

// The hall with player 1 at the west end looking east, the creatures, and
// the script that destroys them: those of thing ID 2 every tic from level
// tic 35 + 60, those of thing ID 1 every tic from 35 + 900 (open scripts
// start at tic 35).
fixture::SarvoLevel CreatureHall()
{
    fixture::SarvoLevel level = fixture::SarvoLevelOf(Hall());
    level.things.push_back({0, 64, 320, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    for (const HallCreature &c : kHallCreatures)
        level.things.push_back({c.tid, c.x, c.y, 0, 180, c.editor_number, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " delaydirect 60\n"
                                              "early:\n"
                                              " linespecial1direct 133 2\n"
                                              " delaydirect 1\n"
                                              " goto @early\n"
                                              "script 2 open\n"
                                              " delaydirect 900\n"
                                              "late:\n"
                                              " linespecial1direct 133 1\n"
                                              " delaydirect 1\n"
                                              " goto @late\n");
    return level;
}

// The bosses' hall: 1024 x 640 units in two sectors split at x = 128, the
// player's strip in the west and the east part (tag 1) where the bosses
// stand, whose ceiling crushes once the script has destroyed the rest.
fixture::LevelData BossHallGeometry()
{
    fixture::LevelData l;
    l.vertices = {{0, 0}, {128, 0}, {kHallWidth, 0}, {kHallWidth, kHallDepth}, {128, kHallDepth}, {0, kHallDepth}};
    l.lines = {{0, 5, 1, 0, 0, 0, 0xFFFF}, {5, 4, 1, 0, 0, 1, 0xFFFF}, {4, 1, 4, 0, 0, 2, 3},
               {1, 0, 1, 0, 0, 4, 0xFFFF}, {4, 3, 1, 0, 0, 5, 0xFFFF}, {3, 2, 1, 0, 0, 6, 0xFFFF},
               {2, 1, 1, 0, 0, 7, 0xFFFF}};
    l.sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "-", 0},
               {0, 0, "-", "-", "-", 1},    {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 1},
               {0, 0, "-", "-", "WALL", 1}, {0, 0, "-", "-", "WALL", 1}};
    l.sectors = {{0, 256, "FLOOR1", "FLOOR1", 160, 0, 0}, {0, 256, "FLOOR1", "FLOOR1", 160, 0, 1}};
    l.segs = {{0, 5, 0, 0}, {5, 4, 1, 0}, {4, 1, 2, 0}, {1, 0, 3, 0},
              {1, 4, 2, 1}, {4, 3, 4, 0}, {3, 2, 5, 0}, {2, 1, 6, 0}};
    l.subsectors = {{4, 0}, {4, 4}};
    l.nodes = {{128, kHallDepth, 0, -kHallDepth, {{kHallDepth, 0, 0, 128}, {kHallDepth, 0, 128, kHallWidth}},
                {0x80000000u, 0x80000001u}}};
    return l;
}

// The bosses' hall with player 1 in the west strip looking east, the
// bosses, the dragon's path (three map spots, each leading to the other
// two), the final boss's teleport spots, and its scripts: the final boss
// needs its level scripts 249 to 255 (here they end at once). The script
// destroys the bosses of thing ID 1 every tic from level tic 35 + 900 and
// lowers the east ceiling crushing from 35 + 1300.
fixture::SarvoLevel BossHall()
{
    fixture::SarvoLevel level = fixture::SarvoLevelOf(BossHallGeometry());
    level.things.push_back({0, 64, 320, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    for (const HallCreature &c : kHallBosses)
        level.things.push_back({c.tid, c.x, c.y, 0, 180, c.editor_number, 0x7E7, 0, {0, 0, 0, 0, 0}});
    const int16_t spot = 9001;
    level.things.push_back({kDragonPath, 880, 140, 0, 0, spot, 0x7E7, 0, {kDragonPath + 1, kDragonPath + 2, 0, 0, 0}});
    level.things.push_back({kDragonPath + 1, 880, 500, 0, 0, spot, 0x7E7, 0, {kDragonPath, kDragonPath + 2, 0, 0, 0}});
    level.things.push_back({kDragonPath + 2, 560, 320, 0, 0, spot, 0x7E7, 0, {kDragonPath, kDragonPath + 1, 0, 0, 0}});
    level.things.push_back({248, 960, 600, 0, 0, spot, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({249, 960, 40, 0, 0, spot, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({249, 600, 600, 0, 0, spot, 0x7E7, 0, {0, 0, 0, 0, 0}});
    std::string scripts = "script 1 open\n"
                          " delaydirect 900\n"
                          "late:\n"
                          " linespecial1direct 133 1\n"
                          " delaydirect 1\n"
                          " goto @late\n"
                          "script 2 open\n"
                          " delaydirect 1300\n"
                          " linespecial3direct 43 1 32 200\n"
                          " terminate\n";
    for (int n = 249; n <= 255; ++n)
        scripts += "script " + std::to_string(n) + "\n terminate\n";
    level.behavior = fixture::AssembleScripts(scripts);
    return level;
}

// The demo: MAP01 at skill 2, player 1 alone as the Fighter, standing
// still for every tic, then the end marker.
Bytes StandingDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    demo.insert(demo.end(), size_t(tics) * 6, 0);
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

// The trace of one play of the demo as fast as it runs, cut into its tics.
std::vector<std::string> PlayTraced(const TempDir &home, const std::string &pwad, const std::string &name)
{
    const std::string trace = home.File(name + ".trace");
    std::vector<std::string> args = {"-timedemo", "hall", "-file", pwad, "-tracedemo", trace, "-nodraw",
                                     "-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini")};
    const fixture::RunResult r =
        fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(args),
                            {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}},
                            home.path(), 240);
    // A timed demo ends the program with its report.
    EXPECT_NE((r.out + r.err).find("Timed " + std::to_string(kDemoTics) + " gametics"), std::string::npos)
        << r.out << r.err;
    // That report is also its way out, so a sanitizer's complaint is looked for.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    return fixture::WholeTics(fixture::ReadTextFile(trace));
}

int64_t Field(const std::string &line, const std::string &field)
{
    const size_t at = line.find(" " + field + "=");
    return at == std::string::npos ? INT64_MIN : std::stoll(line.substr(at + field.size() + 2));
}

// What the trace shows of one creature over the run.
struct Story
{
    bool woke = false, chased = false, attacked = false, died = false;
    std::string states;  // "tic:state" at each change, for the failure message
    int64_t last_state = -1;
};

// Plays the standing demo twice on the hall and checks that both plays
// give the same world every tic and that each of the creatures woke,
// chased, attacked and died.
void ExpectEveryCreatureLivesItsStory(const fixture::SarvoLevel &hall, std::span<const HallCreature> creatures)
{
    TempDir home;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", hall);
    const std::string pwad_path = pwad.WriteTo(home.File("hall.wad"));
    WriteFile(home.File("hall.lmp"), StandingDemo(kDemoTics));

    const std::vector<std::string> first = PlayTraced(home, pwad_path, "first");
    const std::vector<std::string> second = PlayTraced(home, pwad_path, "second");
    ASSERT_GE(first.size(), size_t(kDemoTics - 1));
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t)
        ASSERT_EQ(first[t], second[t]) << "tic " << t + 1;

    // Each creature by its thing type (one of each stands in the hall).
    std::map<int64_t, const HallCreature *> by_type;
    for (const HallCreature &c : creatures)
        by_type[c.type] = &c;
    std::map<int64_t, Story> stories;
    std::map<int64_t, std::pair<int64_t, int64_t>> first_place;
    for (size_t t = 0; t < first.size(); ++t)
    {
        const std::string &tic = first[t];
        std::set<int64_t> seen_this_tic;
        for (size_t at = tic.find("\nmobj "); at != std::string::npos; at = tic.find("\nmobj ", at + 1))
        {
            const std::string line = tic.substr(at + 1, tic.find('\n', at + 1) - at - 1);
            const int64_t type = Field(line, "type");
            if (by_type.count(type) == 0 || !seen_this_tic.insert(type).second)
                continue;
            const HallCreature &creature = *by_type[type];
            Story &story = stories[type];
            const int64_t state = Field(line, "state");
            const int64_t health = Field(line, "health");
            if (state != story.last_state)
            {
                story.states += " " + std::to_string(t + 1) + ":" + std::to_string(state);
                story.last_state = state;
            }
            if (health <= 0)
            {
                story.died = true;
                continue;
            }
            if (creature.spawn_states.count(state) == 0)
                story.woke = true;
            if (creature.attack_states.count(state) != 0)
                story.attacked = true;
            const auto place = std::make_pair(Field(line, "x"), Field(line, "y"));
            if (first_place.count(type) == 0)
                first_place[type] = place;
            else if (story.woke && place != first_place[type])
                story.chased = true;
        }
    }
    for (const auto &[type, creature] : by_type)
    {
        SCOPED_TRACE(std::string(creature->name) + ", states by tic:" + stories[type].states);
        const Story &story = stories[type];
        EXPECT_TRUE(story.woke);
        EXPECT_TRUE(story.chased);
        EXPECT_TRUE(story.attacked);
        EXPECT_TRUE(story.died);
    }
}

}  // namespace

TEST(SarvoCreaturesProgram, EveryCreatureWakesChasesAttacksAndDiesTheSameInTwoPlays)
{
    ExpectEveryCreatureLivesItsStory(CreatureHall(), kHallCreatures);
}

TEST(SarvoCreaturesProgram, EveryBossWakesChasesAttacksAndDiesTheSameInTwoPlays)
{
    ExpectEveryCreatureLivesItsStory(BossHall(), kHallBosses);
}
