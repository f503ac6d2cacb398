// Kept apart from the first game's (karn/play/player_think.cpp): flight, inventory, the
// chicken and the torch; the view height and the command buttons are shared (engine/play/).
// The second game's player think: what one tic command does to a player and
// its body (turning, thrust, flight, looking up and down), the view height
// and bob, the sector and inventory requests, weapon change and use, the
// chicken and its undoing, the power timers with the fixed colour map and
// the torch flicker, and the think of a dead player.
#include "velmora/play/player.h"

#include <cstring>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/tic_buttons.h"
#include "engine/play/random.h"
#include "engine/play/player_look.h"
#include "engine/play/view_height.h"
#include "velmora/play/aiming.h"
#include "velmora/play/collision.h"
#include "velmora/play/inventory.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sector_specials.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

// Runs one tic of a player. P_PlayerThink stores the old position for the frame display, then
// either hands a dead player to P_DeadPlayerThink or moves the living one, updates the view,
// serves the sector, artifact and button requests, and counts down the chicken and the powers. The
// order matters: the view height reads the grounded flag that movement sets, and the colour map
// reads powers already counted down. The body can be replaced midway by a morph or its undoing, so
// later steps go through the player's object pointer.
int32_t player_grounded = 0;
int32_t breathing_offset = 0;
int32_t breathing_rising = 0;
// Zero means no flicker is under way; otherwise a colour map number from 1 to 8 toward which
// TorchFlicker walks.
int32_t torch_flicker_target = 0;
int32_t torch_flicker_step = 0;
SpectatorListener spectator_listener = {};

// Five degrees: a 72nd of the full 32-bit circle, rounded down.
static constexpr uint32_t ANG5 = 0x38E38E3u;
static constexpr int16_t SECTOR_ICE = 15;

static bool IsConsolePlayer(const Player *player)
{
    return player == &players[console_player];
}

// ----------------------------------------------------------------------
// Thrust and view height
// ----------------------------------------------------------------------

void P_PushPlayer(Player *player, uint32_t angle, fixed_t amount)
{
    MapObject *mo = player->object;
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    // Having the flight power is not enough to escape the ice; the body must also be off the
    // floor.
    const bool flying_above = player->powers[pw_flight] && mo->z > mo->floor_z;
    // Ice leaves a quarter of the thrust, so a push of 102400 becomes 25600.
    if (!flying_above && mo->subsector->sector->special == SECTOR_ICE)
        amount >>= 2;
    mo->momentum_x += FixedMul(amount, FineCosine[fine]);
    mo->momentum_y += FixedMul(amount, FineSine[fine]);
}

void P_UpdateViewHeight(Player *player)
{
    MapObject *mo = player->object;
    player->bob = P_BobOfMomentum(mo->momentum_x, mo->momentum_y);
    // Taken before the flier's sway replaces the bob below, so the weapon keeps following the real
    // momentum.
    player->weapon_bob = P_ScaleBob(player->bob, system_variables.a11y_weapon_bob);
    // A flier in the air only sways; the weapon keeps its whole bob.
    if ((mo->flags2 & MF2_FLYING) && !player_grounded)
        player->bob = FRACUNIT / 2;

    // Each tic moves 409 steps through the sine table and the mask wraps it round, giving a full
    // sway in about 20 tics. The unsigned product may overflow without harm.
    const int phase = static_cast<int>((static_cast<uint32_t>(gametic) * 409u) & FINEMASK);
    const fixed_t view_bob = P_ScaleBob(FixedMul(player->bob / 2, FineSine[phase]), system_variables.a11y_move_bob);

    // A dead player's view height is set by P_DeadPlayerThink and must not be raised again here.
    if (player->state == PST_LIVE)
        P_RecoverViewHeight(&player->view_height, &player->view_height_delta, &breathing_offset, &breathing_rising,
                            system_variables.phys_breathing != 0, VIEWHEIGHT);

    // The chicken's eyes sit 20 units lower and do not bob.
    player->view_z = mo->z + player->view_height + (player->morph_tics != 0 ? -20 * FRACUNIT : view_bob);
    if ((mo->flags2 & MF2_FEETCLIPPED) && player->state != PST_DEAD && mo->floor_z >= mo->z)
        player->view_z -= 10 * FRACUNIT;
    // The floor limit comes last and so wins where the gap is under 8 units and both cannot be
    // met.
    if (player->view_z > mo->ceiling_z - 4 * FRACUNIT)
        player->view_z = mo->ceiling_z - 4 * FRACUNIT;
    if (player->view_z < mo->floor_z + 4 * FRACUNIT)
        player->view_z = mo->floor_z + 4 * FRACUNIT;
}

