// Kept apart from the second game's (velmora/play/map_object.cpp, mobj_motion.cpp): the
// records differ, and no wind, bobbing, flight friction, ice or splashes here.
// Creating, running and destroying the first game's map objects.
#include "karn/play/mobj_life.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/aiming.h"
#include "karn/play/damage.h"
#include "karn/play/map_utilities.h"
#include "karn/play/misc_values.h"
#include "karn/play/movement.h"
#include "engine/play/wall_slide.h"
#include "engine/play/corpse_motion.h"
#include "engine/play/ledge_torque.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "engine/play/state_cycles.h"
#include "karn/play/weapons.h"
#include "engine/play/move_steps.h"
#include "engine/play/play_maths.h"
#include "core/fixed_math.h"
#include "karn/play/player.h"
#include "net/tic_loop.h"
#include "core/system.h"
#include "core/zone.h"
#include "engine/play/spawn_record.h"

// Level things, player starts and attacks become map objects here, and a per-tic thinker then
// moves them, holds them between floor and ceiling and counts down their states. Entering a state
// can run an action that spawns, hurts or removes objects, so a step that may remove its own
// object tells its caller, which then leaves the object alone. Random numbers come from two
// sequences: the play sequence, whose order of draws is part of the game's behaviour, and a
// cosmetic one for effects that must not disturb it. Removal passes through one function, which
// queues items for respawn, unlinks the object, stops its sound and retires its thinker.
ItemRespawnEntry item_respawn_queue[ITEM_QUEUE_SIZE];
int32_t item_respawn_head;
int32_t item_respawn_tail;
MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
int32_t deathmatch_start_count;
int32_t player_start_seen[4];
int32_t level_thing_counters[3];
fixed_t attack_range;

const fixed_t floating_wave[3][64] = {
#include "karn/play/floating_wave.inc"
};

// These are row numbers in the states table. XYMovement replaces a row from 150 to 153 with row
// 149 when a player comes to rest, so the three constants must stay in step with the table.
constexpr int32_t RUNNING_STATE_FIRST = 150;
constexpr int32_t RUNNING_STATE_LAST = 153;
constexpr int32_t STANDING_STATE = 149;

bool P_PrivateGame()
{
    return !net_game && !NetGameFlags.demorecording && !NetGameFlags.demoplayback;
}

static bool IsRemoved(const MapObject *mobj)
{
    // This is asked after a possible removal, so it relies on P_RemoveThinker leaving the object's
    // memory readable until the current step has returned.
    return P_ThinkerIsRemoved(&mobj->thinker);
}

static int32_t StateNumber(const MobjState *state)
{
    // The pointer difference is valid only for a row inside states. Null gives 0, the number of
    // the null state.
    return state != nullptr ? static_cast<int32_t>(state - states) : 0;
}

// ----------------------------------------------------------------------
// The state machine
// ----------------------------------------------------------------------

bool P_SetMobjState(MapObject *mobj, int32_t state)
{
    // An action can call P_SetMobjState again, and the cycle counter below sees just its own loop.
    // The nesting depth catches endless recursion through actions.
    const ThingStateNesting nesting;
    if (ThingStateNesting::depth > ThingStateNesting::limit)
        I_Error("P_SetMobjState: Infinite state cycle detected!");
    int32_t cycles = 0;
    for (;;)
    {
        if (state == 0)
        {
            // A player's own body whose patched frames end stays in its last
            // one for good: removed, it would still be moved by its player,
            // and linked again as it was freed.
            if (mobj->player != nullptr && mobj->player->mo == mobj && mobj->state != nullptr)
            {
                // The thinker does not count down a value of -1, so the last frame is held.
                mobj->tics = -1;
                return false;
            }
            // False tells the caller that the object is gone and must not be touched further.
            mobj->state = nullptr;
            P_RemoveMobj(mobj);
            return false;
        }
        // A patch file may name a row past the table; it is read as the null
        // state rather than outside the array.
        if (state < 0 || state >= NUMSTATES)
        {
            // Going round again sends the bad number through the state 0 branch above, so the
            // object ends there like one whose frames have run out.
            state = 0;
            continue;
        }
        MobjState *row = &states[state];
        P_ShowStateRow(mobj, row);
        // The action runs after the row is shown, so it may change tics or enter another state
        // itself. The test on tics below then sees what the action left behind, not what the row
        // says.
        if (row->action != nullptr)
            row->action(mobj, nullptr, nullptr);
        if (cycles > STATE_CYCLE_LIMIT)
            I_Error("P_SetMobjState: Infinite state cycle detected!");
        // A row of 0 tics is passed through at once. If row A has 0 tics and leads to row B with
        // 4, both actions run in this call and it returns at B. A value of -1 also stops the loop.
        if (mobj->tics != 0)
            return true;
        state = row->next_state;
        ++cycles;
    }
}

