// The demo trace: a demo played twice writes the same trace, a demo with one
// byte changed is named at the exact tic and field it parts at, and the
// comparison reads the first difference out of two texts.
#include "karn/flow/demo_trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/controls.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/new_game.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/info.h"
#include "karn/play/level_fixture.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "engine/play/random.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

namespace {

void ResetDemos()
{
    fixture::ResetDemoState();
}

void RunTics(int count, const TicCommand *live = nullptr)
{
    fixture::RunGameTics(count, live, [](int) {});
}

// The player walks toward a soldier, stops, and turns on the spot from the
// 21st command on: a changed turn there moves nothing but the angle.
std::vector<TicCommand> Script()
{
    std::vector<TicCommand> script(50);
    for (int t = 0; t < 50; ++t)
    {
        script[size_t(t)].forward_move = int8_t(t < 12 ? 25 : 0);
        script[size_t(t)].side_move = int8_t(t < 12 ? t % 3 - 1 : 0);
        script[size_t(t)].angle_turn = int16_t(t >= 20 ? 512 : 0);
    }
    return script;
}

void PlayTraced(const char *lump, const char *trace, int tics = 50)
{
    ResetDemos();
    gametic = 0;
    G_OpenDemoTrace(trace);
    G_RequestPlayDemo(lump);
    RunTics(tics);
    G_CloseDemoTrace();
}

TEST(DemoTrace, SamePlaybackSameTraceAndOneChangedByteIsNamed)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fixture::LevelData level = fixture::TwoRooms();
        level.things = {{64, 64, 0, 1, 7}, {220, 64, 180, 3004, 7}};
        fixture::PrepareLevel(fixture::WithLevel("E1M1", level));
        ResetDemos();
        G_StartDemoRecording("walk");
        G_StartNewGame(2, 1, 1);
        G_WriteDemoHeader();
        const std::vector<TicCommand> script = Script();
        RunTics(50, script.data());
        game_action = ga_newgame;  // written without ending the program
        EXPECT_FALSE(G_FinishDemo());
        game_action = ga_nothing;

        // The 31st record's turn byte (13 header bytes, 4 a record): 512 becomes 768.
        std::string bytes = fixture::ReadTextFile("walk.lmp");
        ASSERT_EQ(uint8_t(bytes[13 + 30 * 4 + 2]), 2);
        bytes[13 + 30 * 4 + 2] = 3;
        fixture::WriteTextFile("changed.lmp", bytes);
        ASSERT_NE(W_AddArchive("walk.lmp"), nullptr);
        ASSERT_NE(W_AddArchive("changed.lmp"), nullptr);
        W_BuildHashTable();

        PlayTraced("WALK", "first.txt");
        PlayTraced("WALK", "second.txt");
        PlayTraced("CHANGED", "changed.txt");

        const std::string first = fixture::ReadTextFile("first.txt");
        // Every tic is there, with the world in it and the draws named by caller.
        EXPECT_NE(first.find("tic 1 "), std::string::npos);
        EXPECT_NE(first.find("\ntic 50 "), std::string::npos);
        EXPECT_NE(first.find("\nplayer 0 x="), std::string::npos);
        EXPECT_NE(first.find(" type=1 "), std::string::npos) << "the soldier's line";
        EXPECT_NE(first.find(" caller=P_"), std::string::npos);

        const TraceDifference same = G_CompareTraceFiles("first.txt", "second.txt");
        EXPECT_FALSE(same.differ) << G_DescribeTraceDifference(same);

        const TraceDifference changed = G_CompareTraceFiles("first.txt", "changed.txt");
        ASSERT_TRUE(changed.differ);
        EXPECT_EQ(changed.tic, 31);
        EXPECT_EQ(changed.record, "player 0");
        EXPECT_EQ(changed.field, "angle");
        // One more step of 256 in the turn: 256 << 16 more of the angle.
        EXPECT_EQ(uint32_t(strtoul(changed.second.c_str(), nullptr, 10) - strtoul(changed.first.c_str(), nullptr, 10)),
                  0x01000000u);
    });
}

