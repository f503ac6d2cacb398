// Unlike the first game's: monsters turn on each other, shadows hide, melee minds heights; the third's: gargoyles halve the missile range.
// Monster looking, hearing, chasing and facing in the second game.
#include "velmora/play/monster_core.h"

#include <cstdlib>

#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/monster_wake.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/collision.h"
#include "velmora/play/line_activation.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sight.h"

// Drives the second game's monsters from idle to attack. A_Look keeps a monster waiting until
// P_MonsterWakes, using P_LookForPlayers, finds it a target. A_Chase then works down a fixed list:
// replace a lost target, rest after a shot, strike close, shoot, or walk. Walking goes through
// Step, which relies on what P_AttemptMove leaves behind in the shared collision and special line
// records, so nothing may run between the two. Noise takes a separate path, in which noise_maker
// has to be set before the spread starts.
constexpr fixed_t MONSTER_SEARCH_RANGE = 1280 * FRACUNIT;
constexpr fixed_t FLOAT_STEP = 4 * FRACUNIT;
constexpr int32_t TYPE_GARGOYLE = 124;
constexpr int32_t TYPE_DISCIPLE = 122;
constexpr int32_t TYPE_SORCERER2 = 135;

MapObject *noise_maker;

static fixed_t DistanceBetween(const MapObject *a, const MapObject *b)
{
    return P_ApproxDistance(b->x - a->x, b->y - a->y);
}

void P_PropagateSound(Sector *sector, int32_t soundBlocks)
{
    P_SpreadNoise(sector, soundBlocks, noise_maker);
}

void P_NoiseAlert(Player *player)
{
    if (player->cheats & CF_NOTARGET)
        return;
    // P_PropagateSound neither raises valid_count nor takes the noise's source as a parameter, so
    // both have to be set before the call.
    ++valid_count;
    noise_maker = player->object;
    P_PropagateSound(player->object->subsector->sector, 0);
}

void P_ForgetPlayerTargets(Player *player)
{
    if (player != nullptr && (player->cheats & CF_NOTARGET))
        P_ClearPlayerTargets();
}

// The step of P_TryStep; the chase's own step keeps its move count.
static bool Step(MapObject *actor, bool draw_count)
{
    if (actor->move_dir == DI_NODIR)
        return false;
    // DI_NODIR has already returned above, so what passes here is a valid index into the two step
    // tables.
    if (actor->move_dir < 0 || actor->move_dir > DI_NODIR)
        I_Error("Weird actor->movedir!");

    const fixed_t try_x = actor->x + actor->info->speed * move_step_x[actor->move_dir];
    const fixed_t try_y = actor->y + actor->info->speed * move_step_y[actor->move_dir];
    if (P_AttemptMove(actor, try_x, try_y))
    {
        actor->flags &= ~MF_INFLOAT;
        if (!(actor->flags & MF_FLOAT))
        {
            // The splash test needs the old height, so it must come before z is set to the floor.
            if (actor->z > actor->floor_z)
                P_FloorSplash(actor);
            actor->z = actor->floor_z;
        }
    }
    else if ((actor->flags & MF_FLOAT) && collision.float_ok)
    {
        // A floater that is blocked but may fit at another height moves 4 units up or down
        // instead. This counts as a successful step, so the caller does not pick a new direction.
        if (actor->z < collision.floor_z)
            actor->z += FLOAT_STEP;
        else
            actor->z -= FLOAT_STEP;
        actor->flags |= MF_INFLOAT;
    }
    else
    {
        if (special_line_count <= 0)
            return false;
        // Clearing the direction makes the next Step fail at once, so even when a line was used
        // here the following chase call searches for a new way.
        actor->move_dir = DI_NODIR;
        bool used = false;
        // A door or lift the monster walked against opens for it.
        while (special_line_count-- > 0)
        {
            if (P_ActivateUsedLine(actor, special_lines[special_line_count]) != 0)
                used = true;
        }
        if (!used)
            return false;
    }
    if (draw_count)
        actor->move_count = P_NextRandom() & 15;
    return true;
}

bool P_TryStep(MapObject *actor)
{
    return Step(actor, true);
}

void P_NewChaseDir(MapObject *actor)
{
    // Each direction tried is a real step: the callback moves the actor, and true means that it
    // has already walked. A caller must not step again after this.
    P_SearchChaseDirection(actor, [actor](int32_t direction) {
        actor->move_dir = direction;
        return P_TryStep(actor);
    });
}

