// The first game's tic-command builder: the input state the responder keeps
// becomes the console player's TicCommand, with fractions of mouse and key
// turns carried between commands so that no motion is lost to rounding.
#include "karn/flow/tic_command_builder.h"

#include <cmath>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "karn/flow/chat.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/messages.h"
#include "karn/play/player.h"
#include "karn/play/play_maths.h"
#include "net/tic_loop.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/sound_control.h"
#include "karn/play/tic_command.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "engine/flow/tic_command_steps.h"

int32_t game_keys[256];
int32_t mouse_buttons[9];
int32_t mouse_clicks[9];
int32_t joy_buttons[21];
int32_t mouse_x, mouse_y;
int32_t joy_turn, joy_move, joy_strafe;
int32_t next_weapon;
int32_t pause_request;
SaveRequest save_request;
LocalView local_view;

int32_t forward_move_speeds[2] = {25, 50};
int32_t side_move_speeds[2] = {24, 40};
int32_t normal_side_move_speeds[2] = {24, 40};
static const int32_t turn_speeds[3] = {640, 1280, 320};  // walk, run, slow
constexpr int32_t kMaxMove = 50;                          // forward_move_speeds[1]

int32_t short_tics;
int32_t view_turn;
int16_t pending_view_turn;
int32_t local_pitch;
TicCommand base_command;
SpectatorCamera spectator_camera;
int32_t last_run_state;
int32_t test_controls_readout;

constexpr int32_t kPitchDown = -880;
constexpr int32_t kPitchUp = 720;
constexpr int kPowerStrength = 1;
constexpr int32_t kGameActionLoadGame = 3;

// Fractions carried into the next command, and the pending copies each
// rounding writes; the pending copies are committed when a command is built.
static double turn_carry, look_carry, forward_carry, strafe_carry;
static double turn_pending, look_pending, forward_pending, strafe_pending;
static double frame_turn;
static int32_t turn_held;

static DoubleClickState forward_click, strafe_click;

using WeaponOrderRow = WeaponCycleRow;
#include "karn/flow/weapon_order.inc"
constexpr int kWeaponOrderRows = sizeof(weapon_order) / sizeof(weapon_order[0]);

/* ---- Reading the bindings ---- */

static const CommandInputs inputs = {game_keys, mouse_buttons, mouse_clicks, joy_buttons};

static bool KeyPair(int32_t key, int32_t key2)
{
    return TC_KeyPairHeld(inputs, key, key2);
}

static bool MouseHeld(int32_t button)
{
    return TC_MouseHeld(inputs, button);
}

static bool MouseHeldOrClicked(int32_t button)
{
    return TC_MouseHeldOrClicked(inputs, button);
}

static bool StrafeHeld()
{
    return TC_StrafeHeld(inputs);
}

int G_SpeedKeyDown()
{
    return TC_SpeedHeld(inputs);
}

/* ---- Mouse amounts and rounding ---- */

double G_MouseLookAmount()
{
    return TC_MouseLookAmount(mouse_y);
}

static int RoundAgainst(double *pending, double amount)
{
    double v = *pending + amount;
    double r = TC_RoundHalfAway(v);
    *pending = v - r;
    return static_cast<int>(r);
}

// The turn is the whole turn taken since the last command, so it rounds
// against the committed carry; the pending fraction replaces the last one.
int G_RoundMouseTurn(double amount)
{
    return TC_RoundTurn(turn_carry + amount, short_tics != 0, &turn_pending);
}

// Look steps are added frame by frame, so each rounding continues from the
// fraction the previous frame left.
int G_RoundMouseLook(double amount)
{
    return RoundAgainst(&look_pending, amount);
}

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// The mouse steps shared by the per-frame call and the builder.
static void MouseSteps(bool strafe)
{
    if (mouse_x != 0 && !strafe)
    {
        frame_turn -= TC_MouseTurnAmount(mouse_x);
        base_command.angle_turn = static_cast<int16_t>(G_RoundMouseTurn(frame_turn));
        view_turn = static_cast<int32_t>(static_cast<uint32_t>(base_command.angle_turn) << 16);
        if (system_variables.gp_flip_levels)
            view_turn = -view_turn;
        mouse_x = 0;
    }
    if (!MenuActive && mouse_y != 0 && system_variables.mouse_look)
    {
        double a = G_MouseLookAmount();
        if (mouse_y_invert)
            a = -a;
        int r = G_RoundMouseLook(a);
        if (!spectating)
            base_command.look = static_cast<int16_t>(base_command.look + r);
        local_pitch = Clamp(local_pitch + r, kPitchDown, kPitchUp);
        mouse_y = 0;
    }
}

