// Regression demos: one recorded demo per situation of play that demos are
// known to be sensitive to, each made by this program from a scripted input
// on a small level of its own. Each plays back to the trace of its recording
// and to the world digest kept here, and the playback is watched to prove
// that the situation really came about (the lift went down and came back,
// the steps rose, the corpse fell off the ledge, ...).
//
// The digests are necessarily the values this program gave when the demos
// were first recorded: they pin today's behaviour, so that any later change
// of arithmetic, thinker order or random draws shows as a changed digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "karn/flow/demo_trace.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/new_game.h"
#include "karn/play/tic_command.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/info.h"
#include "karn/play/level_fixture.h"
#include "karn/play/map_object.h"
#include "karn/play/save_fixture.h"
#include "karn/play/switches.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/textures.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace
{

using fixture::Joint;
using fixture::LevelData;
using fixture::Room;

constexpr fixed_t U = FRACUNIT;

/* ---------------------------------------------------------------------------
 * Recording and playback
 * ------------------------------------------------------------------------- */

void ResetDemos()
{
    fixture::ResetDemoState();
}

// What the watcher saw during the playback: named facts, and the tics at
// which some of them were first seen.
struct Watch
{
    std::set<std::string> facts;
    int32_t marks[2] = {-1, -1};  // tics: the button flipped, and back
    uint32_t last_angle = 0;
    void Note(const std::string &fact) { facts.insert(fact); }
    bool Saw(const std::string &fact) const { return facts.count(fact) != 0; }
};

MapObject *FirstOfType(int32_t type)
{
    for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        if (t->function == P_MobjThinker && reinterpret_cast<MapObject *>(t)->type == type)
            return reinterpret_cast<MapObject *>(t);
    return nullptr;
}

int32_t SectorOf(const MapObject *mo)
{
    return int32_t(mo->subsector->sector - sectors);
}

using Observer = void (*)(int tic, const TicCommand &command, Watch &watch);

void RunTics(int count, const TicCommand *live, Observer observe, Watch *watch)
{
    fixture::RunGameTics(count, live, [&](int t) {
        if (observe != nullptr && watch != nullptr)
            observe(t, players[0].command, *watch);
    });
}

// FNV-1a over every saved field of the world (the saved-game tests' digest).
uint64_t WorldDigest()
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : saves::Digest())
    {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

TicCommand Command(int8_t forward, int16_t turn = 0, uint8_t buttons = 0)
{
    TicCommand c{};
    c.forward_move = forward;
    c.angle_turn = turn;
    c.buttons = buttons;
    return c;
}

// A quarter turn in one tic (kept to whole steps of 256, as demos store turns).
constexpr int16_t kQuarterLeft = 16384;
constexpr int16_t kQuarterRight = -16384;

/* ---------------------------------------------------------------------------
 * The situations
 * ------------------------------------------------------------------------- */

// a. The player starts with its box's east edge exactly on the east wall and
// walks north-east: the slide trace from that edge meets the wall at
// fraction 0, so nothing of the move is taken before the slide and the
// whole move goes along the wall. The wall stands at x = 120, off the
// blockmap's cell edges: a trace starting on a cell edge is moved a unit on,
// past the wall.
LevelData EdgeLevel()
{
    LevelData level = fixture::RowOfRooms({Room{}}, {}, 120);
    level.things = {{104, 64, 45, 1, 7}};
    return level;
}
TicCommand EdgeScript(int tic)
{
    return Command(int8_t(tic < 30 ? 25 : 0));
}
void EdgeWatch(int, const TicCommand &command, Watch &w)
{
    const MapObject *mo = players[0].mo;
    if (command.forward_move != 0 && mo->x == 104 * U && mo->momentum_x == 0 && mo->y > 64 * U)
        w.Note("slid along the wall from its edge");
}

// b. A one-sided wall stands free in a room, its line at about 63 degrees.
// The player starts with the box's north-west corner exactly on it and
// walks north-east, away from it; a barrel bars the way. The slide finds
// the wall (from the corner, at fraction 0) with the move more than half a
// turn from the wall's direction, so the slide turns round and runs back
// down along the wall, south-west.
LevelData TurnLevel()
{
    LevelData l;
    l.vertices = {{0, 0}, {0, 256}, {256, 256}, {256, 0}, {100, 100}, {150, 200}};
    const uint16_t ends[5][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}};
    for (uint16_t i = 0; i < 5; ++i)
    {
        l.lines.push_back({ends[i][0], ends[i][1], 1, 0, 0, i, 0xFFFF});
        l.sides.push_back({0, 0, "-", "-", "WALL", 0});
        l.segs.push_back({ends[i][0], ends[i][1], i, 0});
    }
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.subsectors = {{5, 0}};
    l.things = {{136, 124, 45, 1, 7}, {162, 150, 0, 2035, 7}};
    return l;
}
TicCommand TurnScript(int tic)
{
    return Command(int8_t(tic < 8 ? 25 : 0));
}
void TurnWatch(int, const TicCommand &command, Watch &w)
{
    const MapObject *mo = players[0].mo;
    if (command.forward_move > 0 && mo->angle == ANG45 && mo->momentum_x < 0 && mo->momentum_y < 0)
        w.Note("slide ran back down the wall");
}