void P_DetonateMissileCosmetic(MapObject *mobj, bool cosmetic)
{
    // A burst stands still, so the momentum goes before the death state can run an action. A
    // cosmetic burst takes the settled state and the cosmetic draw in place of the play ones.
    mobj->momentum_x = mobj->momentum_y = mobj->momentum_z = 0;
    const int32_t death = mobj->info->death_state;
    if (!P_SetMobjState(mobj, cosmetic ? P_SettledState(death) : death))
        return;
    int32_t draw;
    if (cosmetic)
        draw = M_NextRandom();
    else
        draw = P_NextRandom();
    mobj->tics -= draw & 3;
    // The thinker lowers tics before testing for 0, so the count must start at 1 or more. A first
    // frame of 2 tics with a draw of 3 would give -1, which would hold the frame for good.
    if (mobj->tics < 1)
        mobj->tics = 1;
    // Without this the burst would still count as a missile and detonate again on touching a floor
    // or ceiling.
    mobj->flags &= ~MF_MISSILE;
    mobj->flags |= MF_TRANSLUCENT;
    if (mobj->info->death_sound != sfx_none)
        S_StartObjectSound(mobj, mobj->info->death_sound);
}

void P_DetonateMissile(MapObject *mobj)
{
    P_DetonateMissileCosmetic(mobj, false);
}

// ----------------------------------------------------------------------
// The thinker
// ----------------------------------------------------------------------

static bool ControlledBody(const MapObject *mo)
{
    // Both pointers must agree, because P_SpawnPlayer gives the player a new body without clearing
    // the player pointer of an earlier one.
    return mo->player != nullptr && mo->player->mo == mo;
}

// Gives false when the object was removed.
static bool XYMovement(MapObject *mo)
{
    if (mo->momentum_x == 0 && mo->momentum_y == 0)
    {
        // A charge ends when the skull has lost its sideways momentum, for instance in the
        // blocked-move branch below on the tic before. It drops the flag and goes back to its
        // spawn state.
        if (mo->flags & MF_SKULLFLY)
        {
            mo->flags &= ~MF_SKULLFLY;
            mo->momentum_x = mo->momentum_y = mo->momentum_z = 0;
            return P_SetMobjState(mo, mo->info->spawn_state);
        }
        return true;
    }

    Player *player = mo->player;
    // Each axis is held to 30 units per tic on its own, so a diagonal move can still be longer
    // than that.
    if (mo->momentum_x > MAXMOVE)
        mo->momentum_x = MAXMOVE;
    else if (mo->momentum_x < -MAXMOVE)
        mo->momentum_x = -MAXMOVE;
    if (mo->momentum_y > MAXMOVE)
        mo->momentum_y = MAXMOVE;
    else if (mo->momentum_y < -MAXMOVE)
        mo->momentum_y = -MAXMOVE;

    fixed_t x_move = mo->momentum_x;
    fixed_t y_move = mo->momentum_y;
    do
    {
        fixed_t try_x, try_y;
        // x_move and y_move hold what is left of this tic's move. The call takes one step off
        // them, with 15 units as its limit, and the loop runs until both are 0.
        P_NextMoveStep(mo->x, mo->y, &x_move, &y_move, MAXMOVE / 2, &try_x, &try_y);
        if (!P_AttemptMove(mo, try_x, try_y))
        {
            if (player != nullptr)
            {
                // The test is on the player pointer alone, so a body the player no longer steers
                // slides along walls as well.
                P_WallSlide(mo);
            }
            else if (mo->flags & MF_MISSILE)
            {
                // The failed P_AttemptMove has just set ceiling_line, so it must be read before
                // another move attempt replaces it.
                const Line *line = collision.ceiling_line;
                if (line != nullptr && line->back_sector != nullptr && line->back_sector->ceiling_pic == sky_flat)
                {
                    // Hitting the sky: gone above it, a silent burst below it
                    // that leaves the play random sequence alone.
                    if (mo->z > line->back_sector->ceiling_height)
                    {
                        P_RemoveMobj(mo);
                        return false;
                    }
                    P_DetonateMissileCosmetic(mo, true);
                }
                else
                {
                    P_DetonateMissile(mo);
                }
            }
            else
            {
                // Other things stop dead. A charging skull stopped here leaves its charge on the
                // next tic, through the test for zero momentum at the top.
                mo->momentum_x = mo->momentum_y = 0;
            }
            // The death state entered by a detonation may have removed the object, and the loop
            // must not go on moving it.
            if (IsRemoved(mo))
                return false;
        }
    } while (x_move != 0 || y_move != 0);

    if (player != nullptr && (player->cheats & CF_NOMOMENTUM))
    {
        mo->momentum_x = mo->momentum_y = 0;
        return true;
    }
    // Missiles and charging skulls keep their speed, and the next test spares things in the air as
    // well. Friction is for what rests on a floor.
    if (mo->flags & (MF_MISSILE | MF_SKULLFLY))
        return true;
    if (mo->z > mo->floor_z)
        return true;
    // A corpse whose floor_z differs from the floor of the sector under its centre is hanging over
    // a ledge. While it moves faster than a quarter unit per tic it skips friction, so it can
    // slide off the edge.
    if ((mo->flags & MF_CORPSE) &&
        (mo->momentum_x > FRACUNIT / 4 || mo->momentum_x < -FRACUNIT / 4 || mo->momentum_y > FRACUNIT / 4 ||
         mo->momentum_y < -FRACUNIT / 4) &&
        mo->floor_z != mo->subsector->sector->floor_height)
        return true;

    // STOPSPEED is 0x1000 of 0x10000, or 1/16 unit per tic, and both axes must be below it.
    // Friction takes off just a fraction each tic, so without this cut-off things would creep on.
    const bool slow = mo->momentum_x > -STOPSPEED && mo->momentum_x < STOPSPEED && mo->momentum_y > -STOPSPEED &&
                      mo->momentum_y < STOPSPEED;
    const bool pushing =
        player != nullptr && (player->command.forward_move != 0 || player->command.side_move != 0);
    if (slow && !pushing)
    {
        if (player != nullptr && player->mo != nullptr)
        {
            // The state belongs to the player's current body, which need not be mo. Rows outside
            // the running range are left alone, so stopping does not cut short another animation.
            const int32_t state = StateNumber(player->mo->state);
            if (state >= RUNNING_STATE_FIRST && state <= RUNNING_STATE_LAST)
                P_SetMobjState(player->mo, STANDING_STATE);
        }
        mo->momentum_x = 0;
        mo->momentum_y = 0;
    }
    else
    {
        // FRICTION is 0xE800 of 0x10000, or 0.90625, so a speed of 8 units becomes 7.25 on the
        // next tic.
        mo->momentum_x = FixedMul(mo->momentum_x, FRICTION);
        mo->momentum_y = FixedMul(mo->momentum_y, FRICTION);
    }
    // The standing state entered above can run an action, so the object is checked once more
    // before the caller goes on with it.
    return !IsRemoved(mo);
}

