// Damage and death in the second game's world. Every draw from the play
// stream is its own statement, in the order demos and network games replay.
#include "velmora/play/damage.h"

#include <climits>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "velmora/play/map_object.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"
#include "velmora/play/inventory.h"

// Carries a hit from P_DamageMobj to pain or death. An inflictor's own rules run first and may
// change the damage or end the hit; then come the push, a player's armour and health, and last
// P_KillMobj or the pain step. A player's health is held both in the Player record and in the map
// object: the record stops at 0, while the object's may go below, which picks the kind of death.
// Morphing parks the old object and puts a chicken in its place. The play stream is shared, so a
// draw added, dropped or moved shifts the later ones.
void (*damage_watch)(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage) = nullptr;

// Types with rules of their own.
constexpr int32_t kMorphOvum = 11;
constexpr int32_t kPod = 17;
constexpr int32_t kTeleportFog = 55;
constexpr int32_t kClawBall = 64;
constexpr int32_t kClawShard = 66;
constexpr int32_t kDeathBall = 73;
constexpr int32_t kPoweredHellstaffMissile = 76;
constexpr int32_t kRainFirst = 77;
constexpr int32_t kRainLast = 80;
constexpr int32_t kPhoenixMissile = 86;
constexpr int32_t kPhoenixFlame = 89;
constexpr int32_t kChickenPlayer = 99;
constexpr int32_t kChicken = 100;
constexpr int32_t kIronLich = 116;
constexpr int32_t kWhirlwind = 120;
constexpr int32_t kWizard = 122;
constexpr int32_t kSorcerer = 133;
constexpr int32_t kSorcerer2 = 135;
constexpr int32_t kChargingBoss = 140;

constexpr int32_t kParkedState = 1;
constexpr int32_t kBurningDeathState = 600;
constexpr int32_t kBeakRaiseState = 261;
constexpr int32_t kMorphTics = 1400;
constexpr int32_t kMorphedHealth = 30;
constexpr int32_t kRetaliationThreshold = 100;
// Thrust for each point of damage before the division by mass. A hit of 10 on a mass of 100 gives
// 12288000 / 100 = 122880, or 1.875 units of momentum.
constexpr int32_t kKnockbackFactor = 1228800;
// Damage from this value up passes god mode and invulnerability. On skill 0 a player's damage is
// halved before the test, so 1999 becomes 999 and is still stopped.
constexpr int32_t kUnstoppableDamage = 1000;

static int32_t PlayerNumber(const Player *player)
{
    // Pointer arithmetic, so the player must be an element of the players array; the result
    // indexes the frags table.
    return int32_t(player - players);
}

// At the place the morphed object stood: parking has moved it already.
static void SpawnFogAbove(fixed_t x, fixed_t y, fixed_t z)
{
    MapObject *fog = P_SpawnMobj(x, y, z + 32 * FRACUNIT, kTeleportFog, false);
    S_StartObjectSound(fog, sfx_telept);
}

// ----------------------------------------------------------------------
// The morph ovum
// ----------------------------------------------------------------------

