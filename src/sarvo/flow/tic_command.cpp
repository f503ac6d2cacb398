// The third game's tic-command builder: keys, mouse and gamepad become the
// console player's command with the speeds of his class, looking, flying,
// jumping, artifacts and the four weapon slots; fractions of turns, looks
// and mouse moves are carried, each in a committed copy that the next
// command starts from and a pending copy that the roundings of this one
// write.
// Unlike the second game's builder: speeds by class, the jump and suicide
// bits of the artifact byte, a skip that moves the inventory cursor back,
// and committed and pending carries for turning, looking and moving.
#include "sarvo/flow/tic_command.h"

#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/game_controls.h"
#include "config/game_variables.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "engine/flow/net_players.h"
#include "engine/flow/tic_command_steps.h"
#include "engine/play/play_maths.h"
#include "net/tic_loop.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/sarvo_controls.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"

// Turns the input arrays and axes declared here into one TicCommand per call of G_BuildTicCommand.
// G_ApplyMouseMotion takes mouse motion into a carried command; the next build starts from that
// copy, and the Build steps then add keys, buttons and axes through a shared CommandSteps. Finish
// limits the summed movement, applies mirroring and coarse turning, clears the used input and
// commits the rounding remainders. While spectating, the steps normally write to a scratch command
// whose movement flies the free camera. The order of the steps counts, since later ones test what
// earlier ones wrote.
int32_t game_key_down[256];
int32_t mouse_button_down[9];
int32_t mouse_button_clicked[9];
int32_t joy_button_down[21];
int32_t joy_turn, joy_move, joy_strafe, joy_look;
int32_t mouse_x, mouse_y;
int32_t send_pause;
int32_t send_save, send_save_slot;
int32_t next_weapon;
int32_t use_artifact_allowed = 1;
int32_t suicide_request;
int32_t coarse_turning;
int32_t short_tic_rounding;

// Rows are classes and columns are walk and run, picked by speeds.run. A class 0 player asks for
// 29 forward when walking and 60 when running.
const int32_t forward_move_speeds[4][2] = {{29, 60}, {25, 50}, {22, 46}, {24, 49}};
const int32_t normal_side_move_speeds[4][2] = {{27, 59}, {24, 40}, {21, 37}, {23, 39}};
// Bounds for the sum of all sources, not for one key: class 1 running forward (50) with 30 more
// from the mouse asks for 80 and gets 50.
const int32_t move_limits[4] = {60, 50, 45, 49};
// Points at rows of two, so G_SelectSideMoveSpeeds can put the forward table in its place without
// copying; both tables have the same shape.
const int32_t (*side_move_speeds)[2] = normal_side_move_speeds;
const int32_t turn_speeds[3] = {640, 1280, 320};

uint32_t local_view_offset;
int32_t local_pitch, previous_local_pitch;
FreeCamera free_camera;
int32_t last_run_state;
int16_t keyboard_turn;

constexpr int32_t kPitchDown = -880;
constexpr int32_t kPitchUp = 720;
constexpr int32_t kLookCentre = -8;
constexpr int32_t kMessageRefreshTics = 140;

// The carried command: the mouse turn and look of the frames since the last
// command. The carries: committed (what this command starts from) and
// pending (what its roundings leave), made one at the end of each command.
static TicCommand carried;
static double frame_turn;
static double turn_carry, turn_pending;
static double look_carry, look_pending;
static double forward_carry, forward_pending;
static int32_t turn_held, look_held;
static DoubleClickState forward_click, strafe_click;

// Holds the addresses of the live arrays, not copies, so a binding released during one step is
// seen as up by the later steps.
static const CommandInputs inputs = {game_key_down, mouse_button_down, mouse_button_clicked, joy_button_down};

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

static bool MenuOrPromptOpen()
{
    return MenuActive || menu_message_active;
}

int G_SpeedKeyDown()
{
    return TC_SpeedHeld(inputs);
}