static bool MissileExplodesOnPlane(const MapObject *mo)
{
    // A bouncing missile has its vertical momentum turned round in ZMovement instead, and a
    // no-clip one is merely held at the plane.
    return (mo->flags & MF_MISSILE) && !(mo->flags & (MF_BOUNCES | MF_NOCLIP));
}

static void ZMovement(MapObject *mo)
{
    Player *player = mo->player;
    // The floor is now above the feet, so the player has stepped up. The eye drops by the height
    // of the step and gets an eighth of the gap back per tic: from full view height, a step of 16
    // units lowers it by 16 and sets a rise of 2.
    if (player != nullptr && mo->z < mo->floor_z)
    {
        player->view_height -= mo->floor_z - mo->z;
        player->view_height_delta = (VIEWHEIGHT - player->view_height) >> 3;
    }
    mo->z += mo->momentum_z;

    if ((mo->flags & MF_FLOAT) && mo->target != nullptr && !(mo->flags & (MF_SKULLFLY | MF_INFLOAT)))
    {
        const fixed_t dx = std::abs(mo->x - mo->target->x);
        const fixed_t dy = std::abs(mo->y - mo->target->y);
        // The distance is the longer side plus half the shorter: 30 and 40 give 55, where the true
        // length is 50.
        const fixed_t dist = dx + dy - ((dx < dy ? dx : dy) >> 1);
        const fixed_t delta = mo->target->z + (mo->height >> 1) - mo->z;
        // A floater climbs or sinks 4 units per tic while its target is nearer than three times
        // the height difference. With delta at -20 and a distance of 50 it sinks, since 50 is less
        // than 60; at 70 it keeps its height.
        if (delta < 0 && dist < -(delta * 3))
            mo->z -= FLOATSPEED;
        else if (delta > 0 && dist < delta * 3)
            mo->z += FLOATSPEED;
    }

    const bool bounces = (mo->flags & MF_BOUNCES) && (mo->flags & MF_MISSILE);
    if (mo->z <= mo->floor_z)
    {
        // The place of this reversal matters. From version_ultimate on, a skull falling at -5 gets
        // 5 here and keeps it past the test below. In earlier versions the test sets it to 0
        // first, and the later reversal has nothing left to turn.
        if (game_version >= version_ultimate && (mo->flags & MF_SKULLFLY))
            mo->momentum_z = -mo->momentum_z;
        if (mo->momentum_z < 0)
        {
            // Landing faster than 8 units per tic makes the view squat. A fall of 16 gives a view
            // change of -2 and a squat limit of -4, and a dead body lands without the grunt.
            if (player != nullptr && mo->momentum_z < -GRAVITY * 8)
            {
                player->view_height_delta = mo->momentum_z >> 3;
                player->landing_squat_limit = mo->momentum_z >> 2;
                if (mo->health > 0)
                    S_StartObjectSound(mo, sfx_oof);
            }
            mo->momentum_z = bounces ? -mo->momentum_z : 0;
        }
        mo->z = mo->floor_z;
        if (game_version < version_ultimate && (mo->flags & MF_SKULLFLY))
            mo->momentum_z = -mo->momentum_z;
        if (MissileExplodesOnPlane(mo))
        {
            P_DetonateMissile(mo);
            return;
        }
    }
    else if (!(mo->flags & MF_NOGRAVITY))
    {
        // A fall from rest starts at 2 units per tic and then gains 1, so the speeds run -2, -3,
        // -4. The height was already changed above, so the new speed acts from the next tic.
        if (mo->momentum_z == 0)
            mo->momentum_z = -GRAVITY * 2;
        else
            mo->momentum_z -= GRAVITY;
    }

    // The ceiling is tested after the floor, so in a gap lower than the object the ceiling wins
    // and z ends up below floor_z.
    if (mo->z + mo->height > mo->ceiling_z)
    {
        if (mo->momentum_z > 0)
            mo->momentum_z = bounces ? -mo->momentum_z : 0;
        mo->z = mo->ceiling_z - mo->height;
        if (mo->flags & MF_SKULLFLY)
            mo->momentum_z = -mo->momentum_z;
        if (MissileExplodesOnPlane(mo))
            P_DetonateMissile(mo);
    }
}

