// The second game's demos: the bytes a recording writes (header, records,
// end marker, footer), the numbered names and the recording started anew by
// a new game, the buffer size, playback of recorded and hand-written demos on
// a fixture level to the same world, and the ends of damaged demos.
#include "velmora/flow/demos.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/system.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/ticker_fixture.h"
#include "velmora/play/world_digest.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

using fixture::Bytes;

// Starts and ends every test without a demo: a recording's buffer freed, a
// playback's lump let go, the names and counters as a new run has them.
class DemoGuard
{
public:
    DemoGuard() { Clear(); }
    ~DemoGuard()
    {
        Clear();
        I_ErrorHook = nullptr;
    }
    DemoGuard(const DemoGuard &) = delete;
    DemoGuard &operator=(const DemoGuard &) = delete;

private:
    // A game started on the fifth skill speeds up the info table's
    // monsters and missiles; the table, states and skill come back.
    fixture::WorldGuard world_;

    static void Clear()
    {
        single_demo = 0;
        timing_demo = 0;
        if (demo_playback)
            G_FinishDemo();
        if (demo_recording && demo_buffer != nullptr)
            Z_Free(demo_buffer);
        // A playback refused by a fatal error (the test's hook throws)
        // still holds its demo's lump: ending a playback lets go of it.
        demo_playback = 1;
        G_FinishDemo();
        demo_recording = demo_playback = net_demo = 0;
        demo_buffer = demo_cursor = demo_end = nullptr;
        first_demo_name = nullptr;
        demo_name[0] = '\0';
        demo_name_counter = 0;
        respawn_option = no_monsters_option = 0;
        net_game = solo_net = 0;
        advance_title = 0;
        game_action = GA_NOTHING;
    }
};

// Three rooms with golems that look, chase and fight, as E1M1, and the
// command line; the recording and playback start it themselves.
void AddLevel(const std::vector<std::string> &args = {"merid-velmora"})
{
    fixture::LevelData level = fixture::RowOfRooms(
        {fixture::Room{0, 128}, fixture::Room{8, 120}, fixture::Room{0, 128}}, {}, 256);
    for (int16_t i = 0; i < 6; ++i)
        level.things.push_back({int16_t(300 + 60 * i), int16_t(32 + 16 * (i % 4)), int16_t(45 * i), 68, 7});
    // The starts of players 2 to 4, for the demos of network games.
    for (int16_t p = 2; p <= 4; ++p)
        level.things.push_back({int16_t(40 + 40 * p), 200, 0, p, 7});
    static const fixture::WadBuilder *wad = new fixture::WadBuilder(fixture::VelmoraWithLevel("E1M1", level));
    fixture::OnlyPlayerOne();
    quiet_load = 1;
    effect_seed = 1;
    fixture::AddVelmoraArchive(*wad, args);
}

// A loose demo file added as its own lump (named after the file).
void AddDemoFile(const std::string &path)
{
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr) << path;
    W_BuildHashTable();
}

// A demo lump of the bytes, inside a WAD.
void AddDemoLump(const char *name, const Bytes &demo)
{
    fixture::WadBuilder b(false);
    b.Add(name, demo);
    fixture::AddVelmoraArchive(b, {"merid-velmora"});
}

Bytes ReadBytes(const std::string &path)
{
    const std::string text = fixture::ReadTextFile(path);
    return Bytes(text.begin(), text.end());
}

