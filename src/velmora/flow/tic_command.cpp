// The second game's tic command builder: keys, mouse and gamepad become the
// console player's command, with looking, flying and artifacts; fractions of
// turns and vertical motion are carried so that no motion is lost to
// rounding. Owns the builder state: counters, fractions, double clicks, the
// chat read position, the save and re-pause requests, the frame command and
// the spectator camera.
// Unlike the third game's builder: one set of speeds for every player, no
// jump or suicide bits, a skip sent as an artifact code of its own, and
// committed and pending carries for turning only.
#include "velmora/flow/tic_command.h"

#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "config/game_variables.h"
#include "engine/play/play_maths.h"
#include "engine/play/tic_buttons.h"
#include "net/tic_loop.h"
#include "engine/flow/tic_command_steps.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/flow_services.h"
#include "config/game_controls.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/play/map_object.h"
#include "velmora/play/pickups.h"
#include "velmora/play/sound_table.h"

int32_t forward_move_speeds[2] = {25, 50};
int32_t side_move_speeds[2] = {24, 40};
static const int32_t normal_side_move_speeds[2] = {24, 40};
static const int32_t turn_speeds[3] = {640, 1280, 320};  // walk, run, slow
constexpr int32_t kMaxMove = 50;
constexpr int32_t kPitchDown = -880;
constexpr int32_t kPitchUp = 720;
constexpr int32_t kLookCentre = -8;
constexpr uint8_t kSkipArtifact = 255;
constexpr int32_t kMessageRefreshTics = 140;
constexpr int32_t kGameStateLevel = 0;

TicCommand frame_command;
int32_t last_run_state;
int32_t local_pitch;
int32_t hud_old_pitch;
FreeCamera free_camera;

// Builder state. The turn fraction is committed when a command is built;
// each rounding in between writes the pending copy, so a frame's turn is
// always rounded against what the last command left.
static double turn_carry, turn_pending;
static double frame_turn;  // the mouse turn since the last command
static double vertical_fraction;
static int32_t turn_held, look_held;
static DoubleClickState forward_click, strafe_click;
static int32_t save_request;
static int32_t save_request_slot;
static int32_t look_centre_request;

static const CommandInputs inputs = {game_key_down, mouse_button_down, mouse_button_clicked, joy_button_down};

/* ---- Reading the bindings ---- */

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

int G_SpeedKeyDown()
{
    return TC_SpeedHeld(inputs);
}

bool G_MouseButtonsDown(int32_t button, int32_t button2)
{
    return TC_MouseHeldOrClicked(inputs, button) || TC_MouseHeldOrClicked(inputs, button2);
}

/* ---- The mouse step ---- */

static void MouseSteps(bool strafe)
{
    const bool menu_open = MenuActive || menu_message_active;
    if (net_game && menu_open)
    {
        mouse_x = mouse_y = 0;
        return;
    }
    if (TC_TakeMouseTurn(&mouse_x, strafe, short_tics != 0, &frame_turn, turn_carry, &turn_pending,
                         &frame_command.angle_turn))
    {
        // The mouse turn shows in the view at once: nothing of it is left
        // for the player think to interpolate.
        local_view_angle.pending_turn = 0;
    }
    int16_t look = 0;
    if (!menu_open && TC_TakeMouseLook(&mouse_y, vertical_fraction, &vertical_fraction, &look))
    {
        if (!spectator_mode)
        {
            frame_command.look_delta += look;
            frame_command.fine_look_delta += look;
        }
        local_pitch = Clamp(local_pitch + look, kPitchDown, kPitchUp);
    }
}

void G_TakeMouseMotion()
{
    MouseSteps(TC_StrafeHeld(inputs));
}

/* ---- The command ---- */

// What the steps of one command share: where its fields go (the scratch
// command while spectating), the run state, the key turn and the movement
// summed from every source before clamping.
struct CommandSteps
{
    TicCommand *cmd;
    TicCommand *target;
    Player *player;
    int32_t look;  // the look step, -8 to centre the view
    int32_t fly;   // the fly step, -8 to stop flying
    bool strafe;
    CommandSpeeds speeds;
    CommandMotion motion;  // key turn, forward and side before the limits
    int32_t camera_turn;
};

