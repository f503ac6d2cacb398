// The first game's demo trace: its players and every thinker of its world
// after each play tic, written by the trace the games share.
// Kept apart from the second game's trace: the players' and map objects' records name their
// fields apart (mo, player_state) and each game traces its own movers.
#include "karn/flow/demo_trace.h"

#include <cstdio>

#include "karn/flow/game_ticker.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/info.h"
#include "engine/play/level_data.h"
#include "engine/play/lights.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/platforms.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "engine/play/random.h"
#include "karn/flow/game_main.h"
#include "core/system.h"

/* ---------------------------------------------------------------------------
 * Writing one tic
 * ------------------------------------------------------------------------- */

static long SectorNumber(const Sector *sector)
{
    // The index into sectors is written in place of an address, which would differ from run to
    // run; -1 stands for no sector.
    return sector != nullptr ? long(sector - sectors) : -1L;
}

// Compares addresses without looking at the thinker's contents, so it can recognise a mover whose
// function is null and no longer tells its type. Empty slots do no harm, as the thinker itself is
// not null.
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
    // Positions and momenta are written as raw fixed-point integers, so the smallest difference
    // shows and no rounding enters. The state is its index in the states table, or -1 without one.
    fprintf(out,
            "mobj %d type=%d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u state=%ld tics=%d health=%d "
            "flags=%u movedir=%d movecount=%d reaction=%d threshold=%d floorz=%d ceilingz=%d\n",
            number, mo->type, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle,
            mo->state != nullptr ? long(mo->state - states) : -1L, mo->tics, mo->health, mo->flags, mo->move_dir,
            mo->move_count, mo->reaction_time, mo->threshold, mo->floor_z, mo->ceiling_z);
}

static void TraceCeiling(FILE *out, int32_t number, const CeilingMover *c)
{
    // The mover's own fields come first; the final height is the sector's present ceiling, or 0 if
    // there is no sector. A halted ceiling is written in the same form as a moving one.
    fprintf(out,
            "ceiling %d sector=%ld type=%d bottom=%d top=%d speed=%d crush=%d direction=%d old_direction=%d "
            "height=%d\n",
            number, SectorNumber(c->sector), c->type, c->bottom_height, c->top_height, c->speed, c->crush,
            c->direction, c->old_direction, c->sector != nullptr ? c->sector->ceiling_height : 0);
}

static void TracePlat(FILE *out, int32_t number, const PlatMover *p)
{
    // Here the height is the sector's floor, the surface a platform moves. Both status and
    // old_status are written, so a halted platform still shows what it was doing.
    fprintf(out,
            "plat %d sector=%ld type=%d speed=%d low=%d high=%d wait=%d count=%d status=%d old_status=%d "
            "crush=%d height=%d\n",
            number, SectorNumber(p->sector), p->type, p->speed, p->low, p->high, p->wait, p->count, p->status,
            p->old_status, p->crush, p->sector != nullptr ? p->sector->floor_height : 0);
}

// Writes one line for whatever thinker it gets, choosing the record type by the function pointer;
// the cast is valid only after that comparison. A null function is looked up in the active ceiling
// and platform tables, since a halted mover stays listed there. A thinker that matches nothing
// still gets a line with its number, so the numbering has no gaps.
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
        // The floor's target, destination, is written next to the present height, so the distance
        // still to go can be read from one line.
        const auto *f = reinterpret_cast<const FloorMover *>(thinker);
        fprintf(out,
                "floor %d sector=%ld type=%d crush=%d direction=%d special=%d texture=%d destination=%d "
                "speed=%d height=%d\n",
                number, SectorNumber(f->sector), f->type, f->crush, f->direction, f->new_special, f->texture,
                f->destination, f->speed, f->sector != nullptr ? f->sector->floor_height : 0);
    }
    else if (function == P_DoorThinker)
    {
        // A door moves the ceiling, so its height is the sector's ceiling_height, to be read
        // against top.
        const auto *d = reinterpret_cast<const DoorMover *>(thinker);
        fprintf(out, "door %d sector=%ld type=%d top=%d speed=%d direction=%d wait=%d countdown=%d height=%d\n",
                number, SectorNumber(d->sector), d->type, d->top_height, d->speed, d->direction, d->top_wait,
                d->top_countdown, d->sector != nullptr ? d->sector->ceiling_height : 0);
    }
    else if (function == P_FireFlickerThinker)
    {
        // The light effects from here on read the light level straight from their sector, so
        // unlike the movers above they need one to be set.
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

// Writes the state of one tic: the players in slot order, then the thinkers in ring order. That
// fixed order is what makes two traces comparable line by line.
static void WriteWorld(FILE *out)
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        // Absent players are skipped, but the others keep their slot number: with slots 0 and 2 in
        // use, the lines read player 0 and player 2.
        if (!player_in_game[i])
            continue;
        const Player &p = players[i];
        const MapObject *mo = p.mo;
        // Without a map object there is no position to read, so a short line with the health
        // stands in.
        if (mo == nullptr)
        {
            fprintf(out, "player %d health=%d\n", i, p.health);
            continue;
        }
        // The movement and buttons of the player's command are written with the resulting
        // position, so a difference in input can be told from a difference in its outcome.
        fprintf(out,
                "player %d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u health=%d armor=%d viewz=%d weapon=%d "
                "state=%d forward=%d side=%d turn=%d buttons=%d\n",
                i, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle, p.health,
                p.armor_points, p.view_z, p.ready_weapon, p.player_state, p.command.forward_move,
                p.command.side_move, p.command.angle_turn, p.command.buttons);
    }
    // The number is the place in the ring during this tic, not a lasting identity: once a thinker
    // leaves the ring, those behind it move up by one.
    int32_t number = 0;
    // thinker_ring is the ring's head and not a thinker of the world, so the walk starts after it
    // and stops on reaching it again.
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        TraceThinker(out, number++, t);
}

static bool DemoRunning()
{
    // True for recording as well as playback, so a demo can be traced while it is made and again
    // when it is played.
    return NetGameFlags.demoplayback || NetGameFlags.demorecording;
}

// Describes this game to the shared trace. It holds the addresses of the random index, the tic
// count and the level time rather than their values, so what is read through it is always current.
// The two functions supply the demo test and the world's lines.
static const TicTraceGame karn_trace = {&play_random_watcher, &play_random_index, &demo_tic_count,
                                        &level_time,          DemoRunning,        WriteWorld};

void G_OpenDemoTrace(const char *path)
{
    G_OpenTicTrace(&karn_trace, path);
}

void G_CloseDemoTrace()
{
    G_CloseTicTrace();
}

bool G_DemoTraceOpen()
{
    return G_TicTraceOpen();
}

void G_TraceDemoTic()
{
    // Takes no game record, so the shared trace has to work from the one handed over by
    // G_OpenDemoTrace or D_DemoTraceOptions.
    G_TraceTic();
}

void D_DemoTraceOptions()
{
    // Hands over the same record as G_OpenDemoTrace, so a trace set up by option describes the
    // game in the same way.
    D_TicTraceOption(&karn_trace);
}