void G_ApplyMouseMotion()
{
    bool strafe = StrafeHeld();
    if (net_game && MenuActive)
    {
        mouse_x = mouse_y = 0;
        return;
    }
    MouseSteps(strafe);
}

/* ---- Weapon cycling ---- */

static bool WeaponAllowed(const Player *player, int32_t weapon)
{
    if (!player->weapon_owned[weapon])
        return false;
    if (weapon == WP_SUPERSHOTGUN && !double_barrel_available)
        return false;
    if ((weapon == WP_PLASMA || weapon == WP_BFG) && game_mode == 0)
        return false;
    if (weapon == WP_FIST && player->weapon_owned[WP_CHAINSAW] && !player->powers[kPowerStrength])
        return false;
    return true;
}

// The number the change-weapon bits carry for the next weapon in the order.
static int32_t CycleWeapon(const Player *player, int32_t direction)
{
    int32_t current = player->pending_weapon != WP_NOCHANGE ? player->pending_weapon : player->ready_weapon;
    return TC_CycleWeaponSlot(weapon_order, kWeaponOrderRows, current, direction,
                              [player](int32_t weapon) { return WeaponAllowed(player, weapon); });
}

/* ---- The command ---- */

static void ToggleMessage(int32_t *flag, const char *on, const char *off)
{
    *flag = !*flag;
    show_message(*flag ? on : off);
    S_StartObjectSound(nullptr, sfx_swtchn);
}

// What the steps of one command share: where its fields go, the run state,
// the key turn and the movement summed from every source before clamping.
struct CommandSteps
{
    TicCommand *cmd;
    TicCommand *target;
    Player *player;
    bool strafe;
    int speed;
    int turn_index;
    CommandMotion motion;  // key turn, forward and side before the limits
    int32_t camera_turn;
};

// While spectating the command stays empty; the turn it would have carried
// drives the camera.
static void TakeBaseCommand(CommandSteps &s)
{
    if (spectating)
    {
        memset(s.cmd, 0, sizeof(*s.cmd));
        s.camera_turn = base_command.angle_turn;
        base_command.angle_turn = 0;
    }
    else
    {
        *s.cmd = base_command;
        memset(&base_command, 0, sizeof(base_command));
    }
}

// Each of these keys acts once per press: its flags are cleared after use.
static void ToggleKeys(CommandSteps &s)
{
    const Controls &c = controls;
    if (TC_TakeKeyPair(inputs, c.key_autorun, c.key_autorun2))
        ToggleMessage(&controls.always_run, "ALWAYS RUN ON", "ALWAYS RUN OFF");
    if (TC_TakeKeyPair(inputs, c.key_mouse_look, c.key_mouse_look2))
    {
        system_variables.mouse_look = !system_variables.mouse_look;
        if (!system_variables.mouse_look)
        {
            s.player->old_look = local_pitch;
            local_pitch = 0;
            s.player->look = 0;
            s.target->look = 0;
        }
        R_InitSkyMap();
        show_message(system_variables.mouse_look ? "MOUSE LOOK ON" : "MOUSE LOOK OFF");
        S_StartObjectSound(nullptr, sfx_swtchn);
    }
    if (TC_TakeKeyPair(inputs, c.key_novert, c.key_novert2))
        ToggleMessage(&mouse_novert, "VERTICAL MOUSE MOVEMENT OFF", "VERTICAL MOUSE MOVEMENT ON");
}

static void BuildMotion(CommandSteps &s)
{
    TC_AddKeyAndAxisMotion(inputs, {joy_turn, joy_move, joy_strafe}, s.strafe, s.target->angle_turn != 0,
                           turn_speeds[s.turn_index], forward_move_speeds[s.speed], side_move_speeds[s.speed],
                           &s.motion);
}

