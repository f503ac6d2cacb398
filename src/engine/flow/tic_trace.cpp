// The demo trace common to the games: after every play tic of a demo, the
// tic line and one text line per play random draw, then the game's lines
// for its players and thinkers, so that two runs of the same demo can be
// compared line by line and the first field that parts them named.
#include "engine/flow/tic_trace.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/system.h"

/* ---------------------------------------------------------------------------
 * Module state. trace_file is open exactly while the game's watcher is
 * WatchDraw; draws_of_tic holds the lines of the draws made since the last
 * traced tic (level set-up draws land in the first tic).
 * ------------------------------------------------------------------------- */

static FILE *trace_file = nullptr;
static const TicTraceGame *trace_game = nullptr;
static std::string draws_of_tic;
static int32_t draws_counted = 0;

static void WatchDraw(const char *caller, int32_t index, int value)
{
    char line[160];
    snprintf(line, sizeof(line), "random %d index=%d value=%d caller=%s\n", draws_counted, index, value, caller);
    draws_of_tic += line;
    ++draws_counted;
}

void G_OpenTicTrace(const TicTraceGame *game, const char *path)
{
    if (trace_file != nullptr)
        return;
    // Opening a FIFO or device for writing could wait for ever.
    M_StatInfo info;
    if (M_Stat(path, &info) == 0 && !M_IsRegularFile(path))
        I_Error("G_OpenDemoTrace: %s is not a regular file", path);
    trace_file = fopen(path, "w");
    if (trace_file == nullptr)
        I_Error("G_OpenDemoTrace: cannot write %s", path);
    trace_game = game;
    draws_of_tic.clear();
    draws_counted = 0;
    *game->random_watcher = WatchDraw;
}

void G_CloseTicTrace()
{
    if (trace_game != nullptr)
        *trace_game->random_watcher = nullptr;
    if (trace_file == nullptr)
        return;
    fclose(trace_file);
    trace_file = nullptr;
    trace_game = nullptr;
    draws_of_tic.clear();
}

bool G_TicTraceOpen()
{
    return trace_file != nullptr;
}

void G_TraceTic()
{
    if (trace_file == nullptr || !trace_game->DemoRunning())
        return;
    FILE *out = trace_file;
    fprintf(out, "tic %d level_time=%d random=%d\n", *trace_game->tic_count, *trace_game->level_time,
            *trace_game->random_index);
    fputs(draws_of_tic.c_str(), out);
    draws_of_tic.clear();
    draws_counted = 0;
    trace_game->WriteWorld(out);
}

void D_TicTraceOption(const TicTraceGame *game)
{
    const int p = M_CheckParmArgs("-tracedemo", 1);
    if (p <= 0)
        return;
    G_OpenTicTrace(game, argument_vector.values[p + 1]);
    // Run on fatal errors too, so that the tics before the error are kept.
    I_AtExit(G_CloseTicTrace, 1);
}

/* ---------------------------------------------------------------------------
 * Comparing two traces
 * ------------------------------------------------------------------------- */

static std::string_view NextLine(std::string_view text, size_t *at)
{
    if (*at >= text.size())
        return {};
    const size_t end = text.find('\n', *at);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(*at, stop - *at);
    *at = stop + 1;
    return line;
}

static std::string_view Token(std::string_view line, size_t *at)
{
    while (*at < line.size() && line[*at] == ' ')
        ++*at;
    const size_t start = *at;
    while (*at < line.size() && line[*at] != ' ')
        ++*at;
    return line.substr(start, *at - start);
}

// The record ("mobj 3") is the first two words; fields follow as key=value.
static std::string RecordOf(std::string_view line)
{
    size_t at = 0;
    std::string record(Token(line, &at));
    const std::string_view number = Token(line, &at);
    if (!number.empty() && number.find('=') == std::string_view::npos)
        record += " " + std::string(number);
    return record;
}

