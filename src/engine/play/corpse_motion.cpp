// The nightmare respawn of the first two games. Shared source: each program
// compiles it against its own map objects, position check, spawning and
// sounds (corpse_services.h).
#include "engine/play/corpse_motion.h"

#include "corpse_services.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"

// ----------------------------------------------------------------------
// Nightmare respawn
// ----------------------------------------------------------------------

static void RespawnAtSpawnPoint(MapObject *mo, const RespawnFog &fog)
{
    // The map point's whole units become fixed-point coordinates.
    const fixed_t x = mo->spawn_point.x << FRACBITS;
    const fixed_t y = mo->spawn_point.y << FRACBITS;
    // A blocked spot returns before anything is spawned or removed, and move_count stays past its
    // limit, so a later passing draw tries again.
    if (!P_CheckPosition(mo, x, y))
        return;

    MapObject *cloud = P_SpawnMobj(mo->x, mo->y, mo->subsector->sector->floor_height + fog.raise, fog.type, false);
    S_StartObjectSound(cloud, fog.sound);
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    cloud = P_SpawnMobj(x, y, ss->sector->floor_height + fog.raise, fog.type, false);
    S_StartObjectSound(cloud, fog.sound);

    const fixed_t z = (mo->info->flags & MF_SPAWNCEILING) ? ONCEILINGZ : ONFLOORZ;
    MapObject *fresh = P_SpawnMobj(x, y, z, mo->type, false);
    // The copied spawn point lets the new monster respawn at the same place after its own death.
    fresh->spawn_point = mo->spawn_point;
    // Integer division drops the angle to a 45 degree step: 100 / 45 gives 2, so it faces 90
    // degrees.
    fresh->angle = ANG45 * static_cast<uint32_t>(mo->spawn_point.angle / 45);
    if (mo->spawn_point.options & 8)
        fresh->flags |= MF_AMBUSH;
    fresh->reaction_time = 18;
    // The corpse goes last, since its position, type and spawn point are read above.
    P_RemoveMobj(mo);
}

void P_NightmareRespawnTic(MapObject *mo, const RespawnFog &fog)
{
    if (!(mo->flags & MF_COUNTKILL) || !respawn_monsters)
        return;
    ++mo->move_count;
    if (mo->move_count < 12 * 35)
        return;
    // Testing the time before drawing means a random number is used up only on every 32nd tic.
    if (level_time & 31)
        return;
    const int draw = P_NextRandom();
    if (draw > 4)
        return;
    RespawnAtSpawnPoint(mo, fog);
}
