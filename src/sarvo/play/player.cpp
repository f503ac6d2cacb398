// The third game's player think: what one tic command does to a player and
// its body (turning, thrust, air control, flight, jumps, looking), the view
// height and bob, the sector specials and lava under the player, artifacts
// and buttons, the pig and its undoing, the powers with the torch flicker,
// and the think of a dead player.
// Kept apart from the second game's think: terrain-based ice and lava, jumps, the suicide
// and the pig's rules differ; the look, breathing and view limits are shared (engine/play/).
#include "sarvo/play/player.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/system.h"
#include "display/colour_tables.h"
#include "engine/play/play_maths.h"
#include "engine/play/player_look.h"
#include "engine/play/random.h"
#include "engine/play/tic_buttons.h"
#include "engine/play/view_height.h"
#include "sarvo/play/artifacts.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/weapons.h"

// Turns each player's tic command into changes to the player and its body. P_PlayerThink is the
// way in: it saves the old view for drawing, then either hands a dead player to P_DeadPlayerThink
// or goes through movement, view height, floor effects, artifacts, buttons, the pig's countdown
// and the powers, in that order. Movement sets player_on_ground, which the view height and the
// jump read later in the same think. An artifact or the end of the pig can give the player a new
// body, so a saved body pointer has to be read again after those steps.
Player players[MAXPLAYERS_SARVO];
// One value serves all players: it speaks for the player whose movement or dead think ran last, so
// it is of use only within that think.
int32_t player_on_ground = 0;
int32_t breathing_offset = 0;
int32_t breathing_rising = 0;
// The torch light level being moved towards, with 0 for none chosen; torch_step is the change for
// each flicker step: -1, 0 or 1.
int32_t torch_target = 0;
int32_t torch_step = 0;

// Rows are fighter, cleric, mage and pig, in the order ClassRow gives; the run states below must
// keep the same order.
const int32_t player_stand_states[4] = {S_FPLAY, S_CPLAY, S_MPLAY, S_PIGPLAY};
const int32_t player_run_states[4] = {S_FPLAY_RUN1, S_CPLAY_RUN1, S_MPLAY_RUN1, S_PIGPLAY_RUN1};

// The sector last reported as having an unknown special.
static const Sector *reported_sector = nullptr;

// Angles are fractions of a full turn of 2^32, so this is a 36th of a turn and the next a 72nd.
static constexpr uint32_t ANG10 = 0x71C71C0u;
static constexpr uint32_t ANG5 = 0x38E38E0u;
static constexpr int32_t TERRAIN_ICE = 1;
static constexpr int32_t TERRAIN_LAVA = 4;
// Four seconds at 35 tics a second.
static constexpr int32_t MESSAGE_TICS = 140;

static bool IsConsolePlayer(const Player *player)
{
    return player == &players[consoleplayer];
}

static int32_t ClassRow(int32_t player_class)
{
    // A class outside the table falls back to the fighter's row, so the result can index a
    // four-row table unchecked.
    return player_class >= 0 && player_class <= PCLASS_PIG ? player_class : PCLASS_FIGHTER;
}

static bool PrivateGame()
{
    // Behaviour that hangs on this test stays out of demos and net games, which have to play out
    // the same for everyone.
    return !demorecording && !demoplayback && !netgame;
}

int32_t P_PlayerSlot(const Player *player)
{
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
        if (player == &players[i])
            return i;
    // An unknown pointer gives slot 0, so the result is always a valid index.
    return 0;
}

// ----------------------------------------------------------------------
// Messages
// ----------------------------------------------------------------------

static void CopyMessage(Player *player, const char *text)
{
    // A long text is cut to fit the buffer and still ends in a zero. Passing it through "%s" keeps
    // percent signs in it from being read as formats.
    snprintf(player->message, sizeof(player->message), "%s", text);
    player->message_tics = MESSAGE_TICS;
    player->message_extra = 0;
}

void P_SetMessage(Player *player, const char *text, bool ultimate)
{
    // While an ultimate message is up, or with messages turned off, ordinary ones are dropped; an
    // ultimate one gets past both.
    if ((player->ultimate_message || !system_variables.msg_show) && !ultimate)
        return;
    CopyMessage(player, text);
    player->yellow_message = 0;
    if (ultimate)
        player->ultimate_message = 1;
}

void P_SetScriptMessage(Player *player, const char *text)
{
    // Goes past both checks of P_SetMessage, and blocks later ordinary messages by marking itself
    // ultimate.
    CopyMessage(player, text);
    player->yellow_message = 0;
    player->ultimate_message = 1;
}

void P_SetUltimateMessage(Player *player, const char *message, int32_t tics, bool yellow)
{
    CopyMessage(player, message);
    // This must follow CopyMessage, which has just set the usual 140 tics.
    player->message_tics = tics;
    player->yellow_message = yellow ? 1 : 0;
    player->ultimate_message = 1;
}

