// Kept apart from the first game's (karn/play/mobj_life.cpp): wind, flight, floor bounces,
// standing on things and terrain splashes move this game's things; and from the third
// game's, whose records name their fields apart.
// The per-tic life of the second game's map objects. Unlike the first game's
// things these are blown by wind, bob, fly with air friction, slide on ice,
// stand on each other and splash on liquid floors, so the movement is this
// game's own; the wall slide, the corpse torque and the nightmare respawn
// are the first game's (engine/play/wall_slide.h, ledge_torque.h,
// corpse_motion.h).
#include "velmora/play/mobj_motion.h"

#include "config/system_variables.h"
#include "core/system.h"
#include "engine/play/thing_refit.h"
#include "engine/play/corpse_motion.h"
#include "engine/play/ledge_torque.h"
#include "engine/play/move_steps.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/state_cycles.h"
#include "engine/play/wall_slide.h"
#include "velmora/play/collision.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"

const fixed_t bob_offsets[64] = {
    0,       51389,   102283,  152192,  200636,  247147,  291278,  332604,  370727,  405280,  435929,
    462380,  484378,  501712,  514213,  521763,  524287,  521763,  514213,  501712,  484378,  462380,
    435929,  405280,  370727,  332604,  291278,  247147,  200636,  152192,  102283,  51389,   -1,
    -51390,  -102284, -152193, -200637, -247148, -291279, -332605, -370728, -405281, -435930, -462381,
    -484380, -501713, -514215, -521764, -524288, -521764, -514214, -501713, -484379, -462381, -435930,
    -405280, -370728, -332605, -291279, -247148, -200637, -152193, -102284, -51389,
};

// Types the movement knows by number.
constexpr int32_t kTypeSplashWater = 20;
constexpr int32_t kTypeSplashWaterBase = 21;
constexpr int32_t kTypeSplashLava = 22;
constexpr int32_t kTypeSplashLavaSmoke = 23;
constexpr int32_t kTypeSplashSludge = 24;
constexpr int32_t kTypeSplashSludgeBase = 25;
constexpr int32_t kTypeFastMissileSmoke = 65;
constexpr int32_t kTypeSkyDropper = 98;  // falls out of the sky in place of vanishing
constexpr int32_t kTypeWhirlwind = 120;
constexpr int32_t kTypeFloorFire = 142;
constexpr int32_t kTypePod = 17;
// Gargoyle pieces: not corpses, but they tip off ledges as corpses do.
constexpr int32_t kTypeTorqueChunkFirst = 126;
constexpr int32_t kTypeTorqueChunkLast = 127;

constexpr fixed_t kMaxMove = 30 * FRACUNIT;
constexpr fixed_t kStepLimit = 15 * FRACUNIT;
constexpr fixed_t kStopSpeed = 0x1000;
constexpr fixed_t kFriction = 0xE800;
constexpr fixed_t kFrictionFly = 0xEB00;
constexpr fixed_t kFrictionIce = 0xF900;
constexpr int32_t kWhirlwindHits = 60;
// A body landing faster than this squats.
constexpr fixed_t kSquatSpeed = 8 * FRACUNIT;
// The fly bob's step through the fine sine, per four tics: a twentieth of a
// turn.
constexpr int32_t kFlyBobStep = 409;
// The fog of a monster that comes back hangs this far above the floor.
constexpr fixed_t kRespawnFogRaise = 32 * FRACUNIT;

static bool Removed(const MapObject *mo)
{
    return P_ThinkerIsRemoved(&mo->thinker);
}

static Sector *SectorOf(const MapObject *mo)
{
    return mo->subsector->sector;
}

void P_MissileExplode(MapObject *mo, bool settled)
{
    if (mo->type == kTypeWhirlwind && ++mo->scratch2 < kWhirlwindHits)
        return;
    mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
    const int32_t death = mo->info->death_state;
    P_SetMobjState(mo, settled ? P_SettledState(death) : death);
    mo->flags &= ~MF_MISSILE;
    mo->flags |= MF_TRANSLUCENT;
    if (mo->info->death_sound != 0)
        S_StartObjectSound(mo, mo->info->death_sound);
}

// Two play draws, the first minus the second, times 256.
static fixed_t SplashDrift()
{
    const int32_t a = P_NextRandom();
    const int32_t b = P_NextRandom();
    return (a - b) * 256;
}