// A button that is already up again still counts if it was clicked since the last command, so a
// press shorter than a tic is not lost. Finish forgets the clicks.
int G_MouseBindingDown(int32_t binding, int32_t binding2)
{
    return TC_MouseHeldOrClicked(inputs, binding) || TC_MouseHeldOrClicked(inputs, binding2);
}

/* ---- The frame's mouse ---- */

static void MouseMotion(bool strafe)
{
    // In a net game an open menu or prompt throws the motion away, so it does not pile up and
    // swing the view when the menu closes.
    if (netgame && MenuOrPromptOpen())
    {
        mouse_x = mouse_y = 0;
        return;
    }
    // turn_carry goes in by value and turn_pending by address: however many frames pass before the
    // next command, the committed carry stays as it was.
    if (TC_TakeMouseTurn(&mouse_x, strafe, coarse_turning != 0, &frame_turn, turn_carry, &turn_pending,
                         &carried.angle_turn))
    {
        // A command's turn is the top 16 bits of a 32-bit angle: 16384 becomes 0x40000000, a
        // quarter turn. The unsigned negation for flipped levels wraps, which gives the same angle
        // the other way round.
        const uint32_t offset = uint32_t(int32_t(carried.angle_turn)) << 16;
        local_view_offset = system_variables.gp_flip_levels ? 0u - offset : offset;
    }
    // Outside a net game an open menu still lets the turn above through, but the look stops here
    // and local_pitch stays still.
    if (MenuOrPromptOpen())
        return;
    int16_t steps = 0;
    if (TC_TakeMouseLook(&mouse_y, look_carry, &look_pending, &steps))
    {
        // While spectating the mouse tilts only local_pitch; no look steps reach the player's
        // command.
        if (!spectating)
        {
            carried.look += steps;
            carried.fine_look += steps;
        }
        // The clamp holds the local view only. The steps added to the carried command above keep
        // their full size.
        local_pitch = Clamp(local_pitch + steps, kPitchDown, kPitchUp);
    }
}

void G_ApplyMouseMotion()
{
    MouseMotion(TC_StrafeHeld(inputs));
}

/* ---- The command ---- */

// What the steps of one command share: where its fields go (a scratch
// command while spectating), the class and run state, and the movement
// summed from every source before the limits.
struct CommandSteps
{
    TicCommand *target;
    Player *player;
    int32_t player_class;
    int32_t look;
    int32_t fly;
    bool strafe;
    CommandSpeeds speeds;
    CommandMotion motion;
    int16_t spectator_turn;
};

static void ShowToggle(bool on, const char *on_text, const char *off_text)
{
    P_SetMessage(&players[consoleplayer], on ? on_text : off_text, false);
    S_StartSoundAtVolume(nullptr, sfx_DoorCloseLight, 127);
}

static void ToggleKeys(CommandSteps &s)
{
    if (!TC_ToggleKeys(inputs, ShowToggle))
        return;
    // Mouse look went off: the view is centred through the command.
    s.look = kLookCentre;
    // Must be saved before the next line overwrites the pitch.
    previous_local_pitch = local_pitch;
    local_pitch = kLookCentre;
}

static int32_t CursorArtifact(const Player *player)
{
    // The cursor indexes the inventory directly, so a value outside the slots is answered with
    // arti_none instead of a read beyond the array.
    if (inventory_cursor < 0 || inventory_cursor >= NUMINVENTORYSLOTS)
        return arti_none;
    return player->inventory[inventory_cursor].type;
}

static void ReleaseUseBindings()
{
    const GameControls &g = game_controls;
    TC_ReleaseKeyPair(inputs, g.key_useartifact, g.key_useartifact2);
    TC_ReleaseMouseButton(inputs, g.mouseb_useartifact);
    TC_ReleaseMouseButton(inputs, g.mouseb_useartifact2);
    // Slot 0 is the spare one for an unbound -1, so bindings -1 to 19 map to entries 0 to 20.
    // Another value would write outside the array.
    if (g.joybtn_useartifact >= -1 && g.joybtn_useartifact < 20)
        joy_button_down[g.joybtn_useartifact + 1] = 0;
}

