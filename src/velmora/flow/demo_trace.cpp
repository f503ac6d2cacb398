// The second game's lines of the demo trace: each player present, then
// every thinker in the order the tic runs them (map objects and the movers
// with their fields, any other by its place).
// Kept apart from the first game's trace: the players' and map objects' records name their
// fields apart (object, state) and each game traces its own movers.
#include "velmora/flow/demo_trace.h"

#include <cstdio>

#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "velmora/flow/demos.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

// Writes the players and thinkers as text lines for the shared tic trace, so that two runs of a
// demo can be compared. The velmora_trace table hands that trace this game's counters and two
// callbacks, DemoRunning and WriteWorld; the public functions at the end only pass calls on.
// WriteWorld lists the players and then walks the thinker ring, with TraceThinker choosing the
// line's form. Pointers to sectors and states are written as table indexes, with -1 for null, so
// that addresses do not differ between runs.
static long SectorNumber(const Sector *sector)
{
    return sector != nullptr ? long(sector - sectors) : -1L;
}

// Positions and momenta are printed as raw fixed-point integers, 65536 to a unit, so even the
// smallest drift shows.
static void TraceMapObject(FILE *out, int32_t number, const MapObject *mo)
{
    fprintf(out,
            "mobj %d type=%d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u state=%ld tics=%d health=%d "
            "flags=%u flags2=%u movedir=%d movecount=%d reaction=%d threshold=%d floorz=%d ceilingz=%d\n",
            number, mo->type, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle,
            mo->state != nullptr ? long(mo->state - states) : -1L, mo->tics, mo->health, mo->flags, mo->flags2,
            mo->move_dir, mo->move_count, mo->reaction_time, mo->threshold, mo->floor_z, mo->ceiling_z);
}

// The function pointer is the only sign of a thinker's real type, so each cast must stay behind
// its matching test. A new kind of mover needs a branch here, or it is traced by number alone.
static void TraceThinker(FILE *out, int32_t number, const Thinker *thinker)
{
    const ThinkerFunction function = thinker->function;
    if (function == P_MobjThinker || function == P_FastMissileThinker)
        TraceMapObject(out, number, reinterpret_cast<const MapObject *>(thinker));
    else if (function == P_FloorThinker)
    {
        const auto *f = reinterpret_cast<const FloorMover *>(thinker);
        // The height at the end comes from the sector, not the mover, and shows how far the floor
        // has got; it is 0 without a sector.
        fprintf(out,
                "floor %d sector=%ld type=%d crush=%d direction=%d special=%d texture=%d destination=%d "
                "speed=%d height=%d\n",
                number, SectorNumber(f->sector), f->type, f->crush, f->direction, f->new_special, f->texture,
                f->destination, f->speed, f->sector != nullptr ? f->sector->floor_height : 0);
    }
    else if (function == P_DoorThinker)
    {
        const auto *d = reinterpret_cast<const DoorMover *>(thinker);
        // For doors the moving part is the ceiling, so that height is written.
        fprintf(out, "door %d sector=%ld type=%d top=%d speed=%d direction=%d wait=%d countdown=%d height=%d\n",
                number, SectorNumber(d->sector), d->type, d->top_height, d->speed, d->direction, d->top_wait,
                d->top_countdown, d->sector != nullptr ? d->sector->ceiling_height : 0);
    }
    else if (P_ThinkerIsRemoved(thinker))
        fprintf(out, "removed %d\n", number);
    else
        fprintf(out, "thinker %d\n", number);
}

static void WriteWorld(FILE *out)
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        const Player &p = players[i];
        const MapObject *mo = p.object;
        // A player without an object has no position to print, so only the health is written.
        if (mo == nullptr)
        {
            fprintf(out, "player %d health=%d\n", i, p.health);
            continue;
        }
        fprintf(out,
                "player %d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u health=%d armor=%d viewz=%d weapon=%d "
                "state=%d forward=%d side=%d turn=%d buttons=%d\n",
                i, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle, p.health,
                p.armor_points, p.view_z, p.ready_weapon, p.state, p.command.forward_move, p.command.side_move,
                p.command.angle_turn, p.command.buttons);
    }
    // Numbers are places in the ring, counted from 0 on each call, and not lasting identities.
    // Removed thinkers still in the ring use up a number too, so a thinker's number can change
    // between tics.
    int32_t number = 0;
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
        TraceThinker(out, number++, t);
}

static bool DemoRunning()
{
    return demo_playback || demo_recording;
}

// Filled by position, so the order must follow TicTraceGame. The counters go in as addresses,
// which lets the trace read their current values.
static const TicTraceGame velmora_trace = {&play_random_watcher, &play_random_index, &demo_tics_played,
                                           &level_time,          DemoRunning,        WriteWorld};

// Names the game's table on opening; closing and tracing a tic pass no table.
void G_OpenDemoTrace(const char *path)
{
    G_OpenTicTrace(&velmora_trace, path);
}

void G_CloseDemoTrace()
{
    G_CloseTicTrace();
}

void G_TraceDemoTic()
{
    G_TraceTic();
}

// Gives the option handling the same table as G_OpenDemoTrace, so both ways in trace the same
// fields.
void D_DemoTraceOptions()
{
    D_TicTraceOption(&velmora_trace);
}