int32_t P_FloorSplash(MapObject *mo)
{
    const Sector *sector = SectorOf(mo);
    if (mo->floor_z != sector->floor_height)
        return TERRAIN_SOLID;
    const int32_t terrain = P_FlatTerrain(sector->floor_pic);
    switch (terrain)
    {
    case TERRAIN_WATER: {
        P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashWaterBase, false);
        MapObject *drop = P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashWater, false);
        drop->target = mo;
        drop->momentum_x = SplashDrift();
        drop->momentum_y = SplashDrift();
        drop->momentum_z = 2 * FRACUNIT + P_NextRandom() * 256;
        S_StartObjectSound(drop, sfx_gloop);
        break;
    }
    case TERRAIN_LAVA: {
        P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashLava, false);
        MapObject *smoke = P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashLavaSmoke, false);
        smoke->momentum_z = FRACUNIT + P_NextRandom() * 128;
        S_StartObjectSound(smoke, sfx_burn);
        break;
    }
    case TERRAIN_SLUDGE: {
        P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashSludgeBase, false);
        MapObject *chunk = P_SpawnMobj(mo->x, mo->y, ONFLOORZ, kTypeSplashSludge, false);
        chunk->target = mo;
        chunk->momentum_x = SplashDrift();
        chunk->momentum_y = SplashDrift();
        chunk->momentum_z = FRACUNIT + P_NextRandom() * 256;
        break;
    }
    default:
        break;
    }
    return terrain;
}

// A body pushed up by a rising floor lowers its eyes by as much, and they
// come back up over the next tics.
static void LowerView(Player *player, fixed_t by)
{
    player->view_height -= by;
    player->view_height_delta = (VIEWHEIGHT - player->view_height) >> 3;
}

// The steps of the vertical move that both the move and the stand-on trial
// make before the floor: floating toward the target and the fly bob.
static void FloatAndBob(MapObject *mo)
{
    if ((mo->flags & MF_FLOAT) && mo->target != nullptr && !(mo->flags & (MF_SKULLFLY | MF_INFLOAT)))
    {
        const fixed_t delta = mo->target->z + (mo->height >> 1) - mo->z;
        const fixed_t dist = P_ApproxDistance(mo->x - mo->target->x, mo->y - mo->target->y);
        if (delta < 0 && dist < -(delta * 3))
            mo->z -= 4 * FRACUNIT;
        else if (delta > 0 && dist < delta * 3)
            mo->z += 4 * FRACUNIT;
    }
    if (mo->player != nullptr && (mo->flags2 & MF2_FLYING) && mo->z > mo->floor_z && (level_time & 2))
        mo->z += FineSine[((kFlyBobStep * level_time) >> 2) & FINEMASK];
}

static void Gravity(MapObject *mo)
{
    if (mo->flags2 & MF2_LOWGRAVITY)
        mo->momentum_z = mo->momentum_z == 0 ? -FRACUNIT / 4 : mo->momentum_z - FRACUNIT / 8;
    else if (!(mo->flags & MF_NOGRAVITY))
        mo->momentum_z = mo->momentum_z == 0 ? -2 * FRACUNIT : mo->momentum_z - FRACUNIT;
}

