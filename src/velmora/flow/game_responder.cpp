// The second game's responder. The order of the tests matters: the demo and
// title-loop rules come before chat, cheats and the automap, those before
// the game keys, and a refused toggle ends the event before the later
// toggles are tested.
// Unlike the third game's responder: four player slots, songs by number, and
// the per-frame mouse step and the player placement are here too.
#include "velmora/render/automap.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/sound_control.h"

#include <cstdlib>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "core/fixed_math.h"
#include "engine/flow/deathmatch_spawn.h"
#include "engine/flow/inventory_bar.h"
#include "engine/flow/responder_buttons.h"
#include "engine/flow/responder_toggles.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "net/tic_loop.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/cheats.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/status_bar.h"
#include "config/game_controls.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/collision.h"
#include "velmora/play/map_object.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/pickups.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"

// Input events become game state here. G_HandleEvent offers each event to the pause, demo, menu,
// chat, cheat and automap handling in turn and passes what is left to the shared button code,
// which works on this file's key and button arrays through the `buttons` table. Mouse movement
// adds up in mouse_x and mouse_y until the frame's mouse step has it taken into the frame command.
// The spawn-spot test and the reset of all held input are here as well.
int32_t game_key_down[256];
// Button n is stored at n + 1, here and in the two arrays below, hence the extra element.
int32_t mouse_button_clicked[kMouseButtons + 1];
int32_t mouse_button_down[kMouseButtons + 1];
int32_t joy_button_down[kGamepadButtons + 1];
int32_t mouse_x, mouse_y;
// Unlike the mouse movement these are not summed: each gamepad event overwrites them, and they
// hold until the next one.
int32_t joy_turn, joy_move, joy_strafe, joy_look;
int32_t control_test_mouse_speed;
int32_t next_weapon;
int32_t inventory_bar_open;
int32_t inventory_time;
int32_t use_artifact_request = 1;
int32_t frame_view_turn;
int32_t send_pause;
int32_t short_tics;
int32_t spectator_camera_z;
int32_t spectator_mode = 0;
int32_t freeze_mode = 0;
int32_t inventory_cursor = 0;
int32_t inventory_bar_pos = 0;

constexpr int32_t kGameActionNothing = 0;
constexpr int32_t kGameActionRewind = 10;
constexpr int32_t kStateLevel = 0;
constexpr int32_t kStateIntermission = 1;
constexpr int32_t kStateTitle = 3;
// A bit of its own in `paused`, so that toggling it leaves the other bits alone.
constexpr int32_t kPausedByResponder = 2;
constexpr int32_t kTeleportFog = 55;
// The songs of the title pages, the intermission and the finale.
constexpr int32_t kTitleSong = 48;
constexpr int32_t kIntermissionSong = 49;
constexpr int32_t kFinaleSong = 50;

// A key number outside the table counts as not held, so an unbound key never indexes the array.
static bool Held(int32_t key)
{
    return key >= 0 && key < 256 && game_key_down[key] != 0;
}

static bool MenuOrQuestion()
{
    return MenuActive || menu_message_active;
}

static void ShowMessage(const char *text)
{
    P_SetPlayerMessage(&players[console_player], text);
}

// The use-artifact key released (or its button pressed): with the bar
// closed, the artifact under the cursor becomes the ready one.
static void RequestArtifactUse()
{
    // With the bar open, ready_artifact is left as it is and only the request is raised.
    if (!inventory_bar_open)
    {
        Player &p = players[console_player];
        p.ready_artifact = p.inventory[inventory_cursor].type;
    }
    use_artifact_request = 1;
}

// Pointers rather than copies, so the shared step functions move this game's own cursor.
static const InventoryBar inventory_bar = {&inventory_bar_open, &inventory_cursor, &inventory_bar_pos,
                                           &inventory_time};

int32_t G_InventoryCursorLeft()
{
    return G_StepInventoryLeft(inventory_bar, MenuActive || demo_playback);
}

int32_t G_InventoryCursorRight()
{
    return G_StepInventoryRight(inventory_bar, MenuActive || demo_playback,
                                players[console_player].inventory_slots);
}

// Declared early because the table below needs its address.
static void HotKeys(const InputEvent *event);

