// Unlike the second game's monsters: melee reach by version, fast monsters, a missile range rule, bosses heard afar.
// Monster looking, hearing, chasing and facing.
#include "karn/play/monster_ai.h"

#include <cstdlib>

#include "karn/play/play_services.h"
#include "karn/play/map_utilities.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "engine/play/monster_wake.h"
#include "engine/play/random.h"
#include "karn/play/sight.h"
#include "engine/play/play_maths.h"
#include "karn/play/aiming.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/line_specials.h"
#include "karn/play/platforms.h"
#include "karn/play/sector_specials.h"
#include "karn/play/switches.h"
#include "core/fixed_math.h"
#include "karn/play/player.h"
#include "core/system.h"


// Takes a monster from idling to attacking. Noise floods outward from sector to sector and leaves
// its source in each sector it reaches. An idle monster runs A_Look until the wake test passes,
// then enters its see state. From there A_Chase counts down timers, turns, and tries melee, then a
// missile, then a step, searching for a new direction when the step fails. Steps read the
// collision record and special-line list that the move attempt just before them left in globals,
// so nothing may come between the two.
constexpr fixed_t MELEE_RANGE = 64 * FRACUNIT;

MapObject *sound_target;

// Approximates the distance as the longer side plus half the shorter, avoiding a square root.
// Sides of 30 and 40 give 40 + 30 - 15 = 55, where the true value is 50.
static fixed_t Distance(fixed_t dx, fixed_t dy)
{
    const fixed_t ax = static_cast<fixed_t>(P_Magnitude(dx));
    const fixed_t ay = static_cast<fixed_t>(P_Magnitude(dy));
    return ax + ay - ((ax < ay ? ax : ay) >> 1);
}

// Set sound_target and advance valid_count before the outermost call; the recursion relies on
// both. Level is the number of sound-blocking lines crossed so far, 0 or 1.
void P_FloodSound(Sector *sector, int32_t level)
{
    // A sector already reached is flooded again only by a less muffled path. One stamped 2 through
    // a blocking line is redone at level 0, since 2 <= 1 fails.
    if (sector->valid_count == valid_count && sector->sound_traversed <= level + 1)
        return;
    // Stamped before the recursion, or two neighbouring sectors would flood each other without
    // end.
    sector->valid_count = valid_count;
    sector->sound_traversed = level + 1;
    sector->sound_target = sound_target;

    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        Line *line = sector->lines[i];
        if (!(line->flags & ML_TWOSIDED) || line->back_sector == nullptr || line->front_sector == nullptr)
            continue;
        // The opening is a global that the recursive calls overwrite, so it is tested at once. A
        // shut door has no opening and stops the sound.
        P_ComputeOpening(line);
        if (opening_range <= 0)
            continue;
        Sector *other = line->front_sector == sector ? line->back_sector : line->front_sector;
        if (line->flags & ML_SOUNDBLOCK)
        {
            // The second blocking line on a path ends it.
            if (level == 0)
                P_FloodSound(other, 1);
        }
        else
        {
            P_FloodSound(other, level);
        }
    }
}

void P_ForgetPlayerTargets(Player *player)
{
    if (player == nullptr || !(player->cheats & CF_NOTARGET))
        return;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        // The thinker's function tells which ring entries are map objects; the cast below is valid
        // only for those.
        if (th->function != P_MobjThinker)
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->target != nullptr && mo->target->player != nullptr)
            mo->target = nullptr;
        if (mo->tracer != nullptr && mo->tracer->player != nullptr)
            mo->tracer = nullptr;
    }
    // Sectors remember the last noise maker too, so that reference has to go as well.
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].sound_target = nullptr;
}

bool P_InMeleeRange(MapObject *actor)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return false;
    // The newer rule depends on the target's size: a radius of 16 gives a reach of 60 units,
    // against a flat 64 before. A distance equal to the reach is already too far.
    const fixed_t range = game_version >= version_1_5 ? target->radius + 44 * FRACUNIT : MELEE_RANGE;
    if (Distance(target->x - actor->x, target->y - actor->y) >= range)
        return false;
    return P_HasLineOfSight(actor, target);
}