void P_MobjMoveZ(MapObject *mo)
{
    Player *player = mo->player;
    if (player != nullptr && mo->z < mo->floor_z)
        LowerView(player, mo->floor_z - mo->z);
    const fixed_t z_before = mo->z;
    const fixed_t momentum_before = mo->momentum_z;
    mo->z += mo->momentum_z;
    FloatAndBob(mo);

    if (mo->z > mo->floor_z)
        Gravity(mo);
    else
    {
        if (mo->flags & MF_MISSILE)
        {
            mo->z = mo->floor_z;
            if (mo->flags2 & MF2_FLOORBOUNCE)
            {
                mo->momentum_z = -momentum_before;
                P_SetMobjState(mo, mo->info->death_state);
            }
            else if (mo->type != kTypeFloorFire)
                P_MissileExplode(mo, false);
            return;
        }
        if (z_before > mo->floor_z)
            P_FloorSplash(mo);
        mo->z = mo->floor_z;
        if (mo->momentum_z < 0)
        {
            if (player != nullptr && !(mo->flags2 & MF2_FLYING) && mo->momentum_z < -kSquatSpeed)
            {
                player->view_height_delta = mo->momentum_z >> 3;
                S_StartObjectSound(mo, sfx_plroof);
                if (demo_recording || demo_playback || net_game || !system_variables.mouse_look)
                    player->centering = 1;
            }
            mo->momentum_z = 0;
        }
        if (mo->flags & MF_SKULLFLY)
            mo->momentum_z = -mo->momentum_z;
        if ((mo->flags & MF_CORPSE) && mo->info->crash_state != 0)
        {
            P_SetMobjState(mo, mo->info->crash_state);
            return;
        }
    }

    if (mo->z + mo->height > mo->ceiling_z)
    {
        if (mo->momentum_z > 0)
            mo->momentum_z = 0;
        mo->z = mo->ceiling_z - mo->height;
        if (mo->flags & MF_SKULLFLY)
            mo->momentum_z = -mo->momentum_z;
        if (mo->flags & MF_MISSILE)
        {
            if (SectorOf(mo)->ceiling_pic == sky_flat)
            {
                if (mo->type == kTypeSkyDropper)
                {
                    mo->momentum_x = mo->momentum_y = 0;
                    mo->momentum_z = -FRACUNIT;
                }
                else
                    P_RemoveMobj(mo);
            }
            else
                P_MissileExplode(mo, false);
        }
    }
}

// A missile stopped by a line: against a sky above the line's far side it
// leaves the level unseen. False when the object was removed.
static bool BlockedMissile(MapObject *mo)
{
    const Line *line = collision.ceiling_line;
    if (line != nullptr && line->back_sector != nullptr && line->back_sector->ceiling_pic == sky_flat)
    {
        if (mo->type == kTypeSkyDropper)
        {
            mo->momentum_x = mo->momentum_y = 0;
            mo->momentum_z = -FRACUNIT;
        }
        if (mo->z > line->back_sector->ceiling_height)
        {
            P_RemoveMobj(mo);
            return false;
        }
        P_MissileExplode(mo, true);
        return true;
    }
    P_MissileExplode(mo, false);
    return true;
}

// The wind thrust of sectors 40 to 51: three strengths, four directions.
static void Wind(MapObject *mo, int32_t special)
{
    static const fixed_t forces[3] = {10240, 20480, 51200};
    static const uint32_t directions[4] = {0, ANG90, ANG270, ANG180};
    const int32_t n = special - 40;
    const fixed_t force = forces[n % 3];
    const uint32_t fine = directions[n / 3] >> ANGLETOFINESHIFT;
    mo->momentum_x += FixedMul(force, FineCosine[fine]);
    mo->momentum_y += FixedMul(force, FineSine[fine]);
}

static fixed_t Clamp(fixed_t v)
{
    return v > kMaxMove ? kMaxMove : v < -kMaxMove ? -kMaxMove : v;
}

static void StopRunning(MapObject *mo, const Player *player)
{
    const int32_t row = int32_t(mo->state - states);
    if (player->morph_tics != 0)
    {
        if (row >= S_CHICKEN_PLAYER_RUN1 && row <= S_CHICKEN_PLAYER_RUN4)
            P_SetMobjState(mo, S_CHICKEN_PLAYER_STAND);
    }
    else if (row >= S_PLAYER_RUN1 && row <= S_PLAYER_RUN4)
        P_SetMobjState(mo, S_PLAYER_STAND);
}