// The skip (run key with "-artiskip"): the cursor one slot back, wrapping
// to the last occupied slot, and that artifact ready.
static void SkipArtifact(Player *player)
{
    // Releasing the bindings makes one press move the cursor one slot; otherwise the next command
    // would find them still down and skip again.
    ReleaseUseBindings();
    --inventory_cursor;
    if (inventory_cursor < 0)
    {
        // With 9 occupied slots the cursor goes from 0 to 8 and the bar position stops at 6. With
        // none occupied the cursor returns to 0.
        inventory_cursor = player->inventory_slot_num > 0 ? player->inventory_slot_num - 1 : 0;
        inventory_bar_pos = inventory_cursor > 6 ? 6 : inventory_cursor;
    }
    else if (inventory_cursor < 6 && inventory_bar_pos > 0)
        --inventory_bar_pos;
    player->ready_artifact = CursorArtifact(player);
}

static void BuildUseArtifact(CommandSteps &s)
{
    const GameControls &g = game_controls;
    const bool down = TC_KeyPairHeld(inputs, g.key_useartifact, g.key_useartifact2) ||
                      G_MouseBindingDown(g.mouseb_useartifact, g.mouseb_useartifact2) ||
                      TC_JoyHeld(inputs, g.joybtn_useartifact);
    if (!down)
        return;
    const Controls &c = controls;
    // Tested before the use itself: with the run key held and the skip on, nothing is used, even
    // when the cursor is on an empty slot.
    if (TC_KeyPairHeld(inputs, c.key_speed, c.key_speed2) && artiskip)
    {
        if (CursorArtifact(s.player) != arti_none)
            SkipArtifact(s.player);
    }
    else if (inventory_bar_open)
    {
        // With the bar open the press only picks the artifact and closes the bar. Clearing
        // use_artifact_allowed keeps the same press, still held next tic, from using it as well.
        s.player->ready_artifact = CursorArtifact(s.player);
        inventory_bar_open = 0;
        use_artifact_allowed = 0;
        s.target->artifact = 0;
    }
    else if (use_artifact_allowed)
    {
        // The mask leaves the jump and suicide bits of the byte free for BuildJump. Clearing the
        // permission afterwards makes a held key use one artifact, not one per tic.
        s.target->artifact = uint8_t(CursorArtifact(s.player) & TC_ARTIFACT_MASK);
        use_artifact_allowed = 0;
    }
}

// Has to run after BuildUseArtifact, which assigns the artifact byte outright and would wipe bits
// set earlier. The suicide request is cleared as it is taken, so one command carries it.
static void BuildJump(CommandSteps &s)
{
    const SarvoControls &k = sarvo_controls;
    if (TC_KeyPairHeld(inputs, k.key_jump, k.key_jump2) || G_MouseBindingDown(k.mouseb_jump, k.mouseb_jump2) ||
        TC_JoyHeld(inputs, k.joybtn_jump))
        s.target->artifact |= TC_JUMP;
    if (suicide_request)
    {
        s.target->artifact |= TC_SUICIDE;
        suicide_request = 0;
    }
}

// Pastes the name into four field names: urn gives key_arti_urn, key_arti_urn2, mouseb_arti_urn
// and mouseb_arti_urn2. The record is a parameter because some of these fields live in
// game_controls and the others in sarvo_controls.
#define SARVO_ARTIFACT_KEY(controls_record, name, kind)                                                       \
    {                                                                                                         \
        &controls_record.key_arti_##name, &controls_record.key_arti_##name##2,                                \
            &controls_record.mouseb_arti_##name, &controls_record.mouseb_arti_##name##2, kind                 \
    }
