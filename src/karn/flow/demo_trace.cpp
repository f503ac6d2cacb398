// The demo trace: after every play tic of a demo, one text line per player,
// per thinker and per play random draw, so that two runs of the same demo can
// be compared line by line and the first field that parts them named.
#include "karn/flow/demo_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/info.h"
#include "karn/play/level_data.h"
#include "karn/play/lights.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/platforms.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "karn/flow/game_main.h"
#include "core/system.h"

/* ---------------------------------------------------------------------------
 * Module state. trace_file is open exactly while play_random_watcher is
 * WatchDraw; draws_of_tic holds the lines of the draws made since the last
 * traced tic (level set-up draws land in the first tic).
 * ------------------------------------------------------------------------- */

static FILE *trace_file = nullptr;
static std::string draws_of_tic;
static int32_t draws_counted = 0;

static void WatchDraw(const char *caller, int32_t index, int value)
{
    char line[160];
    snprintf(line, sizeof(line), "random %d index=%d value=%d caller=%s\n", draws_counted, index, value, caller);
    draws_of_tic += line;
    ++draws_counted;
}

void G_OpenDemoTrace(const char *path)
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
    draws_of_tic.clear();
    draws_counted = 0;
    play_random_watcher = WatchDraw;
}

void G_CloseDemoTrace()
{
    play_random_watcher = nullptr;
    if (trace_file == nullptr)
        return;
    fclose(trace_file);
    trace_file = nullptr;
    draws_of_tic.clear();
}

bool G_DemoTraceOpen()
{
    return trace_file != nullptr;
}

/* ---------------------------------------------------------------------------
 * Writing one tic
 * ------------------------------------------------------------------------- */

static long SectorNumber(const Sector *sector)
{
    return sector != nullptr ? long(sector - sectors) : -1L;
}

static bool InTable(const Thinker *thinker, void *const *table, int32_t size)
{
    for (int32_t i = 0; i < size; ++i)
    {
        if (table[i] == thinker)
            return true;
    }
    return false;
}

static void TraceMapObject(FILE *out, int32_t number, const MapObject *mo)
{
    fprintf(out,
            "mobj %d type=%d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u state=%ld tics=%d health=%d "
            "flags=%u movedir=%d movecount=%d reaction=%d threshold=%d floorz=%d ceilingz=%d\n",
            number, mo->type, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle,
            mo->state != nullptr ? long(mo->state - states) : -1L, mo->tics, mo->health, mo->flags, mo->move_dir,
            mo->move_count, mo->reaction_time, mo->threshold, mo->floor_z, mo->ceiling_z);
}

static void TraceCeiling(FILE *out, int32_t number, const CeilingMover *c)
{
    fprintf(out,
            "ceiling %d sector=%ld type=%d bottom=%d top=%d speed=%d crush=%d direction=%d old_direction=%d "
            "height=%d\n",
            number, SectorNumber(c->sector), c->type, c->bottom_height, c->top_height, c->speed, c->crush,
            c->direction, c->old_direction, c->sector != nullptr ? c->sector->ceiling_height : 0);
}

static void TracePlat(FILE *out, int32_t number, const PlatMover *p)
{
    fprintf(out,
            "plat %d sector=%ld type=%d speed=%d low=%d high=%d wait=%d count=%d status=%d old_status=%d "
            "crush=%d height=%d\n",
            number, SectorNumber(p->sector), p->type, p->speed, p->low, p->high, p->wait, p->count, p->status,
            p->old_status, p->crush, p->sector != nullptr ? p->sector->floor_height : 0);
}

