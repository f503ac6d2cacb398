// Kept apart from the second game's (velmora/play/player.cpp): no flight, inventory, chicken
// or torch; the view height and the command buttons are shared (engine/play/).
// The player think: what one tic command does to a player and its body.
#include "karn/play/player_think.h"

#include <cstring>

#include "config/system_variables.h"
#include "karn/play/play_services.h"
#include "karn/play/aiming.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "karn/play/sector_specials.h"
#include "karn/play/weapons.h"
#include "engine/play/play_maths.h"
#include "engine/play/tic_buttons.h"
#include "karn/play/player.h"
#include "engine/play/view_height.h"
#include "core/fixed_math.h"

// Shared by all players and set by each think before it is read, as the old
// game kept them; the air time is 0 on the ground and counts tics above it.
bool player_on_ground;
int32_t player_air_time;
int32_t breathing_offset = 0;
int32_t breathing_rising = 0;

// Five degrees as a binary angle: 2^32 * 5 / 360, rounded down.
constexpr uint32_t ANG5 = 0x38E38E3u;

// Splits the push into its cosine and sine parts and adds them to the momentum; the position is
// not touched here. The top bits of the angle index the tables.
static void Thrust(MapObject *body, uint32_t angle, fixed_t move)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    body->momentum_x += FixedMul(move, FineCosine[fine]);
    body->momentum_y += FixedMul(move, FineSine[fine]);
}

static bool IsConsolePlayer(const Player *player)
{
    return player == &players[console_player];
}

// ----------------------------------------------------------------------
// Movement from the tic command
// ----------------------------------------------------------------------

void P_ApplyPlayerCommand(Player *player)
{
    MapObject *body = player->mo;
    TicCommand *cmd = &player->command;
    // The turn fills the top 16 bits of the angle, so 0x4000 is a quarter turn and a sum past the
    // full circle wraps.
    body->angle += static_cast<uint32_t>(cmd->angle_turn) << 16;
    // Must be set before the thrust tests below; P_CalcViewHeight reads it again later in the tic.
    player_on_ground = body->z <= body->floor_z;
    if (IsConsolePlayer(player))
    {
        // The local view turns by its own pending amount, not by the command's turn, and clearing
        // that amount keeps it from being applied twice.
        local_view.angle += static_cast<uint32_t>(pending_view_turn) << 16;
        pending_view_turn = 0;
    }
    // A move of 50 pushes by 50 * 2048 = 102400, about 1.56 map units per tic in 16.16 fixed
    // point. In the air the command gives no push.
    if (cmd->forward_move != 0 && player_on_ground)
        Thrust(body, body->angle, cmd->forward_move * 2048);
    // Angles grow counter-clockwise, so a positive side move pushes to the right.
    if (cmd->side_move != 0 && player_on_ground)
        Thrust(body, body->angle - ANG90, cmd->side_move * 2048);
    // Only a standing body starts to run; a run, attack or pain state under way is not restarted.
    if ((cmd->forward_move != 0 || cmd->side_move != 0) && body->state == &states[S_PLAYER_STAND])
        P_SetMobjState(body, S_PLAYER_RUN1);

    // The low four bits are a signed step from -8 to 7: 13 becomes 13 - 16 = -3, a look change of
    // -120.
    int32_t step = cmd->look_fly & 15;
    if (step & 8)
        step -= 16;
    // -8 asks for centring instead of a step; 0 leaves the look value already in the command.
    if (step == -8)
        player->centring = 1;
    else if (step != 0)
        cmd->look = step * 40;
    if (!menu_open && !NetGameFlags.demoplayback)
    {
        int32_t look = player->look + cmd->look;
        if (look > LOOK_UP_LIMIT)
            look = LOOK_UP_LIMIT;
        if (look < LOOK_DOWN_LIMIT)
            look = LOOK_DOWN_LIMIT;
        player->look = look;
    }
}

