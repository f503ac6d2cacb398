// Unlike the second game's monsters: slots 4 to 7 are looked at only first,
// the dark servant spares its master, blasted bodies count as moved, a walk
// into a special line uses it, and the pig is the morphed form.
// The third game's creature behaviour core: noise, looking, chasing, the
// attack choice and the actions creatures and other objects share.
#include "sarvo/play/monster_core.h"

#include "core/system.h"
#include "engine/play/chase_direction.h"
#include "engine/play/level_data.h"
#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"

MapObject *body_queue[BODY_QUEUE_SIZE];
int32_t body_queue_slot;

namespace {

constexpr fixed_t MELEE_RANGE = 64 * FRACUNIT;
constexpr fixed_t MONSTER_LOOK_RANGE = 1024 * FRACUNIT;
// Sight checks of one search among the monsters, when the player is dead.
constexpr int32_t MONSTER_LOOK_LIMIT = 64;
constexpr fixed_t FLOAT_STEP = 4 * FRACUNIT;
constexpr int32_t NIGHTMARE_SKILL = 4;
// Retry an unmorph that found no room after five seconds.
constexpr int32_t UNMORPH_RETRY_TICS = 5 * 35;
constexpr fixed_t TELEPORT_FOG_HEIGHT = 32 * FRACUNIT;

constexpr int32_t MT_REIVER = 302;
constexpr int32_t MT_DARK_SERVANT = 309;
constexpr int32_t MT_SERPENT = 315;
constexpr int32_t MT_SERPENT_LEADER = 316;
constexpr int32_t MT_DARK_BISHOP = 322;

// The thing types whose corpses a loaded map queues again.
constexpr int32_t queued_corpse_types[] = {282, 283, 284, 286, 287, 288, 289, 290, 291, 292, 293, 295, 296,
                                           297, 298, 299, 300, 302, 303, 322, 350, 353, 354};

// MapObject whose noise P_FloodSound spreads.
MapObject *noise_target;

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

fixed_t DistanceBetween(const MapObject *a, const MapObject *b)
{
    return P_ApproxDistance(b->x - a->x, b->y - a->y);
}

// A dark servant's master is the player who summoned it.
Player *MasterOf(const MapObject *servant)
{
    return reinterpret_cast<Player *>(static_cast<intptr_t>(servant->special1));
}

bool HeightsOverlap(const MapObject *actor, const MapObject *target)
{
    return !(target->z > actor->z + actor->height) && !(actor->z > target->z + target->height);
}

// With the single player dead, monsters turn on each other.
bool LookForMonsters(MapObject *actor)
{
    MapObject *body = players[0].mo;
    if (body == nullptr || !P_CheckSight(body, actor))
        return false;
    int32_t count = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (!(mo->flags & MF_COUNTKILL) || mo == actor || mo->health <= 0)
            continue;
        if (DistanceBetween(actor, mo) > MONSTER_LOOK_RANGE)
            continue;
        if (P_NextRandom() < 16)
            continue;
        if (count++ > MONSTER_LOOK_LIMIT)
            return false;
        if (!P_CheckSight(actor, mo))
            continue;
        if (actor->type == MT_DARK_SERVANT && mo->type == MT_DARK_SERVANT)
        {
            Player *master = MasterOf(actor);
            if (master == nullptr || mo->target != master->mo)
                continue;
        }
        actor->target = mo;
        return true;
    }
    return false;
}

void ActiveSound(MapObject *actor)
{
    const MobjInfo *info = actor->info;
    if (info->activesound == 0 || P_NextRandom() >= 3)
        return;
    if (actor->type == MT_DARK_BISHOP && P_NextRandom() < 128)
        Sound(actor, info->seesound);
    else if (actor->type == MT_PIG)
        Sound(actor, (P_NextRandom() & 1) ? sfx_PigActive2 : sfx_PigActive1);
    else if (actor->flags2 & MF2_BOSS)
        Sound(nullptr, info->activesound);
    else
        Sound(actor, info->activesound);
}

// The death cries of the three classes: normal, crazy, extreme 1 to 3.
constexpr int32_t class_death_sounds[3][5] = {
    {sfx_PlayerFighterNormalDeath, sfx_PlayerFighterCrazyDeath, sfx_PlayerFighterExtreme1Death,
     sfx_PlayerFighterExtreme2Death, sfx_PlayerFighterExtreme3Death},
    {sfx_PlayerClericNormalDeath, sfx_PlayerClericCrazyDeath, sfx_PlayerClericExtreme1Death,
     sfx_PlayerClericExtreme2Death, sfx_PlayerClericExtreme3Death},
    {sfx_PlayerMageNormalDeath, sfx_PlayerMageCrazyDeath, sfx_PlayerMageExtreme1Death, sfx_PlayerMageExtreme2Death,
     sfx_PlayerMageExtreme3Death},
};