static void ShowToggle(bool on, const char *on_text, const char *off_text)
{
    P_SetPlayerMessage(&players[console_player], on ? on_text : off_text);
    S_StartObjectSound(nullptr, sfx_switch);
}

// Each of these keys acts once per press: it is released when used.
static void ToggleKeys(CommandSteps &s)
{
    if (TC_ToggleKeys(inputs, ShowToggle))
        look_centre_request = 1;
    if (look_centre_request)
    {
        s.look = kLookCentre;
        hud_old_pitch = local_pitch;
        local_pitch = kLookCentre;
        look_centre_request = 0;
    }
}

// Looking speeds up like turning; the centre key and the fly keys win over
// the look keys, the look-down key over the look-up key.
static void BuildLookAndFly(CommandSteps &s)
{
    TC_LookAndFly(inputs, joy_look, &look_held, ticdup, &s.look, &s.fly);
}

static int32_t CursorArtifact(const Player *player)
{
    if (inventory_cursor < 0 || inventory_cursor >= NUMINVENTORYSLOTS)
        return arti_none;
    return player->inventory[inventory_cursor].type;
}

// With the run key held the use-artifact inputs skip the artifact under the
// cursor instead of using it (unless the skip is switched off).
static void BuildUseArtifact(CommandSteps &s)
{
    const GameControls &g = game_controls;
    const bool down = TC_KeyPairHeld(inputs, g.key_useartifact, g.key_useartifact2) ||
                      G_MouseButtonsDown(g.mouseb_useartifact, g.mouseb_useartifact2) ||
                      TC_JoyHeld(inputs, g.joybtn_useartifact);
    if (!down)
        return;
    if (!G_SpeedKeyDown() || g.ctrl_noartiskip)
    {
        if (inventory_bar_open)
        {
            inventory_bar_open = 0;
            use_artifact_request = 0;
            s.player->ready_artifact = CursorArtifact(s.player);
        }
        else if (use_artifact_request)
        {
            use_artifact_request = 0;
            s.target->artifact = static_cast<uint8_t>(CursorArtifact(s.player));
        }
    }
    else if (CursorArtifact(s.player) != arti_none)
    {
        TC_ReleaseKeyPair(inputs, g.key_useartifact, g.key_useartifact2);
        TC_ReleaseMouseButton(inputs, g.mouseb_useartifact);
        TC_ReleaseMouseButton(inputs, g.mouseb_useartifact2);
        if (g.joybtn_useartifact >= -1 && g.joybtn_useartifact < 20)
            joy_button_down[g.joybtn_useartifact + 1] = 0;
        s.target->artifact = kSkipArtifact;
    }
}

#define ARTIFACT_KEY(name, kind)                                                                               \
    {                                                                                                          \
        &game_controls.key_arti_##name, &game_controls.key_arti_##name##2, &game_controls.mouseb_arti_##name, \
            &game_controls.mouseb_arti_##name##2, kind                                                         \
    }
static const ArtifactHotKey artifact_keys[] = {
    ARTIFACT_KEY(tome, arti_tomeofpower),   ARTIFACT_KEY(quartz, arti_health),
    ARTIFACT_KEY(urn, arti_superhealth),    ARTIFACT_KEY(bomb, arti_firebomb),
    ARTIFACT_KEY(ring, arti_invulnerability), ARTIFACT_KEY(chaosdevice, arti_teleport),
    ARTIFACT_KEY(shadowsphere, arti_invisibility), ARTIFACT_KEY(wings, arti_fly),
    ARTIFACT_KEY(torch, arti_torch),        ARTIFACT_KEY(morph, arti_egg),
};
#undef ARTIFACT_KEY

// The tome is not used again while its power lasts, the flask not at full
// health.
static bool ArtifactWanted(const Player *player, int32_t artifact)
{
    if (artifact == arti_tomeofpower)
        return player->powers[pw_weaponlevel2] == 0;
    if (artifact == arti_health)
        return player->object != nullptr && player->object->health < 100;
    return true;
}