// One step in the current direction; the new move count is drawn only for
// the direction search, not for the ordinary step of the chase.
//
// barred: the directions whose step has already failed in this chase with
// no effect at all (no line special met, no float, a mover that neither
// picks up nor hurts what it meets). Nothing has changed since, so a step
// that way would fail again the same way; it fails here without the check.
// What a check leaves behind (the collision record, the special-line count,
// the opening) is read only right after the check that made it, so the
// check skipped leaves nothing that anyone reads.
static bool Step(MapObject *actor, bool draw_count, uint32_t *barred)
{
    if (actor->move_dir == DI_NODIR)
        return false;
    // The direction indexes the step tables and sets the shift below, so a value out of range must
    // stop here.
    if (actor->move_dir < 0 || actor->move_dir > DI_NODIR)
        I_Error("Weird actor->movedir!");
    const uint32_t bit = 1u << actor->move_dir;
    if (*barred & bit)
        return false;

    const fixed_t try_x = actor->x + actor->info->speed * move_step_x[actor->move_dir];
    const fixed_t try_y = actor->y + actor->info->speed * move_step_y[actor->move_dir];
    if (P_AttemptStep(actor, try_x, try_y))
    {
        actor->flags &= ~MF_INFLOAT;
        if (!(actor->flags & MF_FLOAT))
            actor->z = actor->floor_z;
    }
    else if ((actor->flags & MF_FLOAT) && collision.float_ok)
    {
        // The spot would fit at another height, so the floater spends this turn rising or sinking
        // toward it. That counts as a successful step although x and y stay the same.
        if (actor->z < collision.floor_z)
            actor->z += FLOATSPEED;
        else
            actor->z -= FLOATSPEED;
        actor->flags |= MF_INFLOAT;
    }
    else
    {
        if (special_line_count <= 0)
        {
            if (!(actor->flags & (MF_SKULLFLY | MF_MISSILE | MF_PICKUP)))
                *barred |= bit;
            return false;
        }
        // Cleared even if a line responds, so the next step fails at once and the chase picks a
        // fresh direction.
        actor->move_dir = DI_NODIR;
        bool used = false;
        // A door or lift the monster walked against opens for it.
        while (special_line_count-- > 0)
        {
            if (P_UseLineSpecial(actor, special_lines[special_line_count], 0))
                used = true;
        }
        if (!used)
            return false;
    }
    if (draw_count)
    {
        const int draw = P_NextRandom();
        actor->move_count = draw & 15;
    }
    return true;
}

bool P_MonsterStep(MapObject *actor)
{
    uint32_t barred = 0;
    return Step(actor, true, &barred);
}

// barred as for Step: directions already known to fail in this chase.
static void NewChaseDir(MapObject *actor, uint32_t barred)
{
    // The search sets each candidate as the current direction, because Step reads it from the
    // actor. Failures gather in the one mask across all candidates.
    P_SearchChaseDirection(actor, [actor, &barred](int32_t direction) {
        actor->move_dir = direction;
        return Step(actor, true, &barred);
    });
}

void P_NewChaseDir(MapObject *actor)
{
    NewChaseDir(actor, 0);
}

bool P_SearchPlayers(MapObject *actor, bool all_around)
{
    // With no player in the game the walk below would never end.
    bool anyone = false;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
        anyone = anyone || player_in_game[i];
    if (!anyone)
        return false;

    int32_t seen = 0;
    actor->last_look &= 3;
    // The slot just before the starting one ends the walk without being examined, if its player is
    // in the game. Starting at 2, the stop is 1. last_look stays where the walk ended, so the next
    // call resumes there.
    const int32_t stop = (actor->last_look - 1) & 3;
    for (;; actor->last_look = (actor->last_look + 1) & 3)
    {
        if (!player_in_game[actor->last_look])
            continue;
        // At most two looks are made per call, which bounds the number of sight checks.
        if (seen == 2 || actor->last_look == stop)
            return false;
        ++seen;
        Player *player = &players[actor->last_look];
        if ((player->cheats & CF_NOTARGET) || player->health <= 0 || player->mo == nullptr)
            continue;
        if (!P_HasLineOfSight(actor, player->mo))
            continue;
        if (!all_around)
        {
            // Unsigned subtraction wraps, so the result is the bearing relative to the monster's
            // facing. Between 90 and 270 degrees is behind it, noticed only within 64 units.
            const uint32_t an = R_AngleBetweenPoints(actor->x, actor->y, player->mo->x, player->mo->y) - actor->angle;
            if (an > ANG90 && an < ANG270 &&
                Distance(player->mo->x - actor->x, player->mo->y - actor->y) > MELEE_RANGE)
                continue;
        }
        actor->target = player->mo;
        return true;
    }
}

// The see, attack and death sounds of the two biggest bosses are heard
// everywhere.
static void BossAwareSound(MapObject *actor, int32_t sound)
{
    if (actor->type == MT_SPIDER || actor->type == MT_CYBERDEMON)
        S_StartObjectSound(nullptr, sound);
    else
        S_StartObjectSound(actor, sound);
}

