// Damage and death of the first game's map objects.
#include "karn/play/damage.h"

#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/mobj_life.h"
#include "karn/play/monster_ai.h"
#include "karn/play/random.h"
#include "karn/play/weapons.h"
#include "karn/play/play_maths.h"
#include "karn/play/player.h"
#include "core/fixed_math.h"

// P_DamageMobj carries one hit through a fixed order: the push away from the inflictor, the
// player's protections and armour, the health, then either death in KillMobj or a chance of pain
// and a new target. A player's health is held twice, in the Player record and in the map object,
// and both must be lowered by the same damage. Random draws come from a running sequence, so
// adding, dropping or reordering a P_NextRandom call changes everything drawn after it.
constexpr int32_t BASE_THRESHOLD = 100;

static void KillMobj(MapObject *source, MapObject *target, int32_t damage)
{
    // Taking off the spawn health pushes the body past the limit tested for an extreme death
    // below: with a spawn health of 60, a health of -5 becomes -65, which is under -60.
    const MobjInfo *info = target->info;
    if (P_PrivateGame() && system_variables.phys_ssg_tear_monsters && source != nullptr &&
        source->player != nullptr && source->player->ready_weapon == WP_SUPERSHOTGUN &&
        info->extreme_death_state != 0 && target->target != nullptr && P_InMeleeRange(target) && damage > 9)
        target->health -= info->spawn_health;

    target->gear_tics = 525;
    target->height >>= 2;
    target->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY);
    // Other bodies that hung in the air fall from here on; an MT_SKULL keeps its MF_NOGRAVITY bit.
    if (target->type != MT_SKULL)
        target->flags &= ~MF_NOGRAVITY;
    target->flags |= MF_CORPSE | MF_DROPOFF;

    if (source != nullptr && source->player != nullptr)
    {
        if (target->flags & MF_COUNTKILL)
        {
            ++source->player->kill_count;
            ++level_totals.kill_count;
        }
        if (target->player != nullptr)
            ++source->player->frags[target->player - players];
    }
    else if (!net_game && (target->flags & MF_COUNTKILL))
    {
        // Outside a net game, a counted monster killed by another monster or by the level itself
        // is credited to the first player.
        ++players[0].kill_count;
        ++level_totals.kill_count;
    }

    if (Player *p = target->player)
    {
        // A death with no source is a frag against oneself. A suicide with the player as source
        // was already counted above, so it is not counted twice.
        if (source == nullptr)
            ++p->frags[p - players];
        target->flags &= ~MF_SOLID;
        p->player_state = PST_DEAD;
        P_SetPlayerSprite(p, 0, P_WeaponLowerState(p->ready_weapon));
        p->centring = 1;
        p->bonus_count = 0;
        p->fixed_colormap = p->powers[PW_INFRARED] ? 1 : 0;
        if (p - players == console_player && automap_active && !NetGameFlags.demoplayback)
            AM_Stop();
    }

    // Both limits are strict: with a spawn health of 60, -60 is an ordinary death and -61 an
    // extreme one. A gib_health of 0 or more sets no limit of its own.
    const bool extreme = target->health < -info->spawn_health ||
                         (info->gib_health < 0 && target->health < info->gib_health);
    if (extreme && info->extreme_death_state != 0)
        P_SetMobjState(target, info->extreme_death_state);
    else
        P_SetMobjState(target, info->death_state);
    // Up to 3 tics come off the first death state, so bodies killed together do not fall in step.
    // The floor of 1 below also catches a state with -1 tics.
    const int draw = P_NextRandom();
    target->tics -= draw & 3;
    if (target->flags & MF_UNUSED4)
    {
        // Only the lowest bit of the health is redrawn, and never upwards: -7 becomes -8 or -9.
        // The seed is separate from P_NextRandom, whose sequence stays as it was.
        const uint32_t seed = M_StepEffectSeed();
        target->health = (target->health & ~1) - static_cast<int32_t>((seed >> 17) & 1);
    }
    if (target->tics < 1)
        target->tics = 1;

    if (game_version == version_krumb || info->dropped_item == -1)
        return;
    if (info->dropped_item < 0 || info->dropped_item >= NUMMOBJTYPES)
        return;
    MapObject *item;
    if (P_PrivateGame() && system_variables.phys_toss_drop)
    {
        // The height was already quartered above: a monster 56 units tall is now 14, so its item
        // starts at 21 - 3 = 18 units over the floor.
        item = P_SpawnMobj(target->x, target->y, target->floor_z + target->height * 3 / 2 - 3 * FRACUNIT,
                           info->dropped_item, false);
        const int rx = M_NextRandom();
        item->momentum_x = (target->momentum_x >> 1) + (rx << 8);
        const int ry = M_NextRandom();
        item->momentum_y = (target->momentum_y >> 1) + (ry << 8);
        const int rz = M_NextRandom();
        item->momentum_z = (rz << 9) + 2 * FRACUNIT;
    }
    else
    {
        item = P_SpawnMobj(target->x, target->y, ONFLOORZ, info->dropped_item, false);
    }
    item->flags |= MF_DROPPED;
}