// The horizontal move; false when the object was removed.
static bool MoveXY(MapObject *mo)
{
    const int32_t special = SectorOf(mo)->special;
    if ((mo->flags2 & MF2_WINDBLOWN) && !freeze_mode && special >= 40 && special <= 51)
        Wind(mo, special);
    mo->momentum_x = Clamp(mo->momentum_x);
    mo->momentum_y = Clamp(mo->momentum_y);

    fixed_t left_x = mo->momentum_x;
    fixed_t left_y = mo->momentum_y;
    while (left_x != 0 || left_y != 0)
    {
        fixed_t try_x, try_y;
        P_NextMoveStep(mo->x, mo->y, &left_x, &left_y, kStepLimit, &try_x, &try_y);
        if (P_AttemptMove(mo, try_x, try_y))
            continue;
        if (mo->flags2 & MF2_WALLSLIDE)
            P_WallSlide(mo);
        else if (mo->flags & MF_MISSILE)
        {
            if (!BlockedMissile(mo))
                return false;
        }
        else
            mo->momentum_x = mo->momentum_y = 0;
        if (Removed(mo))
            return false;
    }

    Player *player = mo->player;
    if (player != nullptr && (player->cheats & CF_NOMOMENTUM))
    {
        mo->momentum_x = mo->momentum_y = 0;
        return true;
    }
    if (mo->flags & (MF_MISSILE | MF_SKULLFLY))
        return true;
    if (mo->z > mo->floor_z && !(mo->flags2 & (MF2_FLYING | MF2_ONTHING)))
        return true;
    if ((mo->flags & MF_CORPSE) &&
        (mo->momentum_x > FRACUNIT / 4 || mo->momentum_x < -FRACUNIT / 4 || mo->momentum_y > FRACUNIT / 4 ||
         mo->momentum_y < -FRACUNIT / 4) &&
        mo->floor_z != SectorOf(mo)->floor_height)
        return true;
    if (mo->momentum_x > -kStopSpeed && mo->momentum_x < kStopSpeed && mo->momentum_y > -kStopSpeed &&
        mo->momentum_y < kStopSpeed &&
        (player == nullptr || (player->command.forward_move == 0 && player->command.side_move == 0)))
    {
        // A body that stops stops running.
        if (player != nullptr)
            StopRunning(mo, player);
        mo->momentum_x = mo->momentum_y = 0;
        return true;
    }
    fixed_t friction = kFriction;
    if ((mo->flags2 & MF2_FLYING) && mo->z > mo->floor_z && !(mo->flags2 & MF2_ONTHING))
        friction = kFrictionFly;
    else if (special == 15)
        friction = kFrictionIce;
    mo->momentum_x = FixedMul(mo->momentum_x, friction);
    mo->momentum_y = FixedMul(mo->momentum_y, friction);
    return true;
}

// Follows states whose tics run out, zero-tic states in the same tic (the
// first game's countdown enters one state and leaves the chain to its state
// change); false when a state 0 removed the object. A patch can lead rows of
// no tics round in a circle, which would never end, and give a row of no
// tics an action that ends the object's own frames (a morphed monster's
// step): the object is gone, and its null state has no next one.
static bool CountDownState(MapObject *mo)
{
    if (mo->tics == -1)
        return true;
    if (--mo->tics != 0)
        return true;
    for (int32_t cycles = 0;; ++cycles)
    {
        if (cycles > STATE_CYCLE_LIMIT)
            I_Error("P_MobjThinker: Infinite state cycle detected!");
        if (!P_SetMobjState(mo, mo->state->next_state) || mo->state == nullptr)
            return false;
        if (mo->tics != 0)
            return true;
    }
}

// The vertical move of a THINGPASS object: a trial move tells whether it
// would end up on or in a solid thing; on one, a player's body stands on
// it (and rides a pod, and lifts a body or pod sunk below its floor), and
// anything else stays where it is this tic.
static void StandOnThings(MapObject *mo)
{
    const fixed_t z = mo->z;
    const fixed_t momentum_z = mo->momentum_z;
    const bool falling = momentum_z < 0;

    mo->z += mo->momentum_z;
    FloatAndBob(mo);
    bool ceiling = true;
    if (mo->z <= mo->floor_z)
    {
        mo->z = mo->floor_z;
        if (mo->momentum_z < 0)
            mo->momentum_z = 0;
        if (mo->flags & MF_SKULLFLY)
            mo->momentum_z = -mo->momentum_z;
        if ((mo->flags & MF_CORPSE) && mo->info->crash_state != 0)
            ceiling = false;
    }
    else
        Gravity(mo);
    if (ceiling && mo->z + mo->height > mo->ceiling_z)
    {
        if (mo->momentum_z > 0)
            mo->momentum_z = 0;
        mo->z = mo->ceiling_z - mo->height;
        if (mo->flags & MF_SKULLFLY)
            mo->momentum_z = -mo->momentum_z;
    }

    MapObject *below = P_FindThingBelow(mo);
    mo->z = z;
    mo->momentum_z = momentum_z;
    if (below == nullptr)
    {
        P_MobjMoveZ(mo);
        return;
    }
    if (mo->player == nullptr)
        return;
    if (falling)
    {
        mo->flags2 |= MF2_ONTHING;
        mo->momentum_z = 0;
    }
    if (below->type == kTypePod && !addon_data_set)
    {
        mo->momentum_x = below->momentum_x;
        mo->momentum_y = below->momentum_y;
    }
    if ((below->player != nullptr || below->type == kTypePod) && below->z < below->floor_z)
    {
        const fixed_t lift = below->floor_z - below->z;
        mo->z += lift;
        below->z = below->floor_z;
        if (below->player != nullptr)
            LowerView(below->player, lift);
    }
}

