// The third game's responder. The order of the tests matters: the demo and
// title-loop rules come before chat, cheats and the automap, those before
// the game keys, and a refused toggle ends the event before the later
// toggles are tested.
// Kept apart from the second game's responder: eight player slots with the class pictures
// reloaded while spying, songs by name, and the menu's own opener; the toggles, the
// buttons, the bar's cursor steps and the soundtrack step are shared (engine/flow/).
#include "sarvo/flow/game_responder.h"
#include "sarvo/play/sound_table.h"

#include <cstdlib>

#include "config/controls.h"
#include "config/game_controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "engine/flow/game_states.h"
#include "engine/flow/inventory_bar.h"
#include "engine/flow/responder_buttons.h"
#include "engine/flow/responder_toggles.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/player.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"
#include "sound/sound.h"
#include "sound/sound_modules.h"

// Turns each input event into at most a few changes of shared state: pause bits, a pending game
// action, the shown player, or the mouse and joystick values. G_HandleEvent runs an event down a
// chain of handlers and returns 1 as soon as one takes it. Keys and buttons that get through go to
// the shared button code, which calls back here through the table of buttons, for instance into
// InstantKeys. The inventory globals are reached by that shared code through pointers, so both
// sides work on one bar.
int32_t inventory_bar_open = 0;
int32_t inventory_bar_timer = 0;
int32_t inventory_cursor = 0;
int32_t inventory_bar_pos = 0;
// Horizontal size of the last mouse event to reach the final switch, without its sign; a pure
// button event sets it to 0.
int32_t mouse_speed_readout = 0;

// Filled by position, so the order of the pointers must follow the struct's fields.
static const InventoryBar inventory_bar = {&inventory_bar_open, &inventory_cursor, &inventory_bar_pos,
                                           &inventory_bar_timer};

static bool MenuOrPrompt()
{
    return MenuActive || menu_message_active;
}

static void ShowMessage(const char *text)
{
    P_SetMessage(&players[consoleplayer], text, false);
}

// The use-artifact key released (or its button pressed): with the bar
// closed, the artifact under the cursor becomes the ready one.
static void AllowArtifactUse()
{
    // With the bar open the ready artifact stays as it is; only the permission below is given.
    if (!inventory_bar_open)
    {
        Player &p = players[consoleplayer];
        // The cursor indexes the inventory array, so a value outside it leaves the ready artifact
        // unchanged.
        if (inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS)
            p.ready_artifact = p.inventory[inventory_cursor].type;
    }
    use_artifact_allowed = 1;
}

int32_t G_InventoryCursorLeft()
{
    return G_StepInventoryLeft(inventory_bar, MenuActive || demoplayback);
}

// Unlike the left step, this one also passes the console player's slot count.
int32_t G_InventoryCursorRight()
{
    return G_StepInventoryRight(inventory_bar, MenuActive || demoplayback,
                                players[consoleplayer].inventory_slot_num);
}

// Declared early because the table below names it before its body.
static void InstantKeys(const InputEvent *event);

static const ResponderButtons buttons = {
    kSarvoMouseButtons, kSarvoGamepadButtons,  mouse_button_down,      mouse_button_clicked,
    joy_button_down,    &next_weapon,          game_key_down,          &send_pause,
    &free_camera.z,     G_InventoryCursorLeft, G_InventoryCursorRight, AllowArtifactUse,
    InstantKeys};

void G_MouseButtonEvent(int32_t mask)
{
    G_MouseButtons(buttons, mask, spectating && !MenuOrPrompt(), last_run_state != 0);
}

static void SpyNextPlayer()
{
    do
    {
        // Wraps after the last slot. With players 0 and 3 in the game and 0 at the console, the
        // view goes from 0 past 1 and 2 to 3, then past 4 to 7 back to 0. Reaching the console
        // player ends the loop even if that slot is not marked as playing, so it cannot run
        // forever.
        displayplayer = (displayplayer + 1) % kSarvoMaxPlayers;
        SB_SetClassData();
    } while (!playeringame[displayplayer] && displayplayer != consoleplayer);
    status_bar_redraw = -1;
    S_UpdateSounds(players[displayplayer].mo);
    if (automapactive)
        AM_ResetToPlayer();
}

// Adapts the shared toggle code, which passes only an index, to this game's player and switches.
static int32_t FlipToggle(int index)
{
    return G_FlipToggle(index, players[consoleplayer], freeze_mode, short_tic_rounding, coarse_turning);
}

static void SwitchSoundtrack()
{
    int32_t &ost = system_variables.snd_remaster_ost;
    if (!remixMusicPresent && !origMusicPresent)
    {
        ShowMessage("REMASTERED MUSIC NOT LOADED");
        return;
    }
    ost = G_NextSoundtrack(ost, remixMusicPresent != 0, origMusicPresent != 0);
    // The old song is stopped before the one for the current state starts, so the new choice is
    // heard at once.
    S_StopSong();
    if (gamestate == GS_TITLE)
        S_StartSongName("sarvo", false);
    else if (gamestate == GS_INTERMISSION)
        S_StartSongName("hub", true);
    else if (gamestate == GS_FINALE)
        S_StartSongName("hall", true);
    else
    {
        // Reached in any state not tested above; here the song is chosen by map number, not by
        // name.
        S_StopAllChannels();
        S_StartSong(gamemap);
    }
    ShowMessage(G_SoundtrackMessage(ost));
}

