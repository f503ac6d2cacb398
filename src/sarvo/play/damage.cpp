// Damage and death of the third game's map objects.
// Unlike the second game's: armour per class and slot, the effects of particular
// inflictors (pig morph, banishment, poison, frost, the dark servant's charge),
// fire and ice deaths and the automatic urns, so the rules stay apart.
#include "sarvo/play/damage.h"
#include "sarvo/play/thing_types.h"

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/artifacts.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/player.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/thing_specials.h"
#include "sarvo/play/weapons.h"
#include "sarvo/play/world.h"
#include "config/system_variables.h"

namespace {

// One whole unit in fixed point. It serves map distances and armour points alike.
constexpr fixed_t U = FRACUNIT;

// Inflictor types with effects of their own.
constexpr int32_t S_TREE_BURNING = 611;
// Missiles whose hits count half.

constexpr int32_t ARTI_QUARTZ_FLASK = 2;
constexpr int32_t ARTI_MYSTIC_URN = 3;
// P_DamageMobj lets a hit choose a new enemy only at threshold 0, so while this value has not run
// down, further hits don't change whom the target fights.
constexpr int32_t BASE_THRESHOLD = 100;

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

int32_t Slot(const Player *player)
{
    // The player must be an element of the players array; the result indexes frags.
    return int32_t(player - players);
}

bool Morphed(const Player *player)
{
    return player->morph_tics != 0;
}

// The damage limit that overrides both protections is tested by the callers. AddPoison has no such
// limit.
bool Protected(const Player *player)
{
    return (player->cheats & CF_GODMODE) != 0 || player->powers[pw_invulnerability] != 0;
}

void Thrust(MapObject *mobj, uint32_t angle, fixed_t move)
{
    // The top bits of the angle index the sine tables. The push is added to the momentum already
    // there, so several hits in one tic add up.
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    mobj->momentum_x += FixedMul(move, FineCosine[fine]);
    mobj->momentum_y += FixedMul(move, FineSine[fine]);
}

void AddPoison(Player *player, MapObject *source, int32_t amount)
{
    if (Protected(player))
        return;
    // The count is held to 100, but the latest source becomes the poisoner even when the cap
    // leaves the count unchanged.
    player->poison_count += amount;
    player->poisoner = source;
    if (player->poison_count > 100)
        player->poison_count = 100;
}

uint32_t StartAngle(const SarvoMapThing &start)
{
    // Whole division brings the angle down to a multiple of 45 degrees: a start of 100 gives 2,
    // hence 90 degrees.
    return ANG45 * uint32_t(start.angle / 45);
}

// Banishment: a player goes to a random start, a creature gives up its
// special and goes to a random deathmatch start.
void SendAway(MapObject *target)
{
    if (target->player != nullptr)
    {
        if (deathmatch != 0 && deathmatch_start_count > 0)
        {
            const SarvoMapThing &start = deathmatch_starts[P_NextRandom() % deathmatch_start_count];
            P_TeleportThing(target, start.x << FRACBITS, start.y << FRACBITS, StartAngle(start), true);
            return;
        }
        // The draw covers the first in_game starts, so three players give start 0, 1 or 2. The
        // minimum of one keeps the remainder from dividing by zero.
        int32_t in_game = 0;
        for (int32_t i = 0; i < max_player_slots && i < kSarvoPlayerSlots; ++i)
            in_game += playeringame[i] != 0;
        if (in_game == 0)
            in_game = 1;
        const SarvoMapThing &start = player_starts_by_position[0][P_NextRandom() % in_game];
        P_TeleportThing(target, start.x << FRACBITS, start.y << FRACBITS, StartAngle(start), true);
        return;
    }
    // The special runs now and is then cleared, so that a later death in P_KillMobj doesn't run it
    // a second time.
    if (target->special != 0)
    {
        P_RemoveMobjFromTIDList(target);
        P_DoLineSpecial(target->special, target->args, nullptr, 0, target);
        target->special = 0;
    }
    P_TeleportToRandomDeathmatchStart(target);
}

// The old creature of a dark servant's master loses the summoning power
// unless another servant of that player still serves.
void ReleaseMaster(const MapObject *servant)
{
    // P_KillMobj calls this when a servant dies, P_MorphMonster when one becomes a pig.
    MapObject *master = P_SpecialObject(servant, 1);
    if (master == nullptr || master->health <= 0 || master->player == nullptr)
        return;
    if (P_FindActiveDarkServant(master->player) == nullptr)
        master->player->powers[pw_minotaur] = 0;
}

void PuppyBeat(MapObject *target)
{
    // The random number is drawn ahead of the other tests, so the shared sequence advances by one
    // on each call whether or not a sound follows.
    if (P_NextRandom() < 128 && !S_SoundIsPlaying(target, sfx_PuppyBeat))
    {
        if (target->type == MT_CENTAUR || target->type == MT_CENTAUR_LEADER || target->type == MT_ETTIN)
            Sound(target, sfx_PuppyBeat);
    }
}

// A type without a pain state only flinches: entering state 0 would take
// it out of play.
void EnterPain(MapObject *target)
{
    target->flags |= MF_JUSTHIT;
    if (target->info->painstate != 0)
        P_SetMobjState(target, target->info->painstate);
}

// 0 means the type has no frozen state, and P_KillMobj then carries on to the ordinary death.
int32_t FrozenState(int32_t type)
{
    switch (type)
    {
    case MT_PIG: return 1731;
    case MT_CENTAUR:
    case MT_CENTAUR_LEADER: return 1773;
    case 288:
    case 295: return 1833;
    case 302:
    case 303: return 1966;
    case MT_STALKER:
    case MT_STALKER_LEADER: return 2155;
    case MT_DARK_BISHOP: return 2242;
    case MT_ETTIN: return 2403;
    case MT_AFRIT: return 2440;
    case MT_FIGHTER_BOSS: return 2542;
    case MT_CLERIC_BOSS: return 2575;
    case MT_MAGE_BOSS: return 2604;
    default: return 0;
    }
}

// The burn tables go by player class 0 to 2 and also by a boss type's distance from
// MT_FIGHTER_BOSS, so the order fighter, cleric, mage has to match both.
const int32_t burn_sounds[3] = {sfx_PlayerFighterBurnDeath, sfx_PlayerClericBurnDeath, sfx_PlayerMageBurnDeath};
const int32_t burn_states[3] = {1609, 1611, 1613};
const int32_t player_frozen_states[4] = {1607, 1679, 1706, 1731};

}  // namespace