// ----------------------------------------------------------------------
// View height and bob
// ----------------------------------------------------------------------

void P_CalcViewHeight(Player *player)
{
    MapObject *body = player->mo;
    // A quarter of the squared horizontal speed: 8 units per tic gives 64 / 4 = 16 units, exactly
    // MAXBOB.
    player->bob = (FixedMul(body->momentum_x, body->momentum_x) + FixedMul(body->momentum_y, body->momentum_y)) >> 2;
    if (player->bob > MAXBOB)
        player->bob = MAXBOB;
    // Only the weapon's copy is scaled here; bob itself stays unscaled for the view motion below
    // and for the saved game.
    player->weapon_bob = P_ScaleBob(player->bob, system_variables.a11y_weapon_bob);

    // Counted before the test, so the first tic in the air has the value 1.
    player_air_time = player_on_ground ? 0 : player_air_time + 1;
    if (!player_on_ground && player_air_time > 4)
    {
        player->view_z = body->z + VIEWHEIGHT;
        if (player->view_z > body->ceiling_z - 4 * FRACUNIT)
            player->view_z = body->ceiling_z - 4 * FRACUNIT;
        player->view_z = body->z + player->view_height;
        // From the fifth tic in the air this return skips the bob, the breathing and the landing
        // motion.
        return;
    }

    // A twentieth of the sine table per tic, so one swing takes about 20 tics; the mask wraps the
    // index.
    const int32_t angle = (FINEANGLES / 20 * level_time) & FINEMASK;
    fixed_t bob = FixedMul(player->bob / 2, FineSine[angle]);
    bob = P_ScaleBob(bob, system_variables.a11y_move_bob);

    if (player->player_state == PST_LIVE && player_on_ground)
    {
        player->view_height += player->view_height_delta;
        if (system_variables.phys_breathing && P_PrivateGame())
        {
            // The offset moves in steps of 32 between -1408 and 1408, 88 tics from end to end. It
            // is added to the view height every tic, so the negative half of the cycle takes back
            // what the positive half added.
            breathing_offset += breathing_rising ? 32 : -32;
            if (breathing_offset >= 1408)
                breathing_rising = 0;
            else if (breathing_offset <= -1408)
                breathing_rising = 1;
            player->view_height += breathing_offset;
        }
        P_LimitViewHeight(&player->view_height, &player->view_height_delta, VIEWHEIGHT);
        if (player->landing_squat_limit != 0)
        {
            // With a limit of -3 units and a start at 0 the value runs -1, -2, -3, turns -4 into 4
            // and counts down to 0, where clearing the limit ends the motion.
            player->landing_squat -= FRACUNIT;
            if (player->landing_squat < player->landing_squat_limit)
                player->landing_squat = -player->landing_squat;
            if (player->landing_squat == 0)
                player->landing_squat_limit = 0;
        }
    }
    // The bob fades by quarters over the first four tics in the air.
    if (!player_on_ground)
        bob = (5 - player_air_time) * bob / 4;

    player->view_z = body->z + player->view_height + bob;
    // Applied last, so that neither the bob nor the view height can lift the eye closer than 4
    // units to the ceiling.
    if (player->view_z > body->ceiling_z - 4 * FRACUNIT)
        player->view_z = body->ceiling_z - 4 * FRACUNIT;
}

// ----------------------------------------------------------------------
// Death
// ----------------------------------------------------------------------

