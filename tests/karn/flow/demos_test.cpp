// Demos: the bytes a recording writes, the numbered names, the buffer size,
// playback of recorded and hand-written demos on a fixture level, the
// take-over of a playback by recording, and the refusal of bad demos.
#include "karn/play/map_object.h"
#include "karn/flow/demos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "config/controls.h"
#include "karn/flow/exit_walk_fixture.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/stat_dump.h"
#include "karn/flow/new_game.h"
#include "karn/play/level_fixture.h"
#include "karn/play/random.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "core/system.h"
#include "core/zone.h"
#include "karn/flow/tic_command_builder.h"

namespace {

using fixture::Bytes;

// Puts the demo code in a known state for the given command line, then sets what a 1.9 header
// starts with: skill 2, episode 1, map 1, seen in the tests below as the bytes 109, 2, 1, 1. A
// test that needs another game version sets it after this call.
void ResetDemos(std::vector<std::string> args = {"merid-karn"})
{
    fixture::ResetDemoState(args);
    game_skill = 2;
    game_episode = 1;
    game_map = 1;
    // Static because iwad_path keeps pointing at the array after this function returns. The folder
    // is there so that the tests can see it dropped: the recorded command line names only
    // "karn.wad".
    static char iwad[] = "/data/games/karn.wad";
    iwad_path = iwad;
}

// The characters are converted to unsigned bytes, so the end marker 0x80 compares as 128 and not
// as a negative char.
Bytes ReadBytes(const std::string &path)
{
    std::string text = fixture::ReadTextFile(path);
    return Bytes(text.begin(), text.end());
}

// Ends the recording as a new game would, which writes the file and
// returns instead of ending the program.
void WriteRecording()
{
    // ga_newgame is what makes G_FinishDemo return false; with no new game waiting, finishing a
    // recording ends the program, as MissingFolderReportsTheFailure relies on.
    game_action = ga_newgame;
    EXPECT_FALSE(G_FinishDemo());
    // Leaves no new game pending for whatever the test runs next.
    game_action = ga_nothing;
}

// The braces zero the fields that aren't set here, so a command never carries leftover values into
// a recording or the simulation.
TicCommand Command(int8_t forward, int8_t side, int16_t turn, uint8_t buttons)
{
    TicCommand c{};
    c.forward_move = forward;
    c.side_move = side;
    c.angle_turn = turn;
    c.buttons = buttons;
    return c;
}

// Reads four bytes, lowest first: 60, 0, 0, 0 gives 60. Each byte is widened before its shift, so
// a top byte of 0x80 or more doesn't reach the sign bit of an int. The index isn't checked, so
// callers assert the size first.
uint32_t Le32(const Bytes &b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(DemoVersions, NamesAndHeaderCodes)
{
    struct Case
    {
        int32_t byte;
        const char *name;
    };
    // Bytes 0 and 4 share the name of the oldest versions, whose demos start with the skill and
    // not a version. A byte without a name is split into hundreds and the rest, without padding:
    // 110 gives "1.10", 255 gives "2.55" and 5 gives "0.5".
    const Case names[] = {{0, "v1.0/v1.1/v1.2"}, {4, "v1.0/v1.1/v1.2"}, {104, "v1.4"},
                          {105, "v1.5"},          {106, "v1.6/v1.666"},  {107, "v1.7/v1.7a"},
                          {108, "v1.8"},          {109, "v1.9"},         {110, "1.10 (unknown)"},
                          {111, "v1.91 hack demo?"}, {5, "0.5 (unknown)"}, {255, "2.55 (unknown)"}};
    for (const Case &c : names)
        EXPECT_STREQ(G_DemoVersionName(c.byte), c.name) << c.byte;

    struct Code
    {
        int32_t version;
        int32_t code;
    };
    // Only 1.666, 1.7 and 1.8 have codes of their own here; the other versions answer 109, even
    // 1.2, whose recordings have no version byte at all.
    const Code codes[] = {{version_1_2, 109},   {version_1_5, 109},      {version_1_666, 106},
                          {version_1_7, 107},   {version_1_8, 108},      {version_1_9, 109},
                          {version_ultimate, 109}, {version_final, 109}};
    for (const Code &c : codes)
    {
        game_version = c.version;
        EXPECT_EQ(G_VanillaVersionCode(), c.code) << c.version;
    }
    // The loop leaves the global at version_final, and it outlives this test.
    game_version = version_1_9;
}

// One player's recording: the header, the records as read back, the end
// marker and the four-entry directory block, byte for byte.
TEST(DemoRecording, BytesOfOnePlayerRecordings)
{
    struct Case
    {
        const char *what;
        int32_t version;
        bool long_tics_option;
        Bytes header;
        int16_t turn;
        Bytes record;  // of forward 25, side -24, the turn, buttons 1
        // Recording changes the caller's command to what the file can hold, so that the recording
        // run simulates the same turn that a playback will read.
        int16_t turn_read_back;
        const char *command_line;
    };
    // The 13-byte header is version, skill, episode, map, four bytes that are zero here, the
    // console player and four player-present flags; the 1.2 header has just skill, episode, map
    // and the flags, 7 bytes. A short record keeps only the high byte of the turn, cut and not
    // rounded: 0x1234 is stored as 0x12 and reads back as 0x1200, and -1 is stored as 0xFF and
    // reads back as -256. Long tics spend a fifth byte and keep -1 exact. Side -24 is 0xE8.
    const Case cases[] = {
        {"1.9", version_1_9, false, {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x1234, {25, 0xE8, 0x12, 1}, 0x1200,
         "-iwad \"karn.wad\" -complevel 2"},
        {"1.9 turn -1", version_1_9, false, {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, -1, {25, 0xE8, 0xFF, 1}, -256,
         "-iwad \"karn.wad\" -complevel 2"},
        {"long tics", version_1_9, true, {111, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, -1, {25, 0xE8, 0xFF, 0xFF, 1}, -1,
         "-iwad \"karn.wad\" -complevel 2"},
        {"1.666", version_1_666, false, {106, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0x0180, {25, 0xE8, 0x01, 1}, 0x0100,
         "-iwad \"karn.wad\" -complevel 1"},
        {"1.2 old header", version_1_2, false, {2, 1, 1, 1, 0, 0, 0}, 0x7f00, {25, 0xE8, 0x7f, 1}, 0x7f00,
         "-iwad \"karn.wad\" -complevel 0"},
        {"ultimate", version_ultimate, false, {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0, {25, 0xE8, 0, 1}, 0,
         "-iwad \"karn.wad\" -complevel 3"},
        {"1.8", version_1_8, false, {108, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0, {25, 0xE8, 0, 1}, 0,
         "-iwad \"karn.wad\""},
    };
    fixture::TempDir dir;
    for (const Case &c : cases)
    {
        std::vector<std::string> args{"merid-karn"};
        if (c.long_tics_option)
            args.push_back("-longtics");
        ResetDemos(args);
        game_version = c.version;
        // The case's index makes the name unique (rec0, rec1 and so on). A name used twice would
        // find its file there already and record to a numbered one, and the read below would get
        // the older file.
        const std::string base = dir.File(std::string("rec") + std::to_string(&c - cases));
        G_StartDemoRecording(base.c_str());
        G_WriteDemoHeader();
        TicCommand command = Command(25, -24, c.turn, 1);
        G_RecordDemoTicCommand(&command);
        EXPECT_EQ(command.angle_turn, c.turn_read_back) << c.what;
        EXPECT_EQ(command.forward_move, 25);
        EXPECT_EQ(command.side_move, -24);
        WriteRecording();

        const Bytes file = ReadBytes(base + ".lmp");
        Bytes expected = c.header;
        expected.insert(expected.end(), c.record.begin(), c.record.end());
        expected.push_back(0x80);
        // Guards the iterator ranges below, which would run past the end of a shorter file.
        ASSERT_GT(file.size(), expected.size()) << c.what;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + long(expected.size())), expected) << c.what;

        const Bytes block(file.begin() + long(expected.size()), file.end());
        const std::string port = "Meridian Karn 9.1";
        const std::string line = c.command_line;
        const uint32_t p = uint32_t(port.size()), l = uint32_t(line.size());
        // The block is a 12-byte head, the two texts with a newline after each, and four 16-byte
        // directory entries. For the first case the texts are 17 and 29 characters long, so the
        // directory starts at 12 + 17 + 1 + 29 + 1 = 60 and the block is 124 bytes. Offsets count
        // from the block's start, not from the start of the demo file.
        ASSERT_EQ(block.size(), 12 + p + 1 + l + 1 + 64) << c.what;
        EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "PWAD");
        EXPECT_EQ(Le32(block, 4), 4u);
        EXPECT_EQ(Le32(block, 8), 12 + p + 1 + l + 1);
        EXPECT_EQ(std::string(block.begin() + 12, block.begin() + 12 + p), port);
        EXPECT_EQ(block[12 + p], '\n');
        EXPECT_EQ(std::string(block.begin() + 13 + p, block.begin() + 13 + p + l), line) << c.what;
        EXPECT_EQ(block[13 + p + l], '\n');
        // The newlines have nameless entries of their own, so the four entries cover the data
        // without a gap: in the first case 12 to 28, 29, 30 to 58 and 59.
        struct Entry
        {
            uint32_t offset, size;
            std::string name;
        } entries[] = {{12, p, "PORTNAME"}, {12 + p, 1, ""}, {13 + p, l, "CMDLINE"}, {13 + p + l, 1, ""}};
        for (int e = 0; e < 4; ++e)
        {
            const size_t at = 12 + p + 1 + l + 1 + 16 * size_t(e);
            EXPECT_EQ(Le32(block, at), entries[e].offset) << c.what << e;
            EXPECT_EQ(Le32(block, at + 4), entries[e].size) << c.what << e;
            // A name always takes 8 bytes, filled up with zeros, so all 8 are compared and stray
            // bytes after a short name would show.
            std::string name(block.begin() + long(at) + 8, block.begin() + long(at) + 16);
            EXPECT_EQ(name, entries[e].name + std::string(8 - entries[e].name.size(), '\0')) << c.what << e;
        }
    }
}

// The added files and patches, by name only, and the solo-network option.
TEST(DemoRecording, CommandLineNamesAddedFiles)
{
    fixture::TempDir dir;
    // One path has a slash and the other a backslash; both count as folder separators, leaving
    // "a.wad" and "c.wad".
    ResetDemos({"merid-karn", "-file", "/x/a.wad", "b\\c.wad", "-deh", "p.deh", "-solo-net"});
    const std::string base = dir.File("cmd");
    G_StartDemoRecording(base.c_str());
    G_WriteDemoHeader();
    WriteRecording();
    const std::string text = fixture::ReadTextFile(base + ".lmp");
    // The newlines at both ends of the expected text pin the whole line: nothing may stand before
    // -iwad or after -solo-net.
    EXPECT_NE(text.find("\n-iwad \"karn.wad\" -file \"a.wad\" \"c.wad\" -deh \"p.deh\" -complevel 2 -solo-net\n"),
              std::string::npos);
}

// A name whose file exists records to numbered names, and the next new game
// in the same run to the next number, with the new game in its header.
TEST(DemoRecording, NumberedNamesAndTheRestartHeader)
{
    fixture::TempDir dir;
    ResetDemos();
    const std::string base = dir.File("run");
    fixture::WriteTextFile(base + ".lmp", "old");
    G_StartDemoRecording(base.c_str());
    EXPECT_EQ(std::string(demo_record_name), base + "-00000.lmp");
    G_WriteDemoHeader();
    // Only the waiting new game is set; game_skill, game_episode and game_map keep the 2, 1, 1
    // from ResetDemos. The second header must therefore show 4, 2, 7, and the first file must
    // still show map 1.
    new_game_skill = 4;
    new_game_episode = 2;
    new_game_map = 7;
    game_action = ga_newgame;
    G_NextDemoRecording();
    EXPECT_EQ(std::string(demo_record_name), base + "-00001.lmp");
    EXPECT_EQ(NetGameFlags.demorecording, 1);
    // From demo_buffer to demo_cursor is what has been written so far, which right after the
    // restart is the new header alone.
    const Bytes header(demo_buffer, demo_cursor);
    EXPECT_EQ(header, (Bytes{109, 4, 2, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    WriteRecording();
    EXPECT_EQ(fixture::ReadTextFile(base + ".lmp"), "old");
    // Index 3 is the map byte of a 1.9 header.
    EXPECT_EQ(ReadBytes(base + "-00000.lmp")[3], 1);
    EXPECT_EQ(ReadBytes(base + "-00001.lmp")[3], 7);
}

TEST(DemoRecording, BufferSizeFromMaxDemo)
{
    struct Case
    {
        const char *argument;  // null: no option
        ptrdiff_t size;
    };
    // The option counts units of 1024 bytes, and without it the buffer has 128 of them. Zero,
    // negative and unreadable values give 13 bytes, just enough for a 1.9 header. The upper limit
    // is 65536 units: 4194304 times 1024 is 2 to the 32nd, which would wrap to 0 in 32 bits, so
    // the limit has to hold before the multiplication can overflow.
    const Case cases[] = {{nullptr, 131072},      {"1", 1024},      {"64", 65536}, {"0", 13},
                          {"-5", 13},             {"abc", 13},      {"65536", 65536 * 1024LL},
                          {"99999999999", 65536 * 1024LL}, {"4194304", 65536 * 1024LL}};
    fixture::TempDir dir;
    for (const Case &c : cases)
    {
        std::vector<std::string> args{"merid-karn"};
        if (c.argument != nullptr)
            args.insert(args.end(), {"-maxdemo", c.argument});
        ResetDemos(args);
        G_StartDemoRecording(dir.File("size").c_str());
        EXPECT_EQ(demo_end - demo_buffer, c.size) << (c.argument ? c.argument : "none");
        // This recording is never finished, so the buffer is released by hand, and the pointers
        // and the flag are cleared so that the next case doesn't start with a freed buffer.
        Z_Free(demo_buffer);
        demo_buffer = demo_cursor = demo_end = nullptr;
        NetGameFlags.demorecording = 0;
    }
}

// The smallest buffer grows as records arrive and keeps every byte.
TEST(DemoRecording, SmallBufferGrowsAndKeepsTheRecords)
{
    fixture::TempDir dir;
    ResetDemos({"merid-karn", "-maxdemo", "0"});
    const std::string base = dir.File("grow");
    G_StartDemoRecording(base.c_str());
    G_WriteDemoHeader();
    // The header alone fills the 13-byte buffer, so the first record already needs more room, and
    // 300 records add 1200 bytes. The mask keeps the buttons below 0x40, clear of the bit that
    // marks a take-over.
    for (int i = 0; i < 300; ++i)
    {
        TicCommand command = Command(int8_t(i % 50), 0, 0, uint8_t(i & 0x3f));
        G_RecordDemoTicCommand(&command);
    }
    WriteRecording();
    const Bytes file = ReadBytes(base + ".lmp");
    // Checked before the indexing below, whose last index is the end marker's, 13 + 1200 = 1213.
    ASSERT_GT(file.size(), 13u + 4 * 300 + 1);
    for (int i = 0; i < 300; ++i)
    {
        // Record i starts at 13 + 4 * i, with forward as its first byte and the buttons as its
        // fourth. Record 299 starts at 1209 and holds forward 49 and buttons 43.
        EXPECT_EQ(file[13 + 4 * size_t(i)], i % 50) << i;
        EXPECT_EQ(file[16 + 4 * size_t(i)], i & 0x3f) << i;
    }
    EXPECT_EQ(file[13 + 4 * 300], 0x80);
}

// The fatal end of a recording: the file could not be written.
TEST(DemoRecording, MissingFolderReportsTheFailure)
{
    // The failure ends the process, so EXPECT_EXIT runs the block in a child and checks its exit
    // code and its standard error.
    fixture::UseFreshProcesses();
    EXPECT_EXIT(
        {
            ResetDemos({"merid-karn", "-nogui"});
            G_StartDemoRecording("/nonexistent-folder-of-merid/x");
            G_WriteDemoHeader();
            G_FinishDemo();
        },
        ::testing::ExitedWithCode(255), "Failed to record Demo /nonexistent-folder-of-merid/x.lmp");
}

/* ---------------------------------------------------------------------------
 * Playback on a fixture level
 * ------------------------------------------------------------------------- */

struct WorldDigest
{
    // The random index is here because two runs can draw different numbers some tics before the
    // player's position shows it; comparing it finds the tic where they first part.
    int32_t x, y, z;
    uint32_t angle;
    int32_t random;
    int32_t level_time;
    // The command the simulation ran for the console player.
    int32_t forward, side, turn, buttons;
    // The defaulted comparison covers every member, so a field added here is compared without
    // further work, but Digest must fill it at the same place in its list.
    bool operator==(const WorldDigest &) const = default;
};

// Takes player 0 whoever the console player is. Without a body the position and angle are zero, so
// a tic with no player in the world still gives an entry and the two lists stay aligned. The
// values are listed in the order of the struct's members.
WorldDigest Digest()
{
    const MapObject *mo = players[0].mo;
    const TicCommand &c = players[0].command;
    return {mo ? mo->x : 0, mo ? mo->y : 0, mo ? mo->z : 0, mo ? mo->angle : 0, play_random_index, level_time,
            c.forward_move, c.side_move, c.angle_turn, c.buttons};
}

// Starts for players one and two; the second is there for the two-player demo.
fixture::LevelData Room()
{
    fixture::LevelData level = fixture::TwoRooms();
    level.things = {{64, 64, 0, 1, 7}, {200, 64, 0, 2, 7}};
    return level;
}

// The digest is taken after each tic, so entry t holds the world once t + 1 tics have run. Without
// live commands the players are driven by the demo being played; with them, live must point to at
// least count commands.
void RunTics(int count, std::vector<WorldDigest> *digests, const TicCommand *live = nullptr)
{
    fixture::RunGameTics(count, live, [&](int) {
        if (digests != nullptr)
            digests->push_back(Digest());
    });
}

// Forward turns to backward at tic 20, side runs from -3 to 3, and use is pressed on every
// eleventh tic. The turns are multiples of 700, and those other than 0 are no multiples of 256, so
// a recording that simulated the uncut turn would part from its playback.
std::vector<TicCommand> Script(int count)
{
    std::vector<TicCommand> script;
    for (int t = 0; t < count; ++t)
        script.push_back(Command(int8_t(t < 20 ? 25 : -10), int8_t(t % 7 - 3), int16_t((t % 5 - 2) * 700),
                                 uint8_t(t % 11 == 0 ? BT_USE : 0)));
    return script;
}

// Recorded from a scripted command stream, the demo replays to the same
// world tic by tic.
TEST(DemoPlayback, RecordingReplaysTheSameWorld)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        // The recording and archive names below are relative, so they land in the temporary
        // folder.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fixture::PrepareLevel(fixture::WithLevel("E1M1", Room()));
        ResetDemos();
        // The order matters: starting the recording makes the buffer, the new game sets up the
        // level, and the header has to be in the buffer before the first tic adds a record.
        G_StartDemoRecording("script");
        G_StartNewGame(2, 1, 1);
        G_WriteDemoHeader();
        const std::vector<TicCommand> script = Script(40);
        std::vector<WorldDigest> recorded;
        RunTics(40, &recorded, script.data());
        WriteRecording();

        // The file becomes one lump named after it, SCRIPT, and the hash table is rebuilt so that
        // the playback can find it by that name.
        ASSERT_NE(W_AddArchive("script.lmp"), nullptr);
        W_BuildHashTable();
        ResetDemos();
        // The playback starts with the game's clock at zero; anything timed by gametic could
        // otherwise fall on other tics than in the recording.
        gametic = 0;
        G_RequestPlayDemo("SCRIPT");
        std::vector<WorldDigest> played;
        RunTics(40, &played);
        EXPECT_EQ(demo_total_tics, 40);
        ASSERT_EQ(played.size(), recorded.size());
        for (size_t t = 0; t < played.size(); ++t)
            EXPECT_TRUE(played[t] == recorded[t]) << "tic " << t;
        // The stream was not all alike, and turns were kept to whole steps of 256.
        EXPECT_NE(recorded.back().forward, recorded.front().forward);
        // Tic 1 asks for (1 - 2) * 700 = -700, which is cut down to the next multiple of 256,
        // -768.
        EXPECT_EQ(recorded[1].turn, -768);
        EXPECT_EQ(recorded[39].level_time, 40);
        EXPECT_EQ(NetGameFlags.demoplayback, 1);
        // The 40 records are used up; one more tic meets the end marker, which ends the playback
        // and, as this isn't the single demo, asks for the next one.
        RunTics(1, nullptr);
        EXPECT_EQ(NetGameFlags.demoplayback, 0);
        EXPECT_EQ(advance_demo, 1);
    });
}

// A recorded walk that picks up an item and leaves over the exit line, and
// its playback: the same world at every tic, and the same statistics report.
TEST(DemoPlayback, RecordingAndPlaybackGiveTheSameStatistics)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        fixture::PrepareLevel(fixture::WithLevel("E1M1", exitwalk::Level(40, true)));
        // Both runs happen in one process, so the counters and the layout left by the first must
        // be put back, or the second report could differ for reasons that have nothing to do with
        // the demo.
        auto start = [](const char *report) {
            ResetDemos({"merid-karn", "-statdump", report});
            captured_stats_count = 0;
            discovered_layout = 10;
            gametic = 0;
        };
        start("recorded.txt");
        G_StartDemoRecording("walk");
        G_StartNewGame(2, 1, 1);
        G_WriteDemoHeader();
        std::vector<TicCommand> script;
        // The player walks from x = 40 over the item at 96 and the exit line at 128, with side
        // steps of -1, 0 and 1 that cancel out. The 40 idle tics are spent standing still, so the
        // recording runs on into the intermission.
        for (int t = 0; t < 80; ++t)
            script.push_back(t < 40 ? Command(25, int8_t(t % 3 - 1), 0, 0) : Command(0, 0, 0, 0));
        std::vector<WorldDigest> recorded;
        RunTics(80, &recorded, script.data());
        ASSERT_EQ(game_state, gs_intermission) << "the walk reached the exit";
        ASSERT_EQ(captured_stats_count, 1);
        // Has to come before start() is called again, which replaces the argument naming the
        // report and clears the captured statistics.
        D_StatDumpReport();
        WriteRecording();

        ASSERT_NE(W_AddArchive("walk.lmp"), nullptr);
        W_BuildHashTable();
        start("played.txt");
        G_RequestPlayDemo("WALK");
        std::vector<WorldDigest> played;
        RunTics(80, &played);
        EXPECT_EQ(game_state, gs_intermission);
        ASSERT_EQ(played.size(), recorded.size());
        for (size_t t = 0; t < played.size(); ++t)
            EXPECT_TRUE(played[t] == recorded[t]) << "tic " << t;
        D_StatDumpReport();

        const std::string report = fixture::ReadTextFile("recorded.txt");
        // E1M1 and MAP01 share the par time of 30 seconds: the layout stays
        // unknown and the level is named both ways.
        EXPECT_NE(report.find("E1M1 / MAP01\n"), std::string::npos) << report;
        EXPECT_NE(report.find("Items: 1 / 1 (100%)"), std::string::npos) << report;
        EXPECT_EQ(fixture::ReadTextFile("played.txt"), report);
        WI_ReleasePictures();
    });
}

// The demo-quit key during the single demo: recording carries on into a
// new file from that tic, which is marked with buttons bit 0x40.
TEST(DemoPlayback, TakeOverContinuesRecordingWithTheMark)
{
    fixture::InFreshLevelProcess([] {
        fixture::TempDir dir;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // Each record has its own forward value, 10 to 19, so the comparison below shows which
        // records were carried over.
        Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        for (int t = 0; t < 10; ++t)
            demo.insert(demo.end(), {uint8_t(10 + t), 0, 0, 0});
        demo.push_back(0x80);
        fixture::PrepareLevel(fixture::WithLevel("E1M1", Room()).Add("TAKEDEMO", demo));
        ResetDemos();
        // The playback is made the single demo, the kind that the key takes over.
        single_demo = 1;
        G_RequestPlayDemo("TAKEDEMO");
        RunTics(4, nullptr);
        // Four records have been played when the key goes down, so the fifth tic is the first one
        // driven by the live command.
        game_keys[controls.key_demo_quit] = 1;
        TicCommand live[1] = {Command(-7, 3, 0, 0)};
        RunTics(1, nullptr, live);
        EXPECT_EQ(game_keys[controls.key_demo_quit], 0);
        EXPECT_EQ(NetGameFlags.demoplayback, 0);
        EXPECT_EQ(NetGameFlags.demorecording, 1);
        EXPECT_EQ(std::string(demo_record_name), "TAKEDEMO.lmp");
        WriteRecording();
        const Bytes file = ReadBytes("TAKEDEMO.lmp");
        ASSERT_GT(file.size(), 13u + 4 * 5 + 1);
        // The new file repeats the header and the four records already played, 13 + 16 = 29 bytes.
        // The live record follows at 29, with the mark in its fourth byte, and the end marker at
        // 33; the six records not yet played are left out.
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 13 + 16), Bytes(demo.begin(), demo.begin() + 13 + 16));
        EXPECT_EQ(file[13 + 16], uint8_t(-7));
        EXPECT_EQ(file[13 + 16 + 1], 3);
        EXPECT_EQ(file[13 + 16 + 3], 0x40);
        EXPECT_EQ(file[13 + 20], 0x80);
    });
}