void P_MorphPlayer(Player *player)
{
    if (player->morph_tics)
    {
        // A second ovum does not restart the morph. With 1364 tics or fewer on the count it gives
        // the chicken the powered weapon level instead, unless it has that already; at 1365 or
        // more it does nothing.
        if (player->morph_tics < kMorphTics - 35 && player->powers[pw_weaponlevel2] == 0)
            player->powers[pw_weaponlevel2] = kMorphTics;
        return;
    }
    if (player->powers[pw_invulnerability])
        return;
    MapObject *old = player->object;
    const fixed_t x = old->x, y = old->y, z = old->z;
    const uint32_t angle = old->angle;
    const uint32_t flags2 = old->flags2;
    P_SetMobjState(old, kParkedState);
    SpawnFogAbove(x, y, z);
    MapObject *chicken = P_SpawnMobj(x, y, z, kChickenPlayer, false);
    // Keeps the weapon held before the morph, since ready_weapon is overwritten by the beak below.
    chicken->scratch1 = player->ready_weapon;
    chicken->angle = angle;
    chicken->player = player;
    chicken->health = player->health = kMorphedHealth;
    player->armor_points = 0;
    player->object = chicken;
    player->armor_kind = 0;
    player->powers[pw_invisibility] = 0;
    player->powers[pw_weaponlevel2] = 0;
    if (flags2 & MF2_FLYING)
    {
        chicken->flags2 |= MF2_FLYING;
        chicken->flags &= ~MF_NOGRAVITY;
    }
    player->morph_tics = kMorphTics;
    player->weapon_sprites[ps_weapon].y = 32 * FRACUNIT;
    // Drops a weapon change under way, which would otherwise still be pending over the beak.
    player->pending_weapon = wp_nochange;
    player->ready_weapon = wp_beak;
    P_SetPlayerSprite(player, ps_weapon, kBeakRaiseState);
}

void P_MorphMonster(MapObject *monster)
{
    switch (monster->type)
    {
    case kPod:
    case kChicken:
    case kIronLich:
    case kSorcerer:
    case kSorcerer2:
    case kChargingBoss:
        return;
    default:
        break;
    }
    const fixed_t x = monster->x, y = monster->y, z = monster->z;
    const uint32_t angle = monster->angle;
    const uint32_t shadow = monster->flags & MF_SHADOW;
    MapObject *target = monster->target;
    const int32_t type = monster->type;
    P_SetMobjState(monster, kParkedState);
    SpawnFogAbove(x, y, z);
    MapObject *chicken = P_SpawnMobj(x, y, z, kChicken, false);
    // The old type is kept here and the length of the morph in scratch1: a draw of 100 gives 1500
    // tics, so monsters morphed together do not share one length.
    chicken->scratch2 = type;
    const int draw = P_NextRandom();
    chicken->scratch1 = kMorphTics + draw;
    chicken->flags |= shadow;
    chicken->target = target;
    chicken->angle = angle;
}

// ----------------------------------------------------------------------
// Death
// ----------------------------------------------------------------------

static void CountTheKill(MapObject *source, MapObject *target)
{
    // Credits go to a player who is to blame. A player who kills himself loses a frag and skips
    // the rewards below, and a target that is no player ends after the kill count.
    if (source != nullptr && source->player != nullptr)
    {
        Player *killer = source->player;
        if (target->flags & MF_COUNTKILL)
        {
            ++killer->kills;
            ++killed_monsters;
        }
        if (target->player == nullptr)
            return;
        if (target->player == killer)
        {
            --killer->frags[PlayerNumber(killer)];
            return;
        }
        ++killer->frags[PlayerNumber(target->player)];
        if (killer == &players[console_player])
            S_StartObjectSound(nullptr, sfx_gfrag);
        // A morphed killer gets the powered level for a full 1400 tics, but only when 128 or fewer
        // are left of it.
        if (killer->morph_tics && killer->powers[pw_weaponlevel2] <= 128)
            killer->powers[pw_weaponlevel2] = kMorphTics;
        return;
    }
    // With one player, counted monsters that died without a player's blame, such as by a crusher
    // or each other, still go to player 0, so the totals can be reached.
    if (!net_game && (target->flags & MF_COUNTKILL))
    {
        ++players[0].kills;
        ++killed_monsters;
    }
}