// The position stays at zero, which doesn't matter because MF2_NOTHRUST keeps P_DamageMobj from
// working out a push direction.
MapObject lava_inflictor = [] {
    MapObject m{};
    m.type = 244;
    m.flags2 = MF2_FIREDAMAGE | MF2_NOTHRUST;
    return m;
}();

const fixed_t AutoArmorSave[4] = {15 * U, 10 * U, 5 * U, 0};
// These values also set the wear: AbsorbByArmor takes points from a piece in proportion to its
// entry, so the piece that gives a class most also wears fastest.
const fixed_t ArmorIncrement[4][4] = {
    {25 * U, 20 * U, 15 * U, 5 * U},
    {10 * U, 25 * U, 5 * U, 20 * U},
    {5 * U, 15 * U, 10 * U, 25 * U},
    {0, 0, 0, 0},
};

static int32_t ClassRow(const Player *player)
{
    // A class out of range falls to the last row, whose entries are all zero, instead of reading
    // past the tables.
    return player->player_class >= 0 && player->player_class < 4 ? player->player_class : 3;
}

// The part of the damage the armour takes, with the pieces worn down.
static int32_t AbsorbByArmor(Player *player, int32_t damage)
{
    // Returns the damage left for health, not the part absorbed. The points are summed before any
    // wear, so a hit meets the armour at the strength it had when struck.
    const int32_t cls = ClassRow(player);
    fixed_t saved = AutoArmorSave[cls];
    for (fixed_t points : player->armor_points)
        saved += points;
    if (saved == 0)
        return damage;
    for (int32_t i = 0; i < 4; ++i)
    {
        if (player->armor_points[i] == 0)
            continue;
        // Wear is the damage times the class value over 300: a hit of 30 takes 30 * 25 / 300 = 2.5
        // points from a fighter's first piece. A piece left with under 2 points counts as lost.
        player->armor_points[i] -= FixedDiv(FixedMul(damage << FRACBITS, ArmorIncrement[cls][i]), 300 * U);
        if (player->armor_points[i] < 2 * U)
            player->armor_points[i] = 0;
    }
    if (saved > 100 * U)
        saved = 100 * U;
    // saved works as a percentage, and the armour absorbs at most twice that number of points.
    // With 50 saved, a hit of 40 passes 20; a hit of 300 would lose 150, is held to 100 and passes
    // 200.
    fixed_t absorbed = FixedMul(damage << FRACBITS, FixedDiv(saved, 100 * U));
    if (absorbed > saved * 2)
        absorbed = saved * 2;
    return damage - (absorbed >> FRACBITS);
}