// Two players: 8 bytes a tic, played as a network demo.
TEST(DemoPlayback, TwoPlayerDemoIsANetworkDemo)
{
    fixture::InFreshLevelProcess([] {
        // The console player is 1 and the first two player flags are set. Each tic then holds one
        // 4-byte record for each player present, in player order: forward 25 for player 0, then
        // -25 for player 1.
        Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0};
        for (int t = 0; t < 6; ++t)
            demo.insert(demo.end(), {25, 0, 0, 0, uint8_t(-25), 0, 0, 0});
        demo.push_back(0x80);
        fixture::PrepareLevel(fixture::WithLevel("E1M1", Room()).Add("NETDEMO", demo));
        ResetDemos();
        G_RequestPlayDemo("NETDEMO");
        RunTics(1, nullptr);
        // The total is known after the first tic already: the records are counted ahead, 48 bytes
        // at 8 a tic.
        EXPECT_EQ(demo_total_tics, 6);
        EXPECT_EQ(NetGameFlags.netdemo, 1);
        EXPECT_EQ(net_game, 1);
        EXPECT_EQ(console_player, 1);
        EXPECT_EQ(players[0].command.forward_move, 25);
        EXPECT_EQ(players[1].command.forward_move, -25);
        // Five of these tics use up the remaining records and the sixth meets the end marker.
        // Ending the demo must also undo the network state it set up, or a game started next would
        // still have a second player.
        RunTics(6, nullptr);
        EXPECT_EQ(NetGameFlags.demoplayback, 0);
        EXPECT_EQ(NetGameFlags.netdemo, 0);
        EXPECT_EQ(console_player, 0);
        EXPECT_EQ(player_in_game[1], 0);
    });
}