static bool FloatingPowerup(int32_t type)
{
    // These are row numbers of the mobjinfo table and must follow it if rows move.
    return type == 55 || type == 56 || type == 58 || type == 62;
}

__attribute__((noinline)) static void MobjMovesAndCounts(MapObject *mo);

void P_MobjThinker(Thinker *thinker)
{
    // The cast relies on the thinker standing at the very start of MapObject.
    MapObject *mo = reinterpret_cast<MapObject *>(thinker);

    // Below 0: that many more tics are drawn without interpolation (a
    // fire moved onto its victim waits out its first frame).
    if (mo->interp_state < 0)
    {
        ++mo->interp_state;
    }
    else if (!ControlledBody(mo))
    {
        mo->interp_state = 1;
        // The position is recorded once per level_time, so a second call in the same tic keeps the
        // first one. The angle and floating height below are taken on each call.
        if (mo->interp_tic != level_time)
        {
            mo->interp_tic = level_time;
            mo->old_x = mo->x;
            mo->old_y = mo->y;
            mo->old_z = mo->z;
        }
        mo->old_angle = mo->angle;
        mo->old_floating_z = mo->floating_z;
    }

    // A thing standing still on its floor with its state counting down (a
    // walking monster between steps, most things most tics) skips every
    // step below but the count: it is spared the call, and the rest keeps
    // the stack frame it needs to itself.
    // The momenta and the height tested together: none may be set.
    const int32_t floating = system_variables.phys_floating_powerups;
    // The exclusive or is 0 only when z equals floor_z, so one comparison covers three momenta and
    // the height. The other tests each name work found only in the slow path: the respawn of
    // things held at -1, the end of a skull's charge, the torque and the bob.
    if ((mo->momentum_x | mo->momentum_y | mo->momentum_z | (mo->z ^ mo->floor_z)) == 0 && mo->tics != -1 &&
        !(mo->flags & MF_SKULLFLY) && !system_variables.phys_torque &&
        !(floating >= 1 && floating <= 3 && FloatingPowerup(mo->type)))
    {
        // This is the same countdown as at the end of MobjMovesAndCounts, and the two must stay
        // alike, or a thing would animate differently at rest and in motion.
        if (--mo->tics == 0)
            P_SetMobjState(mo, mo->state->next_state);
        return;
    }
    MobjMovesAndCounts(mo);
}