static void DeathThink(Player *player)
{
    MapObject *body = player->mo;
    P_AdvancePlayerSprites(player);
    // The view sinks one unit per tic. A step that overshoots, such as 6.5 to 5.5, is set back to
    // 6 by the second test.
    if (player->view_height > DEADVIEWHEIGHT)
        player->view_height -= FRACUNIT;
    if (player->view_height < DEADVIEWHEIGHT)
        player->view_height = DEADVIEWHEIGHT;
    player->view_height_delta = 0;
    // The dead skip P_ApplyPlayerCommand, so the ground flag that P_CalcViewHeight needs is set
    // here.
    player_on_ground = body->z <= body->floor_z;
    P_CalcViewHeight(player);

    MapObject *attacker = player->attacker;
    if (attacker != nullptr && attacker != body)
    {
        const uint32_t angle = R_AngleBetweenPoints(body->x, body->y, attacker->x, attacker->y);
        const uint32_t delta = angle - body->angle;
        // The unsigned difference wraps, so a killer 3 degrees to either side lies below ANG5 or
        // above 0 - ANG5 and the view snaps to him. Otherwise it turns 5 degrees per tic the
        // shorter way, and the red does not fade meanwhile.
        if (delta < ANG5 || delta > 0u - ANG5)
        {
            // Looking at the killer: the red fades.
            body->angle = angle;
            if (player->damage_count)
                --player->damage_count;
        }
        else if (delta < ANG180)
        {
            body->angle += ANG5;
        }
        else
        {
            body->angle -= ANG5;
        }
    }
    else if (player->damage_count)
    {
        --player->damage_count;
    }

    if (!(player->command.buttons & BT_USE))
        return;
    if (!P_PrivateGame())
    {
        // Outside a private game only this player is marked for a new body; the level is not
        // reloaded and the setting below is not consulted.
        player->player_state = PST_REBORN;
        return;
    }
    switch (system_variables.gp_death_use_action)
    {
    case 1:  // "LAST SAVE"
        if (save_name[0] != '\0')
            game_action = ga_loadgame;
        else
            player->player_state = PST_REBORN;
        break;
    case 2:  // "NOTHING"
        break;
    default:  // "DEFAULT"
        game_action = ga_loadlevel;
        // With the name cleared, a later death under "LAST SAVE" takes the reborn branch until a
        // name is set again.
        save_name[0] = '\0';
        break;
    }
}

// ----------------------------------------------------------------------
// The think
// ----------------------------------------------------------------------

static void ChangeWeapon(Player *player, uint8_t buttons)
{
    int32_t wanted = (buttons & BT_WEAPONMASK) >> BT_WEAPONSHIFT;
    const int32_t *owned = player->weapon_owned;
    // The fist request means the chainsaw when it is owned, except that a player with strength and
    // the chainsaw in hand gets the fist.
    if (wanted == WP_FIST && owned[WP_CHAINSAW] &&
        !(player->ready_weapon == WP_CHAINSAW && player->powers[PW_STRENGTH]))
        wanted = WP_CHAINSAW;
    // Asking for the shotgun again switches between the two: with the super shotgun in hand the
    // request stays WP_SHOTGUN.
    if (double_barrel_available && wanted == WP_SHOTGUN && owned[WP_SUPERSHOTGUN] &&
        player->ready_weapon != WP_SUPERSHOTGUN)
        wanted = WP_SUPERSHOTGUN;
    // Only records the request; ready_weapon is not changed here.
    if (owned[wanted] && wanted != player->ready_weapon)
        player->pending_weapon = wanted;
}

static void CountDownPowers(Player *player)
{
    int32_t *powers = player->powers;
    // Strength counts up, not down, so it does not run out here.
    if (powers[PW_STRENGTH])
        ++powers[PW_STRENGTH];
    if (powers[PW_INVULNERABILITY])
        --powers[PW_INVULNERABILITY];
    // The flag goes in the same tic as the counter reaches 0, so the body does not stay shadowed
    // after the power.
    if (powers[PW_INVISIBILITY] && --powers[PW_INVISIBILITY] == 0)
        player->mo->flags &= ~MF_SHADOW;
    if (powers[PW_INFRARED])
        --powers[PW_INFRARED];
    if (powers[PW_IRONFEET])
        --powers[PW_IRONFEET];
    if (player->damage_count)
        --player->damage_count;
    if (player->bonus_count)
        --player->bonus_count;

    // The last 128 tics of a power blink every 8 tics.
    const int32_t invulnerable = powers[PW_INVULNERABILITY];
    const int32_t amplified = powers[PW_INFRARED];
    // Invulnerability takes precedence, and amplification shows only in the gaps of its blinking.
    // At 127 to 120 bit 8 is set and the inverted map shows; at 119 to 112 it is clear.
    if (invulnerable)
        player->fixed_colormap = (invulnerable > 128 || (invulnerable & 8)) ? INVERSECOLORMAP : amplified ? 1 : 0;
    else if (amplified)
        player->fixed_colormap = (amplified > 128 || (amplified & 8)) ? 1 : 0;
    else
        player->fixed_colormap = 0;
}