void P_KillMobj(MapObject *inflictor, MapObject *source, MapObject *target, int32_t damage)
{
    target->scratch1 = damage;
    // A pod set off by another pod keeps the target it had, so the blame stays with whoever
    // started the chain.
    if (target->type == kPod && source != nullptr && source->type != kPod)
        target->target = source;
    Player *player = target->player;
    // Marks the player for the burning death chosen further down. The damage is what armour let
    // through: a phoenix missile doing 60 that leaves health at -20 burns, but one that leaves -50
    // does not.
    if (player != nullptr && inflictor != nullptr && !player->morph_tics &&
        ((inflictor->flags2 & MF2_BURNS) ||
         (inflictor->type == kPhoenixMissile && target->health > -50 && damage > 25)))
        target->flags2 |= MF2_BURNS;

    // Without MF_SHOOTABLE P_DamageMobj ignores the body, so a later hit cannot kill it again and
    // count it twice.
    target->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY | MF_NOGRAVITY);
    target->flags |= MF_CORPSE | MF_DROPOFF;
    target->flags2 &= ~MF2_THINGPASS;
    target->height >>= 2;
    CountTheKill(source, target);

    if (player != nullptr)
    {
        // A death nobody is to blame for costs the player a frag; one by a monster changes no
        // frags.
        if (source == nullptr)
            --player->frags[PlayerNumber(player)];
        target->flags &= ~MF_SOLID;
        target->flags2 &= ~MF2_FLYING;
        player->powers[pw_flight] = 0;
        player->powers[pw_weaponlevel2] = 0;
        player->state = PST_DEAD;
        const int32_t weapon = player->ready_weapon;
        // The range check keeps a weapon number outside the table from reading past it; state 0 is
        // used then.
        P_SetPlayerSprite(player, ps_weapon, weapon >= 0 && weapon < NUMWEAPONS ? weapon_info[0][weapon].lower_state : 0);
        player->bonus_count = 0;
        player->fixed_colormap = 0;
        // Leaves before the draw below, so a burning death takes nothing from the play stream
        // here.
        if (target->flags2 & MF2_BURNS)
        {
            P_SetMobjState(target, kBurningDeathState);
            return;
        }
    }

    const MobjInfo *info = target->info;
    // The extreme death needs health below minus half the spawn health: with 80 that is -41 or
    // less, as -40 still gives the normal one. Types without such a state always take the normal
    // death.
    if (target->health < -(info->spawn_health >> 1) && info->extreme_death_state != 0)
        P_SetMobjState(target, info->extreme_death_state);
    else
        P_SetMobjState(target, info->death_state);
    const int draw = P_NextRandom();
    // Shortens the first death frame by 0 to 3 tics, so things killed together do not fall in
    // step.
    target->tics -= draw & 3;

    // The low bit of a dead thing's health carries the cosmetic bit. Rounding goes down, so -41
    // becomes -42 before the bit is taken off and the health never rises above 0.
    if (target->flags & MF_MIRRORABLE)
        target->health = (target->health & ~1) - P_CosmeticBit();
}

// ----------------------------------------------------------------------
// Damage
// ----------------------------------------------------------------------

static int32_t SubRandom()
{
    // Two statements, because C++ does not fix which operand of a subtraction is evaluated first,
    // and a swap would turn the sign around.
    const int first = P_NextRandom();
    const int second = P_NextRandom();
    return first - second;
}

static void Push(MapObject *target, uint32_t angle, fixed_t thrust)
{
    // The top bits of the angle index the sine and cosine tables. The thrust is added to the
    // momentum, so pushes in one tic add up.
    const int fine = int(angle >> ANGLETOFINESHIFT);
    target->momentum_x += FixedMul(thrust, FineCosine[fine]);
    target->momentum_y += FixedMul(thrust, FineSine[fine]);
}

static bool CarriesArtifact(const Player *player, int32_t kind)
{
    for (int32_t i = 0; i < player->inventory_slots && i < NUMINVENTORYSLOTS; ++i)
        if (player->inventory[i].type == kind && player->inventory[i].count > 0)
            return true;
    return false;
}

static int32_t SlotOf(const Player *player, int32_t kind)
{
    for (int32_t i = 0; i < player->inventory_slots && i < NUMINVENTORYSLOTS; ++i)
        if (player->inventory[i].type == kind)
            return i;
    return -1;
}