uint32_t Le32(const Bytes &b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Ends the recording as a new game would, which writes the file and returns
// instead of ending the program; what it told standard error.
std::string WriteRecording()
{
    testing::internal::CaptureStderr();
    game_action = GA_NEWGAME;
    EXPECT_EQ(G_FinishDemo(), 0);
    game_action = GA_NOTHING;
    return testing::internal::GetCapturedStderr();
}

TicCommand Command(int8_t forward, int8_t side, int16_t turn, uint8_t buttons, uint8_t look_fly = 0,
                   uint8_t artifact = 0)
{
    TicCommand c{};
    c.forward_move = forward;
    c.side_move = side;
    c.angle_turn = turn;
    c.buttons = buttons;
    c.look_fly = look_fly;
    c.artifact = artifact;
    return c;
}

// Starts a recording of E1M1 at skill 2 with the level's output swallowed;
// what it printed.
std::string StartRecording(const std::string &base)
{
    testing::internal::CaptureStdout();
    G_StartDemoRecording(2, 1, 1, base.c_str());
    return testing::internal::GetCapturedStdout();
}

// Runs the ticker `count` tics with the script's commands as player 1's
// live input (an empty script: the player's own command).
void RunTics(int count, const std::vector<TicCommand> &script = {})
{
    testing::internal::CaptureStdout();
    for (int t = 0; t < count; ++t)
    {
        if (!script.empty())
            players[0].command = script[size_t(t) % script.size()];
        fixture::RunTicAsIs();
    }
    testing::internal::GetCapturedStdout();
}

std::string MainDataName()
{
    const std::string path = lumpinfo[0]->wad_file->path;
    return path.substr(path.find_last_of("/\\") + 1);
}

/* ---------------------------------------------------------------------------
 * Recording
 * ------------------------------------------------------------------------- */

// One player's recording: the header with its flags byte, the record of a
// command as read back, the end marker and the four-entry footer, byte for
// byte.
TEST(VelmoraDemoRecording, BytesOfOnePlayerRecordings)
{
    struct Case
    {
        const char *what;
        std::vector<std::string> options;
        bool respawn, no_monsters;
        uint8_t flags;
        Bytes record;  // of forward 25, side -24, turn 0x0180, buttons 1, look/fly 0x21, artifact 5
        int16_t turn_read_back;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"vanilla", {}, false, false, 1, {25, 0xE8, 0x01, 1, 0x21, 5}, 0x0100, {}},
        {"long tics", {"-longtics"}, false, false, 0x11, {25, 0xE8, 0x80, 0x01, 1, 0x21, 5}, 0x0180,
         {"vvVelmora longtics demo"}},
        {"long tics strict", {"-longtics", "-strictdemos"}, false, false, 1, {25, 0xE8, 0x01, 1, 0x21, 5}, 0x0100, {}},
        {"respawn", {}, true, false, 0x21, {25, 0xE8, 0x01, 1, 0x21, 5}, 0x0100, {"vvVelmora -respawn header flag"}},
        {"no monsters", {}, false, true, 0x03, {25, 0xE8, 0x01, 1, 0x21, 5}, 0x0100,
         {"vvVelmora -nomonsters header flag"}},
        {"respawn and no monsters strict", {"-strictdemos"}, true, true, 1, {25, 0xE8, 0x01, 1, 0x21, 5}, 0x0100, {}},
    };
    fixture::TempDir dir;
    for (const Case &c : cases)
    {
        fixture::TickerGuard guard;
        DemoGuard demos;
        std::vector<std::string> args{"merid-velmora"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        AddLevel(args);
        respawn_option = c.respawn;
        no_monsters_option = c.no_monsters;
        const std::string base = dir.File(std::string("rec") + std::to_string(&c - cases));
        const std::string out = StartRecording(base);
        for (const std::string &w : c.warnings)
        {
            EXPECT_NE(out.find("Warning: Recording a demo file with a non-vanilla extension (" + w +
                               "). Use -strictdemos to disable this extension.\n"),
                      std::string::npos)
                << c.what << out;
        }
        if (c.warnings.empty())
        {
            EXPECT_EQ(out.find("Warning"), std::string::npos) << c.what << out;
        }
        EXPECT_EQ(low_res_turning, c.flags & 0x10 ? 0 : 1) << c.what;
        EXPECT_EQ(demo_recording, 1);
        EXPECT_EQ(user_game, 0);
        TicCommand command = Command(25, -24, 0x0180, 1, 0x21, 5);
        G_RecordDemoTicCommand(&command);
        EXPECT_EQ(command.angle_turn, c.turn_read_back) << c.what;
        EXPECT_EQ(command.forward_move, 25);
        EXPECT_EQ(command.side_move, -24);
        EXPECT_EQ(command.look_fly, 0x21);
        EXPECT_EQ(command.artifact, 5);
        EXPECT_EQ(WriteRecording(), "Demo " + base + ".lmp recorded\n");

        const Bytes file = ReadBytes(base + ".lmp");
        Bytes expected = {2, 1, 1, c.flags, 0, 0, 0};
        expected.insert(expected.end(), c.record.begin(), c.record.end());
        expected.push_back(0x80);
        ASSERT_GT(file.size(), expected.size()) << c.what;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + long(expected.size())), expected) << c.what;

        const Bytes footer(file.begin() + long(expected.size()), file.end());
        const std::string port = "Meridian Velmora 9.1";
        const std::string line = "-iwad \"" + MainDataName() + "\" -complevel 0";
        const uint32_t p = uint32_t(port.size()), l = uint32_t(line.size());
        ASSERT_EQ(footer.size(), 12 + p + 1 + l + 1 + 64) << c.what;
        EXPECT_EQ(std::string(footer.begin(), footer.begin() + 4), "PWAD");
        EXPECT_EQ(Le32(footer, 4), 4u);
        EXPECT_EQ(Le32(footer, 8), 14 + p + l);
        EXPECT_EQ(std::string(footer.begin() + 12, footer.begin() + 12 + p), port);
        EXPECT_EQ(footer[12 + p], '\n');
        EXPECT_EQ(std::string(footer.begin() + 13 + p, footer.begin() + 13 + p + l), line) << c.what;
        EXPECT_EQ(footer[13 + p + l], '\n');
        struct Entry
        {
            uint32_t offset, size;
            std::string name;
        } entries[] = {{12, p, "PORTNAME"}, {12 + p, 1, ""}, {13 + p, l, "CMDLINE"}, {13 + p + l, 1, ""}};
        for (int e = 0; e < 4; ++e)
        {
            const size_t at = 14 + p + l + 16 * size_t(e);
            EXPECT_EQ(Le32(footer, at), entries[e].offset) << c.what << e;
            EXPECT_EQ(Le32(footer, at + 4), entries[e].size) << c.what << e;
            std::string name(footer.begin() + long(at) + 8, footer.begin() + long(at) + 16);
            EXPECT_EQ(name, entries[e].name + std::string(8 - entries[e].name.size(), '\0')) << c.what << e;
        }
    }
}