// Bad demos from the title loop are told on standard error and skipped;
// the single demo makes the same refusal fatal.
TEST(DemoPlayback, BadDemosAreRefused)
{
    // The smallest complete demo, 18 bytes: header, one record and the end marker. The cases below
    // are made by cutting it short or changing its bytes.
    const Bytes good = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 25, 0, 0, 0, 0x80};
    auto with_version = [&](uint8_t v) {
        Bytes b = good;
        b[0] = v;
        return b;
    };
    struct Case
    {
        std::string what;
        Bytes demo;
        bool strict;
        const char *message;  // on standard error (or the fatal text); null: no message
        bool plays;           // a level starts and its records are read
        int32_t tics;         // total tics counted
    };
    // Where the data stops decides the outcome. With 12 bytes the header is incomplete and no
    // level starts; with 17 the one record is whole and counts although the marker is gone; with
    // 15 the level starts, but the 2 bytes left are no full record, so the count is 0. The console
    // player must be 0 to 3, and at least one player must be present.
    std::vector<Case> cases = {
        {"1.9", good, false, nullptr, true, 1},
        {"1.9 strict", good, true, nullptr, true, 1},
        {"truncated", Bytes(good.begin(), good.begin() + 12), false, nullptr, false, 0},
        {"no end marker", Bytes(good.begin(), good.end() - 1), false, nullptr, true, 1},
        {"half a record", Bytes(good.begin(), good.end() - 3), false, nullptr, true, 0},
        {"no player", {109, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0x80}, false,
         "G_StartDemoPlayback: demo has no player present", false, 0},
        {"console player 4", {109, 2, 1, 1, 0, 0, 0, 0, 4, 1, 0, 0, 0, 0x80}, false,
         "G_StartDemoPlayback: console player 4 is not a player", false, 0},
        {"long tics in a WAD", with_version(111), false,
         "Demo is from a different game version!\n(read 111, should be 109)", false, 0},
        {"long tics strict", with_version(111), true,
         "Demo is from a different game version!\n(read 111, should be 109)", false, 0},
        {"old format on 1.9", with_version(3), false,
         "Demo is from a different game version!\n(read 3, should be 109)", false, 0},
    };
    // Indexed by the version byte less 100, so 104 finds "v1.4" at index 4. The null entries are
    // bytes that the loop below doesn't look up.
    const char *const names[] = {nullptr, nullptr, nullptr, nullptr, "v1.4", "v1.5", "v1.6/v1.666",
                                 "v1.7/v1.7a", "v1.8", nullptr, "1.10 (unknown)", "v1.91 hack demo?"};
    for (uint8_t v = 104; v <= 111; ++v)
    {
        // 109 is the version that plays, so it has no refusal to expect.
        if (v == 109)
            continue;
        for (bool strict : {false, true})
        {
            static std::vector<std::string> texts;
            texts.push_back("(read " + std::to_string(v) + ", should be 109)\n\n*** You may need to upgrade your "
                            "version of Karn to v1.9. ***\n    See: ");
            texts.push_back(std::string("    This appears to be ") + names[v - 100] + ".");
            // A case holds one expected text, so each version gets two: one for the version
            // numbers and the advice, one for the name. Both are looked for inside the full
            // message.
            cases.push_back({"version " + std::to_string(v) + (strict ? " strict" : ""), with_version(v), strict,
                             texts[texts.size() - 2].c_str(), false, 0});
            cases.push_back({"version " + std::to_string(v) + " name", with_version(v), strict,
                             texts.back().c_str(), false, 0});
        }
    }
    for (const Case &c : cases)
    {
        for (bool single : {false, true})
        {
            // A fresh process for each run, because a fatal refusal leaves by an exception in the
            // middle of starting the demo.
            fixture::InFreshLevelProcess([&] {
                fixture::PrepareLevel(fixture::WithLevel("E1M1", Room()).Add("BADDEMO", c.demo));
                ResetDemos(c.strict ? std::vector<std::string>{"merid-karn", "-strictdemos"}
                                    : std::vector<std::string>{"merid-karn"});
                single_demo = single;
                // Not in a level until a demo starts one.
                game_state = gs_intermission;
                // Values that a started demo replaces: if level_time is still -5 afterwards, no
                // level was begun.
                demo_total_tics = -1;
                level_time = -5;
                // Throwing from the hook turns the fatal error into something the test can catch,
                // where the program would otherwise end.
                I_ErrorHook = [](const char *message) { throw std::runtime_error(message); };
                std::string fatal;
                std::string quit;
                ::testing::internal::CaptureStderr();
                try
                {
                    G_RequestPlayDemo("BADDEMO");
                    // The request is carried out by the tic, so refusals come from here as well,
                    // and this one tic is also the first of a level that starts.
                    RunTics(1, nullptr);
                }
                catch (const std::runtime_error &e)
                {
                    fatal = e.what();
                }
                // Taken after the catch so that the capture ends on both paths, and before the
                // checks so that their failures are printed normally.
                const std::string err = ::testing::internal::GetCapturedStderr();
                I_ErrorHook = nullptr;
                // The same text is expected in either place: as the fatal error for the single
                // demo, or on standard error for the title loop, which must then be free to go on
                // to its next demo.
                if (c.message != nullptr && single)
                    EXPECT_NE(fatal.find(c.message), std::string::npos) << c.what << "\n" << fatal;
                else if (c.message != nullptr)
                {
                    EXPECT_NE(err.find(c.message), std::string::npos) << c.what << "\n" << err;
                    EXPECT_EQ(fatal, "") << c.what;
                    EXPECT_EQ(advance_demo, 1) << c.what;
                    EXPECT_EQ(NetGameFlags.demoplayback, 0) << c.what;
                }
                else
                    EXPECT_EQ(fatal, "") << c.what;
                if (c.plays)
                {
                    EXPECT_EQ(demo_total_tics, c.tics) << c.what;
                    // A level that starts counts from 0 and has run one tic, even when the demo
                    // held no complete record.
                    EXPECT_EQ(level_time, 1) << c.what;
                }
                else
                    EXPECT_EQ(level_time, -5) << c.what;
            });
        }
    }
}

}  // namespace
