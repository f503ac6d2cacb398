// Player start checks, the body queue and deathmatch spawning.
#include "karn/flow/player_spawn.h"

#include "engine/flow/deathmatch_spawn.h"
#include "karn/flow/sound_control.h"
#include "karn/play/level_data.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/random.h"
#include "karn/play/play_maths.h"
#include "core/fixed_math.h"
#include "karn/flow/game_main.h"
#include "karn/play/player.h"
#include "karn/render/view_frame.h"
#include "core/system.h"

// Decides whether a player may stand at a start spot and, for a player who already has a body,
// retires that body and puts teleport fog near the spot. The retired bodies share a ring of
// pointers, and a running counter picks the next slot. The deathmatch spawn hands the same check,
// together with P_SpawnPlayer, to the engine's start picker.
MapObject *body_queue[BODY_QUEUE_SIZE];
int32_t body_queue_slot;

// The old executables read past the cosine table for spots facing half a
// turn or more; these are the values they found there, kept so that fog
// lands where recorded games expect it.
struct FogVector
{
    int32_t index;
    fixed_t x, y;
};
static const FogVector beyond_table[] = {
    {4096, 25, static_cast<fixed_t>(0xF5D01DA0u)},
    {5120, 65586, -65485},
    {6144, 25, 25},
    {7168, 46358, 65586},
    {8192, 0, 25},
};

bool G_CheckSpot(int32_t player, const MapThing *spot)
{
    const fixed_t x = spot->x << FRACBITS;
    const fixed_t y = spot->y << FRACBITS;
    if (players[player].mo == nullptr)
    {
        // Without a body there is nothing to test for collision, so only the players of lower
        // number are compared, by exact position.
        for (int32_t i = 0; i < player; ++i)
        {
            const MapObject *mo = players[i].mo;
            if (mo != nullptr && mo->x == x && mo->y == y)
                return false;
        }
        return true;
    }

    if (!P_CheckPosition(players[player].mo, x, y))
        return false;
    // The counter only grows here and the remainder picks the slot: at 32 it comes back to slot 0,
    // whose old body must be removed before its pointer is overwritten.
    if (body_queue_slot >= BODY_QUEUE_SIZE)
        P_RemoveMobj(body_queue[body_queue_slot % BODY_QUEUE_SIZE]);
    body_queue[body_queue_slot % BODY_QUEUE_SIZE] = players[player].mo;
    ++body_queue_slot;

    // Whole eighths of a turn, 1024 fine angles each: 135 degrees gives 3072, the last index read
    // from the tables, and 200 degrees falls to 4096 like 180. A value outside both ranges, such
    // as 405 giving 9216, ends in I_Error.
    const int32_t index = (spot->angle / 45) * 1024;
    fixed_t vx, vy;
    if (index >= 0 && index <= 3072)
    {
        vx = FineCosine[index];
        vy = FineSine[index];
    }
    else
    {
        const FogVector *found = nullptr;
        for (const FogVector &v : beyond_table)
            if (v.index == index)
                found = &v;
        if (found == nullptr)
            I_Error("G_CheckSpot: unexpected angle %d\n", index);
        vx = found->x;
        vy = found->y;
    }
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    MapObject *fog = P_SpawnMobj(x + 20 * vx, y + 20 * vy, ss->sector->floor_height, MT_TELEPORT_FOG, false);
    if (players[console_player].view_z != 1)
        S_StartObjectSound(fog, sfx_telept);
    return true;
}

void G_DeathMatchSpawnPlayer(int32_t player)
{
    G_SpawnAtDeathmatchStart(player, deathmatch_starts, deathmatch_start_count, &player_starts[player], G_CheckSpot,
                             P_SpawnPlayer);
}
