// The statistics dump: up to 32 end-of-level records kept as levels finish,
// and the report written at exit to a file or standard output. Its 16-bit
// percentages and times are kept as the old tools that read it expect.
#include "karn/flow/stat_dump.h"

#include <cerrno>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/intermission.h"
#include "karn/flow/new_game.h"
#include "karn/play/player.h"

#include "karn/flow/stat_dump_pars.inc"

// Copies intermission_info as levels finish and later writes the copies out as a text report; both
// halves do nothing unless -statdump is on the command line. The records fill captured_stats from
// the front, and captured_stats_count says how many are valid. The report settles
// discovered_layout before it prints a level, because the headings depend on it, and it can judge
// that only from records already captured.
IntermissionInfo captured_stats[STAT_DUMP_CAPACITY];
int32_t captured_stats_count = 0;
int32_t discovered_layout = 10;

static const char *const player_names[4] = {"Green", "Indigo", "Brown", "Red"};

// The first "-statdump" in any letter case, searched from the first argument.
static int FindStatDump(bool with_argument)
{
    for (int i = 1; i < argument_vector.count; ++i)
    {
        if (strcasecmp(argument_vector.values[i], "-statdump") != 0)
            continue;
        // Capturing needs just the switch, but the report reads the argument after it. With two
        // arguments and the switch at 1 there is nothing at 2, so the report's search gives 0,
        // meaning not found.
        if (!with_argument || i + 1 < argument_vector.count)
            return i;
    }
    return 0;
}

void G_CaptureLevelStats()
{
    if (game_mode != mode_commercial && game_map == 8)
        return;
    if (FindStatDump(false) == 0 || captured_stats_count >= STAT_DUMP_CAPACITY)
        return;
    // Copied whole, so the next level's values do not disturb this record. Once 32 records are
    // held, the first 32 stay and later levels are dropped.
    captured_stats[captured_stats_count++] = intermission_info;
}

void D_StatDumpFormat(FILE *stream, int32_t count, int32_t total)
{
    // A level with nothing to count prints a bare 0, which also keeps the division below away from
    // a zero divisor.
    if (total == 0)
    {
        fprintf(stream, "0");
        return;
    }
    fprintf(stream, "%i / %i", count, total);
    // The product wraps in 16 bits before the division, as it always did.
    const int16_t product = int16_t(int32_t(int16_t(count)) * 100);
    // Counts up to 327 fit; 400 of 400 gives 40000, which wraps to -25536 and prints as -63%.
    fprintf(stream, " (%i%%)", int32_t(product) / total);
}

static void DiscoverLayout()
{
    // Stops at the first record that settles the question; a record that fits both layouts or
    // neither leaves the value at 10 and the next one is tried.
    for (int32_t i = 0; i < captured_stats_count && discovered_layout == 10; ++i)
    {
        const IntermissionInfo &info = captured_stats[i];
        if (info.episode > 0)
            discovered_layout = 0;
        else if (info.last >= 9)
            discovered_layout = 1;
        else if (info.last >= 0)
        {
            // The par time is in tics, 35 to the second, while the tables are in seconds. The
            // branches above leave only 0 to 8 for info.last here, which bounds both table reads.
            const bool episodic = info.par_time == 35 * episodic_pars[info.last];
            const bool commercial = info.par_time == 35 * commercial_pars[info.last];
            if (episodic && !commercial)
                discovered_layout = 0;
            else if (commercial && !episodic)
                discovered_layout = 1;
        }
    }
}

static void PrintTime(FILE *stream, const char *format, int32_t tics)
{
    // 4550 tics are 130 seconds, printed by the caller's format as 2:10.
    const int16_t seconds = int16_t(tics / 35);
    fprintf(stream, format, seconds / 60, seconds % 60);
}

static void PrintLevel(FILE *stream, const IntermissionInfo &info)
{
    fprintf(stream, "===========================================\n");
    if (discovered_layout == 0)
        fprintf(stream, "E%iM%i\n", info.episode + 1, info.last + 1);
    else if (discovered_layout == 1)
        fprintf(stream, "MAP%02i\n", info.last + 1);
    else
        fprintf(stream, "E%iM%i / MAP%02i\n", info.episode + 1, info.last + 1, info.last + 1);
    fprintf(stream, "===========================================\n\n");

    PrintTime(stream, "Time: %i:%02i", info.players[0].time);
    PrintTime(stream, " (par: %i:%02i)\n", info.par_time);
    fprintf(stream, "\n");

    int32_t in_game = 0;
    for (int i = 0; i < 4; ++i)
    {
        const IntermissionPlayer &p = info.players[i];
        if (!p.in_game)
            continue;
        ++in_game;
        fprintf(stream, "Player %i (%s):\n", i + 1, player_names[i]);
        fprintf(stream, "\tKills: ");
        D_StatDumpFormat(stream, p.kills, info.max_kills);
        fprintf(stream, "\n\tItems: ");
        D_StatDumpFormat(stream, p.items, info.max_items);
        fprintf(stream, "\n\tSecrets: ");
        D_StatDumpFormat(stream, p.secrets, info.max_secrets);
        fprintf(stream, "\n");
    }

    if (in_game >= 2)
    {
        fprintf(stream, "Frags:\n\t\t");
        for (int i = 0; i < 4; ++i)
        {
            if (info.players[i].in_game)
                fprintf(stream, "%s\t", player_names[i]);
        }
        fprintf(stream, "\n\t\t-------------------------------- VICTIMS\n");
        // Each row is a killer k and each column a victim c, with absent players left out of both
        // so the columns match the heading.
        for (int k = 0; k < 4; ++k)
        {
            if (!info.players[k].in_game)
                continue;
            fprintf(stream, "\t%s\t|", player_names[k]);
            for (int c = 0; c < 4; ++c)
            {
                if (info.players[c].in_game)
                    fprintf(stream, "%i\t", info.players[k].frags[c]);
            }
            fprintf(stream, "\n");
        }
        fprintf(stream, "\t\t|\n\t     KILLERS\n");
    }
    fprintf(stream, "\n");
}

void D_StatDumpReport()
{
    const int p = FindStatDump(true);
    if (p == 0)
        return;
    printf("Statistics captured for %i level(s)\n", captured_stats_count);
    // A layout set before this point is kept; only the value 10 is worked out from the records.
    if (discovered_layout == 10)
        DiscoverLayout();

    const char *target = argument_vector.values[p + 1];
    FILE *stream = stdout;
    if (strcmp(target, "-") != 0)
    {
        // Opening a FIFO or device for writing could wait for ever.
        M_StatInfo info;
        const bool usable = M_Stat(target, &info) != 0 || M_IsRegularFile(target);
        stream = usable ? M_fopen(target, "w") : nullptr;
        // No open was tried, so errno is set by hand to give the message below a reason to print.
        if (!usable)
            errno = EINVAL;
        // The report has nowhere to go: say so once and write nothing.
        if (stream == nullptr)
        {
            fprintf(stderr, "D_StatDumpReport: cannot write %s: %s\n", target, strerror(errno));
            return;
        }
    }
    for (int32_t i = 0; i < captured_stats_count; ++i)
        PrintLevel(stream, captured_stats[i]);
    // Standard output belongs to the whole program, so it is flushed but left open.
    if (stream != stdout)
        fclose(stream);
    else
        fflush(stdout);
}