// The entries are matched by position alone. Several share a type, such as mouse_button_down and
// mouse_button_clicked, so swapping two of them would still compile.
static const ResponderButtons buttons = {
    kMouseButtons,       kGamepadButtons,       mouse_button_down,      mouse_button_clicked,
    joy_button_down,     &next_weapon,          game_key_down,          &send_pause,
    &spectator_camera_z, G_InventoryCursorLeft, G_InventoryCursorRight, RequestArtifactUse,
    HotKeys};

void G_HandleMouseButtons(int32_t buttons_down)
{
    G_MouseButtons(buttons, buttons_down, spectator_mode && !MenuOrQuestion(), last_run_state != 0);
}

// The console player's own slot ends the search too, so the loop stops even if nobody else is in
// the game. With players 0 and 2 in and console player 0, the view goes 0, 2, 0.
static void SpyNextPlayer()
{
    do
    {
        display_player = (display_player + 1) % MAXPLAYERS;
    } while (!player_in_game[display_player] && display_player != console_player);
    // Status bar, sounds and automap depend on whose view is shown, so each is brought up to date
    // with the new player.
    ST_RequestFullRedraw();
    S_UpdateSounds(players[display_player].object);
    if (automap_active)
        AM_ResetToPlayer();
}

// Supplies this game's state to the shared toggle and gives it the one-argument form that
// G_RunToggleKeys takes.
static int32_t FlipToggle(int index)
{
    return G_FlipToggle(index, players[console_player], freeze_mode, short_tics, low_res_turning);
}

// Remix (1), classic (2), off (0), skipping a set that is not loaded.
static void SwitchSoundtrack()
{
    // A reference, so the new choice lands directly in the system variables.
    int32_t &ost = system_variables.snd_remaster_ost;
    if (!remix_music_present && !classic_music_present)
    {
        ShowMessage("REMASTERED MUSIC NOT LOADED");
        return;
    }
    ost = G_NextSoundtrack(ost, remix_music_present != 0, classic_music_present != 0);
    // Song numbers are the same for each soundtrack, so the change is made by stopping the music
    // and starting the song that fits the current state.
    S_StopSong();
    // Level songs run nine to an episode, from 0: episode 1 map 1 gives 9 + 1 - 10 = 0, episode 2
    // map 3 gives 18 + 3 - 10 = 11.
    if (game_state == kStateTitle)
        S_StartSong(kTitleSong, false);
    else if (game_state == kStateIntermission)
        S_StartSong(kIntermissionSong, true);
    else if (game_state == 2)
        S_StartSong(kFinaleSong, true);
    else
        S_StartSong(game_episode * 9 + game_map - 10, true);
    ShowMessage(G_SoundtrackMessage(ost));
}

// The hot keys; every one bound to the key acts, up to a refusal.
static void HotKeys(const InputEvent *event)
{
    const Controls &c = controls;
    SystemVariables &sv = system_variables;
    if (G_IsKeyDown(event, c.key_flip_levels, c.key_flip_levels2))
    {
        sv.gp_flip_levels = !sv.gp_flip_levels;
        R_ApplyViewSize();
        S_StartObjectSound(nullptr, sfx_switch);
    }
    if (G_IsKeyDown(event, c.key_widget_enable, c.key_widget_enable2))
    {
        sv.widget_enable = !sv.widget_enable;
        ShowMessage(sv.widget_enable ? "EXTENDED HUD ON" : "EXTENDED HUD OFF");
        ST_RequestFullRedraw();
    }
    // The argument is the direction of the step; 0 goes back to the normal speed.
    if (G_IsKeyDown(event, c.key_speed_up, c.key_speed_up2))
        G_StepGameSpeed(1);
    if (G_IsKeyDown(event, c.key_speed_down, c.key_speed_down2))
        G_StepGameSpeed(-1);
    if (G_IsKeyDown(event, c.key_speed_reset, c.key_speed_reset2))
        G_StepGameSpeed(0);
    if (G_IsKeyDown(event, c.key_spectator, c.key_spectator2))
    {
        spectator_mode = !spectator_mode;
        ShowMessage(spectator_mode ? "SPECTATOR MODE ON" : "SPECTATOR MODE OFF");
        // Spectating uses palette 0, without the status bar's tints; leaving it puts the player's
        // current palette back.
        I_ApplyPalette(spectator_mode ? 0 : ST_CurrentPalette());
    }
    // On a refusal the soundtrack key below is not tested for this event.
    if (!G_RunToggleKeys(event->data1, demo_recording != 0, demo_playback != 0, net_game != 0, FlipToggle,
                         ShowMessage))
        return;
    if (G_IsKeyDown(event, c.key_switch_ost, c.key_switch_ost2))
        SwitchSoundtrack();
}