// ----------------------------------------------------------------------
// Thrust and view height
// ----------------------------------------------------------------------

void P_ThrustPlayer(Player *player, uint32_t angle, fixed_t move)
{
    MapObject *mo = player->mo;
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    if (!(player->powers[pw_flight] && mo->z > mo->floor_z) && P_GetThingFloorType(mo) == TERRAIN_ICE)
        move >>= 1;
    // On ice half the push is left, unless the player is flying above the floor. A forward move of
    // 50 gives 50 * 2048 = 102400, about 1.56 units of momentum; on ice it gives 51200. Sector
    // pushes come through here too and are halved alike.
    mo->momentum_x += FixedMul(move, FineCosine[fine]);
    mo->momentum_y += FixedMul(move, FineSine[fine]);
}

void P_CalcViewHeight(Player *player)
{
    MapObject *mo = player->mo;
    player->bob = P_BobOfMomentum(mo->momentum_x, mo->momentum_y);
    // The weapon's bob is taken before the next step can replace the player's bob with the flier's
    // small sway.
    player->weapon_bob = P_ScaleBob(player->bob, system_variables.a11y_weapon_bob);
    // A flier in the air only sways; the weapon keeps its whole bob.
    if ((mo->flags2 & MF2_FLY) && !player_on_ground)
        player->bob = FRACUNIT / 2;

    if (player->cheats & CF_NOMOMENTUM)
    {
        player->view_z = mo->z + player->view_height;
        // With this cheat the eye sits at its plain height, with neither bob nor the floor and
        // ceiling limits below.
        return;
    }
    // The tic counter that runs on while the world is frozen.
    const int phase = static_cast<int>((static_cast<uint32_t>(world_tic) * 409u) & FINEMASK);
    // The phase moves 409 of the table's 8192 steps a tic, so one swing takes about 20 tics. Its
    // reach is half the bob: a flier's bob of half a unit sways the eye by a quarter.
    const fixed_t view_bob = P_ScaleBob(FixedMul(FineSine[phase], player->bob / 2), system_variables.a11y_move_bob);

    // The dead think sets the view height itself, so only a living player recovers it here.
    if (player->player_state == PST_LIVE)
        P_RecoverViewHeight(&player->view_height, &player->view_height_delta, &breathing_offset, &breathing_rising,
                            system_variables.phys_breathing != 0, VIEWHEIGHT_SARVO);

    // A pig's eye is 20 units lower and does not bob at all.
    player->view_z = mo->z + player->view_height + (player->morph_tics != 0 ? -20 * FRACUNIT : view_bob);
    // With its feet in a floor that clips them, a body not yet dead has its eye lowered by the
    // same amount.
    if (mo->floor_clip && player->player_state != PST_DEAD && mo->z <= mo->floor_z)
        player->view_z -= mo->floor_clip;
    if (player->view_z > mo->ceiling_z - 4 * FRACUNIT)
        player->view_z = mo->ceiling_z - 4 * FRACUNIT;
    // The floor limit comes last and so wins in a tight gap: with the floor at 0 and the ceiling
    // at 6, the eye is first held to 2 and then lifted to 4.
    if (player->view_z < mo->floor_z + 4 * FRACUNIT)
        player->view_z = mo->floor_z + 4 * FRACUNIT;
}

// ----------------------------------------------------------------------
// Movement from the tic command
// ----------------------------------------------------------------------

static void Fly(Player *player)
{
    MapObject *mo = player->mo;
    // One byte carries two commands: the upper four bits fly, the lower four look.
    const int32_t step = P_NibbleStep(player->cmd.look_fly >> 4);
    if (step != 0)
    {
        if (player->powers[pw_flight])
        {
            // A step of -8 is the order to stop flying, not a speed; gravity takes hold again.
            if (step == -8)
            {
                mo->flags2 &= ~MF2_FLY;
                mo->flags &= ~MF_NOGRAVITY;
            }
            else
            {
                player->fly_height = 2 * step;
                if (!(mo->flags2 & MF2_FLY))
                {
                    mo->flags2 |= MF2_FLY;
                    mo->flags |= MF_NOGRAVITY;
                    // Caught in a long fall: its scream stops.
                    if (mo->momentum_z <= -39 * FRACUNIT)
                        S_StopObjectSound(mo);
                }
            }
        }
        else if (step > 0)
        {
            // Pushing up without the power tries to use the wings artifact, so flight can begin
            // with the fly key alone.
            P_PlayerUseArtifact(player, arti_fly);
        }
    }
    if (mo->flags2 & MF2_FLY)
    {
        // The climb is set afresh each tic and halved: a step of 4 gives 8, 4, 2, 1 and then 0
        // units a tic. Dividing rounds towards 0, so a descent dies out too and the flier hovers.
        mo->momentum_z = player->fly_height * FRACUNIT;
        player->fly_height /= 2;
    }
}