// The entry writer: {offset, size, name} and the next offset.
TEST(VelmoraDemoRecording, LumpEntryBytes)
{
    uint8_t entry[16];
    memset(entry, 0xAA, sizeof(entry));
    EXPECT_EQ(G_WriteDemoLumpEntry("CMDLINE", 0x0102, 0x30, entry), 0x132);
    EXPECT_EQ(Bytes(entry, entry + 16), (Bytes{0x30, 0, 0, 0, 2, 1, 0, 0, 'C', 'M', 'D', 'L', 'I', 'N', 'E', 0}));
    EXPECT_EQ(G_WriteDemoLumpEntry(nullptr, 1, 7, entry), 8);
    EXPECT_EQ(Bytes(entry + 8, entry + 16), Bytes(8, 0));
}

// One added data file and no patch files: "-file" and the quoted name, no
// "-deh"; patches and the solo-network option when given.
TEST(VelmoraDemoRecording, CommandLineNamesAddedFiles)
{
    struct Case
    {
        std::vector<std::string> options;
        std::string tail;
    };
    const Case cases[] = {
        {{"-file", "/x/extra.wad"}, " -file \"extra.wad\" -complevel 0\n"},
        {{"-file", "a.wad", "b\\c.wad", "-deh", "/p/q.deh", "-solo-net"},
         " -file \"a.wad\" \"c.wad\" -deh \"q.deh\" -complevel 0 -solo-net\n"},
    };
    fixture::TempDir dir;
    for (const Case &c : cases)
    {
        fixture::TickerGuard guard;
        DemoGuard demos;
        std::vector<std::string> args{"merid-velmora"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        AddLevel(args);
        const std::string base = dir.File("cmd" + std::to_string(&c - cases));
        StartRecording(base);
        WriteRecording();
        const std::string text = fixture::ReadTextFile(base + ".lmp");
        EXPECT_NE(text.find("\n-iwad \"" + MainDataName() + "\"" + c.tail), std::string::npos) << text;
    }
}

// Under the name abc, with abc.lmp and abc-00000.lmp taken, the recording
// goes to abc-00001.lmp. A new game chosen while recording writes that file
// (told on standard error) and records the new game into the next number
// under the first name; the ticker's new-game action keeps it recording.
TEST(VelmoraDemoRecording, NumberedNamesAndTheNewGameRestart)
{
    fixture::TickerGuard guard;
    DemoGuard demos;
    AddLevel();
    fixture::TempDir dir;
    const std::string base = dir.File("abc");
    fixture::WriteTextFile(base + ".lmp", "one");
    fixture::WriteTextFile(base + "-00000.lmp", "two");
    StartRecording(base);
    EXPECT_EQ(std::string(demo_name), base + "-00001.lmp");
    EXPECT_EQ(std::string(first_demo_name), base);
    RunTics(3, {Command(10, 0, 0, 0)});

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    G_RequestNewGame(3, 1, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Demo " + base + "-00001.lmp recorded\n");
    EXPECT_EQ(std::string(demo_name), base + "-00002.lmp");
    EXPECT_EQ(demo_recording, 1);
    EXPECT_EQ(Bytes(demo_buffer, demo_cursor), (Bytes{3, 1, 1, 1, 0, 0, 0}));
    RunTics(2, {Command(-5, 0, 0, 0)});
    EXPECT_EQ(game_action, GA_NOTHING);
    EXPECT_EQ(demo_recording, 1) << "the new-game action keeps the recording";
    EXPECT_EQ(game_skill, 3);
    WriteRecording();

    EXPECT_EQ(fixture::ReadTextFile(base + ".lmp"), "one");
    EXPECT_EQ(fixture::ReadTextFile(base + "-00000.lmp"), "two");
    const Bytes first = ReadBytes(base + "-00001.lmp");
    ASSERT_GT(first.size(), 7u + 3 * 6);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 7), (Bytes{2, 1, 1, 1, 0, 0, 0}));
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(first[7 + 6 * size_t(t)], 10) << t;
    EXPECT_EQ(first[7 + 18], 0x80);
    const Bytes second = ReadBytes(base + "-00002.lmp");
    ASSERT_GT(second.size(), 7u + 2 * 6);
    EXPECT_EQ(Bytes(second.begin(), second.begin() + 7), (Bytes{3, 1, 1, 1, 0, 0, 0}));
    // The first tic of the new game runs its action and takes the command
    // after it: both tics are recorded.
    EXPECT_EQ(second[7], uint8_t(-5));
    EXPECT_EQ(second[13], uint8_t(-5));
    EXPECT_EQ(second[19], 0x80);

    // The counter carries on through the run.
    G_FreeDemoName();
    StartRecording(base);
    EXPECT_EQ(std::string(demo_name), base + "-00003.lmp");
}