// Returns 1 when the event is used up and 0 when it is not. A step that returns early hides the
// event from everything below it, so a new test has to be placed with care.
int32_t G_HandleEvent(const InputEvent *event)
{
    const Controls &c = controls;
    const GameControls &g = game_controls;
    const bool no_action = game_action == kGameActionNothing;

    if (no_action && (demo_playback || game_state == kStateIntermission) &&
        G_IsKeyDown(event, c.key_pause, c.key_pause2) && !menu_message_active)
    {
        // Other pause bits survive: from 3 this leaves 1, which still counts as paused, so the
        // music resumes only when the whole value reaches 0.
        paused ^= kPausedByResponder;
        if (paused == 0)
            S_ResumeMusic();
        else
            S_PauseMusic();
        return 1;
    }
    if (G_IsKeyDown(event, c.key_demospeed, c.key_demospeed2) && (demo_playback || game_state == kStateTitle))
    {
        single_tic_mode = !single_tic_mode;
        return 1;
    }
    // Acts on the release and does not return, so the same event can still reach G_GameKeyUp and
    // the key is not left held.
    if (G_IsKeyUp(event, g.key_useartifact, g.key_useartifact2))
        RequestArtifactUse();
    if (game_state == kStateLevel && G_IsKeyDown(event, c.key_spy, c.key_spy2) && !deathmatch_mode)
    {
        SpyNextPlayer();
        return 1;
    }
    // In a demo or the title loop a key, click or gamepad button opens the menu, and other events
    // stop here with 0. The keys for pause, demo speed and player view work only because they are
    // tested earlier.
    if (no_action && !single_demo && !menu_message_active && (demo_playback || game_state == kStateTitle))
    {
        // A click is a button event without movement; merely moving the mouse must not open the
        // menu.
        const bool click = event->type == ev_mouse && event->data1 != 0 && event->data2 == 0 && event->data3 == 0;
        if (event->type == ev_keydown || click || (event->type == ev_joystick && event->data1 != 0))
        {
            MN_OpenMainMenu();
            return 1;
        }
        return 0;
    }
    if (G_IsKeyDown(event, c.key_rewind, c.key_rewind2))
    {
        // States 0 to 2 qualify: level, intermission and finale. Demos and network games are left
        // out because they depend on an unbroken run of commands.
        if (system_variables.rewind_enable && !net_game && !demo_playback && !demo_recording && game_state >= 0 &&
            game_state < kStateTitle)
            game_action = kGameActionRewind;
        else
            ShowMessage("REWIND NOT AVAILABLE");
        return 1;
    }
    if (game_state == kStateLevel)
    {
        if (CT_HandleEvent(event))
            return 1;
        if (event->type == ev_keydown && G_CheatResponder(static_cast<uint8_t>(event->data1 & 0xff)))
            return 1;
        if (AM_HandleEvent(event))
            return 1;
        Player &p = players[console_player];
        // A positive count swallows other events until it runs out, while a mouse event or an open
        // menu ends the notice and lets the event go on. A negative count blocks nothing.
        if (p.cheat_notice_tics != 0)
        {
            if (MenuActive || event->type == ev_mouse)
                p.cheat_notice_tics = 0;
            else if (p.cheat_notice_tics > 0)
                return 1;
        }
    }

    switch (event->type)
    {
    case ev_mouse:
        control_test_mouse_speed = std::abs(event->data2);
        // Buttons are taken only from events without movement, as in the click test above.
        if (event->data2 == 0 && event->data3 == 0)
            G_HandleMouseButtons(event->data1);
        // Summed, since several events can arrive before one frame takes the motion.
        mouse_x += event->data2;
        mouse_y += event->data3;
        return 1;
    case ev_keyup:
        return G_GameKeyUp(buttons, event);
    case ev_joystick:
        G_GamepadButtons(buttons, event->data1);
        joy_turn = event->data2;
        joy_move = event->data3;
        joy_strafe = event->data4;
        joy_look = event->data5;
        return 1;
    case ev_keydown:
        return G_GameKeyDown(buttons, event, MenuOrQuestion());
    default:
        return 0;
    }
}

/* ---- The per-frame mouse step ---- */