// Holds addresses of the bindings, so a key bound anew in the menus works without touching this
// table.
static const ArtifactHotKey artifact_keys[] = {
    SARVO_ARTIFACT_KEY(sarvo_controls, all, TC_ALL_ARTIFACTS),
    SARVO_ARTIFACT_KEY(sarvo_controls, health, 2),
    SARVO_ARTIFACT_KEY(sarvo_controls, poisonbag, 10),
    SARVO_ARTIFACT_KEY(sarvo_controls, blastradius, 9),
    SARVO_ARTIFACT_KEY(sarvo_controls, teleport, 15),
    SARVO_ARTIFACT_KEY(sarvo_controls, teleportother, 11),
    SARVO_ARTIFACT_KEY(sarvo_controls, egg, 7),
    SARVO_ARTIFACT_KEY(sarvo_controls, invulnerability, 1),
    SARVO_ARTIFACT_KEY(game_controls, urn, 3),
    SARVO_ARTIFACT_KEY(game_controls, wings, 8),
    SARVO_ARTIFACT_KEY(sarvo_controls, servant, 5),
    SARVO_ARTIFACT_KEY(sarvo_controls, bracers, 14),
    SARVO_ARTIFACT_KEY(sarvo_controls, boots, 12),
    SARVO_ARTIFACT_KEY(game_controls, torch, 6),
    SARVO_ARTIFACT_KEY(sarvo_controls, krater, 13),
    SARVO_ARTIFACT_KEY(sarvo_controls, incant, 4),
};
#undef SARVO_ARTIFACT_KEY

// Healing is not spent at full health, nor invulnerability while it lasts.
static bool ArtifactWanted(const Player *player, int32_t artifact)
{
    // At 99 health either healing artifact is still sent; from 100 on both are refused, whatever
    // the class.
    if (artifact == arti_health || artifact == arti_superhealth)
        return player->health < 100;
    if (artifact == arti_invulnerability)
        return player->powers[pw_invulnerability] == 0;
    return true;
}

static void BuildArtifactKeys(CommandSteps &s)
{
    // The whole byte is tested, so a jump or suicide bit also holds the hot keys back for this
    // command. The return comes before the hot keys are read, so their presses are not taken.
    if (s.target->artifact != 0)
        return;
    const Player *player = s.player;
    const int32_t artifact =
        TC_TakeArtifactHotKey(inputs, artifact_keys, int(sizeof(artifact_keys) / sizeof(artifact_keys[0])),
                              [player](int32_t kind) { return ArtifactWanted(player, kind); });
    if (artifact != 0)
        s.target->artifact = uint8_t(artifact);
}

static void BuildChatAndButtons(CommandSteps &s)
{
    s.target->chat_char = CT_DequeueChatChar();
    // When use is held, the forward button's double-click count starts over, so earlier clicks do
    // not complete a double click that would ask for use as well.
    const uint8_t held = TC_AttackAndUseButtons(inputs);
    s.target->buttons |= held;
    if (held & BT_USE)
        forward_click.count = 0;
}

// Each weapon has a slot of its own, so both values of a row are equal and the slot found can go
// straight into the weapon bits.
static const WeaponCycleRow weapon_cycle[NUMWEAPONS] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};