// Corpses (and gargoyle pieces) hanging over a ledge tip off it, for at
// most their torque budget of moving tics.
static void Torque(MapObject *mo)
{
    if ((mo->flags & MF_NOGRAVITY) ||
        (!(mo->flags & MF_CORPSE) && (mo->type < kTypeTorqueChunkFirst || mo->type > kTypeTorqueChunkLast)) ||
        mo->torque_budget < 1)
    {
        mo->internal_flags &= ~MIF_MOVED;
        mo->gear = 0;
        return;
    }
    P_ApplyLedgeTorque(mo, &mo->internal_flags, MIF_MOVED, &mo->torque_budget);
}

void P_MobjThinker(Thinker *thinker)
{
    MapObject *mo = reinterpret_cast<MapObject *>(thinker);

    // The player's current body stores its own previous position.
    P_KeepOldPlaceForEasing(mo, &mo->interp_state, mo->player != nullptr && mo->player->object == mo, level_time);

    if (mo->momentum_x != 0 || mo->momentum_y != 0)
    {
        if (!MoveXY(mo) || Removed(mo))
            return;
    }
    else if (mo->flags & MF_SKULLFLY)
    {
        mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
        mo->flags &= ~MF_SKULLFLY;
        P_SetMobjState(mo, mo->info->see_state);
        if (Removed(mo))
            return;
    }

    if (mo->flags2 & MF2_BOBBING)
    {
        mo->z = mo->floor_z + bob_offsets[mo->health & 63];
        ++mo->health;
    }
    else if (mo->z != mo->floor_z || mo->momentum_z != 0)
    {
        if (mo->flags2 & MF2_THINGPASS)
            StandOnThings(mo);
        else
            P_MobjMoveZ(mo);
        if (Removed(mo))
            return;
    }

    if (system_variables.phys_torque && !demo_recording && !demo_playback && !net_game)
        Torque(mo);

    if (mo->tics == -1)
        P_NightmareRespawnTic(mo, RespawnFog{MT_TELEPORT_FOG, sfx_telept, kRespawnFogRaise});
    else
        CountDownState(mo);
}

void P_FastMissileThinker(Thinker *thinker)
{
    MapObject *mo = reinterpret_cast<MapObject *>(thinker);
    if (mo->momentum_x != 0 || mo->momentum_y != 0 || mo->z != mo->floor_z || mo->momentum_z != 0)
    {
        const fixed_t step_x = mo->momentum_x >> 3;
        const fixed_t step_y = mo->momentum_y >> 3;
        const fixed_t step_z = mo->momentum_z >> 3;
        for (int i = 0; i < 8; ++i)
        {
            const bool moves = step_x != 0 || step_y != 0;
            if (moves && !P_AttemptMove(mo, mo->x + step_x, mo->y + step_y))
            {
                P_MissileExplode(mo, false);
                return;
            }
            mo->z += step_z;
            if (mo->z <= mo->floor_z)
            {
                mo->z = mo->floor_z;
                P_FloorSplash(mo);
                P_MissileExplode(mo, false);
                return;
            }
            if (mo->z + mo->height > mo->ceiling_z)
            {
                mo->z = mo->ceiling_z - mo->height;
                P_MissileExplode(mo, false);
                return;
            }
            if (moves && P_NextRandom() < 64)
            {
                const fixed_t smoke_z = mo->z - 8 * FRACUNIT;
                P_SpawnMobj(mo->x, mo->y, smoke_z > mo->floor_z ? smoke_z : mo->floor_z, kTypeFastMissileSmoke,
                            false);
            }
        }
    }
    CountDownState(mo);
}