// Queues the object in a ring of size slots, removing the one it replaces.
void QueueBody(MapObject **queue, int32_t size, int32_t *slot, MapObject *actor)
{
    MapObject *&entry = queue[*slot % size];
    if (*slot >= size && entry != nullptr)
        P_RemoveMobj(entry);
    entry = actor;
    ++*slot;
}

}  // namespace

void P_FloodSound(Sector *sector, int32_t soundblocks)
{
    P_SpreadNoise(sector, soundblocks, noise_target);
}

void P_WakeByNoise(MapObject *target, MapObject *emitter)
{
    if (target->player != nullptr && (target->player->cheats & CF_NOTARGET))
        return;
    noise_target = target;
    ++valid_count;
    P_FloodSound(emitter->subsector->sector, 0);
}

void P_ForgetPlayerTargets(Player *player)
{
    if (player != nullptr && (player->cheats & CF_NOTARGET))
        P_ClearPlayerTargets();
}

bool P_InMeleeRange(MapObject *actor)
{
    MapObject *target = actor->target;
    return target != nullptr && DistanceBetween(actor, target) < MELEE_RANGE && P_CheckSight(actor, target) &&
           HeightsOverlap(actor, target);
}

bool P_InNearMeleeBand(MapObject *actor)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return false;
    const fixed_t distance = DistanceBetween(actor, target);
    return distance >= MELEE_RANGE && distance < 2 * MELEE_RANGE && P_CheckSight(actor, target) &&
           HeightsOverlap(actor, target);
}

bool P_MayFireMissile(MapObject *actor)
{
    if (actor->target == nullptr || !P_CheckSight(actor, actor->target))
        return false;
    if (actor->flags & MF_JUSTHIT)
    {
        actor->flags &= ~MF_JUSTHIT;
        return true;
    }
    if (actor->reaction_time != 0)
        return false;
    int32_t distance = (DistanceBetween(actor, actor->target) >> FRACBITS) - 64;
    if (actor->info->meleestate == 0)
        distance -= 128;
    if (distance > 200)
        distance = 200;
    return P_NextRandom() >= distance;
}

bool P_StepMove(MapObject *actor)
{
    if (actor->flags2 & MF2_BLASTED)
        return true;
    // A direction out of range (bad saved data) walks nowhere.
    if (actor->move_dir < DI_EAST || actor->move_dir >= DI_NODIR)
        return false;

    const fixed_t try_x = actor->x + actor->info->speed * move_step_x[actor->move_dir];
    const fixed_t try_y = actor->y + actor->info->speed * move_step_y[actor->move_dir];
    if (!P_TryMove(actor, try_x, try_y))
    {
        if ((actor->flags & MF_FLOAT) && move_check.float_ok)
        {
            if (actor->z < move_check.floor_z)
                actor->z += FLOAT_STEP;
            else
                actor->z -= FLOAT_STEP;
            actor->flags |= MF_INFLOAT;
            return true;
        }
        if (special_line_count <= 0)
            return false;
        actor->move_dir = DI_NODIR;
        bool used = false;
        // A door or lift the monster walked against opens for it.
        while (special_line_count-- > 0)
            if (P_TriggerLine(special_lines[special_line_count], actor, 0, SPAC_USE))
                used = true;
        return used;
    }
    actor->flags &= ~MF_INFLOAT;
    if (!(actor->flags & MF_FLOAT))
    {
        if (actor->z > actor->floor_z)
            P_HitFloor(actor);
        actor->z = actor->floor_z;
    }
    return true;
}

bool P_TryStep(MapObject *actor)
{
    if (!P_StepMove(actor))
        return false;
    actor->move_count = P_NextRandom() & 15;
    return true;
}

void P_NewChaseDir(MapObject *actor)
{
    P_SearchChaseDirection(actor, [actor](int32_t direction) {
        actor->move_dir = direction;
        return P_TryStep(actor);
    });
}