// The order is fixed: refusals, effects of the inflictor's type, push, armour and healing, loss of
// health, then either pain and a new enemy or the kill. Several inflictor effects return early and
// so replace the ordinary damage.
void P_DamageMobj(MapObject *target, MapObject *inflictor, MapObject *source, int32_t damage)
{
    if ((target->flags & MF_SHOOTABLE) == 0)
        return;
    // Among dead targets only a frozen corpse reacts: with one tic left its current state ends at
    // once, and it stops sliding. Ice hits leave it as it is.
    if (target->health <= 0)
    {
        if (inflictor != nullptr && (inflictor->flags2 & MF2_ICEDAMAGE))
            return;
        if (target->flags & MF_ICECORPSE)
        {
            target->tics = 1;
            target->momentum_x = target->momentum_y = 0;
        }
        return;
    }
    // Below 10000 an invulnerable player takes nothing, while an invulnerable creature can still
    // be hurt by the three inflictor types named here.
    if ((target->flags2 & MF2_INVULNERABLE) && damage < 10000)
    {
        if (target->player != nullptr || inflictor == nullptr)
            return;
        if (inflictor->type != MT_FIREBOMB && inflictor->type != MT_POISONCLOUD &&
            inflictor->type != MT_HOLY_SPIRIT)
            return;
    }
    Player *player = target->player;
    if (player != nullptr && damage < 1000 && Protected(player))
        return;
    // A hit takes all speed from a target in mid-charge, before any push is added further down.
    if (target->flags & MF_SKULLFLY)
        target->momentum_x = target->momentum_y = target->momentum_z = 0;
    if (target->flags2 & MF2_DORMANT)
        return;
    // Halving drops the fraction, so a hit of 1 becomes 0 on the lowest skill.
    if (player != nullptr && gameskill == 0)
        damage >>= 1;

    if (inflictor != nullptr)
    {
        const int32_t kind = inflictor->type;
        if (kind == MT_POISONDART || kind == MT_CSTAFF_MISSILE)
        {
            if (player != nullptr)
            {
                AddPoison(player, source, 20);
                damage >>= 1;
            }
        }
        else if (kind == MT_BISHOP_FX || kind == MT_WENDIGO_SHARD)
        {
            damage >>= 1;
        }
        else if (kind >= MT_BANISH_FIRST && kind <= MT_BANISH_LAST)
        {
            // Stalkers, bosses and things that don't count as kills can't be sent away; for them
            // the hit goes on as ordinary damage.
            const bool creature = (target->flags & MF_COUNTKILL) && target->type != MT_STALKER &&
                                  target->type != MT_STALKER_LEADER && (target->flags2 & MF2_BOSS) == 0;
            if (player != nullptr || creature)
            {
                SendAway(target);
                return;
            }
        }
        else if (kind == MT_EGGFX)
        {
            // The result of the morph is ignored: a target that refuses it takes no damage either.
            if (player != nullptr)
                P_MorphPlayer(player);
            else
                P_MorphMonster(target);
            return;
        }
        else if (kind == MT_POISONCLOUD)
        {
            // A player gets a new dose only once the earlier poison is down to 3, so standing in
            // the cloud doesn't stack doses. The dose of 15 to 30 points goes round the armour by
            // way of P_PoisonDamage. A creature that counts as a kill takes the ordinary damage
            // instead.
            if (player != nullptr)
            {
                if (player->poison_count <= 3)
                {
                    P_PoisonDamage(player, source, 15 + (P_NextRandom() & 15), false);
                    AddPoison(player, source, 50);
                    Sound(target, sfx_PlayerPoisonCough);
                }
                return;
            }
            if ((target->flags & MF_COUNTKILL) == 0)
                return;
        }
        else if (kind == MT_FSWORD_MISSILE)
        {
            // Leaves three quarters, rounded up: 30 loses 7 and becomes 23.
            if (player != nullptr)
                damage -= damage >> 2;
        }
        else if (kind == MT_SHARD)
        {
            // A special2 of 1, 2 or 3 multiplies the damage by 2, 4 or 8.
            if (inflictor->special2 >= 1 && inflictor->special2 <= 3)
                damage <<= int32_t(inflictor->special2);
        }
        else if (kind == MT_DARK_SERVANT)
        {
            // The charge brings its own push of 16 to just under 20 units, and the nested call
            // deals 4 to 32 points. The null inflictor there keeps this branch and the ordinary
            // push from running again.
            if (inflictor->flags & MF_SKULLFLY)
            {
                const uint32_t angle = R_AngleBetweenPoints(inflictor->x, inflictor->y, target->x, target->y);
                Thrust(target, angle, 16 * U + (P_NextRandom() << 10));
                P_DamageMobj(target, nullptr, inflictor, ((P_NextRandom() & 7) + 1) * 4);
                // Set after the nested call, since that call puts a surviving target's reaction
                // time back to 0.
                if (player != nullptr)
                    target->reaction_time = 14 + (P_NextRandom() & 7);
                inflictor->args[0] = 0;
                return;
            }
        }
    }

    // The push of the hit. A hit credited to a player pushes nobody.
    if (inflictor != nullptr && (inflictor->flags2 & MF2_NOTHRUST) == 0 &&
        (source == nullptr || source->player == nullptr) && target->info->mass > 0)
    {
        // At mass 100 the push is an eighth of a unit per point of damage, so 16 points give 2
        // units a tic; a greater mass lowers it. The mass test above keeps the division from a
        // zero.
        uint32_t angle = R_AngleBetweenPoints(inflictor->x, inflictor->y, target->x, target->y);
        // Kept in 32 bits as stored games and demos of hard hits expect.
        fixed_t thrust = fixed_t(uint32_t(damage) * uint32_t(FRACUNIT >> 3) * 100u) / target->info->mass;
        // A weak but fatal hit on a target more than 64 units above the inflictor has an even
        // chance of pulling it towards the inflictor at four times the strength.
        if (damage < 40 && damage > target->health && target->z - inflictor->z > 64 * U && (P_NextRandom() & 1))
        {
            angle += ANG180;
            thrust = fixed_t(uint32_t(thrust) * 4u);
        }
        Thrust(target, angle, thrust);
    }

    if (player != nullptr)
    {
        damage = AbsorbByArmor(player, damage);
        // need is the shortfall plus one: 30 health against 45 damage asks for 16, which leaves at
        // least 1 point after the hit. Armour has already taken its part, so no artifact is spent
        // on that.
        if (damage >= player->health && (gameskill == 0 || deathmatch != 0) && !Morphed(player))
            P_AutoUseHealth(player, damage - player->health + 1);
        // The player's own health stops at 0, or at 1 with CF_BUDDHA, but the map object's health
        // below may go negative. P_KillMobj measures an extreme death by that depth.
        player->health -= damage;
        const int32_t least = (player->cheats & CF_BUDDHA) ? 1 : 0;
        if (player->health < least)
            player->health = least;
        player->damage_count += damage;
        player->attacker = source;
        if (system_variables.vis_smooth_palette != 0 && player->damage_count < 16)
            player->damage_count = 16;
        if (player->damage_count > 100)
            player->damage_count = 100;
        target->health -= damage;
        if ((player->cheats & CF_BUDDHA) && target->health < 1)
            target->health = 1;
    }
    else
    {
        target->health -= damage;
    }

    if (target->health > 0)
    {
        // The random number is drawn before the MF_SKULLFLY test, so a charging target uses up a
        // draw although it doesn't flinch.
        if (P_NextRandom() < target->info->painchance && (target->flags & MF_SKULLFLY) == 0)
        {
            // These two inflictors bring pain in 96 of 256 draws. Otherwise the target goes on
            // with its current state and just gets a bit set in its frame.
            if (inflictor != nullptr && (inflictor->type == MT_ARC_FLOOR || inflictor->type == MT_ARC_ZAP))
            {
                if (P_NextRandom() < 96)
                {
                    EnterPain(target);
                }
                else
                {
                    target->frame |= 0x8000;
                    if (target->flags & MF_COUNTKILL)
                        PuppyBeat(target);
                }
            }
            else
            {
                EnterPain(target);
                if (inflictor != nullptr && inflictor->type == MT_POISONCLOUD && (target->flags & MF_COUNTKILL))
                    PuppyBeat(target);
            }
        }
        target->reaction_time = 0;
        // A boss's hit is not answered, centaurs and their leaders don't turn on each other, and
        // dark servants and dark bishops keep the enemy they have.
        if (target->threshold == 0 && source != nullptr && (source->flags2 & MF2_BOSS) == 0 &&
            !(target->type == MT_CENTAUR && source->type == MT_CENTAUR_LEADER) &&
            !(target->type == MT_CENTAUR_LEADER && source->type == MT_CENTAUR) &&
            target->type != MT_DARK_SERVANT && target->type != MT_DARK_BISHOP)
        {
            target->target = source;
            target->threshold = BASE_THRESHOLD;
            // A target still in its spawn state has not woken yet; the see state sets it going
            // against the new enemy.
            if (target->state == &states[target->info->spawnstate] && target->info->seestate != 0)
                P_SetMobjState(target, target->info->seestate);
        }
        return;
    }

    // The marks on the target tell P_KillMobj which death to use. For an unmorphed player fire
    // counts only if the last hit, after armour, was above 25 and health is still above -50.
    if (inflictor != nullptr)
    {
        if (inflictor->flags2 & MF2_FIREDAMAGE)
        {
            if (player == nullptr || Morphed(player) || (target->health > -50 && damage > 25))
                target->flags2 |= MF2_FIREDAMAGE;
        }
        else if (inflictor->flags2 & MF2_ICEDAMAGE)
        {
            target->flags2 |= MF2_ICEDAMAGE;
        }
    }
    // A servant's kill is credited to its master, but only while the master is still the body its
    // player controls.
    if (source != nullptr && source->type == MT_DARK_SERVANT)
    {
        MapObject *master = P_SpecialObject(source, 1);
        if (master != nullptr && master->player != nullptr && master->player->mo == master)
            source = master;
    }
    // Health this low makes P_KillMobj choose the extreme death where the type has one and no fire
    // or ice death comes first.
    if (source != nullptr && source->player != nullptr && source->player->ready_weapon == 3)
        target->health = -5000;
    P_KillMobj(source, target);
}