void P_ApplyPlayerMovement(Player *player)
{
    MapObject *mo = player->mo;
    TicCommand *cmd = &player->cmd;
    // The turn is a signed 16-bit value moved into the upper half of the angle. Going through
    // unsigned types lets a left or right turn wrap round the circle without overflow.
    mo->angle += static_cast<uint32_t>(static_cast<uint16_t>(cmd->angle_turn)) << 16;
    // Tested before any thrust or flying, so everything later in this think sees where the body
    // stood at its start.
    player_on_ground = mo->z <= mo->floor_z || (mo->flags2 & MF2_ONTHING);
    if (IsConsolePlayer(player))
    {
        // The local view takes its pending turn in the same tic as the body takes the command's,
        // and the pending part is emptied so that it is not added twice.
        local_view_angle.angle += static_cast<uint32_t>(static_cast<uint16_t>(local_view_angle.pending_turn)) << 16;
        local_view_angle.pending_turn = 0;
    }

    // In the air without wings only a breath of forward control is left,
    // whichever way the player pushes.
    const bool can_push = player_on_ground || (mo->flags2 & MF2_FLY);
    if (cmd->forward_move != 0)
        P_ThrustPlayer(player, mo->angle, can_push ? cmd->forward_move * 2048 : 256);
    if (cmd->side_move != 0)
    {
        // A quarter turn less than the facing is the player's right, so a positive side move goes
        // right.
        if (can_push)
            P_ThrustPlayer(player, mo->angle - ANG90, cmd->side_move * 2048);
        else
            P_ThrustPlayer(player, mo->angle, 256);
    }
    if (cmd->forward_move != 0 || cmd->side_move != 0)
    {
        const int32_t row = ClassRow(player->player_class);
        // Running starts only from the standing state; an attack or pain state is not cut short by
        // walking.
        if (mo->state == &states[player_stand_states[row]])
            P_SetMobjState(mo, player_run_states[row]);
    }

    P_ApplyLook({&player->look_dir, &player->fine_look, &player->centering}, P_NibbleStep(cmd->look_fly),
                cmd->look, &cmd->fine_look, !demoplayback);
    Fly(player);
}

// ----------------------------------------------------------------------
// Death
// ----------------------------------------------------------------------

static void FaceAttacker(Player *player)
{
    MapObject *mo = player->mo;
    MapObject *attacker = player->attacker;
    // Nobody to look at: the flashes still have to fade here, because a dead player's think never
    // reaches CountDownPowers. Damage goes first, and poison only after it.
    if (attacker == nullptr || attacker == mo)
    {
        if (player->damage_count)
            --player->damage_count;
        else if (player->poison_count)
            --player->poison_count;
        return;
    }
    const uint32_t angle = R_AngleBetweenPoints(mo->x, mo->y, attacker->x, attacker->y);
    // Read as a signed number, the difference gives the shorter way round: from 350 degrees to 10
    // it is +20, not -340.
    const int32_t delta = static_cast<int32_t>(angle - mo->angle);
    // The wider type lets the most negative difference, exactly half a turn, be negated without
    // overflow.
    const uint32_t size = delta < 0 ? uint32_t(-int64_t(delta)) : uint32_t(delta);
    if (size < ANG10)
    {
        // Facing the killer: the flashes fade.
        if (player->damage_count)
            --player->damage_count;
        if (player->poison_count)
            --player->poison_count;
    }
    uint32_t turn = size / 8;
    // The view turns by an eighth of what is left, at most 5 degrees a tic: 24 degrees away turns
    // 3, and 40 or more turns 5.
    if (turn > ANG5)
        turn = ANG5;
    if (delta < 0)
        mo->angle -= turn;
    else
        mo->angle += turn;
}

static void Reborn(Player *player)
{
    if (IsConsolePlayer(player))
    {
        // The palette goes back to the plain one, or a damage flash would be carried into the new
        // life.
        if (!drawing_off)
            I_ApplyPalette(0);
        inventory_cursor = 0;
        inventory_bar_pos = 0;
        torch_target = 0;
        torch_step = 0;
    }
    player->player_state = PST_REBORN;
    // The body left behind keeps the player's class here, with a pig or anything past the mage
    // stored as 0.
    player->mo->special1 = player->player_class > PCLASS_MAGE ? 0 : player->player_class;
    // The body's own think waits for this mark.
    player->mo->special2 = 666;
}