// "-maxdemo 64" starts with 65536 bytes; the default is 131072; a small
// buffer grows by doubling and keeps every record.
TEST(VelmoraDemoRecording, BufferSizeAndGrowth)
{
    struct Case
    {
        const char *argument;  // null: no option
        ptrdiff_t size;
    };
    const Case cases[] = {{nullptr, 131072}, {"64", 65536}, {"1", 1024}};
    fixture::TempDir dir;
    for (const Case &c : cases)
    {
        fixture::TickerGuard guard;
        DemoGuard demos;
        std::vector<std::string> args{"merid-velmora"};
        if (c.argument != nullptr)
            args.insert(args.end(), {"-maxdemo", c.argument});
        AddLevel(args);
        const std::string base = dir.File("size" + std::to_string(&c - cases));
        StartRecording(base);
        EXPECT_EQ(demo_end - demo_buffer, c.size) << (c.argument ? c.argument : "none");
        if (c.size != 1024)
            continue;
        for (int i = 0; i < 400; ++i)
        {
            TicCommand command = Command(int8_t(i % 50), 0, 0, uint8_t(i & 0x3f), uint8_t(i), uint8_t(i % 7));
            G_RecordDemoTicCommand(&command);
        }
        EXPECT_EQ(demo_end - demo_buffer, 4096) << "7 + 400 x 6 bytes need two doublings";
        WriteRecording();
        const Bytes file = ReadBytes(base + ".lmp");
        ASSERT_GT(file.size(), 7u + 6 * 400);
        for (int i = 0; i < 400; ++i)
        {
            EXPECT_EQ(file[7 + 6 * size_t(i)], i % 50) << i;
            EXPECT_EQ(file[10 + 6 * size_t(i)], i & 0x3f) << i;
            EXPECT_EQ(file[11 + 6 * size_t(i)], uint8_t(i)) << i;
            EXPECT_EQ(file[12 + 6 * size_t(i)], i % 7) << i;
        }
        EXPECT_EQ(file[7 + 6 * 400], 0x80);
    }
}