// c. A ledge 120 units high. The player picks up a shotgun and fires once at
// a soldier standing with its back to him at the ledge's edge; the noise
// wakes it and it steps toward him, then the pellets kill it and push the
// corpse back over the edge, where it slides without friction while half
// over the drop and then falls to the floor below.
LevelData LedgeLevel()
{
    LevelData level = fixture::RowOfRooms({{120, 256}, {0, 256}});
    level.things = {{20, 64, 0, 1, 7}, {44, 64, 0, 2001, 7}, {116, 64, 0, 3004, 7}};
    return level;
}
TicCommand LedgeScript(int tic)
{
    return Command(int8_t(tic < 2 ? 25 : 0), 0, uint8_t(tic >= 60 && tic < 63 ? BT_ATTACK : 0));
}
void LedgeWatch(int, const TicCommand &, Watch &w)
{
    const MapObject *zombie = FirstOfType(MT_ZOMBIE);
    if (zombie == nullptr)
        return;
    if (players[0].ready_weapon == WP_SHOTGUN)
        w.Note("shotgun in hand");
    if (!(zombie->flags & MF_CORPSE))
        return;
    if (SectorOf(zombie) == 1 && zombie->floor_z == 120 * U && zombie->z == 120 * U)
        w.Note("corpse hung over the ledge");
    if (SectorOf(zombie) == 1 && zombie->z == 0 && zombie->floor_z == 0)
        w.Note("corpse fell to the floor below");
}

// d. A switch raises a floor at 16 to the next higher neighbouring floor: 40,
// not the 64 of the player's room.
LevelData NextHigherLevel()
{
    LevelData level = fixture::RowOfRooms({{64, 192}, {16, 192, "FLOOR1", 0, 1}, {40, 192}});
    level.things = {{64, 32, 270, 1, 7}};
    level.lines[2].special = 18;  // room 0's bottom wall
    level.lines[2].tag = 1;
    return level;
}
// A reborn player counts as holding use already, so the first press comes
// after a tic without it.
TicCommand UseOnceScript(int tic)
{
    return Command(0, 0, uint8_t(tic == 2 ? BT_USE : 0));
}
void NextHigherWatch(int, const TicCommand &, Watch &w)
{
    if (sectors[1].special_data != nullptr && sectors[1].floor_height > 16 * U)
        w.Note("floor rising");
    if (sectors[1].special_data == nullptr && sectors[1].floor_height == 40 * U)
        w.Note("floor stopped at the next higher floor");
}

// The player walks east from room 0 into room 1, crossing the line between
// them, and comes to rest in room 1 (near x = 170).
TicCommand WalkInScript(int tic)
{
    return Command(int8_t(tic < 12 ? 25 : 0));
}

// f. A lift: crossing into it starts it; the player rides it down to the
// floor of the far room, waits, and rides back up.
LevelData LiftLevel()
{
    LevelData level = fixture::RowOfRooms({{64, 192}, {64, 192, "FLOOR1", 0, 1}, {0, 192}});
    level.lines[0].special = 88;
    level.lines[0].tag = 1;
    return level;
}
void LiftWatch(int, const TicCommand &, Watch &w)
{
    const MapObject *mo = players[0].mo;
    if (SectorOf(mo) == 1 && mo->z == 0 && mo->floor_z == 0)
        w.Note("rode down");
    if (w.Saw("rode down") && mo->z == 64 * U && sectors[1].floor_height == 64 * U &&
        sectors[1].special_data == nullptr)
        w.Note("rode back up");
}