// ----------------------------------------------------------------------
// Movement from the tic command
// ----------------------------------------------------------------------

static void Look(Player *player)
{
    TicCommand *cmd = &player->command;
    // The mouse's look is local to this computer.
    P_ApplyLook({&player->look, &player->look_fine, &player->centering}, P_NibbleStep(cmd->look_fly & 15),
                cmd->look_delta, &cmd->fine_look_delta, !demo_playback && !net_game);
}

static void Fly(Player *player)
{
    MapObject *mo = player->object;
    const int32_t step = P_NibbleStep(player->command.look_fly >> 4);
    if (player->powers[pw_flight])
    {
        // A step of -8 is the order to stop flying; other steps but zero set the climb or sink
        // rate and start flight.
        if (step == -8)
        {
            mo->flags2 &= ~MF2_FLYING;
            mo->flags &= ~MF_NOGRAVITY;
        }
        else if (step != 0)
        {
            player->fly_height = 2 * step;
            mo->flags2 |= MF2_FLYING;
            mo->flags |= MF_NOGRAVITY;
        }
    }
    else if (step > 0)
    {
        // Without the power, asking to rise uses a pair of wings from the inventory.
        P_PlayerUseArtifact(player, arti_fly);
    }
    if (mo->flags2 & MF2_FLYING)
    {
        // The speed is used first and halved after: a step of 5 gives 10, 5, 2, 1 and then 0 units
        // a tic. At 0 the flier hovers, since the vertical momentum is still overwritten each tic.
        mo->momentum_z = player->fly_height * FRACUNIT;
        if (player->fly_height != 0)
            player->fly_height /= 2;
    }
}

void P_MovePlayerFromCommand(Player *player)
{
    MapObject *mo = player->object;
    TicCommand *cmd = &player->command;
    // The command carries the top 16 bits of the turn, so 0x4000 is a quarter circle. Going
    // through the unsigned type lets a negative turn wrap as the angle does.
    mo->angle += static_cast<uint32_t>(static_cast<uint16_t>(cmd->angle_turn)) << 16;
    player_grounded = mo->z <= mo->floor_z || (mo->flags2 & MF2_ONTHING);
    if (IsConsolePlayer(player))
    {
        // The turn already shown on this computer is moved into the local angle and cleared, so it
        // is not counted twice.
        local_view_angle.angle += static_cast<uint32_t>(static_cast<uint16_t>(local_view_angle.pending_turn)) << 16;
        local_view_angle.pending_turn = 0;
    }

    const int32_t scale = player->morph_tics != 0 ? 2500 : 2048;
    // In the air the player has no foothold, so thrust works just on the ground, on another thing
    // or while flying.
    const bool can_push = player_grounded || (mo->flags2 & MF2_FLYING);
    if (cmd->forward_move != 0 && can_push)
        P_PushPlayer(player, mo->angle, cmd->forward_move * scale);
    if (cmd->side_move != 0 && can_push)
        P_PushPlayer(player, mo->angle - ANG90, cmd->side_move * scale);
    if (cmd->forward_move != 0 || cmd->side_move != 0)
    {
        // Running starts from the standing state alone, so an attack or pain animation is not cut
        // short.
        if (mo->type == MT_PLAYER && mo->state == &states[S_PLAYER_STAND])
            P_SetMobjState(mo, S_PLAYER_RUN1);
        else if (mo->type == MT_CHICKEN_PLAYER && mo->state == &states[S_CHICKEN_PLAYER_STAND])
            P_SetMobjState(mo, S_CHICKEN_PLAYER_RUN1);
    }

    Look(player);
    Fly(player);
}