// Flags and height change first, then come the special and the score, and the death state last.
// Most fire and ice deaths return early with a state of their own; the rest share the common end.
void P_KillMobj(MapObject *source, MapObject *target)
{
    target->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY | MF_NOGRAVITY);
    target->flags |= MF_CORPSE | MF_DROPOFF;
    target->flags2 &= ~MF2_PASSMOBJ;
    target->height >>= 2;
    // The bell runs its special although it need not count as a kill. The sorcerer's special is a
    // script number, started directly with zero arguments.
    if (((target->flags & MF_COUNTKILL) || target->type == MT_BELL) && target->special != 0)
    {
        if (target->type == MT_SORCERER)
        {
            const uint8_t no_args[3] = {0, 0, 0};
            P_StartACS(target->special, 0, no_args, target, nullptr, 0);
        }
        else
        {
            P_DoLineSpecial(target->special, target->args, nullptr, 0, target);
        }
    }
    if (source != nullptr && source->player != nullptr)
    {
        if (target->flags & MF_COUNTKILL)
            ++source->player->kill_count;
        // The killer's frags are indexed by the victim's slot. A player who kills himself loses a
        // point in his own slot.
        if (target->player != nullptr)
        {
            if (target == source)
                --target->player->frags[Slot(target->player)];
            else
                ++source->player->frags[Slot(target->player)];
        }
    }
    else if (netgame == 0 && (target->flags & MF_COUNTKILL))
    {
        // Outside net games a death not caused by a player still goes to player 0's count.
        ++players[0].kill_count;
    }

    if (Player *player = target->player; player != nullptr)
    {
        if (source == nullptr)
            --player->frags[Slot(player)];
        target->flags &= ~MF_SOLID;
        target->flags2 &= ~MF2_FLY;
        player->powers[pw_flight] = 0;
        player->player_state = PST_DEAD;
        P_DropWeapon(player);
        player->bonus_count = 0;
        player->fixed_colormap = 0;
        // Only three classes have a burn death; a burning pig goes on to the ordinary one below.
        if ((target->flags2 & MF2_FIREDAMAGE) && player->player_class >= 0 && player->player_class < 3)
        {
            Sound(target, burn_sounds[player->player_class]);
            P_SetMobjState(target, burn_states[player->player_class]);
            return;
        }
        if ((target->flags2 & MF2_ICEDAMAGE) && player->player_class >= 0 && player->player_class < 4)
        {
            target->flags &= ~MF_TRANSLATION;
            target->flags |= MF_ICECORPSE;
            P_SetMobjState(target, player_frozen_states[player->player_class]);
            return;
        }
    }
    if (target->flags2 & MF2_FIREDAMAGE)
    {
        if (target->type >= MT_FIGHTER_BOSS && target->type <= MT_MAGE_BOSS)
        {
            const int32_t c = target->type - MT_FIGHTER_BOSS;
            Sound(target, burn_sounds[c]);
            P_SetMobjState(target, burn_states[c]);
            return;
        }
        if (target->type == MT_TREEDESTRUCTIBLE)
        {
            P_SetMobjState(target, S_TREE_BURNING);
            // Replaces the quarter height set above, so the tree ends 24 units high whatever it
            // measured before.
            target->height = 24 * U;
            Sound(target, sfx_TreeExplode);
            return;
        }
    }
    if (target->flags2 & MF2_ICEDAMAGE)
    {
        const int32_t frozen = FrozenState(target->type);
        if (frozen != 0)
        {
            target->flags |= MF_ICECORPSE;
            P_SetMobjState(target, frozen);
            return;
        }
        target->flags &= ~MF_ICECORPSE;
    }
    if (target->type == MT_DARK_SERVANT)
        ReleaseMaster(target);
    else if (target->type == MT_TREEDESTRUCTIBLE)
        target->height = 24 * U;

    const MobjInfo *info = target->info;
    // The extreme death needs health below minus half the starting health: under -50 for a
    // creature that starts with 100.
    if (target->health < -(info->spawnhealth >> 1) && info->xdeathstate != 0)
        P_SetMobjState(target, info->xdeathstate);
    else if (target->type == MT_AFRIT && target->z <= target->floor_z + 2 * U)
        P_SetMobjState(target, info->xdeathstate != 0 ? info->xdeathstate : info->deathstate);
    else
        P_SetMobjState(target, info->deathstate);
    // Takes 0 to 3 tics off the first death frame, so that things killed together don't fall in
    // step.
    target->tics -= P_NextRandom() & 3;
    if (target->flags & MF_FLIPPABLE)
    {
        // This choice has its own generator and doesn't advance the P_NextRandom sequence. It
        // replaces the lowest bit of the health: -7 becomes -8 or -9.
        flip_seed = flip_seed * 214013u + 2531011u;
        target->health = (target->health & ~1) - int32_t((flip_seed >> 17) & 1);
    }
}