static void BuildArtifactKeys(CommandSteps &s)
{
    if (s.target->artifact != arti_none)
        return;
    const Player *player = s.player;
    const int32_t artifact =
        TC_TakeArtifactHotKey(inputs, artifact_keys, int(sizeof(artifact_keys) / sizeof(artifact_keys[0])),
                              [player](int32_t kind) { return ArtifactWanted(player, kind); });
    if (artifact != 0)
        s.target->artifact = static_cast<uint8_t>(artifact);
}

static void BuildChatAndButtons(CommandSteps &s)
{
    if (chat_queue_tail != chat_queue_head)
    {
        s.target->chat_char = chat_queue[chat_queue_tail];
        chat_queue_tail = (chat_queue_tail + 1) % CHAT_QUEUE_SIZE;
    }
    const uint8_t held = TC_AttackAndUseButtons(inputs);
    s.target->buttons |= held;
    // A use ends a double click begun on the forward button.
    if (held & BT_USE)
        forward_click.count = 0;
}

// The weapon cycle: (weapon, slot) rows in the order next and previous
// step; the gauntlets share the staff's slot, the beak is never chosen.
static const WeaponCycleRow weapon_cycle[] = {
    {wp_staff, 0},    {wp_gauntlets, 0}, {wp_goldwand, 1}, {wp_crossbow, 2}, {wp_blaster, 3},
    {wp_skullrod, 4}, {wp_phoenixrod, 5}, {wp_mace, 6},    {wp_beak, 8},
};
constexpr int kWeaponCycleRows = sizeof(weapon_cycle) / sizeof(weapon_cycle[0]);

static int32_t CycleWeaponSlot(const Player *player, int32_t direction)
{
    const int32_t current = player->pending_weapon != wp_nochange ? player->pending_weapon : player->ready_weapon;
    return TC_CycleWeaponSlot(weapon_cycle, kWeaponCycleRows, current, direction, [player](int32_t weapon) {
        return weapon != wp_beak && player->weapon_owned[weapon] != 0;
    });
}

static void BuildWeaponChange(CommandSteps &s)
{
    const Controls &c = controls;
    if (game_state != kGameStateLevel || s.player->morph_tics != 0 || next_weapon == 0)
    {
        const int32_t weapon_keys[7][2] = {
            {c.key_weapon1, c.key_weapon1_2}, {c.key_weapon2, c.key_weapon2_2}, {c.key_weapon3, c.key_weapon3_2},
            {c.key_weapon4, c.key_weapon4_2}, {c.key_weapon5, c.key_weapon5_2}, {c.key_weapon6, c.key_weapon6_2},
            {c.key_weapon7, c.key_weapon7_2},
        };
        for (int i = 0; i < 7; ++i)
            if (TC_KeyPairHeld(inputs, weapon_keys[i][0], weapon_keys[i][1]))
            {
                s.target->buttons |= BT_CHANGE | uint8_t(i << BT_WEAPONSHIFT);
                break;
            }
    }
    else
    {
        const int32_t slot = CycleWeaponSlot(s.player, next_weapon > 0 ? 1 : -1);
        s.target->buttons |= BT_CHANGE | uint8_t(slot << BT_WEAPONSHIFT);
    }
    // A request that cannot apply now (between levels, as a chicken) is
    // forgotten rather than acted on later.
    next_weapon = 0;
}

// The mouse buttons that move and the double clicks that use.
static void BuildMouseButtons(CommandSteps &s)
{
    if (TC_MouseButtonMotion(inputs, forward_move_speeds[s.speeds.run], &forward_click, &strafe_click, ticdup,
                             &s.motion.forward))
        s.target->buttons |= BT_USE;
}

