// The first game's responder. The order of the tests matters: the demo keys
// come before the menu-opening rule, chat and cheats before the game keys,
// and a refused toggle ends the event before the later toggles are tested.
#include "karn/flow/game_responder.h"

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "karn/flow/chat.h"
#include "karn/flow/cheats.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_main.h"
#include "karn/flow/messages.h"
#include "engine/flow/responder_toggles.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_face.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/options_pages.h"
#include "karn/play/info.h"
#include "karn/play/monster_ai.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "karn/render/view_setup.h"
#include "net/tic_loop.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/status_bar.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"

// Passes one input event down a chain of tests, where the first test that takes it returns 1 and
// hides it from the rest. What comes through ends as held keys, summed mouse movement, gamepad
// values and one-shot requests such as pause_request. Actions that change the course of the game
// are only noted in game_action, which the ticker carries out later. The toggles flip shared mode
// variables at once and show a message.
constexpr int32_t kGameActionNothing = 0;
constexpr int32_t kGameActionRewind = 10;
constexpr int32_t kStateLevel = 0;
constexpr int32_t kStateIntermission = 1;
constexpr int32_t kStateFinale = 2;
constexpr int32_t kStateTitle = 3;
constexpr int32_t kFinaleCastCall = 2;
constexpr int32_t kCheatNoTarget = 8;
constexpr int32_t kCheatBuddha = 16;

// Matches key-down events only, so a release passes by every rule built on it and reaches the
// key-up case of G_HandleEvent.
static bool KeyDownIs(const InputEvent *event, int32_t binding, int32_t binding2)
{
    return event->type == ev_keydown && (event->data1 == binding || event->data1 == binding2);
}

static bool DemoOrTitle()
{
    return NetGameFlags.demoplayback || game_state == kStateTitle;
}

static void AdvanceDisplayPlayer()
{
    // Steps at least once and wraps from 3 to 0. Stopping at the console player even when that
    // slot is not in the game guarantees an end: with player 0 alone, the walk goes 1, 2, 3, 0.
    do
    {
        display_player = (display_player + 1) & 3;
    } while (!player_in_game[display_player] && display_player != console_player);
    st_full_redraw = 1;
    S_UpdateSounds(players[display_player].mo);
    if (automap_active)
        AM_ResetToPlayer();
}

// A key during the cast call: the member on show dies, once.
static void StartCastDeath()
{
    // Without this test each further key would restart the death from its first state.
    if (finale.cast_dying)
        return;
    const MobjInfo &info = mobjinfo[cast_members[finale.cast_number].type];
    finale.cast_dying = 1;
    finale.cast_frames = 0;
    finale.cast_attacking = 0;
    finale.cast_state = info.death_state;
    finale.cast_tics = states[info.death_state].tics;
    if (info.death_sound != sfx_none)
        S_StartObjectSound(nullptr, info.death_sound);
}

int32_t spectating = 0;
int32_t freeze_mode = 0;

// A null text from G_ToggleRefusal means the toggle is allowed; any other text is shown as the
// reason.
static bool Refused(const ToggleKey &row)
{
    const char *refusal =
        G_ToggleRefusal(row, NetGameFlags.demorecording, NetGameFlags.demoplayback, net_game != 0);
    if (refusal == nullptr)
        return false;
    show_message(refusal);
    return true;
}

// The index is the row in toggle_keys, so the cases must follow the order of that table. The
// result is the new state, from which the caller picks the on or off message.
static int32_t Toggle(int index)
{
    Player *player = &players[console_player];
    switch (index)
    {
    case 0:
        return freeze_mode = !freeze_mode;
    case 1:
        player->cheats ^= kCheatNoTarget;
        // Runs when the cheat is switched off as well as on, since the flip above does not tell
        // the two apart.
        P_ForgetPlayerTargets(player);
        return (player->cheats & kCheatNoTarget) != 0;
    case 2:
        player->cheats ^= kCheatBuddha;
        return (player->cheats & kCheatBuddha) != 0;
    default:
        return short_tics = !short_tics;
    }
}

// The game keys of a key-down event; returns after a refusal.
static void GameKeys(const InputEvent *event)
{
    const Controls &c = controls;
    SystemVariables &sv = system_variables;
    // These tests are not exclusive: a key bound to two functions performs both, in the order
    // written here.
    if (KeyDownIs(event, c.key_flip_levels, c.key_flip_levels2))
    {
        sv.gp_flip_levels = !sv.gp_flip_levels;
        R_ApplyViewSize();
        S_UpdateStereoSwing();
        S_StartObjectSound(nullptr, sfx_swtchn);
    }
    if (KeyDownIs(event, c.key_widget_enable, c.key_widget_enable2))
    {
        sv.widget_enable = !sv.widget_enable;
        show_message(sv.widget_enable ? "EXTENDED HUD ON" : "EXTENDED HUD OFF");
        st_full_redraw = 1;
    }
    if (KeyDownIs(event, c.key_speed_up, c.key_speed_up2))
        G_StepGameSpeed(1);
    if (KeyDownIs(event, c.key_speed_down, c.key_speed_down2))
        G_StepGameSpeed(-1);
    if (KeyDownIs(event, c.key_speed_reset, c.key_speed_reset2))
        G_StepGameSpeed(0);
    if (KeyDownIs(event, c.key_spectator, c.key_spectator2))
    {
        // Spectating is refused in a live network game but allowed when a network demo is played
        // back.
        if (net_game && !NetGameFlags.demoplayback)
        {
            show_message("SPECTATING NOT AVAILABLE IN MULTIPLAYER GAME");
            return;
        }
        spectating = !spectating;
        show_message(spectating ? "SPECTATOR MODE ON" : "SPECTATOR MODE OFF");
        // Spectators see the plain palette 0; leaving the mode brings back the palette the status
        // bar currently asks for.
        I_ApplyPalette(spectating ? 0 : ST_CurrentPalette());
    }
    for (int i = 0; i < 4; ++i)
    {
        const ToggleKey &row = toggle_keys[i];
        if (!KeyDownIs(event, c.*row.key, c.*row.key2))
            continue;
        if (Refused(row))
            return;
        show_message(Toggle(i) ? row.on : row.off);
    }
    if (KeyDownIs(event, c.key_switch_ost, c.key_switch_ost2))
    {
        if (!alt_music_sets)
            show_message("EXTRAS.WAD NOT LOADED");
        else
        {
            M_CycleRemasterMusic(1);
            show_message(sv.snd_remaster_ost == 1   ? "PREFERRED SOUNDTRACK: REMIX"
                         : sv.snd_remaster_ost == 2 ? "PREFERRED SOUNDTRACK: ORIGINAL"
                                                    : "PREFERRED SOUNDTRACK: OFF");
        }
    }
}