// Uses count artifacts of the kind, each worth amount health.
static void UseHealthArtifacts(Player *player, int32_t kind, int32_t count, int32_t amount)
{
    for (int32_t i = 0; i < count; ++i)
    {
        // Looked up again on each turn, as removing an artifact may change the slots.
        const int32_t slot = SlotOf(player, kind);
        if (slot < 0)
            return;
        player->health += amount;
        P_PlayerRemoveArtifact(player, slot);
    }
}

static int32_t CountOf(const Player *player, int32_t kind)
{
    const int32_t slot = SlotOf(player, kind);
    return slot < 0 ? 0 : player->inventory[slot].count;
}

// The health artifacts a player about to die uses by himself.
static void AutoUseHealth(Player *player, int32_t needed)
{
    // needed is the health that leaves the player with 1 after the hit, and counts are rounded up:
    // 30 needed takes (30 + 24) / 25 = 2 flasks. Flasks count only on skill 0. With 130 needed, 2
    // flasks and 1 urn, neither kind is enough alone, so both flasks go and (80 + 99) / 100 = 1
    // urn. If everything together falls short, nothing is used.
    const int32_t flasks = CountOf(player, arti_health);
    const int32_t urns = CountOf(player, arti_superhealth);
    if (game_skill == 0 && flasks * 25 >= needed)
        UseHealthArtifacts(player, arti_health, (needed + 24) / 25, 25);
    else if (urns * 100 >= needed)
        UseHealthArtifacts(player, arti_superhealth, (needed + 99) / 100, 100);
    else if (game_skill == 0 && flasks * 25 + urns * 100 >= needed)
    {
        // Together only: every flask, then the urns the rest needs.
        UseHealthArtifacts(player, arti_health, flasks, 25);
        UseHealthArtifacts(player, arti_superhealth, (needed - flasks * 25 + 99) / 100, 100);
    }
    // P_DamageMobj subtracts the damage from the object's own health afterwards, so that must
    // start from the raised value.
    player->object->health = player->health;
}

// The inflictors with rules of their own; true when nothing else happens.
static bool SpecialInflictor(MapObject *target, MapObject *inflictor, int32_t &damage)
{
    // A true result skips the push, armour, health and pain in P_DamageMobj; with false the hit
    // goes on with whatever damage was left in the reference.
    Player *player = target->player;
    switch (inflictor->type)
    {
    case kMorphOvum:
        if (player != nullptr)
            P_MorphPlayer(player);
        else
            P_MorphMonster(target);
        return true;
    case kClawBall:
    case kClawShard:
        if (target->type == kIronLich)
        {
            const int draw = P_NextRandom();
            damage = draw & 1;
            if (damage == 0)
                return true;
        }
        return false;
    case kDeathBall:
        // Bosses and the lich take the ordinary damage, and so does an invulnerable player below.
        // For others 10000 is set after the skill 0 halving and is over kUnstoppableDamage, so god
        // mode does not stop it.
        if ((target->flags2 & MF2_BOSS) || target->type == kIronLich)
            return false;
        if (player == nullptr)
        {
            damage = 10000;
            return false;
        }
        if (player->powers[pw_invulnerability])
            return false;
        if (CarriesArtifact(player, arti_teleport))
        {
            P_PlayerUseArtifact(player, arti_teleport);
            // The teleport saves the player at the price of half his health, rounded up: 75
            // becomes 38. The record and the object both need the new value.
            player->health = (player->health + 1) / 2;
            target->health = player->health;
            return true;
        }
        damage = 10000;
        return false;
    case kPoweredHellstaffMissile:
    case kPhoenixMissile:
        if (target->type == kSorcerer2)
        {
            const int draw = P_NextRandom();
            if (draw < 96)
            {
                P_SorcererTeleport(target);
                return true;
            }
        }
        return false;
    case kPhoenixFlame:
        if (player != nullptr)
        {
            const int draw = P_NextRandom();
            if (draw < 128)
                target->reaction_time += 4;
        }
        return false;
    case kWhirlwind:
    {
        // Three calls, six draws, in this order. The cast lets a negative difference wrap around
        // as an angle turning the other way.
        target->angle += uint32_t(SubRandom()) << 20;
        target->momentum_x += SubRandom() << 10;
        target->momentum_y += SubRandom() << 10;
        // Lifts for 16 tics out of every 32. A draw counts for at most 160, or 2.5 units, and the
        // upward speed stops at 12.
        if ((level_time & 16) && !(target->flags2 & MF2_BOSS))
        {
            int draw = P_NextRandom();
            if (draw > 160)
                draw = 160;
            target->momentum_z += draw << 10;
            if (target->momentum_z > 12 * FRACUNIT)
                target->momentum_z = 12 * FRACUNIT;
        }
        // The hit's own damage is dropped; 3 points are dealt on every eighth tic instead. The
        // null inflictor keeps the inner call from coming back here or pushing.
        if (!(level_time & 7))
            P_DamageMobj(target, nullptr, nullptr, 3);
        return true;
    }
    case kChargingBoss:
        if (!(inflictor->flags & MF_SKULLFLY))
            return false;
        {
            const uint32_t angle = R_AngleBetweenPoints(inflictor->x, inflictor->y, target->x, target->y);
            const int draw = P_NextRandom();
            Push(target, angle, 16 * FRACUNIT + (draw << 10));
            const int hit = P_NextRandom();
            // Deals 6 to 48 in steps of 6. With both causes null there is no second push and
            // nobody to retaliate against.
            P_DamageMobj(target, nullptr, nullptr, ((hit & 7) + 1) * 6);
            if (target->player != nullptr)
            {
                // Must follow P_DamageMobj, whose pain step sets reaction_time to 0. The pause is
                // 14 to 21 tics.
                const int pause = P_NextRandom();
                target->reaction_time = 14 + (pause & 7);
            }
        }
        return true;
    default:
        if (inflictor->type >= kRainFirst && inflictor->type <= kRainLast && (target->flags2 & MF2_BOSS))
        {
            const int draw = P_NextRandom();
            damage = (draw & 7) + 1;
        }
        return false;
    }
}