bool P_LookForPlayers(MapObject *actor, bool all_around)
{
    if (!netgame && players[0].health <= 0)
        return LookForMonsters(actor);

    int32_t examined = 0;
    int32_t missing = 0;
    const int32_t stop = (actor->last_look - 1) & 3;
    for (;; actor->last_look = (actor->last_look + 1) & 3)
    {
        // A slot outside the table (bad saved data) is not in the game.
        const int32_t slot = actor->last_look;
        if (slot < 0 || slot >= kSarvoPlayerSlots || !playeringame[slot])
        {
            if (++missing == 5)
                I_Error("P_LookForPlayers: No player 1 - 4.\n");
            continue;
        }
        missing = 0;
        if (examined++ == 2 || slot == stop)
            return false;

        Player *player = &players[slot];
        MapObject *body = player->mo;
        if ((player->cheats & CF_NOTARGET) || player->health <= 0 || body == nullptr)
            continue;
        if (!P_CheckSight(actor, body))
            continue;
        if (!all_around)
        {
            const uint32_t an = R_AngleBetweenPoints(actor->x, actor->y, body->x, body->y) - actor->angle;
            if (an > ANG90 && an < ANG270 && DistanceBetween(actor, body) > MELEE_RANGE)
                continue;
        }
        if (body->flags & MF_SHADOW)
        {
            if (DistanceBetween(actor, body) > 2 * MELEE_RANGE &&
                P_ApproxDistance(body->momentum_x, body->momentum_y) < 5 * FRACUNIT)
                return false;
            if (P_NextRandom() < 225)
                return false;
        }
        if (actor->type == MT_DARK_SERVANT && MasterOf(actor) == player)
            continue;
        actor->target = body;
        return true;
    }
}

void A_Look(MapObject *actor, Player *, PlayerSprite *)
{
    if (!P_MonsterWakes(actor, P_LookForPlayers))
        return;
    if (actor->info->seesound != 0)
        Sound((actor->flags2 & MF2_BOSS) ? nullptr : actor, actor->info->seesound);
    P_SetMobjState(actor, actor->info->seestate);
}

void A_Chase(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->reaction_time != 0)
        --actor->reaction_time;
    if (actor->threshold != 0)
        --actor->threshold;

    if (gameskill == NIGHTMARE_SKILL)
    {
        actor->tics -= actor->tics / 2;
        if (actor->tics < 3)
            actor->tics = 3;
    }

    if (actor->move_dir >= DI_EAST && actor->move_dir < DI_NODIR)
        actor->angle = P_TurnTowardDirection(actor->angle, actor->move_dir);

    if (actor->target == nullptr || !(actor->target->flags & MF_SHOOTABLE))
    {
        if (!P_LookForPlayers(actor, true))
            P_SetMobjState(actor, actor->info->spawnstate);
        return;
    }

    if (actor->flags & MF_JUSTATTACKED)
    {
        actor->flags &= ~MF_JUSTATTACKED;
        if (gameskill != NIGHTMARE_SKILL)
            P_NewChaseDir(actor);
        return;
    }

    const MobjInfo *info = actor->info;
    if (info->meleestate != 0 && P_InMeleeRange(actor))
    {
        if (info->attacksound != 0)
            Sound(actor, info->attacksound);
        P_SetMobjState(actor, info->meleestate);
        return;
    }

    if (info->missilestate != 0 && !(gameskill < NIGHTMARE_SKILL && actor->move_count != 0) &&
        P_MayFireMissile(actor))
    {
        P_SetMobjState(actor, info->missilestate);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }

    if (netgame && actor->threshold == 0 && !P_CheckSight(actor, actor->target))
    {
        if (P_LookForPlayers(actor, true))
            return;
    }

    if (--actor->move_count < 0 || !P_StepMove(actor))
        P_NewChaseDir(actor);

    ActiveSound(actor);
}

void A_FaceTarget(MapObject *actor, Player *, PlayerSprite *)
{
    P_FaceTarget(actor);
}

void A_Pain(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->info->painsound != 0)
        Sound(actor, actor->info->painsound);
}

void A_Scream(MapObject *actor, Player *, PlayerSprite *)
{
    S_StopObjectSound(actor);
    Player *player = actor->player;
    if (player == nullptr || player->morph_tics != 0)
    {
        Sound(actor, actor->info->deathsound);
        return;
    }
    int32_t sound = 0;
    if (actor->momentum_z <= -39 * FRACUNIT)
        sound = sfx_PlayerFallingSplat;
    else if (player->player_class >= PCLASS_FIGHTER && player->player_class <= PCLASS_MAGE)
    {
        const int32_t *cries = class_death_sounds[player->player_class];
        if (actor->health > -50)
            sound = cries[0];
        else if (actor->health > -100)
            sound = cries[1];
        else
            sound = cries[2 + P_NextRandom() % 3];
    }
    if (sound != 0)
        Sound(actor, sound);
}