void A_Look(MapObject *actor, Player *, PlayerSprite *)
{
    if (!P_MonsterWakes(actor, P_SearchPlayers))
        return;

    int32_t sound = actor->info->see_sound;
    if (sound != sfx_none)
    {
        if (sound >= sfx_posit1 && sound <= sfx_posit3)
        {
            const int draw = P_NextRandom();
            sound = sfx_posit1 + draw % 3;
        }
        else if (sound == sfx_bgsit1 || sound == sfx_bgsit2)
        {
            const int draw = P_NextRandom();
            sound = sfx_bgsit1 + (draw & 1);
        }
        BossAwareSound(actor, sound);
    }
    P_SetMobjState(actor, actor->info->see_state);
}

// Needs a non-null target, which A_Chase has checked. The nearer the target, the likelier the
// attack.
static bool MissileRangeAllows(MapObject *actor)
{
    if (!P_HasLineOfSight(actor, actor->target))
        return false;
    if (actor->flags & MF_JUSTHIT)
    {
        // A monster just hit strikes back once, skipping the reaction time, range and chance
        // tests.
        actor->flags &= ~MF_JUSTHIT;
        return true;
    }
    if (actor->reaction_time != 0)
        return false;
    const MobjInfo *info = actor->info;
    // A monster without a melee attack subtracts more and so fires more readily. The range limits
    // below are compared with this reduced distance.
    fixed_t d = Distance(actor->x - actor->target->x, actor->y - actor->target->y) -
                (info->melee_state != 0 ? 64 * FRACUNIT : 192 * FRACUNIT);
    d >>= FRACBITS;
    if (info->max_target_range > 0 && d > info->max_target_range)
        return false;
    if (info->melee_threshold > 0 && d < info->melee_threshold)
        return false;
    // The multiplier is 16.16 fixed point: 65536 keeps the distance, 32768 halves it.
    d = static_cast<fixed_t>((int64_t(d) * info->missile_chance_multiplier) >> 16);
    const int draw = P_NextRandom();
    // With no melee state, a target 292 units off and a multiplier of 65536, d is 100. If the cap
    // is higher, draws of 100 to 255 attack, 156 in 256.
    return draw >= (info->min_missile_chance < d ? info->min_missile_chance : d);
}

void A_Chase(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->reaction_time != 0)
        --actor->reaction_time;

    if (actor->threshold != 0)
    {
        if (game_version >= version_1_5 && (actor->target == nullptr || actor->target->health <= 0))
            actor->threshold = 0;
        else
            --actor->threshold;
    }

    if (actor->move_dir >= 0 && actor->move_dir < DI_NODIR)
        actor->angle = P_TurnTowardDirection(actor->angle, actor->move_dir);

    if (actor->target == nullptr || !(actor->target->flags & MF_SHOOTABLE))
    {
        // Finding a new target uses up this call; the pursuit starts with the next one.
        if (!P_SearchPlayers(actor, true))
            P_SetMobjState(actor, actor->info->spawn_state);
        return;
    }

    // Set after a missile attack, this stops a second attack from following directly.
    if (actor->flags & MF_JUSTATTACKED)
    {
        actor->flags &= ~MF_JUSTATTACKED;
        if (game_skill != 4 && !fast_monsters)
            P_NewChaseDir(actor);
        return;
    }

    const MobjInfo *info = actor->info;
    if (info->melee_state != 0 && P_InMeleeRange(actor))
    {
        if (info->attack_sound != sfx_none)
            S_StartObjectSound(actor, info->attack_sound);
        P_SetMobjState(actor, info->melee_state);
        return;
    }

    // Up to skill 3 without fast monsters, a missile is considered only once the current walk has
    // run out.
    if (info->missile_state != 0 && (game_skill > 3 || fast_monsters || actor->move_count == 0) &&
        MissileRangeAllows(actor))
    {
        P_SetMobjState(actor, info->missile_state);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }

    // A nonzero threshold keeps the monster on its present target even when that is out of sight.
    if (net_game && actor->threshold == 0 && !P_HasLineOfSight(actor, actor->target))
    {
        if (P_SearchPlayers(actor, true))
            return;
    }

    uint32_t barred = 0;
    // When the count runs out no step is tried and the mask stays empty. When the step fails, its
    // direction may be in the mask, sparing the search a repeat.
    if (--actor->move_count < 0 || !Step(actor, false, &barred))
        NewChaseDir(actor, barred);

    if (info->active_sound != sfx_none)
    {
        const int draw = P_NextRandom();
        if (draw < 3)
            S_StartObjectSound(actor, info->active_sound);
    }
}

void A_FaceTarget(MapObject *actor, Player *, PlayerSprite *)
{
    P_FaceTarget(actor);
}
