// The statistics dump: values with their 16-bit percentages, times that wrap,
// the level naming worked out from par times, the frags table, the capture
// limits, and reports to a file, to standard output and to nowhere.
#include "karn/flow/stat_dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/intermission.h"
#include "support/args.h"
#include "support/run_program.h"

namespace {

// Writes one value into a temporary file and reads it back as a string. The length comes from the
// file position, so it counts on D_StatDumpFormat leaving the position at the end of what it
// wrote.
std::string Formatted(int32_t count, int32_t total)
{
    FILE *f = tmpfile();
    D_StatDumpFormat(f, count, total);
    // The position must be taken before rewind puts it back to 0, because it sizes the string.
    std::string text(size_t(ftell(f)), '\0');
    rewind(f);
    EXPECT_EQ(fread(text.data(), 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

TEST(StatDump, ValuesWithSixteenBitPercentages)
{
    struct Case
    {
        int32_t count, total;
        const char *text;
    };
    // 400 x 100 = 40000 is -25536 in 16 bits; -25536 / 800 = -31.
    const Case cases[] = {{400, 800, "400 / 800 (-31%)"}, {0, 0, "0"},         {5, 0, "0"},
                          {328, 400, "328 / 400 (-81%)"}, {327, 400, "327 / 400 (81%)"},
                          {1, 3, "1 / 3 (33%)"},          {3, 3, "3 / 3 (100%)"},
                          // 65536 + 2 keeps only its low 16 bits: 2 x 100 / 4.
                          {65538, 4, "65538 / 4 (50%)"}};
    for (const Case &c : cases)
        EXPECT_EQ(Formatted(c.count, c.total), c.text) << c.count << " " << c.total;
}

// Builds the record of one finished level. Episode and map count from zero, so Level(0, 1, 75) is
// reported as E1M2. Players beyond the given number stay zeroed and therefore out of the game.
IntermissionInfo Level(int32_t episode, int32_t map, int32_t par_seconds, int32_t players = 1)
{
    IntermissionInfo info{};
    info.episode = episode;
    info.last = map;
    // Times are held in tics, 35 to the second.
    info.par_time = par_seconds * 35;
    info.max_kills = 10;
    // A maximum of zero makes the items line a bare "0" in the expected reports.
    info.max_items = 0;
    info.max_secrets = 3;
    for (int i = 0; i < players; ++i)
    {
        info.players[i].in_game = 1;
        info.players[i].kills = 5 + i;
        info.players[i].secrets = 3;
        // This is 3359 tics, one short of 96 seconds; the reports expect 1:35, so the left-over
        // tics must be dropped and not rounded up.
        info.players[i].time = 95 * 35 + 34;
        // The tens digit names the killer and the ones digit the victim, so a swapped row and
        // column shows at once: player 2 against player 0 is 20, the reverse is 2.
        for (int v = 0; v < 4; ++v)
            info.players[i].frags[v] = 10 * i + v;
    }
    return info;
}

struct Report
{
    std::string out, file;
};

// Loads the given levels as if they had been captured, runs the report and returns what reached
// standard output and the file. With the target "-" the report itself lands in out and file stays
// empty. The levels are copied without a limit check, so callers must stay within the 32 records
// that CaptureLimits tests.
Report RunReport(const std::vector<IntermissionInfo> &levels, const char *target = "stats.txt")
{
    fixture::TempDir dir;
    const std::string path = std::string(target) == "-" ? "-" : dir.File(target);
    fixture::SetArgs({"merid-karn", "-statdump", path});
    captured_stats_count = 0;
    // This state is global, so it is set to the same value before each report; otherwise the
    // naming found for one case could decide the next.
    discovered_layout = 10;
    for (const IntermissionInfo &info : levels)
        captured_stats[captured_stats_count++] = info;
    testing::internal::CaptureStdout();
    D_StatDumpReport();
    Report r;
    r.out = testing::internal::GetCapturedStdout();
    if (path != "-")
        r.file = fixture::ReadTextFile(path);
    return r;
}

const char *const kRule = "===========================================\n";

TEST(StatDump, LevelNamesFromTheParTimes)
{
    struct Case
    {
        std::vector<IntermissionInfo> levels;
        const char *first_name;
    };
    // Maps are given from zero. A par time found in just one table settles the naming, and one
    // found in both or neither leaves both names. In the last case 30 s fits both tables, yet the
    // first heading must already read E1M1, so the second level has to be looked at before
    // anything is named.
    const Case cases[] = {
        {{Level(0, 0, 30)}, "E1M1 / MAP01\n"},           // 30 s in both tables
        {{Level(0, 1, 75)}, "E1M2\n"},                   // episodic only
        {{Level(0, 1, 90)}, "MAP02\n"},                  // commercial only
        {{Level(0, 1, 40)}, "E1M2 / MAP02\n"},           // neither
        {{Level(1, 1, 40)}, "E2M2\n"},                   // a later episode
        {{Level(0, 11, 40)}, "MAP12\n"},                 // past map 9
        {{Level(0, 0, 30), Level(0, 4, 165)}, "E1M1\n"}, // the second decides
    };
    for (const Case &c : cases)
    {
        Report r = RunReport(c.levels);
        // Only the leading rule and the name line are compared; the rest of the report belongs to
        // the tests below.
        EXPECT_EQ(r.file.substr(0, strlen(kRule) + strlen(c.first_name)), std::string(kRule) + c.first_name)
            << r.file;
    }
}

TEST(StatDump, OnePlayerReportWithTimes)
{
    IntermissionInfo info = Level(0, 1, 75);
    // The 33600 seconds become 33600 - 65536 = -31936. Divided by 60 that gives -532 minutes with
    // -16 seconds over, which is the "-532:-16" expected below.
    info.players[0].time = 33600 * 35;  // 9 h 20 min wraps through 16 bits
    Report r = RunReport({Level(0, 1, 75), info});
    EXPECT_EQ(r.out, "Statistics captured for 2 level(s)\n");
    const std::string one = std::string(kRule) + "E1M2\n" + kRule +
                            "\nTime: 1:35 (par: 1:15)\n\nPlayer 1 (Green):\n\tKills: 5 / 10 (50%)\n\tItems: 0\n"
                            "\tSecrets: 3 / 3 (100%)\n\n";
    const std::string two = std::string(kRule) + "E1M2\n" + kRule +
                            "\nTime: -532:-16 (par: 1:15)\n\nPlayer 1 (Green):\n\tKills: 5 / 10 (50%)\n\tItems: 0\n"
                            "\tSecrets: 3 / 3 (100%)\n\n";
    EXPECT_EQ(r.file, one + two);
}

// Rows are killers, columns victims; only players in the game appear.
TEST(StatDump, FragsTableOfThePlayersInTheGame)
{
    IntermissionInfo info = Level(0, 1, 75, 3);
    // Player 2 keeps the kills and frags that Level filled in, so the missing row and column can
    // only come from in_game. What remains is 0 and 2 for the first killer, 20 and 22 for the
    // third.
    info.players[1].in_game = 0;
    Report r = RunReport({info});
    const std::string expected = std::string(kRule) + "E1M2\n" + kRule +
                                 "\nTime: 1:35 (par: 1:15)\n\n"
                                 "Player 1 (Green):\n\tKills: 5 / 10 (50%)\n\tItems: 0\n\tSecrets: 3 / 3 (100%)\n"
                                 "Player 3 (Brown):\n\tKills: 7 / 10 (70%)\n\tItems: 0\n\tSecrets: 3 / 3 (100%)\n"
                                 "Frags:\n\t\tGreen\tBrown\t\n"
                                 "\t\t-------------------------------- VICTIMS\n"
                                 "\tGreen\t|0\t2\t\n"
                                 "\tBrown\t|20\t22\t\n"
                                 "\t\t|\n\t     KILLERS\n\n";
    EXPECT_EQ(r.file, expected);
}

TEST(StatDump, EmptyReportsAndTargets)
{
    Report none = RunReport({});
    EXPECT_EQ(none.out, "Statistics captured for 0 level(s)\n");
    EXPECT_EQ(none.file, "");

    Report to_stdout = RunReport({Level(0, 1, 75)}, "-");
    // The first 35 characters are the count line with its line break, and the last 5 are "E1M2"
    // with its own. This shows that the count comes before the report when both share standard
    // output.
    EXPECT_EQ(to_stdout.out.substr(0, 35 + strlen(kRule) + 5),
              std::string("Statistics captured for 1 level(s)\n") + kRule + "E1M2\n");

    // A folder cannot take the report: one line on standard error, nothing written.
    fixture::TempDir dir;
    fixture::SetArgs({"merid-karn", "-statdump", dir.path()});
    // Only the count is set here; record 0 still holds the level of the report just before, so
    // there is something to write.
    captured_stats_count = 1;
    testing::internal::CaptureStderr();
    // Standard output is captured only to keep it out of the test log; its text is dropped
    // unchecked.
    testing::internal::CaptureStdout();
    D_StatDumpReport();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("D_StatDumpReport: cannot write " + dir.path()), std::string::npos) << err;

    // The option as the last argument: no report at all.
    fixture::SetArgs({"merid-karn", "-statdump"});
    testing::internal::CaptureStdout();
    D_StatDumpReport();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StatDump, CaptureLimits)
{
    struct Case
    {
        std::vector<std::string> args;
        int32_t mode, map;
        int32_t before, after;
    };
    // The upper-case option shows that its case does not matter. Map 8 is refused in registered
    // mode but taken in commercial mode. A count of 31 still has room for the record at index 31,
    // while at 32 the count must stay put.
    const Case cases[] = {
        {{"merid-karn", "-STATDUMP"}, mode_registered, 3, 0, 1},  // no argument needed to capture
        {{"merid-karn"}, mode_registered, 3, 0, 0},
        {{"merid-karn", "-statdump", "x"}, mode_registered, 8, 0, 0},  // a boss map's end
        {{"merid-karn", "-statdump", "x"}, mode_commercial, 8, 0, 1},
        {{"merid-karn", "-statdump", "x"}, mode_registered, 3, 31, 32},
        {{"merid-karn", "-statdump", "x"}, mode_registered, 3, 32, 32},
    };
    for (const Case &c : cases)
    {
        // The reset comes first so that the map, count and level set below are the ones the
        // capture sees.
        fixture::ResetGameFlow(c.mode);
        fixture::SetArgs(c.args);
        game_map = c.map;
        captured_stats_count = c.before;
        intermission_info = Level(0, c.map - 1, 75);
        G_CaptureLevelStats();
        EXPECT_EQ(captured_stats_count, c.after) << c.map << " " << c.before;
        // A new record goes to the slot numbered by the old count, so that slot is read only when
        // the count grew.
        if (c.after > c.before)
        {
            EXPECT_EQ(captured_stats[c.before].last, c.map - 1);
        }
    }
    // Leaves no captured levels behind for later tests in the same process.
    captured_stats_count = 0;
}

}  // namespace