// Key and axis turns add to the mouse turn already in the command; the
// fraction is carried, and the player think is told how much the keys
// added beyond the mouse turn the view already shows.
static void BuildKeyTurn(CommandSteps &s)
{
    const double base = spectator_mode ? frame_turn : double(s.target->angle_turn);
    const int32_t turned = TC_RoundTurn(base + s.motion.key_turn + turn_pending, short_tics != 0, &turn_pending);
    const int16_t mouse_turn = s.target->angle_turn;
    s.target->angle_turn = static_cast<int16_t>(turned);
    if (spectator_mode)
        s.camera_turn = s.target->angle_turn;
    const int16_t difference = static_cast<int16_t>(s.target->angle_turn - mouse_turn);
    local_view_angle.pending_turn = system_variables.gp_flip_levels ? int16_t(-difference) : difference;
}

// The coarse look the network carries is the fine look in whole look units;
// demos and reduced turning send it as a look step instead.
static void BuildTransmittedLook(CommandSteps &s)
{
    if (TC_CoarseLook(&s.target->look_delta, &s.look, demo_recording || short_tics))
        return;
    if (!mouse_novert)
    {
        const double value = vertical_fraction + TC_MouseLookAmount(mouse_y);
        const double r = TC_RoundHalfAway(value);
        vertical_fraction = value - r;
        s.motion.forward += static_cast<int32_t>(r);
    }
}

static void AddMovement(CommandSteps &s)
{
    const int32_t forward = Clamp(s.motion.forward, -kMaxMove, kMaxMove);
    const int32_t side = Clamp(s.motion.side, -kMaxMove, kMaxMove);
    s.target->forward_move = static_cast<int8_t>(s.target->forward_move + forward);
    s.target->side_move = static_cast<int8_t>(s.target->side_move + side);
    turn_carry = turn_pending;
    frame_turn = 0;
    mouse_x = mouse_y = 0;
    memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
    s.target->look_fly = TC_LookFlyByte(s.look, s.fly, s.player->state == PST_LIVE);
}

// Pause and save go in the command itself, even while spectating.
static void BuildSpecialRequests(TicCommand *cmd)
{
    // The responder's pause key and the ticker's pause again after a save
    // while a demo records ask for the same command.
    if (send_pause)
    {
        send_pause = 0;
        const bool keep = MenuActive && demo_recording && paused;
        if (!keep && game_action != GA_LOADGAME)
            cmd->buttons = BT_SPECIAL | 1;
    }
    if (save_request)
    {
        save_request = 0;
        cmd->buttons = uint8_t(BT_SPECIAL | 2 | (save_request_slot << 2));
    }
}

static void FlipLevels(CommandSteps &s)
{
    s.target->angle_turn = static_cast<int16_t>(-s.target->angle_turn);
    s.target->side_move = static_cast<int8_t>(-s.target->side_move);
    s.camera_turn = -s.camera_turn;
}

// Reduced turning sends whole steps of 256; what rounding takes off is
// carried into the next command.
static void RoundShortTicTurn(CommandSteps &s, bool had_key_turn, int16_t mouse_turn)
{
    const int16_t old_turn = s.target->angle_turn;
    const int16_t new_turn = static_cast<int16_t>((old_turn + 128) & 0xFF00);
    s.target->angle_turn = new_turn;
    const int32_t difference = old_turn - new_turn;
    turn_carry += system_variables.gp_flip_levels ? -difference : difference;
    if (had_key_turn)
    {
        const int16_t shown = system_variables.gp_flip_levels ? int16_t(-mouse_turn) : mouse_turn;
        local_view_angle.pending_turn = static_cast<int16_t>(new_turn - shown);
    }
    else
        local_view_angle.pending_turn = static_cast<int16_t>(local_view_angle.pending_turn & 0xFF00);
}

static void MoveSpectatorCamera(const CommandSteps &s)
{
    TC_MoveCamera(FineSine, &free_camera.angle, &free_camera.x, &free_camera.y, int16_t(s.camera_turn),
                  s.target->forward_move, s.target->side_move);
}

