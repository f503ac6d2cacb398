// The first game's ticker: players who left, the game actions, the tic
// commands (live or from a demo), consistency, the special commands, and the
// ticker of the game state. Networked programs stay in step only if all run
// exactly these steps in this order.
#include "karn/flow/intermission.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/demos.h"
#include "karn/flow/demo_trace.h"
#include "karn/flow/rewind.h"
#include "engine/flow/net_players.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "config/system_variables.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_face.h"
#include "karn/play/tic_command.h"
#include "karn/menus/menu_engine.h"
#include "karn/play/aiming.h"
#include "karn/play/map_object.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "karn/flow/chat.h"
#include "karn/flow/messages.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/play_tic.h"
#include "karn/play/sector_specials.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "karn/render/automap.h"
#include "karn/render/view_frame.h"

// Runs one game tic: departures first, then waiting game actions, the players' commands, the
// special button commands and the ticker of the current game state. Message countdowns and HUD
// texts follow, so they show the values that ticker left behind. Commands reach the players
// through a pointer set by G_RunTic, which ApplyCommands then reads. A frozen tic skips the
// commands but still performs game actions and, outside the intermission, the state's ticker.
int32_t frozen_tic_count = 0;
int32_t demo_tic_count = 0;
// One flag for each player, set by a forward move above 50 and cleared when the turbo message has
// been shown.
int32_t turbo_marks[4];
int32_t play_tic_seen = 0;
int32_t level_time_at_tic = 0;
int32_t save_slot = 0;
char save_description[32];
char hud_clock_text[64];

// The game state after the actions of the tic before, kept to notice the moment the intermission
// is left.
static int32_t previous_game_state = gs_level;
// Borrowed from the caller of G_RunTic and not owned here.
static TicCommand *tic_commands = nullptr;
static char left_message[80];
static char turbo_message[80];

// Chat name prefixes of the four players; patches do not replace them.
static const char *const player_prefixes[4] = {"Green: ", "Indigo: ", "Brown: ", "Red: "};

void G_ResetTicker()
{
    frozen_tic_count = 0;
    demo_tic_count = 0;
    memset(consistency_table, 0, sizeof(consistency_table));
    memset(turbo_marks, 0, sizeof(turbo_marks));
    previous_game_state = gs_level;
    tic_commands = nullptr;
    save_preview_wanted = 0;
    save_preview_valid = 0;
    save_slot = 0;
    save_description[0] = '\0';
}

static void PlayersWhoLeft(const int32_t *in_game)
{
    // The live list of players does not apply to a demo being played.
    if (NetGameFlags.demoplayback)
        return;
    for (int i = 0; i < 4; ++i)
    {
        // Only a player still marked as present but missing from the list is handled; clearing the
        // mark below makes the message appear once.
        if (!player_in_game[i] || in_game[i])
            continue;
        G_PlayerLeftText(left_message, sizeof(left_message), DEH_LookupString("Player 1 left the game"), i);
        players[console_player].message = left_message;
        // 140 tics are four seconds. The lock set with it is released by G_RunTic when the
        // displayed player's message time reaches 0.
        players[console_player].message_time = 140;
        message_lock = 1;
        player_in_game[i] = 0;
        if (players[i].mo != nullptr)
            players[i].mo->interp_state = 0;
        if (NetGameFlags.demorecording)
            G_FinishDemo();
        // Asked again because G_FinishDemo has run since the test at the top.
        if (NetGameFlags.demoplayback)
            break;
    }
}

static void ApplyCommands()
{
    for (int i = 0; i < 4; ++i)
    {
        if (!player_in_game[i])
            continue;
        TicCommand *command = &players[i].command;
        *command = tic_commands[i];
        // The demo reader works on the player's copy, so the caller's commands stay as they came.
        // Recording comes after the copy and is skipped during playback.
        if (NetGameFlags.demoplayback)
            G_ReadDemoTicCommand(command);
        if (NetGameFlags.demorecording && !NetGameFlags.demoplayback)
            G_RecordDemoTicCommand(command);

        if (command->forward_move > 50)
            turbo_marks[i] = 1;
        // Gives each player a turn every 128 tics, so that the messages do not crowd each other:
        // at gametic 160, 160 / 32 = 5 and 5 % 4 = 1, which is player 1's turn.
        if (gametic % 32 == 0 && (gametic / 32) % 4 == i && turbo_marks[i])
        {
            M_snprintf(turbo_message, sizeof(turbo_message), DEH_FormatString("%s is turbo!"),
                       player_prefixes[i]);
            show_message(turbo_message);
            turbo_marks[i] = 0;
        }

        // Compared once for each group of ticdup tics. The value is the low byte of the body's x
        // position, or of the play random index when the player has no body, so programs that have
        // drifted apart give different values.
        if (net_game && !NetGameFlags.netdemo && gametic % ticdup == 0)
            G_CheckConsistency(i, gametic, ticdup, command->consistency,
                               players[i].mo != nullptr ? uint8_t(players[i].mo->x) : uint8_t(play_random_index));
    }
}