// The last slot holding the artifact type, or -1.
static int32_t LastSlotOf(const Player *player, int32_t type)
{
    int32_t found = -1;
    for (int32_t i = 0; i < player->artifact_count && i < NUMINVENTORYSLOTS; ++i)
        if (player->inventory[i].type == type)
            found = i;
    return found;
}

// Uses whole artifacts of one kind from the slot until need is covered or
// the slot is empty; the slot is found again each time, as a removal may
// move the slots.
static int32_t UseHealing(Player *player, int32_t type, int32_t each, int32_t need)
{
    // A need of 30 takes two flasks, adds 50 and returns -20. Only player->health changes here;
    // P_AutoUseHealth copies it to the map object at the end.
    while (need > 0)
    {
        const int32_t slot = LastSlotOf(player, type);
        if (slot < 0 || player->inventory[slot].count <= 0)
            break;
        player->health += each;
        need -= each;
        P_PlayerRemoveArtifact(player, slot);
    }
    return need;
}

void P_AutoUseHealth(Player *player, int32_t need)
{
    // The choices are tried in order: flasks alone on the lowest skill, urns alone, then both on
    // the lowest skill. If none covers the whole need, nothing is used up. With two flasks and one
    // urn a need of 120 takes 50 from the flasks and the urn for the other 70.
    const int32_t flask_slot = LastSlotOf(player, ARTI_QUARTZ_FLASK);
    const int32_t urn_slot = LastSlotOf(player, ARTI_MYSTIC_URN);
    const int32_t flasks = flask_slot >= 0 ? player->inventory[flask_slot].count : 0;
    const int32_t urns = urn_slot >= 0 ? player->inventory[urn_slot].count : 0;
    if (gameskill == 0 && flasks * 25 >= need)
    {
        UseHealing(player, ARTI_QUARTZ_FLASK, 25, need);
    }
    else if (urns * 100 >= need)
    {
        UseHealing(player, ARTI_MYSTIC_URN, 100, need);
    }
    else if (gameskill == 0 && flasks * 25 + urns * 100 >= need)
    {
        // Flasks first, as the smaller gift, then urns for what is left.
        need = UseHealing(player, ARTI_QUARTZ_FLASK, 25, need);
        UseHealing(player, ARTI_MYSTIC_URN, 100, need);
    }
    player->mo->health = player->health;
}