static void BuildWeaponChange(CommandSteps &s)
{
    const Player *player = s.player;
    if (gamestate == GS_LEVEL && player->morph_tics == 0 && next_weapon != 0)
    {
        // Steps from the weapon being raised, if there is one: with 1 in hand and 2 pending, a
        // step up goes on from 2, so quick steps add up.
        const int32_t current = player->pending_weapon != WP_NOCHANGE ? player->pending_weapon : player->ready_weapon;
        const int32_t slot = TC_CycleWeaponSlot(weapon_cycle, NUMWEAPONS, current, next_weapon > 0 ? 1 : -1,
                                                [player](int32_t weapon) { return player->weapon_owned[weapon] != 0; });
        s.target->buttons |= uint8_t(BT_CHANGE | (slot << BT_WEAPONSHIFT));
    }
    else
    {
        const Controls &c = controls;
        const int32_t keys[NUMWEAPONS][2] = {{c.key_weapon1, c.key_weapon1_2},
                                             {c.key_weapon2, c.key_weapon2_2},
                                             {c.key_weapon3, c.key_weapon3_2},
                                             {c.key_weapon4, c.key_weapon4_2}};
        // The loop stops at the first key held, so the lowest weapon wins when several are down.
        // The slot sent counts from 0: key_weapon1 sends 0.
        for (int32_t i = 0; i < NUMWEAPONS; ++i)
            if (TC_KeyPairHeld(inputs, keys[i][0], keys[i][1]))
            {
                s.target->buttons |= uint8_t(BT_CHANGE | (i << BT_WEAPONSHIFT));
                break;
            }
    }
    // Cleared even when the step was not honoured, so one asked for while morphed does not change
    // the weapon later.
    next_weapon = 0;
}

// The key turn added to the mouse turn the command carries (or, spectating,
// to the frame turning), rounded against the committed carry; the keys'
// own part is kept for the view interpolation.
static void BuildKeyTurn(CommandSteps &s)
{
    const int16_t before = s.target->angle_turn;
    if (spectating)
    {
        // Only the camera turns here; the command's own angle_turn is left alone.
        s.spectator_turn = int16_t(TC_RoundTurn(s.motion.key_turn + frame_turn + turn_carry, coarse_turning != 0,
                                                &turn_pending));
        return;
    }
    // With a mouse turn of 100, a key turn of 640, no carry and fine turning the total is 740;
    // taking away the 100 noted before leaves 640 as the keys' part.
    const double total = double(s.motion.key_turn) + s.target->angle_turn;
    s.target->angle_turn = int16_t(TC_RoundTurn(total + turn_carry, coarse_turning != 0, &turn_pending));
    const int16_t part = int16_t(s.target->angle_turn - before);
    // Finish mirrors the command's turn later, so the keys' part is mirrored here to keep the same
    // direction.
    keyboard_turn = system_variables.gp_flip_levels ? int16_t(-part) : part;
}

static void BuildVerticalMouse(CommandSteps &s)
{
    // Recording a demo makes the look coarse even when coarse_turning is off.
    const bool coarse = demorecording || coarse_turning;
    if (TC_CoarseLook(&s.target->look, &s.look, coarse))
        return;
    if (mouse_novert)
        return;
    const double value = mouse_y + forward_carry;
    const double rounded = TC_RoundHalfAway(value);
    forward_pending = value - rounded;
    s.motion.forward += int32_t(rounded);
}

static bool SpeedPowerActive(const Player *player)
{
    return player->powers[pw_speed] != 0 && player->morph_tics == 0;
}

// Reduced turning sends whole steps of 256: rounded with the error carried,
// or cut.
static void CoarseTurn(CommandSteps &s, bool had_key_turn, int16_t mouse_turn)
{
    const int16_t turn = s.target->angle_turn;
    if (!short_tic_rounding)
    {
        // Cutting the low byte rounds down, not towards zero: 200 becomes 0, but -100 becomes
        // -256.
        s.target->angle_turn = int16_t(turn & 0xFF00);
        return;
    }
    // Adding half a step first gives the nearest one: 200 becomes 256 with an error of -56, and
    // 100 becomes 0 with an error of 100.
    const int16_t rounded = int16_t((turn + 128) & 0xFF00);
    s.target->angle_turn = rounded;
    const int32_t error = turn - rounded;
    // The carry is added to turns before they are mirrored, while the turn here already is, so the
    // error's sign is turned back in a flipped level.
    turn_carry += system_variables.gp_flip_levels ? -error : error;
    if (had_key_turn)
    {
        // mouse_turn was noted before the mirroring and needs the same sign change before it is
        // taken from the rounded turn.
        const int16_t shown = system_variables.gp_flip_levels ? int16_t(-mouse_turn) : mouse_turn;
        keyboard_turn = int16_t(rounded - shown);
    }
}