// FNV-1a over the whole trace: every tic's players, thinkers and draws.
uint64_t TraceDigest(const std::string &text)
{
    uint64_t h = 1469598103934665603ull;
    for (const char c : text)
    {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// A regression demo: the player shoots a barrel standing between soldiers,
// two of them on one spot, in a room whose light strobes in step. The
// blast, the gib deaths, the corpses and the strobe all run; the recording
// and its playback leave the same trace, and the playback's digest is the
// one this program gave when the demo was made. Any change of play
// behaviour shows here; the trace's text is part of the digest.
TEST(DemoTrace, BarrelBlastDemoPlaysBackToItsDigest)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fixture::LevelData level = fixture::TwoRooms();
        level.sectors[0].light = 160;
        level.sectors[1].light = 224;
        level.sectors[1].special = 13;  // the fast strobe in step
        level.things = {{32, 64, 0, 1, 7},      {150, 64, 0, 2035, 7},  {176, 96, 180, 3004, 7},
                        {176, 96, 180, 3004, 7}, {176, 32, 180, 3004, 7}, {230, 64, 180, 3004, 7}};
        fixture::PrepareLevel(fixture::WithLevel("E1M1", level));
        ResetDemos();
        G_OpenDemoTrace("recorded.txt");
        G_StartDemoRecording("blast");
        G_StartNewGame(2, 1, 1);
        G_WriteDemoHeader();
        std::vector<TicCommand> script(140);
        for (int t = 0; t < 140; ++t)
        {
            script[size_t(t)].buttons = uint8_t(t < 70 ? BT_ATTACK : 0);
            script[size_t(t)].angle_turn = int16_t(t >= 100 ? 256 * (t % 3 - 1) : 0);
            script[size_t(t)].forward_move = int8_t(t >= 110 ? 20 : 0);
        }
        RunTics(140, script.data());
        G_CloseDemoTrace();
        game_action = ga_newgame;
        EXPECT_FALSE(G_FinishDemo());
        game_action = ga_nothing;
        ASSERT_NE(W_AddArchive("blast.lmp"), nullptr);
        W_BuildHashTable();

        PlayTraced("BLAST", "played.txt", 140);
        const std::string played = fixture::ReadTextFile("played.txt");
        const TraceDifference d = G_CompareTraceFiles("recorded.txt", "played.txt");
        EXPECT_FALSE(d.differ) << G_DescribeTraceDifference(d);

        // The situations were reached: the barrel burst and is gone, soldiers
        // died, some of them torn apart, and the strobe ran.
        int32_t barrels = 0, dead = 0, gibbed = 0;
        for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        {
            if (t->function != P_MobjThinker)
                continue;
            const auto *mo = reinterpret_cast<const MapObject *>(t);
            barrels += mo->type == MT_BARREL;
            dead += mo->type == MT_ZOMBIE && mo->health <= 0;
            const auto state = mo->state - states;
            gibbed += mo->type == MT_ZOMBIE && state >= S_ZOMBIE_GIB1 && state <= S_ZOMBIE_GIB1 + 8;
        }
        EXPECT_EQ(barrels, 0);
        EXPECT_GE(dead, 2);
        EXPECT_GE(gibbed, 1) << dead;
        EXPECT_NE(played.find("\nstrobe "), std::string::npos);
        EXPECT_EQ(TraceDigest(played), 0xe566d4a5e2bf37c4ull) << std::hex << TraceDigest(played);
    });
}

struct TextCase
{
    const char *name;
    const char *first;
    const char *second;
    bool differ;
    int32_t tic;
    int32_t line;
    const char *record;
    const char *field;
    const char *first_value;
    const char *second_value;
};

const TextCase text_cases[] = {
    {"same", "tic 1 random=3\nmobj 0 type=1 x=5\n", "tic 1 random=3\nmobj 0 type=1 x=5\n", false, 0, 0, "", "", "", ""},
    {"field", "tic 1 random=3\ntic 2 random=4\nmobj 0 type=1 x=5 y=6\n",
     "tic 1 random=3\ntic 2 random=4\nmobj 0 type=1 x=5 y=7\n", true, 2, 3, "mobj 0", "y", "6", "7"},
    {"caller", "tic 4 random=0\nrandom 0 index=1 value=8 caller=P_A\n",
     "tic 4 random=0\nrandom 0 index=1 value=8 caller=P_B\n", true, 4, 2, "random 0", "caller", "P_A", "P_B"},
    {"tic header", "tic 1 random=3\ntic 2 random=4\n", "tic 1 random=3\ntic 2 random=5\n", true, 2, 2, "tic 2",
     "random", "4", "5"},
    {"record kind", "tic 1 random=3\nmobj 3 type=1\n", "tic 1 random=3\nfloor 3 sector=1\n", true, 1, 2,
     "mobj 3 / floor 3", "record", "mobj 3 type=1", "floor 3 sector=1"},
    {"shorter", "tic 1 random=3\ntic 2 random=3\n", "tic 1 random=3\n", true, 2, 2, "tic 2", "", "tic 2 random=3",
     "(end of trace)"},
};

TEST(DemoTrace, ComparisonNamesTheFirstDifference)
{
    for (const TextCase &c : text_cases)
    {
        const TraceDifference d = G_CompareTraceTexts(c.first, c.second);
        EXPECT_EQ(d.differ, c.differ) << c.name;
        if (!c.differ)
            continue;
        EXPECT_EQ(d.tic, c.tic) << c.name;
        EXPECT_EQ(d.line, c.line) << c.name;
        EXPECT_EQ(d.record, c.record) << c.name;
        EXPECT_EQ(d.field, c.field) << c.name;
        EXPECT_EQ(d.first, c.first_value) << c.name;
        EXPECT_EQ(d.second, c.second_value) << c.name;
    }
}

// The program's own comparison: the answer in its output and exit code.
TEST(DemoTrace, ProgramComparesTwoTraceFiles)
{
    fixture::TempDir dir;
    fixture::WriteTextFile(dir.File("a.txt"), "tic 1 random=0\nplayer 0 x=1 y=2\ntic 2 random=0\nplayer 0 x=1 y=2\n");
    fixture::WriteTextFile(dir.File("b.txt"), "tic 1 random=0\nplayer 0 x=1 y=2\ntic 2 random=0\nplayer 0 x=1 y=9\n");
    const fixture::RunResult same =
        fixture::RunProgram("merid-karn", {"-comparetraces", dir.File("a.txt"), dir.File("a.txt")});
    EXPECT_EQ(same.exit_code, 0) << same.err;
    EXPECT_NE(same.out.find("traces are the same"), std::string::npos) << same.out;
    const fixture::RunResult differ =
        fixture::RunProgram("merid-karn", {"-comparetraces", dir.File("a.txt"), dir.File("b.txt")});
    EXPECT_EQ(differ.exit_code, 1) << differ.err;
    EXPECT_NE(differ.out.find("traces differ first at tic 2 (line 4): player 0 y: 2 / 9"), std::string::npos)
        << differ.out;
}

}  // namespace