void P_FallingDamage(Player *player)
{
    MapObject *mo = player->mo;
    const fixed_t momentum = mo->momentum_z < 0 ? -mo->momentum_z : mo->momentum_z;
    int32_t damage;
    if (momentum >= 63 * U)
    {
        damage = 10000;
    }
    else
    {
        // At 46 units a tic dist is just under 32, which gives 102 - 24 = 78 points; the result
        // reaches 1 near 23 units.
        const fixed_t dist = FixedMul(momentum, 16 * U / 23);
        damage = ((FixedMul(dist, dist) / 10) >> FRACBITS) - 24;
        // A fall slower than 39 units a tic leaves 1 point instead of killing, unless only 1 was
        // left: 45 damage against 40 health becomes 39.
        if (mo->momentum_z > -39 * U && damage > mo->health && mo->health != 1)
            damage = mo->health - 1;
    }
    Sound(mo, sfx_PlayerLand);
    P_DamageMobj(mo, nullptr, nullptr, damage);
}

// Poison goes past armour, push and inflictor effects, so the parts of P_DamageMobj that still
// apply are repeated here: both protections, the lowest skill's halving and the automatic healing.
// A change to those rules has to be made in both places.
void P_PoisonDamage(Player *player, MapObject *source, int32_t damage, bool play_pain_sound)
{
    MapObject *target = player->mo;
    if (target->health <= 0)
        return;
    if ((target->flags2 & MF2_INVULNERABLE) && damage < 10000)
        return;
    if (gameskill == 0)
        damage >>= 1;
    if (damage < 1000 && Protected(player))
        return;
    if (damage >= player->health && (gameskill == 0 || deathmatch != 0) && !Morphed(player))
        P_AutoUseHealth(player, damage - player->health + 1);
    player->health -= damage;
    if (player->health < 0)
        player->health = 0;
    player->attacker = source;
    target->health -= damage;
    if (target->health <= 0)
    {
        target->special1 = damage;
        // There is no inflictor, so the fire and ice marks are read from the source.
        if (source != nullptr && !Morphed(player))
        {
            if ((source->flags2 & MF2_FIREDAMAGE) && target->health > -50 && damage > 25)
                target->flags2 |= MF2_FIREDAMAGE;
            if (source->flags2 & MF2_ICEDAMAGE)
                target->flags2 |= MF2_ICEDAMAGE;
        }
        P_KillMobj(source, target);
        return;
    }
    // The flinch follows the level clock, one tic in 64, and not the type's painchance.
    if (play_pain_sound && (level_time & 63) == 0 && target->info->painstate != 0)
        P_SetMobjState(target, target->info->painstate);
}