static void BuildButtons(CommandSteps &s)
{
    s.target->chat_char = CT_NextChatByte();
    const uint8_t held = TC_AttackAndUseButtons(inputs);
    s.target->buttons |= held;
    // A use ends a double click begun on the forward button.
    if (held & BT_USE)
        forward_click.count = 0;
}

static void BuildWeaponChange(CommandSteps &s)
{
    const Controls &c = controls;
    if (game_state == 0 && next_weapon != 0)
    {
        int32_t number = CycleWeapon(s.player, next_weapon);
        s.target->buttons |= BT_CHANGE | uint8_t(number << BT_WEAPONSHIFT);
    }
    else
    {
        const int32_t weapon_keys[8][2] = {
            {c.key_weapon1, c.key_weapon1_2}, {c.key_weapon2, c.key_weapon2_2}, {c.key_weapon3, c.key_weapon3_2},
            {c.key_weapon4, c.key_weapon4_2}, {c.key_weapon5, c.key_weapon5_2}, {c.key_weapon6, c.key_weapon6_2},
            {c.key_weapon7, c.key_weapon7_2}, {c.key_weapon8, c.key_weapon8_2},
        };
        for (int i = 0; i < 8; ++i)
            if (KeyPair(weapon_keys[i][0], weapon_keys[i][1]))
            {
                s.target->buttons |= BT_CHANGE | uint8_t(i << BT_WEAPONSHIFT);
                break;
            }
    }
    next_weapon = 0;
}

// The mouse buttons that move, the double clicks that use, and the mouse
// motion left over for moving, looking and strafing.
static void BuildMouseMovement(CommandSteps &s)
{
    const Controls &c = controls;
    const int32_t forward_speed = forward_move_speeds[s.speed];
    if (MouseHeldOrClicked(c.mouseb_forward) || MouseHeldOrClicked(c.mouseb_forward2))
        s.motion.forward += forward_speed;
    if (MouseHeldOrClicked(c.mouseb_backward) || MouseHeldOrClicked(c.mouseb_backward2))
        s.motion.forward -= forward_speed;

    if (c.mouse_dclick_use)
    {
        int32_t forward_state = MouseHeld(c.mouseb_forward) || MouseHeld(c.mouseb_forward2);
        if (TC_DoubleClicked(&forward_click, forward_state, ticdup))
            s.target->buttons |= BT_USE;
        if (TC_DoubleClicked(&strafe_click, s.strafe, ticdup))
            s.target->buttons |= BT_USE;
    }

    if ((!system_variables.mouse_look || spectating) && !mouse_novert)
        s.motion.forward += RoundAgainst(&forward_pending, G_MouseLookAmount());
    if (system_variables.mouse_look && !spectating)
    {
        double a = G_MouseLookAmount();
        if (mouse_y_invert)
            a = -a;
        s.target->look += RoundAgainst(&look_pending, a);
    }
    if (s.strafe)
        s.motion.side += mouse_x * 2;
}

// Key and axis turns add to the mouse turn already in the command; the
// fraction is carried, and the view is told how much the keys added.
static void BuildKeyTurn(CommandSteps &s)
{
    const double base = spectating ? frame_turn : double(s.target->angle_turn);
    double v = base + s.motion.key_turn + turn_pending;
    const int32_t r = TC_RoundTurn(v, short_tics != 0, &turn_pending);
    int16_t previous = s.target->angle_turn;
    int16_t turned = static_cast<int16_t>(r);
    if (spectating)
        s.camera_turn = turned;
    s.target->angle_turn = turned;
    int16_t difference = static_cast<int16_t>(turned - previous);
    pending_view_turn = system_variables.gp_flip_levels ? int16_t(-difference) : difference;
}

static void AddMovement(CommandSteps &s)
{
    mouse_x = mouse_y = 0;
    s.motion.forward = Clamp(s.motion.forward, -kMaxMove, kMaxMove);
    s.motion.side = Clamp(s.motion.side, -kMaxMove, kMaxMove);
    s.target->forward_move = static_cast<int8_t>(s.target->forward_move + s.motion.forward);
    s.target->side_move = static_cast<int8_t>(s.target->side_move + s.motion.side);
}