static void TraceThinker(FILE *out, int32_t number, const Thinker *thinker)
{
    const ThinkerFunction function = thinker->function;
    if (function == P_MobjThinker)
        TraceMapObject(out, number, reinterpret_cast<const MapObject *>(thinker));
    else if (function == P_CeilingThinker)
        TraceCeiling(out, number, reinterpret_cast<const CeilingMover *>(thinker));
    else if (function == P_PlatThinker)
        TracePlat(out, number, reinterpret_cast<const PlatMover *>(thinker));
    else if (function == P_FloorThinker)
    {
        const auto *f = reinterpret_cast<const FloorMover *>(thinker);
        fprintf(out,
                "floor %d sector=%ld type=%d crush=%d direction=%d special=%d texture=%d destination=%d "
                "speed=%d height=%d\n",
                number, SectorNumber(f->sector), f->type, f->crush, f->direction, f->new_special, f->texture,
                f->destination, f->speed, f->sector != nullptr ? f->sector->floor_height : 0);
    }
    else if (function == P_DoorThinker)
    {
        const auto *d = reinterpret_cast<const DoorMover *>(thinker);
        fprintf(out, "door %d sector=%ld type=%d top=%d speed=%d direction=%d wait=%d countdown=%d height=%d\n",
                number, SectorNumber(d->sector), d->type, d->top_height, d->speed, d->direction, d->top_wait,
                d->top_countdown, d->sector != nullptr ? d->sector->ceiling_height : 0);
    }
    else if (function == P_FireFlickerThinker)
    {
        const auto *f = reinterpret_cast<const FireFlicker *>(thinker);
        fprintf(out, "flicker %d sector=%ld count=%d light=%d\n", number, SectorNumber(f->sector), f->count,
                f->sector->light_level);
    }
    else if (function == P_LightFlashThinker)
    {
        const auto *f = reinterpret_cast<const LightFlash *>(thinker);
        fprintf(out, "flash %d sector=%ld count=%d light=%d\n", number, SectorNumber(f->sector), f->count,
                f->sector->light_level);
    }
    else if (function == P_StrobeFlashThinker)
    {
        const auto *s = reinterpret_cast<const StrobeFlash *>(thinker);
        fprintf(out, "strobe %d sector=%ld count=%d light=%d\n", number, SectorNumber(s->sector), s->count,
                s->sector->light_level);
    }
    else if (function == P_GlowThinker)
    {
        const auto *g = reinterpret_cast<const Glow *>(thinker);
        fprintf(out, "glow %d sector=%ld direction=%d light=%d\n", number, SectorNumber(g->sector), g->direction,
                g->sector->light_level);
    }
    else if (function == nullptr && InTable(thinker, reinterpret_cast<void *const *>(active_ceilings), MAXCEILINGS))
        TraceCeiling(out, number, reinterpret_cast<const CeilingMover *>(thinker));
    else if (function == nullptr && InTable(thinker, reinterpret_cast<void *const *>(active_plats), MAXPLATS))
        TracePlat(out, number, reinterpret_cast<const PlatMover *>(thinker));
    else if (P_ThinkerIsRemoved(thinker))
        fprintf(out, "removed %d\n", number);
    else
        fprintf(out, "thinker %d\n", number);
}

void G_TraceDemoTic()
{
    if (trace_file == nullptr || !(NetGameFlags.demoplayback || NetGameFlags.demorecording))
        return;
    FILE *out = trace_file;
    fprintf(out, "tic %d level_time=%d random=%d\n", demo_tic_count, level_time, play_random_index);
    fputs(draws_of_tic.c_str(), out);
    draws_of_tic.clear();
    draws_counted = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        const Player &p = players[i];
        const MapObject *mo = p.mo;
        if (mo == nullptr)
        {
            fprintf(out, "player %d health=%d\n", i, p.health);
            continue;
        }
        fprintf(out,
                "player %d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u health=%d armor=%d viewz=%d weapon=%d "
                "state=%d forward=%d side=%d turn=%d buttons=%d\n",
                i, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle, p.health,
                p.armor_points, p.view_z, p.ready_weapon, p.player_state, p.command.forward_move,
                p.command.side_move, p.command.angle_turn, p.command.buttons);
    }
    int32_t number = 0;
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        TraceThinker(out, number++, t);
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
 * Options
 * ------------------------------------------------------------------------- */

void D_DemoTraceOptions()
{
    const int p = M_CheckParmArgs("-tracedemo", 1);
    if (p <= 0)
        return;
    G_OpenDemoTrace(argument_vector.values[p + 1]);
    // Run on fatal errors too, so that the tics before the error are kept.
    I_AtExit(G_CloseDemoTrace, 1);
}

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