void P_DeadPlayerThink(Player *player)
{
    MapObject *mo = player->mo;
    P_MovePlayerSprites(player);
    player_on_ground = mo->z <= mo->floor_z;
    if (mo->type == MT_BLOODYSKULL || mo->type == MT_ICECHUNK_HEAD)
    {
        // The head rolls its view up as it settles.
        player->view_height = DEADVIEWHEIGHT_SARVO;
        player->view_height_delta = 0;
        if (player_on_ground && player->look_dir < 60)
        {
            // An eighth of the way left to 60, at most 6: from 0 the step is 6, from 20 it is 5.
            // From 53 on the division gives 0, so it creeps up by 1 on odd tics until it arrives.
            int32_t step = (60 - player->look_dir) / 8;
            if (step > 6)
                step = 6;
            if (step < 1 && (level_time & 1))
                step = 1;
            player->look_dir += step;
        }
    }
    else if (!(mo->flags2 & MF2_ICEDAMAGE))
    {
        // Any other body not frozen sinks a unit a tic to the dead view height. A frozen one skips
        // this branch and keeps its view.
        player->view_height_delta = 0;
        if (player->view_height > DEADVIEWHEIGHT_SARVO)
            player->view_height -= FRACUNIT;
        if (player->view_height < DEADVIEWHEIGHT_SARVO)
            player->view_height = DEADVIEWHEIGHT_SARVO;
        if (player->look_dir > 0)
            player->look_dir -= 6;
        else if (player->look_dir < 0)
            player->look_dir += 6;
        // Steps of 6 would swing for ever around the middle, 3 to -3 and back, so anything closer
        // than 6 is set level.
        if (player->look_dir > -6 && player->look_dir < 6)
            player->look_dir = 0;
    }
    P_CalcViewHeight(player);
    FaceAttacker(player);

    // The dead player stays here until use is pressed.
    if (!(player->cmd.buttons & BT_USE))
        return;
    if (PrivateGame())
    {
        if (system_variables.gp_death_use_action == 1)
        {
            // Tries the last save first, then the reborn slot, and starts a new game only when
            // there is neither.
            if (last_save_slot >= 0)
                G_RequestLoadGame(last_save_slot);
            else if (SV_RebornSlotAvailable())
                gameaction = GA_SINGLE_REBORN;
            else
                G_RequestNewGame();
            return;
        }
        // With setting 2 the use key does nothing for a dead player; any other value goes on to
        // the normal rebirth.
        if (system_variables.gp_death_use_action == 2)
            return;
    }
    Reborn(player);
}

// ----------------------------------------------------------------------
// The pig
// ----------------------------------------------------------------------

static uint32_t ClassTranslation(int32_t player_class, int32_t slot)
{
    int32_t translation;
    // The fighter swaps the colours of slots 0 and 2 and leaves the others; the other classes take
    // the slot number as it is.
    if (player_class == PCLASS_FIGHTER)
        translation = slot == 0 ? 2 : slot == 2 ? 0 : slot;
    else
        translation = slot;
    return static_cast<uint32_t>(translation) << MF_TRANSSHIFT;
}

int32_t P_UndoPlayerMorph(Player *player)
{
    // Returns 1 when the player has its own body back and 0 when the pig has to stay. All that is
    // needed from the pig is copied now, because it is not touched again after its state changes
    // below.
    MapObject *pig = player->mo;
    const fixed_t x = pig->x;
    const fixed_t y = pig->y;
    const fixed_t z = pig->z;
    const uint32_t angle = pig->angle;
    const uint32_t old_flags = pig->flags;
    const uint32_t old_flags2 = pig->flags2;
    const int32_t old_type = pig->type;
    const int64_t old_weapon = pig->special1;
    P_SetMobjState(pig, S_FREETARGMOBJ);

    const int32_t slot = P_PlayerSlot(player);
    int32_t type;
    // The class comes from the slot's own record, since player_class does not name the real class
    // while the player is a pig.
    switch (PlayerClass[slot])
    {
    case PCLASS_FIGHTER:
        type = MT_PLAYER_FIGHTER;
        break;
    case PCLASS_CLERIC:
        type = MT_PLAYER_CLERIC;
        break;
    case PCLASS_MAGE:
        type = MT_PLAYER_MAGE;
        break;
    default:
        I_Error("P_UndoPlayerMorph:  Unknown player class %d\n", player->player_class);
    }
    MapObject *mo = P_SpawnMobj(x, y, z, type);
    // The new body has to exist before its place can be tested; if it does not fit, it is removed
    // again.
    if (!P_TestMobjLocation(mo))
    {
        // No room: a new pig takes the old one's place for a while more.
        P_RemoveMobj(mo);
        mo = P_SpawnMobj(x, y, z, old_type);
        mo->angle = angle;
        mo->health = player->health;
        // The weapon held before the change travels in the pig's special1, so the new pig must
        // carry it on for the next try.
        mo->special1 = old_weapon;
        mo->player = player;
        P_ChangeThingFlags(mo, old_flags);
        mo->flags2 = old_flags2;
        player->mo = mo;
        // P_PlayerThink counts this down like the first spell and calls here again at 0, so the
        // change is tried until there is room.
        player->morph_tics = MORPH_RETRY_TICS;
        return 0;
    }

    const int32_t player_class = PlayerClass[slot];
    mo->flags |= ClassTranslation(player_class, slot);
    mo->angle = angle;
    mo->player = player;
    // P_PlayerThink skips movement while this counts down, so the restored player stands still for
    // 18 tics.
    mo->reaction_time = 18;
    // Flight goes on across the change: both flags are needed, one to fly and one to switch
    // gravity off.
    if (old_flags2 & MF2_FLY)
    {
        mo->flags2 |= MF2_FLY;
        mo->flags |= MF_NOGRAVITY;
    }
    player->morph_tics = 0;
    // Health is held twice, in the player and in the body, and the two are set together.
    player->health = 100;
    mo->health = 100;
    player->mo = mo;
    player->player_class = player_class;
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    // The fog appears 20 units in front of the player and 32 above its feet.
    MapObject *fog = P_SpawnMobj(x + 20 * FineCosine[fine], y + 20 * FineSine[fine], z + 32 * FRACUNIT, MT_TFOG);
    S_StartSoundAtVolume(fog, sfx_Teleport, 127);

    int32_t weapon = static_cast<int32_t>(old_weapon);
    if (weapon < 0 || weapon >= NUMWEAPONS)
        weapon = 0;  // a pig's special1 out of range: the class's first weapon
    player->ready_weapon = weapon;
    player->pending_weapon = WP_NOCHANGE;
    // The weapon starts at the low position and its raise state brings it up into view.
    player->psprites[ps_weapon].y = 128 * FRACUNIT;
    P_SetPlayerSprite(player, ps_weapon, weapon_info[weapon][ClassRow(player_class)].raise_state);
    return 1;
}