// f. A fast crusher: the ceiling beyond comes down to 8 above the floor,
// crushing a soldier to remains, and goes back up.
LevelData CrusherLevel()
{
    LevelData level = fixture::RowOfRooms({{0, 128}, {0, 128}, {0, 128, "FLOOR1", 0, 1}});
    level.things = {{64, 64, 0, 1, 7}, {320, 64, 0, 3004, 7}};
    level.lines[0].special = 6;
    level.lines[0].tag = 1;
    return level;
}
void CrusherWatch(int, const TicCommand &, Watch &w)
{
    if (sectors[2].ceiling_height == 8 * U)
        w.Note("ceiling down to 8 above the floor");
    if (w.Saw("ceiling down to 8 above the floor") && sectors[2].ceiling_height == 128 * U)
        w.Note("ceiling back up");
    const MapObject *zombie = FirstOfType(MT_ZOMBIE);
    if (zombie != nullptr && zombie->state == &states[S_GIBS] && zombie->height == 0)
        w.Note("soldier crushed to remains");
}

// f. Stairs of 8-unit steps rise from the tagged room eastward.
LevelData StairsLevel()
{
    LevelData level = fixture::RowOfRooms({{0, 128}, {0, 128}, {0, 128, "FLOOR1", 0, 1}, {0, 128}, {0, 128}});
    level.lines[0].special = 8;
    level.lines[0].tag = 1;
    return level;
}
void StairsWatch(int, const TicCommand &, Watch &w)
{
    if (sectors[4].floor_height > 0 && sectors[4].special_data != nullptr)
        w.Note("steps rising");
    bool built = sectors[1].floor_height == 0;
    for (int i = 2; i < 5; ++i)
        built = built && sectors[i].floor_height == 8 * (i - 1) * U && sectors[i].special_data == nullptr;
    if (built)
        w.Note("stairs at 8, 16 and 24");
}

// f. A donut: the ring round the pillar rises, and the pillar sinks, to the
// floor outside the ring. The line between outside and ring has its back
// in the outside room, as the donut looks for it.
LevelData DonutLevel()
{
    LevelData level = fixture::RowOfRooms({{32, 128}, {0, 128}, {64, 128, "FLOOR1", 0, 1}}, {{true}, {}});
    level.things = {{64, 32, 270, 1, 7}};
    level.lines[2].special = 9;  // room 0's bottom wall
    level.lines[2].tag = 1;
    return level;
}
void DonutWatch(int, const TicCommand &, Watch &w)
{
    if (sectors[1].floor_height > 0 && sectors[2].floor_height < 64 * U)
        w.Note("ring and pillar moving");
    if (sectors[1].floor_height == 32 * U && sectors[2].floor_height == 32 * U && sectors[1].special_data == nullptr &&
        sectors[2].special_data == nullptr)
        w.Note("ring and pillar level with the outside");
}

// e. The chainsaw: the player picks it up, walks up to a soldier standing a
// little to his left with its back turned, and saws it; each hit turns him
// toward the soldier and lunges him forward.
LevelData SawLevel()
{
    LevelData level = fixture::RowOfRooms({Room{}}, {}, 256);
    level.things = {{32, 64, 0, 1, 7}, {56, 64, 0, 2005, 7}, {128, 76, 0, 3004, 7}};
    return level;
}
TicCommand SawScript(int tic)
{
    return Command(int8_t(tic < 2 || (tic >= 34 && tic < 44) ? 25 : 0), 0,
                   uint8_t(tic >= 34 && tic < 100 ? BT_ATTACK : 0));
}
void SawWatch(int, const TicCommand &command, Watch &w)
{
    const MapObject *mo = players[0].mo;
    if (players[0].ready_weapon == WP_CHAINSAW)
        w.Note("saw in hand");
    if (command.angle_turn == 0 && mo->angle != w.last_angle && w.Saw("saw in hand"))
        w.Note("turned toward the soldier");
    w.last_angle = mo->angle;
    if (mo->flags & MF_JUSTATTACKED)
        w.Note("lunge due");
    const MapObject *zombie = FirstOfType(MT_ZOMBIE);
    if (zombie != nullptr && zombie->health < mobjinfo[MT_ZOMBIE].spawn_health)
        w.Note("soldier sawn");
    if (zombie != nullptr && zombie->health <= 0)
        w.Note("soldier killed");
}