// The thinker past its interpolation stores.
static void MobjMovesAndCounts(MapObject *mo)
{
    if (!XYMovement(mo))
        return;

    const int32_t floating = system_variables.phys_floating_powerups;
    if (floating >= 1 && floating <= 3 && FloatingPowerup(mo->type) && P_PrivateGame())
    {
        // The setting picks the table row, and the mask wraps the growing phase over its 64
        // entries. Only floating_z changes, so the object's real height for collisions stays as it
        // is.
        mo->floating_z = mo->floor_z + floating_wave[floating - 1][mo->bob_phase & 63];
        ++mo->bob_phase;
    }

    if (system_variables.phys_torque && P_PrivateGame())
    {
        if ((mo->flags & MF_CORPSE) && !(mo->flags & MF_NOGRAVITY) && mo->gear_tics > 0)
        {
            P_ApplyLedgeTorque(mo, &mo->internal_flags, MIF_FALLING, &mo->gear_tics);
        }
        else
        {
            // Anything that no longer qualifies loses its falling mark and gear, so a later slide
            // starts afresh.
            mo->internal_flags &= ~MIF_FALLING;
            mo->gear = 0;
        }
    }

    // The momentum is tested as well as the height, so that a thing thrown upward from the floor
    // can leave it.
    if (mo->z != mo->floor_z || mo->momentum_z != 0)
    {
        ZMovement(mo);
        if (IsRemoved(mo))
            return;
    }

    if (mo->tics != -1)
    {
        --mo->tics;
        if (mo->tics == 0)
            P_SetMobjState(mo, mo->state->next_state);
        return;
    }
    // Only a thing held in its state for good gets this far, since a running countdown has
    // returned above.
    P_NightmareRespawnTic(mo, RespawnFog{MT_TELEPORT_FOG, sfx_telept, 0});
}

// ----------------------------------------------------------------------
// Spawning and removal
// ----------------------------------------------------------------------

MapObject *P_SpawnMobj(fixed_t x, fixed_t y, fixed_t z, int32_t type, bool cosmetic)
{
    MobjInfo *info = &mobjinfo[type];
    MapObject *mo = P_NewMapObject<MapObject>(info, type, x, y, game_skill == 4);
    mo->flicker_level = 0;
    mo->flicker_phase = 0;

    // A non-cosmetic spawn takes one play draw whatever the type, so adding, dropping or
    // reordering spawns shifts later random results.
    int draw;
    if (cosmetic)
        draw = M_NextRandom();
    else
        draw = P_NextRandom();
    mo->last_look = draw & 3;

    // The first row is shown without running its action, unlike in P_SetMobjState. A number
    // outside the table shows row 0 and does not remove the new object.
    int32_t state_number = cosmetic ? P_SettledState(info->spawn_state) : info->spawn_state;
    if (state_number < 0 || state_number >= NUMSTATES)
        state_number = 0;
    P_ShowStateRow(mo, &states[state_number]);

    // The heights below are read through the subsector, so the object is linked at its place
    // first. They are those of the sector under its centre, without regard to neighbouring floors
    // it may overlap.
    P_LinkThing(mo);
    mo->floor_z = mo->subsector->sector->floor_height;
    mo->ceiling_z = mo->subsector->sector->ceiling_height;
    if (z == ONFLOORZ)
        mo->z = mo->floor_z;
    else if (z == ONCEILINGZ)
        mo->z = mo->ceiling_z - info->height;
    else
        mo->z = z;

    if ((mo->flags & MF_UNUSED4) && !(mo->flags & MF_SHOOTABLE))
    {
        const uint32_t seed = M_StepEffectSeed();
        // The lowest bit of the health is made random for a thing that cannot be shot: 1000
        // becomes 1000 or 999. The effect seed is used, so no play draw is spent.
        mo->health = (mo->health & ~1) - static_cast<int32_t>((seed >> 17) & 1);
    }
    if (FloatingPowerup(type))
    {
        mo->floating_z = mo->z;
        mo->old_floating_z = mo->z;
        const uint32_t seed = M_StepEffectSeed();
        // The starting phase is 0 to 62, so powerups spawned together need not bob in step.
        mo->bob_phase = static_cast<int32_t>((seed >> 17) % 63);
    }

    return P_StartMapObject(mo, level_time, P_MobjThinker);
}

void P_RemoveMobj(MapObject *mobj)
{
    // A player's own body is never taken out of the world while its player
    // holds it (a patch may make it a missile that meets the sky): the
    // player would still move it, and link it again as it was freed.
    if (mobj->player != nullptr && mobj->player->mo == mobj)
        return;
    if ((mobj->flags & MF_SPECIAL) && !(mobj->flags & MF_DROPPED) && mobj->type != MT_INVULNERABILITY &&
        mobj->type != MT_INVISIBILITY)
    {
        item_respawn_queue[item_respawn_head].spot = mobj->spawn_point;
        item_respawn_queue[item_respawn_head].time = level_time;
        // The mask wraps the index because the ring size is a power of two: 127 plus 1 gives 0.
        item_respawn_head = (item_respawn_head + 1) & (ITEM_QUEUE_SIZE - 1);
        // Head equal to tail has to mean an empty ring, so the oldest entry is given up when they
        // meet. The ring therefore holds at most 127 items.
        if (item_respawn_head == item_respawn_tail)
            item_respawn_tail = (item_respawn_tail + 1) & (ITEM_QUEUE_SIZE - 1);
    }
    // The object leaves the world's lists before its thinker goes, so that no later search comes
    // upon it there.
    P_UnlinkThing(mobj);
    S_StopSound(mobj);
    P_RemoveThinker(&mobj->thinker);
}