void G_BuildTicCommand(TicCommand *cmd, int tic)
{
    CommandSteps s = {};
    s.cmd = cmd;
    s.player = &players[console_player];
    s.strafe = TC_StrafeHeld(inputs);
    MouseSteps(s.strafe);

    if (spectator_mode)
    {
        memset(cmd, 0, sizeof(*cmd));
        s.camera_turn = frame_command.angle_turn;
        frame_command.angle_turn = 0;
    }
    else
    {
        *cmd = frame_command;
        memset(&frame_command, 0, sizeof(frame_command));
    }
    cmd->consistency = consistency_table[console_player][tic & 127];
    if (net_game && MenuActive)
    {
        // What the frame command carried is sent: the frame turn that built
        // it must not be rounded into the next command again.
        turn_carry = turn_pending;
        frame_turn = 0;
        return;
    }

    TicCommand scratch = {};
    s.target = spectator_mode && !save_request ? &scratch : cmd;
    const int16_t mouse_turn = s.target->angle_turn;

    s.speeds = TC_SelectSpeeds(inputs, joy_turn, &turn_held, ticdup);
    last_run_state = s.speeds.run;
    s.motion.key_turn = TC_TakeHalfTurn(inputs);
    ToggleKeys(s);
    BuildLookAndFly(s);
    const int run = s.speeds.run;
    const int32_t turn_speed = turn_speeds[s.speeds.turn_index];
    TC_AddKeyAndAxisMotion(inputs, {joy_turn, joy_move, joy_strafe}, s.strafe, s.target->angle_turn != 0, turn_speed,
                           forward_move_speeds[run], side_move_speeds[run], &s.motion);
    BuildUseArtifact(s);
    BuildArtifactKeys(s);
    BuildChatAndButtons(s);
    BuildWeaponChange(s);
    if (TC_KeyPairHeld(inputs, key_message_refresh, key_message_refresh2))
        s.player->message_tics = kMessageRefreshTics;
    BuildMouseButtons(s);

    if (s.strafe)
        s.motion.side += mouse_x * 2;
    const bool had_key_turn = s.motion.key_turn != 0;
    if (had_key_turn)
        BuildKeyTurn(s);
    BuildTransmittedLook(s);

    AddMovement(s);
    BuildSpecialRequests(cmd);
    if (system_variables.gp_flip_levels)
        FlipLevels(s);
    if (short_tics)
        RoundShortTicTurn(s, had_key_turn, mouse_turn);
    if (spectator_mode && !MenuActive)
        MoveSpectatorCamera(s);

    // The roundings until the next command start from the carry.
    turn_pending = turn_carry;
}

/* ---- Requests ---- */

void G_RequestRepause()
{
    send_pause = 1;
}

void G_RequestLookCentre()
{
    look_centre_request = 1;
}

void G_RequestSaveCommand(int32_t slot)
{
    save_request_slot = slot;
    save_request = 1;
}

/* ---- Speeds ---- */

void G_SelectSideMoveSpeeds()
{
    const bool demo = demo_recording || demo_playback;
    const int32_t *pair =
        TC_FullSideMoveChosen(demo, net_game != 0, solo_net != 0) ? forward_move_speeds : normal_side_move_speeds;
    side_move_speeds[0] = pair[0];
    side_move_speeds[1] = pair[1];
}

void G_StepGameSpeed(int direction)
{
    Player *player = &players[console_player];
    if (net_game)
    {
        P_SetPlayerMessage(player, "GAME SPEED NOT AVAILABLE IN MULTIPLAYER");
        return;
    }
    const int32_t next = TC_GameSpeedStep(system_variables.game_speed, direction);
    system_variables.game_speed = next;
    I_SetGameSpeed(next);
    // The player's message keeps pointing at the text while it shows.
    static char text[32];
    snprintf(text, sizeof(text), "GAME SPEED: %d%%", next);
    P_SetPlayerMessage(player, text);
}

/* ---- Resets ---- */

void G_ResetTicCommandBuilder()
{
    memset(&frame_command, 0, sizeof(frame_command));
    turn_carry = turn_pending = frame_turn = vertical_fraction = 0;
    turn_held = look_held = 0;
    forward_click = {};
    strafe_click = {};
    chat_queue_tail = chat_queue_head;
    send_pause = save_request = save_request_slot = 0;
    look_centre_request = 0;
    last_run_state = 0;
    local_pitch = hud_old_pitch = 0;
    free_camera = {};
    local_view_angle.pending_turn = 0;
}