void P_PlayerThink(Player *player)
{
    MapObject *body = player->mo;
    if (body == nullptr)
        return;  // a slot without a body has nothing to move

    // Stored before anything moves or turns, so that the renderer can blend from the last tic's
    // view to the new one.
    body->interp_state = 1;
    body->old_x = body->x;
    body->old_y = body->y;
    body->old_z = body->z;
    body->old_angle = body->angle;
    player->old_view_z = player->view_z;
    player->old_look = player->look;
    if (IsConsolePlayer(player))
        local_view.old_angle = local_view.angle;

    // Copies the first bytes of the body, so MapObject must begin with the fields of SoundOrigin
    // in the same layout. An origin that is the body itself needs no copy.
    if (player->sound_origin != nullptr && player->sound_origin != reinterpret_cast<SoundOrigin *>(body))
        memcpy(player->sound_origin, body, sizeof(SoundOrigin));

    // Keeps the free camera at the eye of the body that thought last, so spectating starts from
    // there.
    if (!spectating)
    {
        spectator_camera.x = body->x;
        spectator_camera.y = body->y;
        spectator_camera.z = body->z + VIEWHEIGHT;
        spectator_camera.angle = body->angle;
    }

    TicCommand *cmd = &player->command;
    if (body->flags & MF_JUSTATTACKED)
    {
        // The chainsaw's lunge.
        cmd->angle_turn = 0;
        cmd->forward_move = 100;
        cmd->side_move = 0;
        // Cleared at once, so one attack overrides the command of one tic.
        body->flags &= ~MF_JUSTATTACKED;
    }

    // Moves 64 per tic and snaps when close: 150 goes to 86, then to 22, which becomes 0 in the
    // same tic.
    if (player->centring)
    {
        if (player->look > 0)
            player->look -= 64;
        else if (player->look < 0)
            player->look += 64;
        if (player->look < 64 && player->look > -64)
        {
            player->look = 0;
            player->centring = 0;
        }
    }

    if (player == &players[display_player])
    {
        if (spectating)
        {
            if (spectator_camera.pitch > LOOK_UP_LIMIT)
                spectator_camera.pitch = LOOK_UP_LIMIT;
            if (spectator_camera.pitch < LOOK_DOWN_LIMIT)
                spectator_camera.pitch = LOOK_DOWN_LIMIT;
            spectator_camera.old_pitch = view_pitch;
            view_pitch = spectator_camera.pitch;
        }
        else
        {
            // Taken before the command is applied, so a look change from this tic's command is
            // passed on here at the next think.
            view_pitch = player->look;
        }
    }

    if (player->player_state == PST_DEAD)
    {
        DeathThink(player);
        return;
    }

    // While the reaction time runs, turning and movement are ignored, but the buttons below still
    // work.
    if (body->reaction_time)
        --body->reaction_time;
    else
        P_ApplyPlayerCommand(player);
    P_CalcViewHeight(player);

    if (body->subsector != nullptr && body->subsector->sector->special != 0)
        P_PlayerInSpecialSector(player);

    P_PlayerCommandButtons(player, &cmd->buttons, ChangeWeapon, [body] { P_UseLinesAhead(body); });

    P_AdvancePlayerSprites(player);
    CountDownPowers(player);
}