static void CommitCarries()
{
    frame_turn = 0;
    view_turn = 0;
    turn_carry = turn_pending;
    look_carry = look_pending;
    forward_carry = forward_pending;
    strafe_carry = strafe_pending;
    memset(mouse_clicks, 0, sizeof(mouse_clicks));
}

// Pause and save go in the command itself, even while spectating.
static void BuildSpecialRequests(TicCommand *cmd)
{
    if (pause_request)
    {
        pause_request = 0;
        const bool keep = MenuActive && NetGameFlags.demorecording && NetGameFlags.paused;
        if (!keep && game_action != kGameActionLoadGame)
            cmd->buttons = BT_SPECIAL | 1;
    }
    if (save_request.flags)
    {
        save_request.flags = 0;
        cmd->buttons = uint8_t(BT_SPECIAL | 2 | (save_request.slot << 2));
    }
}

static void FlipLevels(CommandSteps &s)
{
    s.target->angle_turn = static_cast<int16_t>(-s.target->angle_turn);
    s.target->side_move = static_cast<int8_t>(-s.target->side_move);
    s.camera_turn = -s.camera_turn;
}

// Short tics send whole steps of 256; what rounding takes off is carried.
static void RoundShortTicTurn(CommandSteps &s, bool had_key_turn)
{
    int16_t old_turn = s.target->angle_turn;
    int16_t new_turn = static_cast<int16_t>((old_turn + 128) & 0xFF00);
    s.target->angle_turn = new_turn;
    if (had_key_turn)
        pending_view_turn = static_cast<int16_t>(pending_view_turn + (new_turn - old_turn));
    int32_t difference = old_turn - new_turn;
    turn_carry += system_variables.gp_flip_levels ? -difference : difference;
}

static void MoveSpectatorCamera(const CommandSteps &s)
{
    spectator_camera.angle += static_cast<uint32_t>(s.camera_turn) << 16;
    const int64_t f = int64_t(s.target->forward_move) << 15;
    const int64_t side = int64_t(s.target->side_move) << 15;
    const uint32_t ahead = spectator_camera.angle >> ANGLETOFINESHIFT;
    const uint32_t right = (spectator_camera.angle - ANG90) >> ANGLETOFINESHIFT;
    spectator_camera.x += int32_t((FineCosine[ahead] * f + FineCosine[right] * side) >> 16);
    spectator_camera.y += int32_t((FineSine[ahead] * f + FineSine[right] * side) >> 16);
}

void G_BuildTicCommand(TicCommand *cmd, int tic)
{
    CommandSteps s = {};
    s.cmd = cmd;
    s.player = &players[console_player];
    const bool netgame_menu = net_game && MenuActive;

    s.strafe = StrafeHeld();
    if (netgame_menu)
        mouse_x = mouse_y = 0;
    else
        MouseSteps(s.strafe);

    TakeBaseCommand(s);
    cmd->consistency = consistency_table[console_player][tic & 127];
    if (netgame_menu)
    {
        // What base_command carried is sent: the frame turn that built it
        // must not be rounded into the next command again.
        frame_turn = 0;
        view_turn = 0;
        turn_carry = turn_pending;
        look_carry = look_pending;
        return;
    }

    TicCommand scratch = {};
    const bool special_pending = pause_request || save_request.flags;
    s.target = spectating && !special_pending ? &scratch : cmd;

    const CommandSpeeds speeds = TC_SelectSpeeds(inputs, joy_turn, &turn_held, ticdup);
    s.speed = speeds.run;
    s.turn_index = speeds.turn_index;
    last_run_state = s.speed;
    s.motion.key_turn = TC_TakeHalfTurn(inputs);
    ToggleKeys(s);
    BuildMotion(s);
    BuildButtons(s);
    BuildWeaponChange(s);

    if (KeyPair(key_message_refresh, key_message_refresh2))
        s.player->message_time = 140;

    BuildMouseMovement(s);

    if (s.target->angle_turn == 0)
        test_controls_readout = 0;

    const bool had_key_turn = s.motion.key_turn != 0;
    if (had_key_turn)
        BuildKeyTurn(s);

    AddMovement(s);
    CommitCarries();
    BuildSpecialRequests(cmd);

    if (system_variables.gp_flip_levels)
        FlipLevels(s);
    if (short_tics)
        RoundShortTicTurn(s, had_key_turn);
    if (spectating && !MenuActive)
        MoveSpectatorCamera(s);

    // The roundings between now and the next command start from the carries.
    turn_pending = turn_carry;
    look_pending = look_carry;
    forward_pending = forward_carry;
    strafe_pending = strafe_carry;
}