// The pig's weapon sprite set without its actions: zero-tic states are
// passed over, state 0 turns the sprite off.
static void SetSpriteNoAction(Player *player, int position, int32_t state)
{
    PlayerSprite *sprite = &player->psprites[position];
    // The bound ends the walk even if zero-tic states lead round in a ring.
    for (int guard = 0; guard < NUMSTATES; ++guard)
    {
        if (state <= 0 || state >= NUMSTATES)
        {
            sprite->state = nullptr;
            return;
        }
        MobjState *st = &states[state];
        sprite->state = st;
        sprite->tics = st->tics;
        // A zero offset means the state has none, and the sprite keeps its place.
        if (st->misc1)
            sprite->x = st->misc1 << FRACBITS;
        if (st->misc2)
            sprite->y = st->misc2 << FRACBITS;
        if (sprite->tics != 0)
            return;
        state = st->next_state;
    }
}

static void PigNoises(Player *player)
{
    MapObject *mo = player->mo;
    // Only each sixteenth tic of the countdown may make a noise.
    if (player->morph_tics == 0 || (player->morph_tics & 15) != 0)
        return;
    // The sum wraps as the momenta's 32 bits do.
    if (uint32_t(mo->momentum_x) + uint32_t(mo->momentum_y) == 0 && P_NextRandom() < 64)
    {
        // Reached when the pig stands still and the first draw is below 64; a failed draw still
        // goes on to the test below. How many numbers are drawn depends on this path, so changing
        // the order of the tests would put replays out of step.
        SetSpriteNoAction(player, ps_weapon, S_SNOUTSNIFF);
        S_StartSoundAtVolume(mo, sfx_PigActive1, 127);
    }
    else if (P_NextRandom() < 48)
    {
        S_StartSoundAtVolume(mo, P_NextRandom() < 128 ? sfx_PigActive1 : sfx_PigActive2, 127);
    }
}

// ----------------------------------------------------------------------
// Sectors and terrain
// ----------------------------------------------------------------------

struct PushRow
{
    // The first of three specials in a row that push the same way with growing strength.
    int32_t first;
    uint32_t angle;
};
// Specials 201 to 224 in eight rows of three. Special 217 gives (217 - 201) / 3 = 5, the row that
// starts at 216 and pushes at 45 degrees; 217 - 216 = 1 picks the middle strength.
static const PushRow push_rows[8] = {
    {201, ANG90},       {204, 0},           {207, ANG270},      {210, ANG180},
    {213, 0x60000000u}, {216, 0x20000000u}, {219, 0xE0000000u}, {222, 0xA0000000u},
};
// Added to the momentum each tic: about 0.16, 0.31 and 0.78 units.
static const fixed_t push_strengths[3] = {10240, 20480, 51200};