static int32_t TicOf(std::string_view line, int32_t current)
{
    if (line.substr(0, 4) != "tic ")
        return current;
    return int32_t(strtol(std::string(line.substr(4)).c_str(), nullptr, 10));
}

static void NameField(std::string_view a, std::string_view b, TraceDifference *d)
{
    size_t at_a = 0, at_b = 0;
    for (;;)
    {
        const std::string_view ta = Token(a, &at_a);
        const std::string_view tb = Token(b, &at_b);
        if (ta.empty() && tb.empty())
            return;
        if (ta == tb)
            continue;
        const size_t ea = ta.find('='), eb = tb.find('=');
        if (ea != std::string_view::npos && eb != std::string_view::npos && ta.substr(0, ea) == tb.substr(0, eb))
        {
            d->field = std::string(ta.substr(0, ea));
            d->first = std::string(ta.substr(ea + 1));
            d->second = std::string(tb.substr(eb + 1));
        }
        else
        {
            // Different kinds of record, or fields out of step: show both lines.
            d->field = "record";
            d->first = std::string(a);
            d->second = std::string(b);
        }
        return;
    }
}

TraceDifference G_CompareTraceTexts(const std::string &first, const std::string &second)
{
    TraceDifference d{false, 0, 0, {}, {}, {}, {}};
    size_t at_a = 0, at_b = 0;
    int32_t tic = 0;
    for (int32_t line = 1;; ++line)
    {
        const bool more_a = at_a < first.size(), more_b = at_b < second.size();
        const std::string_view a = NextLine(first, &at_a);
        const std::string_view b = NextLine(second, &at_b);
        if (!more_a && !more_b)
            return d;
        if (more_a && more_b && a == b)
        {
            tic = TicOf(a, tic);
            continue;
        }
        d.differ = true;
        d.line = line;
        // A tic line that differs in its number belongs to the earlier tic.
        const int32_t tic_a = TicOf(a, tic), tic_b = TicOf(b, tic);
        d.tic = more_a && more_b ? (tic_a < tic_b ? tic_a : tic_b) : (more_a ? tic_a : tic_b);
        if (!more_a || !more_b)
        {
            d.record = RecordOf(more_a ? a : b);
            d.first = more_a ? std::string(a) : "(end of trace)";
            d.second = more_b ? std::string(b) : "(end of trace)";
            return d;
        }
        const std::string ra = RecordOf(a), rb = RecordOf(b);
        d.record = ra == rb ? ra : ra + " / " + rb;
        NameField(a, b, &d);
        return d;
    }
}

static std::string ReadWhole(const char *path)
{
    unsigned char *data = nullptr;
    const long length = M_ReadFile(path, &data);
    if (length < 0 || data == nullptr)
        I_Error("G_CompareTraceFiles: cannot read %s", path);
    std::string text(reinterpret_cast<const char *>(data), size_t(length));
    free(data);
    return text;
}

TraceDifference G_CompareTraceFiles(const char *first, const char *second)
{
    return G_CompareTraceTexts(ReadWhole(first), ReadWhole(second));
}

std::string G_DescribeTraceDifference(const TraceDifference &d)
{
    if (!d.differ)
        return "traces are the same";
    char head[96];
    snprintf(head, sizeof(head), "traces differ first at tic %d (line %d): ", d.tic, d.line);
    std::string text = head + d.record;
    if (!d.field.empty())
        text += " " + d.field;
    text += ": " + d.first + " / " + d.second;
    return text;
}

/* ---------------------------------------------------------------------------
 * The comparison option
 * ------------------------------------------------------------------------- */

void D_CompareTracesOption()
{
    const int p = M_CheckParmArgs("-comparetraces", 2);
    if (p <= 0)
        return;
    const TraceDifference d =
        G_CompareTraceFiles(argument_vector.values[p + 1], argument_vector.values[p + 2]);
    printf("%s\n", G_DescribeTraceDifference(d).c_str());
    fflush(stdout);
    // Nothing is set up yet: the answer is the exit code.
    exit(d.differ ? 1 : 0);
}