void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage)
{
    // The health test lets an object die only once, since KillMobj runs with health at 0 or below.
    if (!(target->flags & MF_SHOOTABLE) || target->health <= 0)
        return;
    if (target->flags & MF_SKULLFLY)
        target->momentum_x = target->momentum_y = target->momentum_z = 0;

    Player *player = target->player;
    if (player != nullptr && game_skill == 0)
        damage >>= 1;

    if (inflictor != nullptr && !(target->flags & MF_NOCLIP) &&
        !(source != nullptr && source->player != nullptr && source->player->ready_weapon == WP_CHAINSAW))
    {
        uint32_t angle = R_AngleBetweenPoints(inflictor->x, inflictor->y, target->x, target->y);
        // The product wraps in 32 bits as it always did; a mass of 0 (a patch
        // file may set it) gives no push rather than a division fault.
        const int32_t mass = target->info->mass;
        // Ten points of damage against a mass of 100 give 8192000 / 100 = 81920, a push of 1.25
        // units.
        const int32_t product = damage * THRUST_FACTOR;
        int32_t thrust = 0;
        if (mass == -1)
            thrust = -product;  // the quotient's own wrap; dividing would fault
        else if (mass != 0)
            thrust = product / mass;
        // A weak killing hit from more than 64 units below may tip the victim forward: on an odd
        // draw the push is reversed and made four times as strong. The draw happens only when all
        // three tests pass.
        if (damage < 40 && damage > target->health && target->z - inflictor->z > 64 * FRACUNIT)
        {
            const int draw = P_NextRandom();
            if (draw & 1)
            {
                angle += ANG180;
                thrust *= 4;
            }
        }
        const uint32_t fine = angle >> ANGLETOFINESHIFT;
        target->momentum_x += FixedMul(thrust, FineCosine[fine]);
        target->momentum_y += FixedMul(thrust, FineSine[fine]);
    }

    if (player != nullptr)
    {
        // The cap leaves at least 1 health and comes before the test for 1000: at 100 health, a
        // hit of 10000 becomes 99, which invulnerability then stops.
        if (target->subsector->sector->special == 11 && damage >= target->health)
            damage = target->health - 1;
        if (damage < 1000 && ((player->cheats & CF_GODMODE) || player->powers[PW_INVULNERABILITY]))
            return;
        if (player->armor_type != 0)
        {
            // With 30 damage, armour type 2 and 10 points left, the half of 15 is cut to 10, the
            // armour is used up and 20 reaches the health.
            int32_t saved = player->armor_type == 1 ? damage / 3 : damage / 2;
            if (player->armor_points <= saved)
            {
                saved = player->armor_points;
                player->armor_type = 0;
            }
            player->armor_points -= saved;
            damage -= saved;
        }
        player->health -= damage;
        // Copied before the clamping below, so this field can hold the negative value.
        player->signed_health = player->health;
        if (player->health < 1 && (player->cheats & CF_BUDDHA))
            player->health = 1;
        else if (player->health < 0)
            player->health = 0;
        player->attacker = source;
        player->damage_count += damage;
        if (system_variables.vis_smooth_palette && player->damage_count < 16)
            player->damage_count = 16;
        if (player->damage_count > 100)
            player->damage_count = 100;
    }

    target->health -= damage;
    if (target->health <= 0)
    {
        if (player != nullptr && (player->cheats & CF_BUDDHA))
        {
            target->health = 1;
        }
        else
        {
            KillMobj(source, target, damage);
            return;
        }
    }

    // Drawn for every survivor, even one that cannot flinch, which keeps the random sequence
    // independent of pain_chance.
    const int draw = P_NextRandom();
    if (draw < target->info->pain_chance && !(target->flags & MF_SKULLFLY))
    {
        target->flags |= MF_JUSTHIT;
        // A false result means the object was removed on the way, so it must not be touched again.
        if (!P_SetMobjState(target, target->info->pain_state))
            return;
    }
    target->reaction_time = 0;
    // While the threshold is above 0 a new attacker is ignored, except by an MT_VILE, which always
    // turns. An MT_VILE as source never becomes the target.
    if ((target->threshold == 0 || target->type == MT_VILE) && source != nullptr &&
        (source != target || game_version == version_1_2) && source->type != MT_VILE)
    {
        target->target = source;
        target->threshold = BASE_THRESHOLD;
        if (target->state == &states[target->info->spawn_state] && target->info->see_state != 0)
            P_SetMobjState(target, target->info->see_state);
    }
}