void P_PlayerInSpecialSector(Player *player)
{
    MapObject *mo = player->mo;
    Sector *sector = mo->subsector->sector;
    // Sector effects work only on a body exactly at the floor's height, so jumping or flying over
    // avoids them.
    if (mo->z != sector->floor_height)
        return;
    const int32_t special = sector->special;
    if (special == 0)
        return;
    if (special == 9)
    {
        ++player->secret_count;
        // Clearing the special makes the secret count once, for the first player who gets there.
        sector->special = 0;
        return;
    }
    if (special >= 201 && special <= 224)
    {
        const PushRow &row = push_rows[(special - 201) / 3];
        P_ThrustPlayer(player, row.angle, push_strengths[special - row.first]);
        return;
    }
    // These numbers need nothing done here; listing them keeps them out of the report below.
    if (special == 26 || special == 27 || (special >= 40 && special <= 51) || (special >= 198 && special <= 200))
        return;
    // Only the last sector is remembered: standing in it prints one line, but going back and forth
    // between two such sectors prints each time.
    if (sector != reported_sector)
    {
        reported_sector = sector;
        printf("P_PlayerInSpecialSector: unknown special %i\n", special);
        // A log read while the game runs sees the report when it happens.
        fflush(stdout);
    }
}

static void LavaUnderfoot(Player *player)
{
    MapObject *mo = player->mo;
    // Burns once in 32 tics. Level time stands still under the freeze cheat, so without that test
    // a freeze on a multiple of 32 would burn every tic.
    if (P_GetThingFloorType(mo) == TERRAIN_LAVA && mo->z <= mo->floor_z && !freeze_mode && (level_time & 31) == 0)
    {
        P_DamageMobj(mo, &lava_inflictor, nullptr, 10);
        S_StartSoundAtVolume(mo, sfx_LavaSizzle, 127);
    }
}

static void FallingScream(Player *player)
{
    MapObject *mo = player->mo;
    // This test also keeps the class inside the table of three screams below.
    if (player->player_class > PCLASS_MAGE || player->morph_tics != 0)
        return;
    // The scream starts in a narrow band of falling speed, 35 to 40 units a tic; the check for a
    // playing sound keeps it from starting over each tic inside it.
    if (mo->momentum_z > -35 * FRACUNIT || mo->momentum_z < -40 * FRACUNIT)
        return;
    static const int32_t screams[3] = {sfx_PlayerFighterFallingScream, sfx_PlayerClericFallingScream,
                                       sfx_PlayerMageFallingScream};
    const int32_t sound = screams[player->player_class];
    if (!S_SoundIsPlaying(mo, sound))
        S_StartSoundAtVolume(mo, sound, 127);
}

// ----------------------------------------------------------------------
// Artifacts, jumps and buttons
// ----------------------------------------------------------------------

static void ArtifactByte(Player *player)
{
    MapObject *mo = player->mo;
    const uint8_t artifact = player->cmd.artifact;
    // One byte holds a jump bit, a suicide bit and an artifact number, so a jump and an artifact
    // can come in the same tic.
    if (artifact == 0)
        return;
    if ((artifact & TC_JUMP) && player_on_ground && player->jump_tics == 0)
    {
        mo->momentum_z = player->morph_tics ? PIG_JUMP_SPEED : JUMP_SPEED;
        mo->flags2 &= ~MF2_ONTHING;
        // Until this count runs out a new jump is refused, even with the key held on the ground.
        player->jump_tics = JUMP_WAIT_TICS;
    }
    else if (artifact & TC_SUICIDE)
    {
        player->cheats &= ~CF_GODMODE;
        P_DamageMobj(mo, nullptr, nullptr, 10000);
        if (PrivateGame())
            memset(player->armor_points, 0, sizeof(player->armor_points));
    }
    if (artifact == 33)
    {
        // The number 33, one past the last artifact, uses one of each of types 1 to 15; puzzle
        // items are left out.
        for (int32_t i = 1; i <= 15; ++i)
            P_PlayerUseArtifact(player, i);
    }
    else if (artifact & TC_ARTIFACT_MASK)
    {
        P_PlayerUseArtifact(player, artifact & TC_ARTIFACT_MASK);
    }
}

static void ChangeWeapon(Player *player, uint8_t buttons)
{
    if (player->morph_tics)
        return;
    const int32_t wanted = (buttons & BT_WEAPONMASK) >> BT_WEAPONSHIFT;
    // The range is tested before the table is read, as the command's bits may name more weapons
    // than there are. Only the pending weapon is set here, not the one in hand.
    if (wanted < NUMWEAPONS && player->weapon_owned[wanted] && wanted != player->ready_weapon)
        player->pending_weapon = wanted;
}

