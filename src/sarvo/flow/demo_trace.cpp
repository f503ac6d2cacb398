// The third game's lines of the demo trace: each player present, then every
// thinker in the order the tic runs them (map objects with their fields, any
// other by its place), then the sectors' heights and the polyobjects'
// places, which the movers and polyobject movers change.
// Kept apart from the other games' traces: this game's players and objects
// name other fields (classes, look and fly, thing IDs) and it has
// polyobjects.
#include "sarvo/flow/demo_trace.h"

#include <cstdio>

#include "engine/flow/tic_trace.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/polyobjects.h"

static void TraceMapObject(FILE *out, int32_t number, const MapObject *mo)
{
    fprintf(out,
            "mobj %d type=%d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u state=%ld tics=%d health=%d "
            "flags=%u flags2=%u tid=%d special=%d floorz=%d ceilingz=%d\n",
            number, mo->type, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle,
            mo->state != nullptr ? long(mo->state - states) : -1L, mo->tics, mo->health, unsigned(mo->flags),
            unsigned(mo->flags2), mo->tid, mo->special, mo->floor_z, mo->ceiling_z);
}

void G_WriteDemoTraceWorld(FILE *out)
{
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        const Player &p = players[i];
        const MapObject *mo = p.mo;
        if (mo == nullptr)
        {
            fprintf(out, "player %d health=%d\n", i, p.health);
            continue;
        }
        fprintf(out,
                "player %d x=%d y=%d z=%d momx=%d momy=%d momz=%d angle=%u health=%d viewz=%d look=%d weapon=%d "
                "state=%d forward=%d side=%d turn=%d buttons=%d lookfly=%d artifact=%d\n",
                i, mo->x, mo->y, mo->z, mo->momentum_x, mo->momentum_y, mo->momentum_z, mo->angle, p.health,
                p.view_z, p.look_dir, p.ready_weapon, p.player_state, p.cmd.forward_move, p.cmd.side_move,
                p.cmd.angle_turn, p.cmd.buttons, p.cmd.look_fly, p.cmd.artifact);
    }
    int32_t number = 0;
    for (const Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next, ++number)
    {
        if (P_IsMapObject(t))
            TraceMapObject(out, number, reinterpret_cast<const MapObject *>(t));
        else if (P_ThinkerIsRemoved(t))
            fprintf(out, "removed %d\n", number);
        else
            fprintf(out, "thinker %d\n", number);
    }
    for (int32_t i = 0; i < numsectors; ++i)
        fprintf(out, "sector %d floor=%d ceiling=%d light=%d\n", i, sectors[i].floor_height,
                sectors[i].ceiling_height, sectors[i].light_level);
    for (int32_t i = 0; i < po_count; ++i)
        fprintf(out, "polyobj %d x=%d y=%d angle=%u\n", i, polyobjs[i].start_spot.x, polyobjs[i].start_spot.y,
                unsigned(polyobjs[i].angle));
}

static bool DemoRunning()
{
    return demoplayback || demorecording;
}

static const TicTraceGame sarvo_trace = {&play_random_watcher, &play_random_index, &demo_tics,
                                         &level_time,          DemoRunning,        G_WriteDemoTraceWorld};

void G_TraceDemoTic()
{
    G_TraceTic();
}

void D_DemoTraceOptions()
{
    D_TicTraceOption(&sarvo_trace);
}