// ----------------------------------------------------------------------
// Death
// ----------------------------------------------------------------------

static void Respawn(Player *player, bool forget_save)
{
    // Palette, inventory bar and torch flicker belong to this computer's own player; another
    // player's rebirth must leave them alone.
    if (IsConsolePlayer(player))
    {
        G_ResetPalette();
        inventory_cursor = 0;
        inventory_bar_pos = 0;
        torch_flicker_target = 0;
        torch_flicker_step = 0;
    }
    player->state = PST_REBORN;
    // Things waiting for the player's rebirth watch this.
    player->object->scratch2 = 666;
    if (forget_save)
        memset(last_save_name, 0, sizeof(last_save_name));
}

static void FaceAttacker(Player *player)
{
    MapObject *mo = player->object;
    MapObject *attacker = player->attacker;
    // With no killer, or by the player's own hand, there is nobody to turn to and the red just
    // fades.
    if (attacker == nullptr || attacker == mo)
    {
        if (player->damage_count)
            --player->damage_count;
        return;
    }
    const uint32_t angle = R_AngleBetweenPoints(mo->x, mo->y, attacker->x, attacker->y);
    // The signed difference picks the shorter way round: from 0xF0000000 to 0x10000000 it is a
    // positive eighth of a circle, not seven eighths back.
    const int32_t delta = static_cast<int32_t>(angle - mo->angle);
    if (delta > -static_cast<int32_t>(ANG5) && delta < static_cast<int32_t>(ANG5))
    {
        // Facing the killer: the red fades.
        mo->angle = angle;
        if (player->damage_count)
            --player->damage_count;
    }
    else if (delta < 0)
    {
        mo->angle -= ANG5;
    }
    else
    {
        mo->angle += ANG5;
    }
}