static void UseLines(Player *player)
{
    MapObject *mo = player->mo;
    const int fine = static_cast<int>(mo->angle >> ANGLETOFINESHIFT);
    // The traverse call takes no body, so the user is passed in this global, which has to be set
    // before the trace begins.
    use_thing = mo;
    // The range is brought down to whole units first, so multiplying it by a fixed-point sine or
    // cosine gives a fixed-point distance directly.
    P_PathTraverse(mo->x, mo->y, mo->x + (USERANGE_SARVO >> FRACBITS) * FineCosine[fine],
                   mo->y + (USERANGE_SARVO >> FRACBITS) * FineSine[fine], PT_ADDLINES, PTR_UseTraverse);
}

// ----------------------------------------------------------------------
// Powers
// ----------------------------------------------------------------------

static void Invulnerability(Player *player)
{
    MapObject *mo = player->mo;
    // The flags themselves hold the stage, and one round takes 96 tics. Starting plain at tic 0:
    // shadowed at 0, hidden and unshootable from 8, shadow flags set while still hidden at 32,
    // shown again at 64, the plain shadow dropped at 72, and back to the start at 96.
    if (player->player_class == PCLASS_CLERIC)
    {
        // The cleric fades in and out of sight while it lasts.
        if (!(level_time & 7) && (mo->flags & MF_SHADOW) && !(mo->flags2 & MF2_NODRAW))
        {
            mo->flags &= ~MF_SHADOW;
            if (!(mo->flags & MF_ALTSHADOW))
                mo->flags2 |= MF2_NODRAW | MF2_NONSHOOTABLE;
        }
        if (!(level_time & 31))
        {
            if (mo->flags2 & MF2_NODRAW)
            {
                if (!(mo->flags & MF_SHADOW))
                    mo->flags |= MF_SHADOW | MF_ALTSHADOW;
                else
                    mo->flags2 &= ~(MF2_NODRAW | MF2_NONSHOOTABLE);
            }
            else
            {
                mo->flags |= MF_SHADOW;
                mo->flags &= ~MF_ALTSHADOW;
            }
        }
    }
    // The caller comes here only while the power is above 0, so the count meets 0 exactly once and
    // the clean-up runs once.
    if (--player->powers[pw_invulnerability] == 0)
    {
        mo->flags2 &= ~(MF2_INVULNERABLE | MF2_REFLECTIVE);
        if (player->player_class == PCLASS_CLERIC)
        {
            // The power may end at any stage of the fade, so all four flags are cleared whatever
            // they hold.
            mo->flags2 &= ~(MF2_NODRAW | MF2_NONSHOOTABLE);
            mo->flags &= ~(MF_SHADOW | MF_ALTSHADOW);
        }
    }
}

static void CountDownPowers(Player *player)
{
    MapObject *mo = player->mo;
    int32_t *powers = player->powers;
    if (powers[pw_invulnerability])
        Invulnerability(player);
    if (powers[pw_minotaur])
        --powers[pw_minotaur];
    if (powers[pw_infrared])
        --powers[pw_infrared];
    // Flight lasts the whole level in a game of one.
    if (powers[pw_flight] && netgame && --powers[pw_flight] == 0)
    {
        // A flier still in the air when the power ends has its view brought level as it begins to
        // fall.
        if (mo->z != mo->floor_z)
            player->centering = 1;
        mo->flags2 &= ~MF2_FLY;
        mo->flags &= ~MF_NOGRAVITY;
    }
    if (powers[pw_speed])
        --powers[pw_speed];
    if (player->damage_count)
        --player->damage_count;
    if (player->bonus_count)
        --player->bonus_count;
    if (!(level_time & 15) && player->poison_count)
    {
        // Each 16 tics takes 5 off the count and does one point of damage: a count of 12 goes to
        // 7, 2 and 0, three hits in all.
        player->poison_count -= 5;
        if (player->poison_count < 0)
            player->poison_count = 0;
        P_PoisonDamage(player, player->poisoner, 1, true);
    }
    // Testing against 12 first stops the fade at 0: 30 goes to 18, 6 and then 0.
    player->holy_flash = player->holy_flash > 12 ? player->holy_flash - 12 : 0;
    player->scourge_flash = player->scourge_flash > 12 ? player->scourge_flash - 12 : 0;
}

static void TorchFlicker(Player *player)
{
    if (torch_target != 0)
    {
        const int32_t next = player->fixed_colormap + torch_step;
        // Light levels stay within 1 to 7. A target of 8 can be drawn: the light then climbs to 7
        // and the target is dropped there. From 3 with target 6 it goes 4, 5, 6, and the next call
        // drops the target.
        if (next < 1 || next > 7 || torch_target == player->fixed_colormap)
            torch_target = 0;
        else
            player->fixed_colormap = next;
        return;
    }
    // Drawn from the cosmetic stream: no replay depends on the flicker.
    flip_seed = flip_seed * 214013u + 2531011u;
    torch_target = static_cast<int32_t>((flip_seed >> 17) & 7) + 1;
    if (torch_target == player->fixed_colormap)
        torch_step = 0;
    else if (torch_target > player->fixed_colormap)
        torch_step = 1;
    else
        torch_step = -1;
}