static void Knockback(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage)
{
    uint32_t angle = R_AngleBetweenPoints(inflictor->x, inflictor->y, target->x, target->y);
    const int32_t mass = target->info->mass;
    // Multiplied unsigned because damage above 1747 does not fit in 32 signed bits: 10000 wraps to
    // -596901888 instead of being undefined.
    const int32_t force = int32_t(uint32_t(damage) * uint32_t(kKnockbackFactor));
    // A mass of 0 (or the one quotient that does not fit) from a patch gives
    // no push rather than a division fault.
    if (mass == 0 || (mass == -1 && force == INT32_MIN))
        return;
    fixed_t thrust = force / mass;
    // A light hit that would kill, from more than 64 units below, makes half of the targets fall
    // towards the attacker with four times the thrust. The draw is taken only when all three tests
    // hold.
    if (damage < 40 && damage > target->health && target->z - inflictor->z > 64 * FRACUNIT)
    {
        const int draw = P_NextRandom();
        if (draw & 1)
        {
            angle += ANG180;
            thrust = fixed_t(uint32_t(thrust) * 4);
        }
    }
    const Player *by = source != nullptr ? source->player : nullptr;
    // The powered staff pushes by a fixed amount, whatever the damage or mass. Source and
    // inflictor are the same only for a direct blow, not a missile.
    if (source == inflictor && by != nullptr && by->ready_weapon == wp_staff && by->powers[pw_weaponlevel2])
    {
        Push(target, angle, 10 * FRACUNIT);
        if (!(target->flags & MF_NOGRAVITY))
            target->momentum_z += 5 * FRACUNIT;
        return;
    }
    Push(target, angle, thrust);
}