// g. Rooms A (a lift), B (the player's) and C (a door), 96 wide. The
// player presses a button on B's south wall that starts the lift; the
// button flips back after its count. He uses the manual-door line onto
// the moving lift, which makes the lift wait for ever at the bottom; then
// opens door C, closes it while it opens, and sends it up again while it
// closes.
constexpr int kButtonLine = 4;  // room B's bottom wall
LevelData ButtonDoorLevel()
{
    LevelData level = fixture::RowOfRooms({{64, 128, "FLOOR1", 0, 2}, {0, 128}, {0, 0}}, {{true}, {}}, 96);
    level.things = {{144, 40, 270, 1, 7}};
    level.lines[0].special = 1;  // onto the lift
    level.lines[1].special = 1;  // onto the door
    level.lines[kButtonLine].special = 62;
    level.lines[kButtonLine].tag = 2;
    level.sides[level.lines[kButtonLine].front].mid = "SW1GRAY";
    return level;
}
TicCommand ButtonDoorScript(int tic)
{
    switch (tic)
    {
    case 2:
    case 6:
    case 11:
    case 25:
    case 35:
        return Command(0, 0, BT_USE);
    case 4:
        return Command(0, kQuarterRight);
    case 8:
    case 9:
        return Command(0, kQuarterLeft);
    default:
        return Command(0);
    }
}
void ButtonDoorWatch(int tic, const TicCommand &, Watch &w)
{
    const int32_t texture = sides[lines[kButtonLine].side_num[0]].mid_texture;
    if (texture == R_TextureNumForNameOrMissing("SW2GRAY") && w.marks[0] < 0)
        w.marks[0] = tic;
    if (texture == R_TextureNumForNameOrMissing("SW1GRAY") && w.marks[0] >= 0 && w.marks[1] < 0)
        w.marks[1] = tic;
    const Thinker *lift = static_cast<const Thinker *>(sectors[0].special_data);
    if (lift != nullptr && lift->function == P_PlatThinker && reinterpret_cast<const PlatMover *>(lift)->wait == -1)
        w.Note("lift told to wait for ever");
    if (tic > 150 && sectors[0].floor_height == 0 && lift != nullptr)
        w.Note("lift still down");
    const Thinker *door = static_cast<const Thinker *>(sectors[2].special_data);
    if (door != nullptr && door->function == P_DoorThinker)
    {
        const int32_t direction = reinterpret_cast<const DoorMover *>(door)->direction;
        if (direction == 1 && !w.Saw("door closing"))
            w.Note("door opening");
        if (direction == -1 && w.Saw("door opening"))
            w.Note("door closing");
        if (direction == 1 && w.Saw("door closing"))
            w.Note("door reversed");
    }
}

struct DemoCase
{
    const char *name;  // the demo's file and lump name
    LevelData (*level)();
    TicCommand (*script)(int tic);
    int tics;
    Observer observe;
    std::vector<std::string> facts;
    uint64_t digest;
};