/* ---- Requests of the ticker and the game actions ---- */

void G_SendPauseCommand()
{
    pause_request = 1;
}

void G_RequestSaveAgain()
{
    save_request.slot = save_slot;
    save_request.flags = 1;
}

/* ---- Buttons from the responder ---- */

void G_SetMouseButtons(int32_t mask)
{
    const bool camera = spectating && !MenuActive;
    for (int i = 0; i < 8; ++i)
    {
        const int32_t held = (mask >> i) & 1;
        if (held && !mouse_buttons[i + 1])
        {
            mouse_clicks[i + 1] = 1;
            if (camera)
            {
                const int32_t step = (last_run_state ? 64 : 32) << 16;
                if (i == 3)
                    spectator_camera.z += step;
                else if (i == 4)
                    spectator_camera.z -= step;
            }
            else if (i == controls.mouseb_prevweapon || i == controls.mouseb_prevweapon2)
                next_weapon = -1;
            else if (i == controls.mouseb_nextweapon || i == controls.mouseb_nextweapon2)
                next_weapon = 1;
        }
        mouse_buttons[i + 1] = held;
    }
}

void G_SetJoystickButtons(int32_t mask)
{
    for (int i = 0; i < 20; ++i)
    {
        const int32_t held = (mask >> i) & 1;
        if (held && !joy_buttons[i + 1])
        {
            if (i == controls.joybtn_prevweapon)
                next_weapon = -1;
            else if (i == controls.joybtn_nextweapon)
                next_weapon = 1;
        }
        joy_buttons[i + 1] = held;
    }
}

/* ---- Speeds ---- */

void G_SelectSideMoveSpeeds()
{
    const bool demo = NetGameFlags.demorecording || NetGameFlags.demoplayback;
    const bool full = TC_FullSideMoveChosen(demo, net_game != 0, solo_net != 0);
    // The pairs, not literal values: a turbo scale applied to them holds.
    const int32_t *pair = full ? forward_move_speeds : normal_side_move_speeds;
    side_move_speeds[0] = pair[0];
    side_move_speeds[1] = pair[1];
}

void G_StepGameSpeed(int direction)
{
    if (net_game)
    {
        show_message("GAME SPEED NOT AVAILABLE IN MULTIPLAYER");
        return;
    }
    const int32_t next = TC_GameSpeedStep(system_variables.game_speed, direction);
    system_variables.game_speed = next;
    I_SetGameSpeed(next < 3 ? 3 : next);
    static char text[32];
    M_snprintf(text, sizeof(text), "GAME SPEED: %d%%", next);
    show_message(text);
}

/* ---- Resets ---- */

void G_ClearInputState()
{
    memset(game_keys, 0, sizeof(game_keys));
    memset(mouse_buttons, 0, sizeof(mouse_buttons));
    memset(mouse_clicks, 0, sizeof(mouse_clicks));
    memset(joy_buttons, 0, sizeof(joy_buttons));
    mouse_x = mouse_y = 0;
    joy_turn = joy_move = joy_strafe = 0;
    next_weapon = 0;
    NetGameFlags.paused = 0;
}

void G_ResetTicCommandBuilder()
{
    G_ClearInputState();
    pause_request = 0;
    memset(&base_command, 0, sizeof(base_command));
    turn_carry = look_carry = forward_carry = strafe_carry = 0;
    turn_pending = look_pending = forward_pending = strafe_pending = 0;
    frame_turn = 0;
    view_turn = 0;
    pending_view_turn = 0;
    local_pitch = 0;
    turn_held = 0;
    forward_click = {};
    strafe_click = {};
    last_run_state = 0;
    test_controls_readout = 0;
    spectator_camera = {};
}