// The instant keys; every one bound to the key acts, up to a refusal.
static void InstantKeys(const InputEvent *event)
{
    const Controls &c = controls;
    SystemVariables &sv = system_variables;
    if (G_IsKeyDown(event, c.key_flip_levels, c.key_flip_levels2))
    {
        sv.gp_flip_levels = !sv.gp_flip_levels;
        R_ApplyViewSize();
        S_StartSoundAtVolume(nullptr, sfx_DoorCloseLight, 127);
    }
    if (G_IsKeyDown(event, c.key_widget_enable, c.key_widget_enable2))
    {
        sv.widget_enable = !sv.widget_enable;
        ShowMessage(sv.widget_enable ? "EXTENDED HUD ON" : "EXTENDED HUD OFF");
        status_bar_redraw = -1;
    }
    if (G_IsKeyDown(event, c.key_speed_up, c.key_speed_up2))
        G_StepGameSpeed(1);
    if (G_IsKeyDown(event, c.key_speed_down, c.key_speed_down2))
        G_StepGameSpeed(-1);
    if (G_IsKeyDown(event, c.key_speed_reset, c.key_speed_reset2))
        G_StepGameSpeed(0);
    if (G_IsKeyDown(event, c.key_spectator, c.key_spectator2))
    {
        spectating = !spectating;
        ShowMessage(spectating ? "SPECTATOR MODE ON" : "SPECTATOR MODE OFF");
        // Spectating shows palette 0; leaving it brings back the palette in sb_palette.
        I_ApplyPalette(spectating ? 0 : sb_palette);
    }
    if (!G_RunToggleKeys(event->data1, demorecording != 0, demoplayback != 0, netgame != 0, FlipToggle, ShowMessage))
        return;
    if (G_IsKeyDown(event, c.key_switch_ost, c.key_switch_ost2))
        SwitchSoundtrack();
}

int G_HandleEvent(InputEvent *event)
{
    const Controls &c = controls;
    const GameControls &g = game_controls;
    // Read once, before any branch below can set a new action.
    const bool no_action = gameaction == GA_NOTHING;

    if (no_action && (demoplayback || gamestate == GS_INTERMISSION) && G_IsKeyDown(event, c.key_pause, c.key_pause2) &&
        !menu_message_active)
    {
        // Flips only this bit, so a pause held in other bits survives, and the music follows this
        // bit alone.
        paused ^= PAUSE_WATCHING;
        if (active_music_module != nullptr)
        {
            if (paused & PAUSE_WATCHING)
                active_music_module->PauseMusic();
            else
                active_music_module->ResumeMusic();
        }
        return 1;
    }
    if (G_IsKeyDown(event, c.key_demospeed, c.key_demospeed2) && (demoplayback || gamestate == GS_TITLE))
    {
        singletics = !singletics;
        return 1;
    }
    // No return here: the release is noted even if a later handler takes the same event.
    if (G_IsKeyUp(event, g.key_useartifact, g.key_useartifact2))
        AllowArtifactUse();
    // Tested before the menu opener below, so the spy key still works while a demo plays.
    if (gamestate == GS_LEVEL && G_IsKeyDown(event, c.key_spy, c.key_spy2) && !deathmatch)
    {
        SpyNextPlayer();
        return 1;
    }
    // Every event that gets here in this state ends here: it opens the menu or is dropped with 0,
    // so chat, cheats and game keys don't see it. A single demo skips this block.
    if (no_action && !singledemo && !menu_message_active && (demoplayback || gamestate == GS_TITLE))
    {
        // A click is a button with no motion: data1 of 1 with both motions 0 counts, the same
        // button with data2 of 5 does not.
        const bool click = event->type == ev_mouse && event->data1 != 0 && event->data2 == 0 && event->data3 == 0;
        if (event->type == ev_keydown || click || (event->type == ev_joystick && event->data1 != 0))
        {
            MN_Activate();
            return 1;
        }
        return 0;
    }
    if (G_IsKeyDown(event, c.key_rewind, c.key_rewind2))
    {
        // The range test relies on the playing states being numbered in a row from GS_LEVEL to
        // GS_FINALE. The key is used up even when the rewind is refused.
        if (system_variables.rewind_enable && !netgame && !demoplayback && !demorecording && gamestate >= GS_LEVEL &&
            gamestate <= GS_FINALE)
            gameaction = GA_REWIND;
        else
            ShowMessage("REWIND NOT AVAILABLE");
        return 1;
    }
    if (CT_Responder(event))
        return 1;
    if (gamestate == GS_LEVEL)
    {
        if (event->type == ev_keydown && SB_HandleCheat(static_cast<uint8_t>(event->data1 & 0xff)))
            return 1;
        if (AM_HandleEvent(event))
            return 1;
        Player &p = players[consoleplayer];
        // A menu or any mouse event cancels the hold and goes on; otherwise a positive count
        // swallows the event, and a negative one lets it pass.
        if (p.cheat_hold_tics != 0)
        {
            if (MenuActive || event->type == ev_mouse)
                p.cheat_hold_tics = 0;
            else if (p.cheat_hold_tics > 0)
                return 1;
        }
    }

    switch (event->type)
    {
    case ev_mouse:
        mouse_speed_readout = std::abs(event->data2);
        // Buttons are read only from events without motion.
        if (event->data2 == 0 && event->data3 == 0)
            G_MouseButtonEvent(event->data1);
        // Motion adds up over events, so 5 and then -2 leave 3; the joystick values below are
        // replaced instead.
        mouse_x += event->data2;
        mouse_y += event->data3;
        return 1;
    case ev_keydown:
        return G_GameKeyDown(buttons, event, MenuOrPrompt());
    case ev_keyup:
        return G_GameKeyUp(buttons, event);
    case ev_joystick:
        G_GamepadButtons(buttons, event->data1);
        joy_turn = event->data2;
        joy_move = event->data3;
        joy_strafe = event->data4;
        joy_look = event->data5;
        return 1;
    default:
        return 0;
    }
}
