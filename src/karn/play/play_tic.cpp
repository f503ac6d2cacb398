// The play tic: players, thinkers, specials, item respawn, clock.
#include "karn/play/play_tic.h"

#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player_think.h"
#include "karn/play/random.h"
#include "karn/play/sector_specials.h"
#include "karn/play/play_maths.h"
#include "core/fixed_math.h"
#include "karn/play/player.h"

int32_t level_time;
int32_t play_tic_count;
int32_t interp_frame_tic;
uint32_t play_tic_serial;

// Counts 0-3 once per tic; not reset by a level start.
static int32_t four_tic_phase;

static int32_t CosmeticValue()
{
    return static_cast<int32_t>(M_StepEffectSeed() >> 17);
}

static void Flicker(MapObject *mo)
{
    if (!system_variables.vis_brightmaps)
    {
        mo->flicker_level = 0;
        mo->flicker_phase = 0;
        return;
    }
    if (four_tic_phase != 1)
        return;
    const int32_t s = mo->sprite;
    if (s == 59 || s == 100 || s == 112 || s == 113 || (s >= 121 && s <= 126))
        mo->flicker_level = CosmeticValue() % 16;
    if (s == 59 || s == 118 || s == 119)
        mo->flicker_phase = CosmeticValue() % 6;
}

static void RespawnOneItem()
{
    if (deathmatch_mode != 2 && deathmatch_mode != 3)
        return;
    if (item_respawn_head == item_respawn_tail)
        return;
    const ItemRespawnEntry &entry = item_respawn_queue[item_respawn_tail];
    if (level_time - entry.time < ITEM_RESPAWN_DELAY)
        return;

    const fixed_t x = entry.spot.x << FRACBITS;
    const fixed_t y = entry.spot.y << FRACBITS;
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    MapObject *fog = P_SpawnMobj(x, y, ss->sector->floor_height, MT_ITEM_FOG, false);
    S_StartObjectSound(fog, sfx_itmbk);

    const int32_t type = P_FindThingType(entry.spot.type);
    // Only things the level spawned are queued, so the type is known; a
    // patch file that removed it since leaves nothing to spawn.
    if (type != NUMMOBJTYPES)
    {
        const fixed_t z = (mobjinfo[type].flags & MF_SPAWNCEILING) ? ONCEILINGZ : ONFLOORZ;
        MapObject *mo = P_SpawnMobj(x, y, z, type, false);
        mo->spawn_point = entry.spot;
        mo->angle = ANG45 * static_cast<uint32_t>(entry.spot.angle / 45);
    }
    item_respawn_tail = (item_respawn_tail + 1) & (ITEM_QUEUE_SIZE - 1);
}

void P_RunTic()
{
    Player &shown = players[display_player];
    if (shown.target_widget_time > 0)
        --shown.target_widget_time;
    Player &own = players[console_player];
    if (own.input_hold > 0)
        --own.input_hold;

    if (NetGameFlags.paused)
        return;
    if (!net_game && menu_open && !NetGameFlags.demoplayback && own.view_z != 1)
        return;

    // A new odd value: what earlier tics remembered is never taken for this
    // one's.
    play_tic_serial = (play_tic_serial | 1u) + 2u;
    for (int i = 0; i < MAXPLAYERS; ++i)
        if (player_in_game[i])
            P_PlayerThink(&players[i]);

    const ThinkerFunction mobj_thinker = P_MobjThinker;
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        // The next record's first lines (a map object's per-tic fields) are
        // asked for while this one thinks; only a hint, so a next that this
        // thinker removes or replaces does no harm.
        const char *ahead = reinterpret_cast<const char *>(th->next);
        __builtin_prefetch(ahead);
        __builtin_prefetch(ahead + 64);
        __builtin_prefetch(ahead + 127);
        const bool is_mobj = th->function == mobj_thinker;
        if (freeze_mode && !(is_mobj && reinterpret_cast<MapObject *>(th)->type == MT_PLAYER))
        {
            th = th->next;
            continue;
        }
        if (is_mobj)
            Flicker(reinterpret_cast<MapObject *>(th));
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        if (th->function != nullptr)
            th->function(th);
        th = th->next;
    }

    if (++four_tic_phase == 4)
        four_tic_phase = 0;

    if (!freeze_mode)
    {
        P_TickSpecials();
        RespawnOneItem();
        ++level_time;
    }
    play_tic_serial &= ~1u;
    ++play_tic_count;
}