bool P_GiveBody(Player *player, int32_t amount)
{
    // A gift of 25 at 90 health stops at 100. False means the player was already full and nothing
    // changed.
    const int32_t most = Morphed(player) ? MORPH_HEALTH : MAX_HEALTH;
    if (player->health >= most)
        return false;
    player->health += amount;
    if (player->health > most)
        player->health = most;
    player->mo->health = player->health;
    return true;
}

bool P_MorphPlayer(Player *player)
{
    if (player->powers[pw_invulnerability] != 0 || Morphed(player))
        return false;
    MapObject *old = player->mo;
    // What the pig needs is copied before the old body changes state, so nothing is read from it
    // afterwards.
    const fixed_t x = old->x, y = old->y, z = old->z;
    const uint32_t angle = old->angle;
    const uint32_t old_flags2 = old->flags2;
    P_SetMobjState(old, S_FREETARGMOBJ);
    MapObject *fog = P_SpawnMobj(x, y, z + 32 * U, MT_TFOG);
    Sound(fog, sfx_Teleport);
    MapObject *pig = P_SpawnMobj(x, y, z, MT_PIGPLAYER);
    // The weapon is kept on the pig, because ready_weapon is set to 0 below.
    pig->special1 = player->ready_weapon;
    pig->angle = angle;
    pig->player = player;
    player->health = pig->health = MORPH_HEALTH;
    player->mo = pig;
    for (fixed_t &points : player->armor_points)
        points = 0;
    player->player_class = PCLASS_PIG;
    if (old_flags2 & MF2_FLY)
        pig->flags2 |= MF2_FLY;
    player->morph_tics = MORPH_TICS;
    // A weapon change under way is dropped, and the new sprite starts at its top position.
    player->pending_weapon = WP_NOCHANGE;
    player->psprites[ps_weapon].y = WEAPONTOP;
    player->ready_weapon = 0;
    P_SetPlayerSprite(player, ps_weapon, S_SNOUTREADY);
    return true;
}