static bool MouseHeld(int32_t button)
{
    return button >= 0 && button < kMouseButtons && (mouse_button_clicked[button + 1] || mouse_button_down[button + 1]);
}

static bool StrafeHeld()
{
    const Controls &c = controls;
    const int32_t pad = c.joybtn_strafe;
    return Held(c.key_strafe) || Held(c.key_strafe2) || MouseHeld(c.mouseb_strafe) || MouseHeld(c.mouseb_strafe2) ||
           (pad >= 0 && pad < kGamepadButtons && joy_button_down[pad + 1]);
}

void G_ApplyMouseMotion()
{
    // The builder owns the turn and look carries, so the frame's step and the
    // one that starts a command are one step.
    const bool turning = mouse_x != 0 && !StrafeHeld() && !(net_game && MenuOrQuestion());
    // Whether the mouse turns the view is decided before this call, because the call takes the
    // motion that the test looks at.
    G_TakeMouseMotion();
    if (turning)
    {
        // The 16-bit turn is the upper half of a 32-bit angle. The unsigned casts avoid shifting a
        // negative number: -1 becomes 0xFFFF, then 0xFFFF0000, which is -65536 as a signed value.
        frame_view_turn =
            static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(frame_command.angle_turn)) << 16);
        // In a mirrored level the same movement has to turn the view the other way.
        if (system_variables.gp_flip_levels)
            frame_view_turn = -frame_view_turn;
    }
}

/* ---- Player placement ---- */

int32_t G_CheckSpot(int32_t player, const MapThing *spot)
{
    // Map spots are in whole units; the position test and the spawn call take fixed point.
    const fixed_t x = fixed_t(spot->x) << FRACBITS;
    const fixed_t y = fixed_t(spot->y) << FRACBITS;
    MapObject *body = players[player].object;
    // A player without a body yet collides with nothing.
    if (body != nullptr)
    {
        // The flag is off for this one test and is set again before the result is looked at, so a
        // refused spot does not leave it cleared.
        body->flags2 &= ~MF2_THINGPASS;
        const bool fits = P_CheckPosition(body, x, y);
        body->flags2 |= MF2_THINGPASS;
        if (!fits)
            return 0;
    }
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    // Eight directions; a negative angle counts back from east.
    const int32_t direction = ((spot->angle / 45) % 8 + 8) % 8;
    // The fine tables have 8192 steps to the circle, 1024 for each eighth. Angle 90 gives
    // direction 2 and index 2048; angle -45 gives -1 + 8 = 7 and index 7168.
    const int32_t a = direction * 1024;
    // The fog stands 20 units in front of the spot, along its angle, and 32 above the floor.
    MapObject *fog = P_SpawnMobj(x + 20 * FineCosine[a], y + 20 * FineSine[a],
                                 ss->sector->floor_height + 32 * FRACUNIT, kTeleportFog, false);
    // The value is raw fixed point, 1/65536 of a unit; in that case the fog appears without its
    // sound.
    if (players[console_player].view_z != 1)
        S_StartObjectSound(fog, sfx_telept);
    return 1;
}

// Fits G_CheckSpot to the bool test the shared spawn code takes. It is more than a query: a true
// answer has already spawned the fog, so it should be asked only about a spot that will be used.
static bool SpotIsFree(int32_t player, const MapThing *spot)
{
    return G_CheckSpot(player, spot) != 0;
}

// The player's own start is handed over along with the deathmatch starts.
void G_DeathMatchSpawnPlayer(int32_t player)
{
    G_SpawnAtDeathmatchStart(player, deathmatch_starts, deathmatch_start_count, &player_starts[player], SpotIsFree,
                             P_SpawnPlayer);
}

// Drops held keys, buttons and pending motion together, so that nothing pressed earlier goes on
// acting.
void G_ClearInputState()
{
    memset(game_key_down, 0, sizeof(game_key_down));
    memset(mouse_button_clicked, 0, sizeof(mouse_button_clicked));
    memset(mouse_button_down, 0, sizeof(mouse_button_down));
    memset(joy_button_down, 0, sizeof(joy_button_down));
    mouse_x = mouse_y = 0;
    // The stick values would otherwise keep moving the player until the next gamepad event.
    joy_turn = joy_move = joy_strafe = joy_look = 0;
    next_weapon = 0;
    send_pause = 0;
    // Armed: a level's first press of the use key uses the artifact (set only
    // by the key going up, that press would be lost).
    use_artifact_request = 1;
    paused = 0;
}