// The player's share of the hit; false when it does nothing.
static bool HurtPlayer(MapObject *target, MapObject *source, int32_t &damage)
{
    Player *player = target->player;
    if (damage < kUnstoppableDamage && ((player->cheats & CF_GODMODE) || player->powers[pw_invulnerability]))
        return false;
    if (player->armor_kind)
    {
        // Kind 1 takes half and other kinds about three quarters: 50 becomes 25 + 12 = 37 saved.
        // With only 30 points left, 30 are saved, 20 go through and the armour is gone.
        int32_t saved = player->armor_kind == 1 ? damage >> 1 : (damage >> 1) + (damage >> 2);
        if (player->armor_points <= saved)
        {
            saved = player->armor_points;
            player->armor_kind = 0;
        }
        player->armor_points -= saved;
        damage -= saved;
    }
    // Tested after armour, with the damage that will really be taken. Health 20 against 50 asks
    // for 31.
    if (damage >= player->health && (game_skill == 0 || deathmatch_mode) && !player->morph_tics)
        AutoUseHealth(player, damage - player->health + 1);
    player->health -= damage;
    const int32_t floor = (player->cheats & CF_BUDDHA) ? 1 : 0;
    if (player->health < floor)
        player->health = floor;
    player->damage_count += damage;
    player->attacker = source;
    if (system_variables.vis_smooth_palette && player->damage_count < 16)
        player->damage_count = 16;
    if (player->damage_count > 100)
        player->damage_count = 100;
    return true;
}

static void PainAndRetaliation(MapObject *target, MapObject *source)
{
    // Drawn even for a thing that can feel no pain, so the stream does not depend on the target's
    // type.
    const int draw = P_NextRandom();
    if (draw < target->info->pain_chance && !(target->flags & MF_SKULLFLY))
    {
        target->flags |= MF_JUSTHIT;
        // A patched type with a pain chance but no pain state stays.
        if (target->info->pain_state != 0)
            P_SetMobjState(target, target->info->pain_state);
    }
    target->reaction_time = 0;
    // A threshold still running keeps the present target, so a monster does not turn to each new
    // attacker. Bosses are never turned on, nor wizards by the second sorcerer.
    if (target->threshold != 0 || source == nullptr || (source->flags2 & MF2_BOSS) ||
        (target->type == kSorcerer2 && source->type == kWizard))
        return;
    target->target = source;
    target->threshold = kRetaliationThreshold;
    // Wakes a thing still in its spawn state; one just sent to its pain state no longer matches.
    if (target->state == &states[target->info->spawn_state] && target->info->see_state != 0)
        P_SetMobjState(target, target->info->see_state);
}

void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage)
{
    if (damage_watch != nullptr)
        damage_watch(target, inflictor, source, damage);
    if (!(target->flags & MF_SHOOTABLE) || target->health <= 0)
        return;
    if (target->flags & MF_SKULLFLY)
    {
        // A charging boss shrugs off the hit entirely, while other charging things are stopped
        // dead by it.
        if (target->type == kChargingBoss)
            return;
        target->momentum_x = target->momentum_y = target->momentum_z = 0;
    }
    Player *player = target->player;
    // Rounds down, so a hit of 1 becomes 0 on this skill.
    if (player != nullptr && game_skill == 0)
        damage >>= 1;
    if (inflictor != nullptr && SpecialInflictor(target, inflictor, damage))
        return;
    if (inflictor != nullptr && !(inflictor->flags2 & MF2_NOKNOCKBACK) &&
        !(source != nullptr && source->player != nullptr && source->player->ready_weapon == wp_gauntlets))
        Knockback(target, inflictor, source, damage);

    if (player != nullptr)
    {
        if (!HurtPlayer(target, source, damage))
            return;
        target->health -= damage;
        // The object's health is held at 1 to match the record, and leaving here keeps P_KillMobj
        // from being reached.
        if ((player->cheats & CF_BUDDHA) && target->health < 1)
        {
            target->health = 1;
            PainAndRetaliation(target, source);
            return;
        }
    }
    else
    {
        target->health -= damage;
    }
    if (target->health <= 0)
    {
        P_KillMobj(inflictor, source, target, damage);
        return;
    }
    PainAndRetaliation(target, source);
}