bool P_MorphMonster(MapObject *actor)
{
    if (actor->player != nullptr || (actor->flags & MF_COUNTKILL) == 0 || (actor->flags2 & MF2_BOSS))
        return false;
    if (actor->type == MT_PIG || (actor->type >= MT_FIGHTER_BOSS && actor->type <= MT_MAGE_BOSS))
        return false;
    // A full copy, since the actor leaves the TID list and changes state before the pig takes over
    // its fields.
    const MapObject old = *actor;
    P_RemoveMobjFromTIDList(actor);
    P_SetMobjState(actor, S_FREETARGMOBJ);
    MapObject *fog = P_SpawnMobj(old.x, old.y, old.z + 32 * U, MT_TFOG);
    Sound(fog, sfx_Teleport);
    MapObject *pig = P_SpawnMobj(old.x, old.y, old.z, MT_PIG);
    // The pig remembers the old type and a time of 1400 to 1655 tics, so pigs made together differ
    // in their time.
    pig->special2 = old.type;
    pig->special1 = MORPH_TICS + P_NextRandom();
    pig->flags |= old.flags & MF_SHADOW;
    pig->target = old.target;
    pig->angle = old.angle;
    pig->special = old.special;
    for (int32_t i = 0; i < 5; ++i)
        pig->args[i] = old.args[i];
    if (old.tid != 0)
        P_InsertMobjIntoTIDList(pig, old.tid);
    if (old.type == MT_DARK_SERVANT)
        ReleaseMaster(&old);
    return true;
}