const DemoCase demo_cases[] = {
    {"EDGE", EdgeLevel, EdgeScript, 40, EdgeWatch, {"slid along the wall from its edge"}, 0x1026810669ec0968ull},
    {"TURN", TurnLevel, TurnScript, 20, TurnWatch, {"slide ran back down the wall"}, 0xde2f94f36bc543ceull},
    {"LEDGE",
     LedgeLevel,
     LedgeScript,
     140,
     LedgeWatch,
     {"shotgun in hand", "corpse hung over the ledge", "corpse fell to the floor below"},
     0x3e14c830a03445f6ull},
    {"NEXTHIGH",
     NextHigherLevel,
     UseOnceScript,
     60,
     NextHigherWatch,
     {"floor rising", "floor stopped at the next higher floor"},
     0xe68f5da4c6ece6b0ull},
    {"SAW",
     SawLevel,
     SawScript,
     110,
     SawWatch,
     {"saw in hand", "soldier sawn", "turned toward the soldier", "lunge due"},
     0xd88bc71422457bfcull},
    {"LIFT", LiftLevel, WalkInScript, 200, LiftWatch, {"rode down", "rode back up"}, 0x87a984b6308279e0ull},
    {"CRUSHER",
     CrusherLevel,
     WalkInScript,
     170,
     CrusherWatch,
     {"ceiling down to 8 above the floor", "ceiling back up", "soldier crushed to remains"},
     0x1825eff1ab92f8b9ull},
    {"STAIRS",
     StairsLevel,
     WalkInScript,
     140,
     StairsWatch,
     {"steps rising", "stairs at 8, 16 and 24"},
     0xb80cace7d624d88bull},
    {"DONUT",
     DonutLevel,
     UseOnceScript,
     100,
     DonutWatch,
     {"ring and pillar moving", "ring and pillar level with the outside"},
     0x3b75b4d3e75465c5ull},
    {"BUTTON",
     ButtonDoorLevel,
     ButtonDoorScript,
     180,
     ButtonDoorWatch,
     {"lift told to wait for ever", "lift still down", "door opening", "door closing", "door reversed"},
     0xcce901eb7b8ba861ull},
};

void PrintTo(const DemoCase &c, std::ostream *out)
{
    *out << c.name;
}

class RegressionDemo : public ::testing::TestWithParam<DemoCase>
{
};

TEST_P(RegressionDemo, PlaysBackToItsTraceAndDigest)
{
    const DemoCase &c = GetParam();
    fixture::InFreshLevelProcess(
        [&c]
        {
            fixture::TempDir dir;
            ASSERT_EQ(chdir(dir.path().c_str()), 0);
            fixture::WadBuilder wad = fixture::WithLevel("E1M1", c.level());
            wad.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SW1GRAY", "SW2GRAY"}));
            fixture::PrepareLevel(wad);
            P_InitSwitchList();

            std::vector<TicCommand> script;
            for (int t = 0; t < c.tics; ++t)
                script.push_back(c.script(t));
            ResetDemos();
            G_OpenDemoTrace("recorded.txt");
            G_StartDemoRecording(c.name);
            G_StartNewGame(2, 1, 1);
            G_WriteDemoHeader();
            Watch recorded;
            RunTics(c.tics, script.data(), c.observe, &recorded);
            G_CloseDemoTrace();
            const uint64_t recorded_digest = WorldDigest();
            game_action = ga_newgame;  // written without ending the program
            EXPECT_FALSE(G_FinishDemo());
            game_action = ga_nothing;
            ASSERT_NE(W_AddArchive((std::string(c.name) + ".lmp").c_str()), nullptr);
            W_BuildHashTable();

            ResetDemos();
            gametic = 0;
            G_OpenDemoTrace("played.txt");
            G_RequestPlayDemo(c.name);
            Watch played;
            RunTics(c.tics, nullptr, c.observe, &played);
            G_CloseDemoTrace();
            const uint64_t digest = WorldDigest();

            const TraceDifference d = G_CompareTraceFiles("recorded.txt", "played.txt");
            EXPECT_FALSE(d.differ) << G_DescribeTraceDifference(d);
            EXPECT_EQ(digest, recorded_digest);
            for (const std::string &fact : c.facts)
                EXPECT_TRUE(played.Saw(fact)) << fact;
            if (std::string(c.name) == "BUTTON")
            {
                // Pressed in a tic whose special update already counts the
                // button's 35 tics down once: back 34 tics later.
                ASSERT_GE(played.marks[0], 0) << "the button flipped";
                EXPECT_EQ(played.marks[1] - played.marks[0], 34);
            }
            EXPECT_EQ(digest, c.digest) << std::hex << "0x" << digest;
        });
}

INSTANTIATE_TEST_SUITE_P(Situations, RegressionDemo, ::testing::ValuesIn(demo_cases),
                         [](const ::testing::TestParamInfo<DemoCase> &info) { return std::string(info.param.name); });

}  // namespace