// The pending carries are committed before CoarseTurn adds its error to turn_carry, and the final
// carries are copied back to pending at the end. Changing that order would lose the error.
static void Finish(TicCommand *cmd, CommandSteps &s, bool had_key_turn, int16_t mouse_turn)
{
    mouse_x = mouse_y = 0;
    const int32_t limit = move_limits[s.player_class];
    int32_t forward = Clamp(s.motion.forward, -limit, limit);
    int32_t side = Clamp(s.motion.side, -limit, limit);
    if (SpeedPowerActive(s.player))
    {
        // Applied after the limit, so class 0 reaches 90 instead of 60, which still fits int8_t.
        // The shift rounds down: 25 gives 37, but -25 gives -38.
        forward = (forward * 3) >> 1;
        side = (side * 3) >> 1;
    }
    s.target->forward_move = int8_t(s.target->forward_move + forward);
    s.target->side_move = int8_t(s.target->side_move + side);
    frame_turn = 0;
    local_view_offset = 0;
    turn_carry = turn_pending;
    look_carry = look_pending;
    forward_carry = forward_pending;
    memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
    s.target->look_fly = TC_LookFlyByte(s.look, s.fly, s.player->player_state == 0);

    if (send_pause)
    {
        send_pause = 0;
        // An assignment, not an or: the pause takes the whole button byte, and attack, use or a
        // weapon change of this tic is dropped.
        cmd->buttons = BT_SPECIAL | BTS_PAUSE;
    }
    if (send_save)
    {
        send_save = 0;
        // Comes after the pause, so the save's byte stands when both were asked for.
        cmd->buttons = uint8_t(BT_SPECIAL | BTS_SAVEGAME | (send_save_slot << BTS_SAVESHIFT));
    }
    if (system_variables.gp_flip_levels)
    {
        // Mirrored after all sources are summed, so the steps before can work in unflipped
        // directions. Forward movement needs no change.
        s.target->angle_turn = int16_t(-s.target->angle_turn);
        s.target->side_move = int8_t(-s.target->side_move);
        s.spectator_turn = int16_t(-s.spectator_turn);
    }
    if (coarse_turning)
        CoarseTurn(s, had_key_turn, mouse_turn);
    if (spectating && !MenuOrPromptOpen())
        TC_MoveCamera(FineSine, &free_camera.angle, &free_camera.x, &free_camera.y, s.spectator_turn,
                      s.target->forward_move, s.target->side_move);
    // The roundings until the next command start from the carry.
    turn_pending = turn_carry;
    look_pending = look_carry;
    forward_pending = forward_carry;
}