static void SpecialCommands()
{
    for (int i = 0; i < 4; ++i)
    {
        if (!player_in_game[i])
            continue;
        uint8_t buttons = players[i].command.buttons;
        if ((buttons & BT_SPECIAL) == 0)
            continue;
        // The low two bits choose the command; 0 and 3 do nothing.
        switch (buttons & 3)
        {
        case 1:
            // Bit 1 is the pause shared through the commands. Only this bit decides about the
            // music here, unlike the local pause in the responder.
            NetGameFlags.paused ^= 1;
            if (NetGameFlags.paused & 1)
                S_PauseMusic();
            else
                S_ResumeMusic();
            break;
        case 2:
            if (NetGameFlags.demoplayback)
                break;
            if (save_description[0] == '\0')
                M_StringCopy(save_description, "NET GAME", sizeof(save_description));
            save_preview_valid = 0;
            // The slot sits in the three bits above the command: low bits 22 are 5 * 4 + 2, a save
            // to slot 5.
            save_slot = (buttons >> 2) & 7;
            save_preview_wanted = 1;
            game_action = ga_savegame;
            if (NetGameFlags.demorecording && NetGameFlags.paused)
                G_SendPauseCommand();
            break;
        }
    }
}

static void HudTexts()
{
    if (system_variables.widget_time != 0)
    {
        // In deathmatch with a time limit the line counts what is left.
        const int32_t tics = deathmatch_mode && level_timer ? level_time_count : level_time;
        HU_FormatTime(hud_level_time, sizeof(hud_level_time), tics, system_variables.widget_time);
    }
    if (system_variables.widget_totaltime != 0)
        HU_FormatTime(hud_total_time, sizeof(hud_total_time), finished_levels_time + level_time,
                      system_variables.widget_totaltime);
    HU_FormatLocalClock(hud_clock_text, sizeof(hud_clock_text), system_variables.msg_local_time);
}

// The line of fire the health widget and the crosshair colour show: a trace
// along the displayed player's facing that changes nothing in the world.
static void HudAimTrace()
{
    const SystemVariables &sv = system_variables;
    // The trace is made only when something shows it: the health widget, or a drawn crosshair with
    // a colour setting above 1.
    if (!sv.widget_health && !(sv.xhair_draw != 0 && sv.xhair_color > 1))
        return;
    MapObject *shown = players[display_player & 3].mo;
    static MapObject blank;  // a player without an object aims from nowhere
    MapObject *source = shown != nullptr ? shown : &blank;
    P_AutoaimForDisplay(source, source->angle, 2048 * FRACUNIT);
}

void G_RunTic(TicCommand *commands, int32_t *in_game)
{
    // Taken before the actions below, since one of them may start another level and change the
    // level time.
    level_time_at_tic = level_time;
    PlayersWhoLeft(in_game);
    tic_commands = commands;
    // Runs before the frozen test, so a menu or pause does not hold back a load, save or new
    // level.
    G_RunGameActions();

    // An open menu stops only a solo game that is not playing a demo; a network game must go on
    // with the others. The shared pause, bit 1, does not count as frozen here.
    bool frozen = (NetGameFlags.paused & 2) != 0 || (menu_open && !NetGameFlags.demoplayback && !net_game);
    if (frozen)
        ++frozen_tic_count;
    else
    {
        ApplyCommands();
        if (NetGameFlags.demoplayback || NetGameFlags.demorecording)
            ++demo_tic_count;
        SpecialCommands();
    }

    // Compared after the actions, which may have ended the intermission in this very tic.
    if (previous_game_state == gs_intermission && game_state != gs_intermission)
        WI_ReleasePictures();
    previous_game_state = game_state;
    play_tic_seen = play_tic_count;

    // Leaves before WI_Tick, so a frozen tally neither counts nor runs its countdowns.
    if (frozen && game_state == gs_intermission)
        return;

    switch (game_state)
    {
    case gs_level:
        P_RunTic();
        // A frozen tic plays nothing and is not in the demo: its trace would
        // put the recording's trace out of step with the playback's.
        if (!frozen)
            G_TraceDemoTic();
        ST_TickStatusBar();
        AM_Tick();
        G_CaptureKeyFrame();
        if (net_game)
        {
            for (int i = 0; i < 4; ++i)
            {
                if (player_in_game[i])
                    CT_Ticker(i);
            }
        }
        HudAimTrace();
        break;
    case gs_intermission:
        WI_Tick();
        break;
    case gs_finale:
        F_Tick();
        break;
    case gs_title:
        // The page turns when the count falls below 0: from 1, the first tic gives 0 and the
        // second gives -1 and asks for the next demo.
        if (--title_page_tics < 0)
            advance_demo = 1;
        break;
    }

    Player &shown = players[display_player];
    // Only the displayed player's times run down; those of the other players wait until they are
    // shown.
    if (shown.message_time > 0)
        --shown.message_time;
    if (shown.message_time == 0)
        message_lock = 0;
    if (shown.centre_message_time > 0)
        --shown.centre_message_time;

    HudTexts();
}