/* ---------------------------------------------------------------------------
 * Playback
 * ------------------------------------------------------------------------- */

// A walk that turns, strafes, looks up and down and centres the view among
// golems that chase and fight.
std::vector<TicCommand> Script(int count)
{
    std::vector<TicCommand> script;
    for (int t = 0; t < count; ++t)
        script.push_back(Command(int8_t(t < 60 ? 25 : -10), int8_t(t % 7 - 3), int16_t((t % 5 - 2) * 700),
                                 uint8_t(t % 11 == 0 ? 1 : 0),
                                 uint8_t(t % 29 == 0 ? 0x08 : t % 3 == 0 ? 0x01 : t % 5 == 0 ? 0x0F : 0)));
    return script;
}

// Recorded from a scripted stream, the demo (as a loose ".lmp" file) plays
// back to the world the recording ended with, and again on a second
// playback; the tic after its last record ends it and asks for the next
// title page.
TEST(VelmoraDemoPlayback, RecordingPlaysBackToTheSameWorldTwice)
{
    for (const bool long_tics_option : {false, true})
    {
        SCOPED_TRACE(long_tics_option ? "long tics" : "vanilla");
        fixture::TickerGuard guard;
        DemoGuard demos;
        AddLevel(long_tics_option ? std::vector<std::string>{"merid-velmora", "-longtics"}
                                  : std::vector<std::string>{"merid-velmora"});
        fixture::TempDir dir;
        const std::string base = dir.File(long_tics_option ? "longwalk" : "walk");
        StartRecording(base);
        constexpr int kTics = 240;
        RunTics(kTics, Script(kTics));
        const uint64_t recorded = fixture::VelmoraWorldDigest();
        const int32_t recorded_time = level_time;
        WriteRecording();
        AddDemoFile(base + ".lmp");

        for (int pass = 0; pass < 2; ++pass)
        {
            SCOPED_TRACE(pass);
            players[0].command = {};
            // A corpse's mirror bit comes from the cosmetic generator, which
            // no replay follows (it is seeded from the clock); the digest
            // reads it through the corpse's health.
            effect_seed = 1;
            testing::internal::CaptureStdout();
            G_RequestPlayDemo(long_tics_option ? "LONGWALK" : "WALK");
            EXPECT_EQ(game_action, GA_PLAYDEMO);
            fixture::RunTicAsIs();
            const std::string out = testing::internal::GetCapturedStdout();
            RunTics(kTics - 1);
            EXPECT_EQ(out.find("Warning: WAD contains"), std::string::npos) << out;
            EXPECT_EQ(demo_playback, 1);
            EXPECT_EQ(long_tics, long_tics_option ? 1 : 0);
            EXPECT_EQ(demo_tics_total, kTics);
            EXPECT_EQ(demo_tics_played, kTics);
            EXPECT_EQ(user_game, 0);
            EXPECT_EQ(level_time, recorded_time);
            EXPECT_EQ(fixture::VelmoraWorldDigest(), recorded);
            RunTics(1);
            EXPECT_EQ(demo_playback, 0);
            EXPECT_EQ(advance_title, 1);
            EXPECT_EQ(demo_buffer, nullptr);
            advance_title = 0;
        }
    }
}