void A_ClearSolid(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
}

void A_AddCorpseToQueue(MapObject *actor, Player *, PlayerSprite *)
{
    QueueBody(corpse_queue, CORPSE_QUEUE_SIZE, &corpse_queue_slot, actor);
}

void A_AddPlayerBodyToQueue(MapObject *actor, Player *, PlayerSprite *)
{
    QueueBody(body_queue, BODY_QUEUE_SIZE, &body_queue_slot, actor);
}

void P_RebuildCorpseQueue(bool scan)
{
    for (MapObject *&slot : corpse_queue)
        slot = nullptr;
    corpse_queue_slot = 0;
    if (!scan)
        return;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (!(mo->flags & MF_CORPSE) || (mo->flags & MF_ICECORPSE))
            continue;
        for (int32_t type : queued_corpse_types)
            if (mo->type == type)
            {
                A_AddCorpseToQueue(mo, nullptr, nullptr);
                break;
            }
    }
}

// The pig left behind by an unmorph, a shattered frozen body: it stays in
// the thinker list for its state's tics but can no longer be seen, hit,
// blocked or counted.
void A_RetireObject(MapObject *actor, Player *, PlayerSprite *)
{
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    actor->z = actor->ceiling_z + 4 * FRACUNIT;
    actor->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY | MF_SOLID | MF_COUNTKILL);
    actor->flags |= MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY;
    actor->flags2 &= ~(MF2_PASSMOBJ | MF2_LOWGRAVITY);
    actor->flags2 |= MF2_NODRAW;
    actor->player = nullptr;
    actor->health = -1000;
}

bool P_UpdateMorphedMonster(MapObject *actor, int32_t tics)
{
    actor->special1 -= tics;
    if (actor->special1 > 0)
        return false;
    const int32_t type = static_cast<int32_t>(actor->special2);
    if (type == MT_REIVER || type == MT_DARK_SERVANT || type == MT_SERPENT || type == MT_SERPENT_LEADER)
        return false;
    // A morph record naming no thing type (bad saved data) stays a pig.
    if (type < 0 || type >= NUMMOBJTYPES)
        return false;

    const fixed_t x = actor->x, y = actor->y, z = actor->z;
    const MapObject old = *actor;
    P_RemoveMobjFromTIDList(actor);
    P_SetMobjState(actor, S_FREETARGMOBJ);
    MapObject *mo = P_SpawnMobj(x, y, z, type);
    if (!P_TestMobjLocation(mo))
    {
        P_RemoveMobj(mo);
        mo = P_SpawnMobj(x, y, z, old.type);
        mo->angle = old.angle;
        mo->flags = old.flags;
        mo->health = old.health;
        mo->target = old.target;
        mo->special = old.special;
        mo->special1 = UNMORPH_RETRY_TICS;
        mo->special2 = type;
        for (int32_t i = 0; i < 5; ++i)
            mo->args[i] = old.args[i];
        if (old.tid != 0)
            P_InsertMobjIntoTIDList(mo, old.tid);
        return false;
    }
    mo->angle = old.angle;
    mo->target = old.target;
    mo->special = old.special;
    for (int32_t i = 0; i < 5; ++i)
        mo->args[i] = old.args[i];
    if (old.tid != 0)
        P_InsertMobjIntoTIDList(mo, old.tid);
    MapObject *fog = P_SpawnMobj(x, y, z + TELEPORT_FOG_HEIGHT, MT_TFOG);
    Sound(fog, sfx_Teleport);
    return true;
}

void A_PigLook(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 10, P_UpdateMorphedMonster, A_Look);
}

void A_PigChase(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 3, P_UpdateMorphedMonster, A_Chase);
}

void A_PigBite(MapObject *actor, Player *, PlayerSprite *)
{
    if (P_UpdateMorphedMonster(actor, 18))
        return;
    if (!P_InMeleeRange(actor))
        return;
    P_DamageMobj(actor->target, actor, actor, 2 + (P_NextRandom() & 1));
    Sound(actor, sfx_PigAttack);
}

void A_PigPain(MapObject *actor, Player *, PlayerSprite *)
{
    A_Pain(actor, nullptr, nullptr);
    if (actor->z <= actor->floor_z)
        actor->momentum_z = FRACUNIT * 7 / 2;
}