void P_DeadPlayerThink(Player *player)
{
    MapObject *mo = player->object;
    P_AdvanceWeaponSprites(player);
    player_grounded = mo->z <= mo->floor_z;
    player->view_height_delta = 0;
    if (mo->type == MT_BLOODY_SKULL)
    {
        // The skull rolls its view up toward the sky as it settles.
        player->view_height = DEADVIEWHEIGHT;
        if (player_grounded && player->look < 60)
        {
            // The roll slows near its end: from 0 the step is 7, cut to 6; from 53 on it is 0,
            // replaced by 1 on odd tics, until the look reaches 60.
            int32_t step = (60 - player->look) / 8;
            if (step > 6)
                step = 6;
            if (step == 0)
                step = (level_time & 1) ? 1 : 0;
            player->look += step;
        }
    }
    else
    {
        if (player->view_height > DEADVIEWHEIGHT)
            player->view_height -= FRACUNIT;
        if (player->view_height < DEADVIEWHEIGHT)
            player->view_height = DEADVIEWHEIGHT;
        // The look returns to level by 6 a tic, as in 20, 14, 8, 2, 0; the last piece is dropped
        // at once so it cannot swing past zero.
        if (player->look > 6)
            player->look -= 6;
        else if (player->look < -6)
            player->look += 6;
        else
            player->look = 0;
    }
    P_UpdateViewHeight(player);
    FaceAttacker(player);

    if (!(player->command.buttons & BT_USE))
        return;
    // Here the local setting is ignored, because the same command must have the same effect on
    // each computer and in each playback.
    if (demo_recording || demo_playback || net_game)
    {
        Respawn(player, true);
        return;
    }
    switch (system_variables.gp_death_use_action)
    {
    case 0:
        Respawn(player, true);
        break;
    case 1:
        // With no saved game named, the player respawns instead, and there is no name to clear.
        if (last_save_name[0] != '\0')
            game_action = GA_LOADGAME;
        else
            Respawn(player, false);
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------------
// The chicken
// ----------------------------------------------------------------------

// Whether the body fits where it stands, without picking anything up.
static bool FitsWhereItStands(MapObject *mo)
{
    const uint32_t flags = mo->flags;
    mo->flags &= ~MF_PICKUP;
    const bool fits = P_CheckPosition(mo, mo->x, mo->y);
    mo->flags = flags;
    return fits && mo->z >= mo->floor_z && mo->z + mo->height <= mo->ceiling_z;
}

// Returns 1 when the player has its own body back and 0 when it stays a chicken. Position, angle
// and flags are copied first, as the old body is parked before the new one is spawned.
int32_t P_UndoPlayerMorph(Player *player)
{
    MapObject *chicken = player->object;
    const fixed_t x = chicken->x;
    const fixed_t y = chicken->y;
    const fixed_t z = chicken->z;
    const uint32_t angle = chicken->angle;
    const uint32_t flags = chicken->flags;
    const uint32_t flags2 = chicken->flags2;
    const int32_t weapon = static_cast<int32_t>(chicken->scratch1);
    P_SetMobjState(chicken, S_PARKED_OBJECT);

    MapObject *mo = P_SpawnMobj(x, y, z, MT_PLAYER, false);
    if (!FitsWhereItStands(mo))
    {
        // No room: a new chicken takes the old one's place for a while more.
        P_RemoveMobj(mo);
        mo = P_SpawnMobj(x, y, z, MT_CHICKEN_PLAYER, false);
        mo->angle = angle;
        mo->health = player->health;
        // The weapon held before the morph travels in scratch1, so the next try can still give it
        // back.
        mo->scratch1 = weapon;
        mo->player = player;
        mo->flags = flags;
        mo->flags2 = flags2;
        player->object = mo;
        // P_PlayerThink counts this down like the first spell and tries again when it reaches
        // zero.
        player->morph_tics = MORPH_RETRY_TICS;
        return 0;
    }

    // The player's number goes into the body's colour translation bits; player 0 needs none.
    const int32_t slot = static_cast<int32_t>(player - players);
    if (slot > 0)
        mo->flags |= static_cast<uint32_t>(slot) << MF_TRANSSHIFT;
    mo->angle = angle;
    mo->player = player;
    // For these 18 tics P_PlayerThink counts down instead of moving the player.
    mo->reaction_time = 18;
    if (flags2 & MF2_FLYING)
    {
        mo->flags2 |= MF2_FLYING;
        mo->flags |= MF_NOGRAVITY;
    }
    player->morph_tics = 0;
    player->powers[pw_weaponlevel2] = 0;
    player->health = 100;
    mo->health = 100;
    player->object = mo;
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    // The table values are fixed point already, so multiplying by 20 puts the fog 20 units ahead
    // of the body.
    MapObject *fog = P_SpawnMobj(x + 20 * FineCosine[fine], y + 20 * FineSine[fine], z + 32 * FRACUNIT,
                                 MT_TELEPORT_FOG, false);
    S_StartObjectSound(fog, sfx_telept);

    player->pending_weapon = wp_nochange;
    // The weapon starts at the bottom of the view and rises from there through its raise state.
    player->weapon_sprites[ps_weapon].y = WEAPONBOTTOM;
    player->ready_weapon = weapon == wp_beak ? wp_staff : weapon;
    // The number came out of a general scratch field and is about to index the weapon table, so
    // anything outside the table becomes the staff.
    if (player->ready_weapon < 0 || player->ready_weapon >= NUMWEAPONS)
        player->ready_weapon = wp_staff;
    P_SetPlayerSprite(player, ps_weapon, weapon_info[0][player->ready_weapon].raise_state);
    return 1;
}

// The chicken's own restlessness every 16 tics: a turn when standing still,
// a hop on the ground, or a cluck.
static void ChickenFidgets(Player *player)
{
    MapObject *mo = player->object;
    // A larger y is lower on the screen, so each point of peck dips the beak by half a unit.
    if (player->health > 0)
        player->weapon_sprites[ps_weapon].y = WEAPONTOP + player->peck * (FRACUNIT / 2);
    if (player->morph_tics & 15)
        return;
    if (static_cast<uint32_t>(mo->momentum_x) + static_cast<uint32_t>(mo->momentum_y) == 0 &&
        P_NextRandom() < 160)
        mo->angle += static_cast<uint32_t>(P_RandomDifference() * 0x80000);
    // The draws come from the play sequence, and how many are made depends on the tests before
    // them: a chicken in the air skips the hop's draw. Reordering these conditions would change
    // demos and network games.
    if (mo->z <= mo->floor_z && P_NextRandom() < 32)
    {
        mo->momentum_z += FRACUNIT;
        P_SetMobjState(mo, S_CHICKEN_PLAYER_PAIN1);
    }
    else if (P_NextRandom() < 48)
    {
        S_StartObjectSound(mo, sfx_chicact);
    }
}

// ----------------------------------------------------------------------
// The think
// ----------------------------------------------------------------------

static void ChangeWeapon(Player *player, uint8_t buttons)
{
    int32_t wanted = (buttons & BT_WEAPONMASK) >> BT_WEAPONSHIFT;
    // The staff and the gauntlets share one request. Asking for the staff brings up the gauntlets
    // when owned, and asking again with them in hand brings the staff.
    if (wanted == wp_staff && player->weapon_owned[wp_gauntlets] && player->ready_weapon != wp_gauntlets)
        wanted = wp_gauntlets;
    if (player->weapon_owned[wanted] && wanted != player->ready_weapon)
        player->pending_weapon = wanted;
}

static void CountDownPowers(Player *player)
{
    MapObject *mo = player->object;
    int32_t *powers = player->powers;
    if (powers[pw_invulnerability])
        --powers[pw_invulnerability];
    // The second test runs just while the power is above zero, so the ending happens once, on the
    // tic it runs out, and the count does not go below zero.
    if (powers[pw_invisibility] && --powers[pw_invisibility] == 0)
        mo->flags &= ~MF_SHADOW;
    if (powers[pw_infrared])
        --powers[pw_infrared];
    if (powers[pw_flight] && --powers[pw_flight] == 0)
    {
        // Falling out of the sky, the view levels out.
        if (mo->z != mo->floor_z)
            player->centering = 1;
        mo->flags2 &= ~MF2_FLYING;
        mo->flags &= ~MF_NOGRAVITY;
    }
    if (powers[pw_weaponlevel2] && --powers[pw_weaponlevel2] == 0)
    {
        if (player->ready_weapon == wp_staff || player->ready_weapon == wp_gauntlets)
        {
            // Raised again in its plain form.
            player->pending_weapon = player->ready_weapon;
        }
        else if (player->ready_weapon == wp_phoenixrod)
        {
            const MobjState *state = player->weapon_sprites[ps_weapon].state;
            // In the ready or raise state no flame is burning, so there is nothing to stop and no
            // ammunition to charge.
            if (state != &states[S_PHOENIX_ROD_READY] && state != &states[S_PHOENIX_ROD_RAISE])
            {
                // The powered rod's flame stops at once.
                P_SetPlayerSprite(player, ps_weapon, S_PHOENIX_ROD_READY);
                player->ammo[am_phoenixrod] -= 1;
                player->refire = 0;
            }
        }
    }
    if (player->damage_count)
        --player->damage_count;
    if (player->bonus_count)
        --player->bonus_count;
}

static void TorchFlicker(Player *player)
{
    if (torch_flicker_target != 0)
    {
        // One step each call. From 3 toward 5 the map goes 4, 5, and the next call clears the
        // target. A target of 8 ends at 7, as the map is kept within 1 to 7.
        const int32_t next = player->fixed_colormap + torch_flicker_step;
        if (next < 1 || next > 7 || torch_flicker_target == player->fixed_colormap)
            torch_flicker_target = 0;
        else
            player->fixed_colormap = next;
        return;
    }
    // Drawn from the sound code's index: the flicker is not part of the
    // simulation's sequence.
    torch_flicker_target = (S_NextRandom() & 7) + 1;
    if (torch_flicker_target == player->fixed_colormap)
        torch_flicker_step = 0;
    else if (torch_flicker_target > player->fixed_colormap)
        torch_flicker_step = 1;
    else
        torch_flicker_step = -1;
}

static void SetFixedColormap(Player *player)
{
    const int32_t invulnerable = player->powers[pw_invulnerability];
    const int32_t torch = player->powers[pw_infrared];
    if (invulnerable)
    {
        // Steady above 128 tics, then switched every 8: normal at 128, inverse from 127 to 120,
        // normal from 119 to 112.
        player->fixed_colormap = (invulnerable > 128 || (invulnerable & 8)) ? INVERSECOLORMAP : 0;
    }
    else if (torch)
    {
        if (torch > 128)
        {
            // The flicker runs for 16 tics and rests for 16, holding the last brightness
            // meanwhile.
            if (IsConsolePlayer(player) && !(level_time & 16))
                TorchFlicker(player);
        }
        else
        {
            // The last 128 tics blink.
            player->fixed_colormap = (torch & 8) ? 0 : 1;
        }
    }
    else
    {
        player->fixed_colormap = 0;
    }
}

void P_PlayerThink(Player *player)
{
    MapObject *mo = player->object;
    if (mo == nullptr)
        return;  // between levels there is no body to move
    // These copies must be taken before anything moves; the frame display draws between them and
    // the new values.
    mo->interp_state = 1;
    mo->old_x = mo->x;
    mo->old_y = mo->y;
    mo->old_z = mo->z;
    mo->old_angle = mo->angle;
    player->view_z_prev = player->view_z;
    player->look_prev = player->look;
    player->look_fine_prev = player->look_fine;
    if (IsConsolePlayer(player))
        local_view_angle.old_angle = local_view_angle.angle;

    // Kept up to date until the free camera comes on, so the listener begins at the player's eyes.
    if (!spectator_mode)
        spectator_listener = {mo->x, mo->y, mo->z + VIEWHEIGHT, mo->angle};

    // Written anew each tic, so switching the cheat off takes effect and a new body picks it up.
    if (player->cheats & CF_NOCLIP)
        mo->flags |= MF_NOCLIP;
    else
        mo->flags &= ~MF_NOCLIP;

    TicCommand *cmd = &player->command;
    if (mo->flags & MF_JUSTATTACKED)
    {
        // The gauntlets' lunge.
        cmd->forward_move = 100;
        cmd->side_move = 0;
        cmd->angle_turn = 0;
        mo->flags &= ~MF_JUSTATTACKED;
    }

    if (player->state == PST_DEAD)
    {
        P_DeadPlayerThink(player);
        return;
    }

    if (player->morph_tics)
        ChickenFidgets(player);

    if (mo->reaction_time)
        --mo->reaction_time;
    else
        P_MovePlayerFromCommand(player);
    P_UpdateViewHeight(player);

    if (mo->subsector->sector->special != 0)
        P_PlayerInSpecialSector(player);

    // The tome may give the player a new body from here on.
    if (cmd->artifact == 255)
        P_InventoryCursorBack(player);
    else if (cmd->artifact != 0)
        P_PlayerUseArtifact(player, cmd->artifact);

    // The body is looked up when the use key is served, not earlier, since an artifact may just
    // have replaced it.
    P_PlayerCommandButtons(player, &cmd->buttons, ChangeWeapon, [player] { P_UseLines(player->object); });

    if (player->morph_tics)
    {
        if (player->peck)
            player->peck -= 3;
        // When there is no room the undoing sets a new countdown, so this line is reached again
        // later.
        if (--player->morph_tics == 0)
            P_UndoPlayerMorph(player);
    }

    P_AdvanceWeaponSprites(player);
    CountDownPowers(player);
    // Comes after the countdown so that a power ending this tic loses its colours at once.
    SetFixedColormap(player);
}