// Two players: 12 bytes a tic, played as a network game without
// "-netdemo"; the end lets the second player go.
TEST(VelmoraDemoPlayback, TwoPlayerDemoIsANetworkGame)
{
    fixture::TickerGuard guard;
    DemoGuard demos;
    AddLevel();
    Bytes demo = {2, 1, 1, 1, 1, 0, 0};
    for (int t = 0; t < 6; ++t)
        demo.insert(demo.end(), {25, 0, 0, 0, 0, 0, uint8_t(-25), 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    AddDemoLump("NETDEMO", demo);
    G_RequestPlayDemo("NETDEMO");
    RunTics(1);
    EXPECT_EQ(demo_tics_total, 6);
    EXPECT_EQ(net_game, 1);
    EXPECT_EQ(solo_net, 1);
    EXPECT_EQ(net_demo, 1);
    EXPECT_EQ(player_in_game[1], 1);
    EXPECT_EQ(players[0].command.forward_move, 25);
    EXPECT_EQ(players[1].command.forward_move, -25);
    RunTics(6);
    EXPECT_EQ(demo_playback, 0);
    EXPECT_EQ(net_demo, 0);
    EXPECT_EQ(net_game, 0);
    EXPECT_EQ(player_in_game[1], 0);
}

// "-netdemo" makes a one-player demo a network game.
TEST(VelmoraDemoPlayback, NetDemoOptionMakesANetworkGame)
{
    fixture::TickerGuard guard;
    DemoGuard demos;
    AddLevel();
    AddDemoLump("SOLODEMO", Bytes{2, 1, 1, 1, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0x80});
    fixture::SetArgs({"merid-velmora", "-netdemo"});
    G_RequestPlayDemo("SOLODEMO");
    RunTics(1);
    EXPECT_EQ(net_game, 1);
    EXPECT_EQ(net_demo, 1);
    EXPECT_EQ(player_in_game[1], 0);
}

// Damaged and foreign demos from the title loop: each ends with the rules
// of the format (a short one at once, one without its end marker at the end
// of its data, extensions inside a WAD read as a vanilla demo with a
// warning, values out of range held to the game's) or is refused with a
// message; the single demo makes the refusal fatal. Never a read past the
// lump.
TEST(VelmoraDemoPlayback, DamagedDemosEndCleanly)
{
    const Bytes good = {2, 1, 1, 1, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0x80};
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes records(good.begin(), good.end() - 1);
    for (int t = 0; t < 3; ++t)
        records.insert(records.end(), {25, 0, 0, 0, 0, 0});
    struct Case
    {
        std::string what;
        Bytes demo;
        const char *message;  // standard error, or the fatal text of the single demo; null: none
        const char *warning;  // standard output; null: none
        bool plays;           // a level starts and its records are read
        int32_t tics;         // total tics counted
        int32_t skill;
        bool fatal_always = false;  // the message ends the program from the title loop too
    };
    const std::vector<Case> cases = {
        {"good", good, nullptr, nullptr, true, 1, 2},
        {"empty", {}, nullptr, nullptr, false, 0, 2},
        {"truncated header", Bytes(good.begin(), good.begin() + 12), nullptr, nullptr, false, 0, 2},
        {"no end marker", records, nullptr, nullptr, true, 4, 2},
        {"half a record at the end", Bytes(records.begin(), records.end() - 3), nullptr, nullptr, true, 3, 2},
        {"no first player", with(3, 0), "G_StartDemoPlayback: demo has no first player", nullptr, false, 0, 2},
        {"long tics in a WAD", with(3, 0x11), nullptr,
         "Warning: WAD contains demo with a non-vanilla extension (vvVelmora longtics demo)\n", true, 1, 2},
        {"respawn in a WAD", with(3, 0x21), nullptr,
         "Warning: WAD contains demo with a non-vanilla extension (vvVelmora -respawn header flag)\n", true, 1, 2},
        {"skill out of range", with(0, 200), nullptr, nullptr, true, 1, 4},
        {"episode and map 0", with(2, 0), nullptr, nullptr, true, 1, 2},
        // The first game's header: version 109, skill 2, episode 1, map 1,
        // then its options; read as this game's, it asks for E2M1, which
        // the data does not have.
        {"the first game's demo", {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 25, 0, 0, 0, 0x80},
         "W_GetNumForName: E2M1 not found!", nullptr, false, 0, 2, true},
    };
    for (const Case &c : cases)
    {
        for (const bool single : {false, true})
        {
            SCOPED_TRACE(c.what + (single ? " single" : ""));
            // A single demo that ends quits the program: only its refusals
            // are tried in-process.
            if (single && c.message == nullptr)
                continue;
            fixture::TickerGuard guard;
            DemoGuard demos;
            AddLevel();
            static int serial = 0;
            const std::string name = "BAD" + std::to_string(serial++);
            AddDemoLump(name.c_str(), c.demo);
            single_demo = single;
            game_state = GS_INTERMISSION;
            level_time = -5;
            demo_tics_total = -1;
            I_ErrorHook = [](const char *message) { throw std::runtime_error(message); };
            std::string fatal;
            testing::internal::CaptureStderr();
            testing::internal::CaptureStdout();
            try
            {
                G_RequestPlayDemo(name.c_str());
                for (int t = 0; t < 8; ++t)
                    fixture::RunTicAsIs();
            }
            catch (const std::runtime_error &e)
            {
                fatal = e.what();
            }
            const std::string out = testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            I_ErrorHook = nullptr;
            if (c.message != nullptr && (single || c.fatal_always))
            {
                EXPECT_EQ(fatal, c.message);
            }
            else
            {
                EXPECT_EQ(fatal, "");
                if (c.message != nullptr)
                {
                    EXPECT_NE(err.find(c.message), std::string::npos) << err;
                }
                EXPECT_EQ(demo_playback, 0) << "ended within the eight tics";
                EXPECT_EQ(game_state, GS_TITLE) << "the title loop took over";
            }
            if (c.warning != nullptr)
            {
                EXPECT_NE(out.find(c.warning), std::string::npos) << out;
            }
            EXPECT_EQ(long_tics, 0);
            EXPECT_EQ(respawn_option, 0);
            if (c.plays)
            {
                EXPECT_EQ(demo_tics_total, c.tics);
                EXPECT_EQ(game_skill, c.skill);
                EXPECT_EQ(game_episode, 1);
                EXPECT_EQ(game_map, 1);
                EXPECT_GE(level_time, 1);
            }
            else if (!single && !c.fatal_always)
            {
                EXPECT_EQ(level_time, -5);
            }
        }
    }
}

// The extension flags of a loose ".lmp" file are honoured with their
// warnings; "-strictdemos" reads it as a vanilla demo without a word.
TEST(VelmoraDemoPlayback, ExtensionsOfALooseFile)
{
    fixture::TempDir dir;
    for (const bool strict : {false, true})
    {
        SCOPED_TRACE(strict ? "strict" : "allowed");
        fixture::TickerGuard guard;
        DemoGuard demos;
        AddLevel();
        const std::string path = dir.File(strict ? "flagss.lmp" : "flags.lmp");
        // Long tics, respawn and no monsters; one long record turning 0x0180.
        fixture::WriteBytes(path, Bytes{2, 1, 1, 0x33, 0, 0, 0, 25, 0, 0x80, 0x01, 0, 0, 0, 0x80});
        AddDemoFile(path);
        if (strict)
            fixture::SetArgs({"merid-velmora", "-strictdemos"});
        testing::internal::CaptureStdout();
        G_RequestPlayDemo(strict ? "FLAGSS" : "FLAGS");
        fixture::RunTicAsIs();
        const std::string out = testing::internal::GetCapturedStdout();
        for (const char *feature :
             {"vvVelmora longtics demo", "vvVelmora -respawn header flag", "vvVelmora -nomonsters header flag"})
        {
            const std::string line = std::string("Warning: Playing back a demo file with a non-vanilla extension (") +
                                     feature + "). Use -strictdemos to disable this extension.\n";
            EXPECT_EQ(out.find(line) != std::string::npos, !strict) << out;
        }
        EXPECT_EQ(long_tics, strict ? 0 : 1);
        EXPECT_EQ(respawn_option, strict ? 0 : 1);
        EXPECT_EQ(no_monsters_option, strict ? 0 : 1);
        if (!strict)
        {
            EXPECT_EQ(demo_tics_total, 1);
            EXPECT_EQ(players[0].command.angle_turn, 0x0180);
        }
        else
        {
            EXPECT_EQ(players[0].command.angle_turn, int16_t(0x8000)) << "read as 6-byte records";
        }
    }
}

}  // namespace