// ----------------------------------------------------------------------
// Players and level things
// ----------------------------------------------------------------------

static void PlayerReborn(int32_t number)
{
    Player *p = &players[number];
    int32_t frags[MAXPLAYERS];
    // The whole record is wiped below, so what must outlive a death is saved here first. A new
    // Player field starts at zero after a rebirth unless it is saved and put back in the same way.
    memcpy(frags, p->frags, sizeof(frags));
    const int32_t kills = p->kill_count;
    const int32_t items = p->item_count;
    const int32_t secrets = p->secret_count;
    memset(p, 0, sizeof(*p));
    memcpy(p->frags, frags, sizeof(frags));
    p->kill_count = kills;
    p->item_count = items;
    p->secret_count = secrets;
    // Both buttons count as already held, so one still pressed since death does nothing until it
    // is let go.
    p->use_down = p->attack_down = 1;
    p->player_state = PST_LIVE;
    p->health = misc_values.initial_health;
    p->ready_weapon = p->pending_weapon = WP_PISTOL;
    p->weapon_owned[WP_FIST] = 1;
    p->weapon_owned[WP_PISTOL] = 1;
    p->ammo[AM_CLIP] = misc_values.initial_bullets;
    for (int i = 0; i < NUMAMMO; ++i)
        p->max_ammo[i] = max_ammo_builtin[i];
    if (number == console_player)
        ST_RequestFullRedraw();
}

void P_SpawnPlayer(const MapThing *thing)
{
    // The demo's skip to the next level ends on it; a time demo keeps its
    // one tic per frame.
    if (demo_skip_request)
    {
        demo_skip_request = 0;
        fast_forward_no_draw = 0;
        if (!timing_demo)
            single_tic_mode = 0;
    }
    const int32_t number = thing->type - 1;
    if (number < 0 || number >= MAXPLAYERS || !player_in_game[number])
        return;
    Player *p = &players[number];
    // A player who is not reborn skips the reset and keeps health, weapons and ammunition from
    // before. The body takes its health from the player record below.
    if (p->player_state == PST_REBORN)
        PlayerReborn(number);

    MapObject *mobj = P_SpawnMobj(thing->x << FRACBITS, thing->y << FRACBITS, ONFLOORZ, MT_PLAYER, false);
    // The player number goes into the colour translation bits of the flags, and player 0 keeps the
    // plain colours.
    if (number > 0)
        mobj->flags |= static_cast<uint32_t>(number) << MF_TRANSSHIFT;
    mobj->player = p;
    message_lock = 0;
    // Whole division rounds the angle down to a multiple of 45 degrees: 100 gives 2, which is 90
    // degrees.
    mobj->angle = ANG45 * static_cast<uint32_t>(thing->angle / 45);
    mobj->health = p->health;
    p->mo = mobj;
    p->player_state = PST_LIVE;
    p->refire = 0;
    p->message = nullptr;
    p->damage_count = 0;
    p->bonus_count = 0;
    p->extra_light = 0;
    p->fixed_colormap = 0;
    p->view_height = VIEWHEIGHT;

    P_SelectPlayerSoundOrigin(number);

    p->landing_squat = 0;
    p->landing_squat_limit = 0;
    if (p->cheats & CF_NOCLIP)
        mobj->flags |= MF_NOCLIP;
    for (PlayerSprite &psp : p->psprites)
        psp.state = nullptr;
    // The ready weapon is put in pending_weapon just for the chainsaw test and the raise. It goes
    // back to WP_NOCHANGE before the raise state is set, so no weapon change is left waiting.
    p->pending_weapon = p->ready_weapon;
    if (p->pending_weapon == WP_CHAINSAW)
        S_StartObjectSound(p->sound_origin, sfx_sawup);
    p->pending_weapon = WP_NOCHANGE;
    p->psprites[0].y = 128 * FRACUNIT;
    P_SetPlayerSprite(p, 0, P_WeaponRaiseState(p->ready_weapon));

    if (deathmatch_mode)
        for (int i = 0; i < NUMCARDS; ++i)
            p->cards[i] = 1;
    if (number == console_player)
    {
        ST_Start();
        HU_Start();
    }
}

