// The state actions that take their parameters from the state row they are
// attached to (its misc1 and misc2), for patch files that build new
// behaviour from existing pieces.
#include <cstring>

#include "karn/play/damage.h"
#include "karn/play/info.h"
#include "karn/play/level_data.h"
#include "karn/play/mobj_life.h"
#include "karn/play/monster_ai.h"
#include "karn/play/random.h"
#include "karn/play/aiming.h"
#include "karn/play/weapons.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/line_specials.h"
#include "karn/play/platforms.h"
#include "karn/play/sector_specials.h"
#include "karn/play/switches.h"
#include "core/fixed_math.h"
#include "karn/play/play_services.h"
#include "karn/play/player.h"

// The angle of m degrees, as the old code computed it in 64 bits: exact
// for 0-359, and for a negative m not the angle of -|m| degrees.
static uint32_t DegreesToAngle(int32_t m)
{
    const uint64_t shifted = static_cast<uint64_t>(static_cast<int64_t>(m)) << 32;
    return static_cast<uint32_t>(shifted / 360);
}

static int32_t Misc1(const MapObject *actor)
{
    return actor->state != nullptr ? actor->state->misc1 : 0;
}

static int32_t Misc2(const MapObject *actor)
{
    return actor->state != nullptr ? actor->state->misc2 : 0;
}

void A_Die(MapObject *actor, Player *, PlayerSprite *)
{
    P_DamageMobj(actor, nullptr, nullptr, actor->health);
}

void A_Detonate(MapObject *actor, Player *, PlayerSprite *)
{
    P_BlastRadius(actor, actor->target, actor->info->damage);
}

void A_Mushroom(MapObject *actor, Player *, PlayerSprite *)
{
    const int64_t n = actor->info->damage;
    const fixed_t height = Misc1(actor) != 0 ? Misc1(actor) : 4 * FRACUNIT;
    const fixed_t speed = Misc2(actor) != 0 ? Misc2(actor) : FRACUNIT / 2;

    A_Explode(actor, nullptr, nullptr);
    // 64-bit counters: a patched damage near the top of the range would
    // otherwise wrap and never end the grid.
    for (int64_t i = -n; i <= n; i += 8)
    {
        for (int64_t j = -n; j <= n; j += 8)
        {
            MapObject point = *actor;
            const int32_t ai = static_cast<int32_t>(i < 0 ? -i : i);
            const int32_t aj = static_cast<int32_t>(j < 0 ? -j : j);
            point.x += static_cast<int32_t>(i) << FRACBITS;
            point.y += static_cast<int32_t>(j) << FRACBITS;
            point.z += (ai + aj - ((ai < aj ? ai : aj) >> 1)) * height;
            MapObject *mo = P_SpawnMonsterMissile(actor, &point, MT_MANCUBUS_SHOT);
            mo->flags &= ~MF_NOGRAVITY;
            mo->momentum_x = FixedMul(mo->momentum_x, speed);
            mo->momentum_y = FixedMul(mo->momentum_y, speed);
            mo->momentum_z = FixedMul(mo->momentum_z, speed);
        }
    }
}

void A_BetaSkullAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr || actor->target->type == MT_SKULL)
        return;
    if (actor->info->attack_sound != sfx_none)
        S_StartObjectSound(actor, actor->info->attack_sound);
    A_FaceTarget(actor, nullptr, nullptr);
    const int draw = P_NextRandom();
    const int32_t damage = ((draw & 7) + 1) * actor->info->damage;
    P_DamageMobj(actor->target, actor, actor, damage);
}

void A_Stop(MapObject *actor, Player *, PlayerSprite *)
{
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
}

void A_Spawn(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t type = Misc1(actor) - 1;
    // misc1 is any number a patch file wrote: only rows of the table spawn.
    if (Misc1(actor) == 0 || type < 0 || type >= NUMMOBJTYPES)
        return;
    P_SpawnMobj(actor->x, actor->y, actor->z + (Misc2(actor) << FRACBITS), type, false);
}

void A_Turn(MapObject *actor, Player *, PlayerSprite *)
{
    actor->angle += DegreesToAngle(Misc1(actor));
}

void A_Face(MapObject *actor, Player *, PlayerSprite *)
{
    actor->angle = DegreesToAngle(Misc1(actor));
}

void A_Scratch(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    A_FaceTarget(actor, nullptr, nullptr);
    if (!P_InMeleeRange(actor))
        return;
    if (Misc2(actor) != 0)
        S_StartObjectSound(actor, Misc2(actor));
    P_DamageMobj(actor->target, actor, actor, Misc1(actor));
}

void A_PlaySound(MapObject *actor, Player *, PlayerSprite *)
{
    S_StartObjectSound(Misc2(actor) != 0 ? nullptr : actor, Misc1(actor));
}

void A_RandomJump(MapObject *actor, Player *player, PlayerSprite *psp)
{
    if (player != nullptr && psp != nullptr)
    {
        const int draw = M_NextRandom();
        const MobjState *state = psp->state;
        if (state != nullptr && draw < state->misc2 && state->misc1 >= 0 && state->misc1 < NUMSTATES)
            P_SetPlayerSprite(player, static_cast<int32_t>(psp - player->psprites), state->misc1);
        return;
    }
    const int draw = M_NextRandom();
    if (draw < Misc2(actor))
        P_SetMobjState(actor, Misc1(actor));
}

void A_LineEffect(MapObject *actor, Player *, PlayerSprite *)
{
    if (numlines <= 0 || lines == nullptr)
        return;
    static Line scratch;
    scratch = lines[0];
    scratch.special = static_cast<int16_t>(Misc1(actor));
    if (scratch.special == 0)
        return;

    // The specials that need a user with a player record (and a living one)
    // act for the monster too.
    static Player scratch_player;
    Player *own = actor->player;
    actor->player = &scratch_player;
    scratch_player.health = 100;
    scratch.tag = static_cast<int16_t>(Misc2(actor));
    if (!P_UseLineSpecial(actor, &scratch, 0))
        P_CrossLineSpecial(&scratch, 0, actor);
    actor->player = own;
}