int G_HandleEvent(InputEvent *event)
{
    const Controls &c = controls;
    // While a game action is waiting, neither the local pause nor the menu-opening rule applies.
    const bool no_action = game_action == kGameActionNothing;

    if (no_action && (NetGameFlags.demoplayback || game_state == kStateIntermission) &&
        KeyDownIs(event, c.key_pause, c.key_pause2))
    {
        // Flips bit 2, the local pause that freezes G_RunTic, while the pause sent through tic
        // commands flips bit 1. The music resumes only when both are clear: from 3, this flip
        // leaves 1 and the music stays paused.
        NetGameFlags.paused ^= 2;
        if (NetGameFlags.paused)
            S_PauseMusic();
        else
            S_ResumeMusic();
        return 1;
    }
    if (KeyDownIs(event, c.key_demospeed, c.key_demospeed2) && DemoOrTitle())
    {
        single_tic_mode = !single_tic_mode;
        return 1;
    }
    // In deathmatch the view of another player is open only to a single demo.
    if (KeyDownIs(event, c.key_spy, c.key_spy2) && game_state == kStateLevel &&
        (single_demo || !deathmatch_mode))
    {
        AdvanceDisplayPlayer();
        return 1;
    }
    if (no_action && !single_demo && DemoOrTitle())
    {
        // Plain mouse movement must not open the menu, so a mouse event counts only with a button
        // down and no movement.
        const bool mouse_buttons_only =
            event->type == ev_mouse && event->data1 != 0 && event->data2 == 0 && event->data3 == 0;
        if (event->type == ev_keydown || mouse_buttons_only || (event->type == ev_joystick && event->data1 != 0))
        {
            M_OpenMainMenu();
            return 1;
        }
        // Ending here keeps releases and movement during demos and the title out of the game's
        // input state.
        return 0;
    }
    if (KeyDownIs(event, c.key_rewind, c.key_rewind2))
    {
        // States below the title are the level, the intermission and the finale.
        if (system_variables.rewind_enable && !net_game && !NetGameFlags.demoplayback &&
            !NetGameFlags.demorecording && game_state < kStateTitle)
            game_action = kGameActionRewind;
        else
            show_message("REWIND NOT AVAILABLE");
        return 1;
    }
    if (game_state == kStateLevel)
    {
        // The calls stop at the first taker, so a letter typed into chat reaches neither the
        // cheats nor the automap.
        if (CT_HandleEvent(event) || ST_HandleCheatEvent(event) || AM_HandleEvent(event))
            return 1;
        Player *console = &players[console_player];
        // A positive hold swallows input until a menu is active or the mouse is used, which clears
        // it; a negative one lets the event through.
        if (console->input_hold != 0)
        {
            if (MenuActive || event->type == ev_mouse)
                console->input_hold = 0;
            else if (console->input_hold > 0)
                return 1;
        }
    }
    if (game_state == kStateFinale && finale.stage == kFinaleCastCall && event->type == ev_keydown)
    {
        StartCastDeath();
        return 1;
    }
    // Records the size of the sideways movement without its sign, and lets the event go on to the
    // normal mouse handling.
    if (test_controls && event->type == ev_mouse)
        test_controls_readout = event->data2 < 0 ? -event->data2 : event->data2;

    switch (event->type)
    {
    case ev_keydown:
        if (KeyDownIs(event, c.key_prevweapon, c.key_prevweapon2))
            next_weapon = -1;
        else if (KeyDownIs(event, c.key_nextweapon, c.key_nextweapon2))
            next_weapon = 1;
        // The pause key leaves only a request and is not marked as held. Other keys are checked
        // against 0..255 because the code indexes game_keys.
        if (KeyDownIs(event, c.key_pause, c.key_pause2))
            pause_request = 1;
        else if (event->data1 >= 0 && event->data1 < 256)
            game_keys[event->data1] = 1;
        GameKeys(event);
        return 1;
    case ev_keyup:
        if (event->data1 >= 0 && event->data1 < 256)
            game_keys[event->data1] = 0;
        // A release is reported as not eaten, although the held flag has been cleared.
        return 0;
    case ev_mouse:
        // Buttons are taken only from events without movement, so a movement event leaves the
        // button state as it was.
        if (event->data2 == 0 && event->data3 == 0)
            G_SetMouseButtons(event->data1);
        // Movement is added up, so several events before the next reading count together, whereas
        // the gamepad values below replace the former ones.
        mouse_x += event->data2;
        mouse_y += event->data3;
        return 1;
    case ev_joystick:
        G_SetJoystickButtons(event->data1);
        joy_move = event->data3;
        joy_strafe = event->data4;
        joy_turn = event->data2;
        return 1;
    default:
        return 0;
    }
}