void G_BuildTicCommand(TicCommand *cmd, int tic)
{
    CommandSteps s = {};
    s.player = &players[consoleplayer];
    // The class picks a row of the speed tables and of move_limits, so it is brought into 0..3
    // before it is used.
    s.player_class = Clamp(s.player->player_class, 0, 3);
    s.strafe = TC_StrafeHeld(inputs);
    // Takes the motion since the last frame first, so it is in the carried command before that is
    // copied and cleared below.
    MouseMotion(s.strafe);

    if (spectating)
    {
        // The player gets an empty command while the camera flies, and the mouse turn carried so
        // far goes to the camera instead.
        memset(cmd, 0, sizeof(*cmd));
        s.spectator_turn = carried.angle_turn;
        carried.angle_turn = 0;
    }
    else
    {
        *cmd = carried;
        memset(&carried, 0, sizeof(carried));
    }
    // The table is used as a ring of 128 tics: tic 130 reads entry 2.
    cmd->consistency = consistency_table[consoleplayer][tic & 127];
    // The command goes out with the carried motion and the consistency value only. Finish does not
    // run, so pause, save and weapon requests wait for a later command.
    if (netgame && MenuOrPromptOpen())
        return;

    TicCommand scratch = {};
    s.target = spectating && !send_save && !send_pause ? &scratch : cmd;
    // Noted before the key turn is added, so that CoarseTurn can tell the two parts apart.
    const int16_t mouse_turn = s.target->angle_turn;

    s.speeds = TC_SelectSpeeds(inputs, joy_turn, &turn_held, ticdup);
    last_run_state = s.speeds.run;
    ToggleKeys(s);
    s.motion.key_turn = TC_TakeHalfTurn(inputs);
    const int run = s.speeds.run;
    TC_AddKeyAndAxisMotion(inputs, {joy_turn, joy_move, joy_strafe}, s.strafe, s.target->angle_turn != 0,
                           turn_speeds[s.speeds.turn_index], forward_move_speeds[s.player_class][run],
                           side_move_speeds[s.player_class][run], &s.motion);
    TC_LookAndFly(inputs, joy_look, &look_held, ticdup, &s.look, &s.fly);
    BuildUseArtifact(s);
    BuildJump(s);
    BuildArtifactKeys(s);
    BuildChatAndButtons(s);
    BuildWeaponChange(s);
    if (TC_KeyPairHeld(inputs, key_message_refresh, key_message_refresh2))
        s.player->message_tics = kMessageRefreshTics;
    if (TC_MouseButtonMotion(inputs, forward_move_speeds[s.player_class][run], &forward_click, &strafe_click, ticdup,
                             &s.motion.forward))
        s.target->buttons |= BT_USE;

    // With strafe held the mouse moves the player sideways at double strength: 10 units add 20,
    // still subject to the limit in Finish.
    if (s.strafe)
        s.motion.side += mouse_x * 2;
    const bool had_key_turn = s.motion.key_turn != 0;
    if (had_key_turn)
        BuildKeyTurn(s);
    if (s.target->angle_turn == 0)
        mouse_speed_readout = 0;
    BuildVerticalMouse(s);
    Finish(cmd, s, had_key_turn, mouse_turn);
}

/* ---- Speeds ---- */

void G_SelectSideMoveSpeeds()
{
    const bool demo = demorecording || demoplayback;
    // With the forward table chosen, class 0 walks sideways at 29 instead of 27. The choice
    // depends on the demo and net state, so it has to be made again when either changes.
    side_move_speeds =
        TC_FullSideMoveChosen(demo, netgame != 0, solonet != 0) ? forward_move_speeds : normal_side_move_speeds;
}

void G_StepGameSpeed(int direction)
{
    Player *player = &players[consoleplayer];
    // Refused before the setting or the timer is touched, so the speed stays as it was in a net
    // game.
    if (netgame)
    {
        P_SetMessage(player, "GAME SPEED NOT AVAILABLE IN MULTIPLAYER", false);
        return;
    }
    const int32_t next = TC_GameSpeedStep(system_variables.game_speed, direction);
    system_variables.game_speed = next;
    I_SetGameSpeed(next);
    char text[32];
    snprintf(text, sizeof(text), "GAME SPEED: %d%%", next);
    P_SetMessage(player, text, false);
}

/* ---- Resets ---- */

void G_ResetTicCommandBuilder()
{
    memset(game_key_down, 0, sizeof(game_key_down));
    memset(mouse_button_down, 0, sizeof(mouse_button_down));
    memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
    memset(joy_button_down, 0, sizeof(joy_button_down));
    joy_turn = joy_move = joy_strafe = joy_look = 0;
    mouse_x = mouse_y = 0;
    send_pause = send_save = 0;
    memset(&carried, 0, sizeof(carried));
    frame_turn = 0;
    // Both halves have to go: Finish copies pending over committed, so an old pending remainder
    // would come back with the first command.
    turn_carry = turn_pending = look_carry = look_pending = forward_carry = forward_pending = 0;
    local_view_offset = 0;
    keyboard_turn = 0;
}