void P_SpawnMapThing(const MapThing *thing)
{
    if (thing->type == 11)
    {
        // Starts past the tenth are ignored.
        if (deathmatch_start_count < MAX_DEATHMATCH_STARTS)
            deathmatch_starts[deathmatch_start_count++] = *thing;
        return;
    }
    if (thing->type <= 0)
        return;
    if (thing->type <= 4)
    {
        // The start is kept even in deathmatch, where no body is spawned from it here. When a
        // level has two starts for one player, both spawn a body, but the later one is kept and
        // becomes the one the player steers.
        player_starts[thing->type - 1] = *thing;
        player_start_seen[thing->type - 1] = 1;
        if (!deathmatch_mode)
            P_SpawnPlayer(thing);
        return;
    }

    // Option bit 16 marks a thing for multiplayer, which a single-player game skips unless
    // coop_spawns is set.
    if ((thing->options & 16) && !net_game && !coop_spawns)
        return;
    // Skills 0 and 1 share bit 1, skill 2 has bit 2, and skills 3 and 4 share bit 4.
    const int32_t skill_bit = game_skill <= 1 ? 1 : game_skill == 2 ? 2 : 4;
    if (!(thing->options & skill_bit))
        return;

    const int32_t type = P_FindThingType(thing->type);
    if (type == NUMMOBJTYPES)
    {
        fprintf(stderr, "P_SpawnMapThing: Unknown type %i at (%i, %i)\n", thing->type, thing->x, thing->y);
        return;
    }
    const MobjInfo &info = mobjinfo[type];
    if (deathmatch_mode && (info.flags & MF_NOTDMATCH))
        return;
    // MT_SKULL is named by type, so it is left out whether or not its row has MF_COUNTKILL.
    if (no_monsters_option && (type == MT_SKULL || (info.flags & MF_COUNTKILL)))
        return;

    const fixed_t z = (info.flags & MF_SPAWNCEILING) ? ONCEILINGZ : ONFLOORZ;
    MapObject *mobj = P_SpawnMobj(thing->x << FRACBITS, thing->y << FRACBITS, z, type, false);
    mobj->spawn_point = *thing;
    // The first frame gets a random length so that things of one kind do not move in step: with 10
    // tics and a draw of 27 it lasts 1 + 7 = 8. A thing held at -1 takes no draw.
    if (mobj->tics > 0)
    {
        const int draw = P_NextRandom();
        mobj->tics = 1 + draw % mobj->tics;
    }
    if (mobj->flags & MF_COUNTKILL)
        ++level_totals.kills;
    if (mobj->flags & MF_COUNTITEM)
        ++level_totals.items;
    mobj->angle = ANG45 * static_cast<uint32_t>(thing->angle / 45);
    if (thing->options & 8)
        mobj->flags |= MF_AMBUSH;

    if ((info.spawn_state == 164 || info.spawn_state == 173) &&
        system_variables.vis_colored_blood && !net_game)
    {
        // The colour comes from the effect seed and replaces the translation bits, leaving the
        // play sequence as it was.
        const uint32_t seed = M_StepEffectSeed();
        mobj->flags = (mobj->flags & ~MF_TRANSLATION) | (((seed >> 17) & 3) << MF_TRANSSHIFT);
    }

    if (mobj->sprite == SPR_BSKU)
        level_thing_counters[0] = 3;
    else if (mobj->sprite == SPR_YSKU)
        level_thing_counters[1] = 3;
    else if (mobj->sprite == SPR_RSKU)
        level_thing_counters[2] = 3;
}

// ----------------------------------------------------------------------
// Puffs and missiles
// ----------------------------------------------------------------------

// What both kinds of puff do once spawned: rise, start a little early by the
// draw the caller made after the spawn (a spawn draws too, so the order is
// the caller's), stay inside the sector while the world is frozen, and show
// the melee state when the attack was a punch (for a cosmetic puff, the
// state its chain settles in).
static void P_SettlePuff(MapObject *th, int draw, bool cosmetic)
{
    th->momentum_z = FRACUNIT;
    th->tics -= draw & 3;
    if (th->tics < 1)
        th->tics = 1;
    if (freeze_mode)
    {
        if (th->z < th->floor_z)
            th->z = th->floor_z;
        if (th->z > th->ceiling_z)
            th->z = th->ceiling_z;
    }
    if (attack_range == 64 * FRACUNIT)
        P_SetMobjState(th, cosmetic ? P_SettledState(S_PUFF3) : 95);
    // One tic without interpolation keeps the new puff from being drawn sliding in from an older
    // position.
    th->interp_state = -1;
}

void P_SpawnBulletPuff(fixed_t x, fixed_t y, fixed_t z)
{
    // The difference runs from -255 to 255, and shifted by 10 bits it moves the puff up or down by
    // just under 4 units.
    const int spread = P_RandomDifference();
    z += spread << 10;
    MapObject *th = P_SpawnMobj(x, y, z, MT_PUFF, false);
    P_SettlePuff(th, P_NextRandom(), false);
}