bool P_LookForPlayers(MapObject *actor, bool allAround)
{
    if (!net_game && players[0].health <= 0)
        return P_LookAmongMonsters(actor, players[0].object, MONSTER_SEARCH_RANGE, nullptr);

    // With no player in the game the walk below would never end.
    bool anyone = false;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        anyone = anyone || player_in_game[i];
    if (!anyone)
        return false;

    int32_t seen = 0;
    actor->last_look &= 3;
    // The walk ends at the slot before the starting one, or after two players in the game were
    // examined. Starting at 2 gives stop 1; starting at 0 gives 3. Absent slots are skipped before
    // the stop test, so with only player 0 present and a start at 0, that player is judged twice.
    const int32_t stop = (actor->last_look - 1) & 3;
    for (;; actor->last_look = (actor->last_look + 1) & 3)
    {
        if (!player_in_game[actor->last_look])
            continue;
        if (seen == 2 || actor->last_look == stop)
            return false;
        ++seen;
        Player *player = &players[actor->last_look];
        MapObject *body = player->object;
        if ((player->cheats & CF_NOTARGET) || player->health <= 0 || body == nullptr)
            continue;
        const PlayerBodyVerdict verdict = P_JudgePlayerBody(actor, body, allAround);
        if (verdict == BODY_GIVE_UP)
            return false;
        if (verdict == BODY_PASS_ON)
            continue;
        actor->target = body;
        return true;
    }
}

void A_Look(MapObject *actor, Player *, PlayerSprite *)
{
    if (!P_MonsterWakes(actor, P_LookForPlayers))
        return;

    if (actor->info->see_sound != 0)
        S_StartObjectSound((actor->flags2 & MF2_BOSS) ? nullptr : actor, actor->info->see_sound);
    P_SetMobjState(actor, actor->info->see_state);
}

static bool MissileChanceAllows(MapObject *actor)
{
    // A monster that was just hit may shoot back whatever its reaction time or distance; the flag
    // is used up by this one answer.
    if (actor->flags & MF_JUSTHIT)
    {
        actor->flags &= ~MF_JUSTHIT;
        return true;
    }
    if (actor->reaction_time != 0)
        return false;
    fixed_t dist = (DistanceBetween(actor, actor->target) >> FRACBITS) - 64;
    if (actor->info->melee_state == 0)
        dist -= 128;
    // Halving comes before the cap. A gargoyle with a close attack at 364 units gets 364 - 64 =
    // 300, then 150, and shoots on a draw of 150 or more.
    if (actor->type == TYPE_GARGOYLE)
        dist >>= 1;
    if (dist > 200)
        dist = 200;
    return P_NextRandom() >= dist;
}

static void ActiveSound(MapObject *actor)
{
    const MobjInfo *info = actor->info;
    // The draw is made only for monsters that have an active sound; reordering these tests would
    // change how many random numbers are used.
    if (info->active_sound == 0 || P_NextRandom() >= 3)
        return;
    if (actor->type == TYPE_DISCIPLE && P_NextRandom() < 128)
        S_StartObjectSound(actor, info->see_sound);
    else if (actor->type == TYPE_SORCERER2)
        S_StartObjectSound(nullptr, info->active_sound);
    else
        S_StartObjectSound(actor, info->active_sound);
}

void A_Chase(MapObject *actor, Player *, PlayerSprite *)
{
    P_ChaseCountdowns(actor, game_skill == 4);

    if (actor->target == nullptr || !(actor->target->flags & MF_SHOOTABLE))
    {
        if (!P_LookForPlayers(actor, true))
            P_SetMobjState(actor, actor->info->spawn_state);
        return;
    }

    if (actor->flags & MF_JUSTATTACKED)
    {
        actor->flags &= ~MF_JUSTATTACKED;
        if (game_skill != 4)
            P_NewChaseDir(actor);
        return;
    }

    const MobjInfo *info = actor->info;
    if (info->melee_state != 0 && P_InMeleeRange(actor))
    {
        if (info->attack_sound != 0)
            S_StartObjectSound(actor, info->attack_sound);
        P_SetMobjState(actor, info->melee_state);
        return;
    }

    // Sight is tested before the chance, so a hidden target neither uses up a random number nor
    // clears MF_JUSTHIT.
    if (info->missile_state != 0 && (game_skill == 4 || actor->move_count == 0) &&
        P_HasLineOfSight(actor, actor->target) && MissileChanceAllows(actor))
    {
        P_SetMobjState(actor, info->missile_state);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }

    if (net_game && actor->threshold == 0 && !P_HasLineOfSight(actor, actor->target))
    {
        if (P_LookForPlayers(actor, true))
            return;
    }

    // Step is told not to draw a count, as that would overwrite the countdown made here.
    // P_NewChaseDir does draw one through P_TryStep.
    if (--actor->move_count < 0 || !Step(actor, false))
        P_NewChaseDir(actor);

    ActiveSound(actor);
}

void A_FaceTarget(MapObject *actor, Player *, PlayerSprite *)
{
    P_FaceTarget(actor);
}

void A_Pain(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->info->pain_sound != 0)
        S_StartObjectSound(actor, actor->info->pain_sound);
}