static void SetFixedColormap(Player *player)
{
    const int32_t torch = player->powers[pw_infrared];
    if (torch == 0)
        player->fixed_colormap = 0;
    else if (torch <= 140)
        player->fixed_colormap = (torch & 8) ? 0 : 1;
    else if (IsConsolePlayer(player) && !(level_time & 16))
        TorchFlicker(player);
}

// ----------------------------------------------------------------------
// The think
// ----------------------------------------------------------------------

static void SpeedTrail(Player *player)
{
    MapObject *mo = player->mo;
    // A trail is left on even tics only, and only while the speed power lasts.
    if (!player->powers[pw_speed] || (level_time & 1))
        return;
    const fixed_t ax = mo->momentum_x < 0 ? -mo->momentum_x : mo->momentum_x;
    const fixed_t ay = mo->momentum_y < 0 ? -mo->momentum_y : mo->momentum_y;
    // A cheap estimate of length, the larger part plus half the smaller: 10 and 6 give 13, where
    // the true length is about 11.7.
    const fixed_t speed = ax > ay ? ax + ay / 2 : ay + ax / 2;
    if (speed <= 12 * FRACUNIT)
        return;
    MapObject *trail = P_SpawnMobj(mo->x, mo->y, mo->z, MT_PLAYER_SPEED);
    trail->angle = mo->angle;
    // The trail copies the body's look at this moment, so each one stays a still picture of the
    // player in motion.
    trail->sprite = mo->sprite;
    trail->frame = mo->frame;
    trail->floor_clip = mo->floor_clip;
    trail->flags |= ClassTranslation(player->player_class, P_PlayerSlot(player));
    trail->target = mo;
    trail->special1 = player->player_class > PCLASS_MAGE ? 0 : player->player_class;
    // The local player does not see the trail of its own body, which would otherwise stand in its
    // view.
    if (IsConsolePlayer(player))
        trail->flags2 |= MF2_NODRAW;
}

void P_PlayerThink(Player *player)
{
    MapObject *mo = player->mo;
    if (mo == nullptr)
        return;  // between levels there is no body to move
    mo->interp_mode = 1;
    // The old position, angle and view are saved before anything below moves them, so drawing
    // between tics has both ends to blend.
    mo->old_x = mo->x;
    mo->old_y = mo->y;
    mo->old_z = mo->z;
    mo->old_angle = mo->angle;
    player->old_view_z = player->view_z;
    player->old_look_dir = player->look_dir;
    player->old_fine_look = player->fine_look;
    if (IsConsolePlayer(player))
        local_view_angle.previous_angle = local_view_angle.angle;
    if (!spectating)
        free_camera = {mo->x, mo->y, mo->z + VIEWHEIGHT_SARVO, mo->angle};

    // The flag is set from the cheat each tic in both directions, so turning the cheat off takes
    // effect at the next think.
    if (player->cheats & CF_NOCLIP)
        mo->flags |= MF_NOCLIP;
    else
        mo->flags &= ~MF_NOCLIP;

    TicCommand *cmd = &player->cmd;
    if (mo->flags & MF_JUSTATTACKED)
    {
        // A melee lunge carries the player forward.
        cmd->forward_move = 100;
        cmd->side_move = 0;
        cmd->angle_turn = 0;
        mo->flags &= ~MF_JUSTATTACKED;
    }

    ++player->world_timer;
    if (player->player_state == PST_DEAD)
    {
        P_DeadPlayerThink(player);
        return;
    }
    if (player->jump_tics)
        --player->jump_tics;
    PigNoises(player);

    // While this counts, turning, walking and flying are all skipped, but the floor, the buttons
    // and the powers still work.
    if (mo->reaction_time)
    {
        --mo->reaction_time;
    }
    else
    {
        P_ApplyPlayerMovement(player);
        SpeedTrail(player);
    }
    // Comes after movement because the bob is made from the momentum just changed.
    P_CalcViewHeight(player);

    P_PlayerInSpecialSector(player);
    LavaUnderfoot(player);
    FallingScream(player);
    ArtifactByte(player);
    // Using an artifact may have given the player a new body.
    mo = player->mo;

    P_PlayerCommandButtons(player, &cmd->buttons, ChangeWeapon, [player] { UseLines(player); });

    // The undoing gives the player a new body, so the local mo is out of date after this line; the
    // steps below start again from the player. When there was no room, morph_tics has been set
    // again and the count goes on.
    if (player->morph_tics && --player->morph_tics == 0)
        P_UndoPlayerMorph(player);

    P_MovePlayerSprites(player);
    CountDownPowers(player);
    // Follows the countdown, so the light goes back to normal in the same tic the torch runs out.
    SetFixedColormap(player);
}