void P_SpawnBulletPuffCosmetic(fixed_t x, fixed_t y, fixed_t z)
{
    // The two draws are separate statements because C++ does not fix the order of two calls within
    // one subtraction.
    const int first = M_NextRandom();
    const int second = M_NextRandom();
    z += (first - second) << 10;
    MapObject *th = P_SpawnMobj(x, y, z, MT_PUFF, true);
    P_SettlePuff(th, M_NextRandom(), true);
}

MapObject *P_SpawnMonsterMissile(MapObject *source, MapObject *target, int32_t type)
{
    MapObject *th = P_SpawnMobj(source->x, source->y, source->z + 32 * FRACUNIT, type, false);
    if (th->info->see_sound != sfx_none)
        S_StartObjectSound(th, th->info->see_sound);
    // A missile's target is its shooter, which A_Explode later passes on as the source of the
    // blast.
    th->target = source;
    uint32_t angle = R_AngleBetweenPoints(source->x, source->y, target->x, target->y);
    if (target->flags & MF_SHADOW)
    {
        // A shadowed target spoils the aim by up to 255 << 20, about 22 degrees to either side. A
        // clear target takes no draw.
        const int spread = P_RandomDifference();
        angle += static_cast<uint32_t>(spread) << 20;
    }
    th->angle = angle;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    const fixed_t speed = th->info->speed;
    th->momentum_x = FixedMul(speed, FineCosine[fine]);
    th->momentum_y = FixedMul(speed, FineSine[fine]);
    const fixed_t dx = std::abs(target->x - source->x);
    const fixed_t dy = std::abs(target->y - source->y);
    const fixed_t distance = dx + dy - ((dx < dy ? dx : dy) >> 1);
    // A missile of speed 0 (a patch file may set it) does not climb or fall.
    if (speed == 0)
    {
        th->momentum_z = 0;
    }
    else
    {
        // Both values are fixed point, so the quotient is a plain count of tics. At 200 units and
        // speed 10 it is 20, and a target 40 units higher gives a climb of 2 per tic. Closer than
        // one step it would be 0, which cannot be divided by.
        int32_t dist = distance / speed;
        if (dist < 1)
            dist = 1;
        th->momentum_z = (target->z - source->z) / dist;
    }

    P_MissileSpawnCheck(th);
    return th;
}

void P_MissileSpawnCheck(MapObject *missile)
{
    const int draw = P_NextRandom();
    missile->tics -= draw & 3;
    if (missile->tics < 1)
        missile->tics = 1;
    // Half a tic ahead, so the missile does not start inside its shooter.
    missile->x += missile->momentum_x >> 1;
    missile->y += missile->momentum_y >> 1;
    missile->z += missile->momentum_z >> 1;
    // The coordinates were changed directly, so this move to the same place is what tests whether
    // the missile fits there.
    if (!P_AttemptMove(missile, missile->x, missile->y))
        P_DetonateMissile(missile);
}

MapObject *P_FirePlayerMissile(MapObject *source, int32_t type)
{
    const Player *player = source->player;
    const int32_t mode = system_variables.compat_vertical_aiming;
    const bool free_aim = player != nullptr && P_PrivateGame();
    uint32_t angle = source->angle;
    fixed_t slope;
    if (free_aim && mode == 1)
    {
        // Mode 1 follows the look and skips autoaim. Mode 2 tries autoaim first and uses the look
        // when nothing was found.
        slope = P_LookAimSlope(player);
    }
    else
    {
        constexpr fixed_t range = 1024 * FRACUNIT;
        slope = P_AutoaimSlope(source, angle, range);
        if (line_target == nullptr)
        {
            // P_AutoaimSlope leaves its find in line_target, so it is tested after each try. The
            // second try is about 5.6 degrees to one side, and taking off twice that puts the
            // third as far to the other.
            angle += 1u << 26;
            slope = P_AutoaimSlope(source, angle, range);
            if (line_target == nullptr)
            {
                angle -= 2u << 26;
                slope = P_AutoaimSlope(source, angle, range);
            }
        }
        if (line_target == nullptr)
        {
            // With nothing to aim at, the shot goes back to the body's own facing instead of
            // keeping the last sideways try.
            angle = source->angle;
            slope = free_aim && mode == 2 ? P_LookAimSlope(player) : 0;
        }
    }

    MapObject *th = P_SpawnMobj(source->x, source->y, source->z + 32 * FRACUNIT, type, false);
    if (th->info->see_sound != sfx_none)
        S_StartObjectSound(th, th->info->see_sound);
    th->target = source;
    th->angle = angle;
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    const fixed_t speed = th->info->speed;
    th->momentum_x = FixedMul(speed, FineCosine[fine]);
    th->momentum_y = FixedMul(speed, FineSine[fine]);
    th->momentum_z = FixedMul(speed, slope);
    th->interp_state = -1;
    P_MissileSpawnCheck(th);
    return th;
}
