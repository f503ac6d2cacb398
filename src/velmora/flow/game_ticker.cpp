// The second game's ticker: players who left, the title sequence, rebirth,
// the game actions, the tic commands (live, from a demo, into a demo),
// consistency, the special buttons, then the ticker of the game state with
// the level's companions (status-bar values, HUD values, palette flash, key
// frames, chat, crosshair target) and the timers. Networked programs stay in
// step only if all run exactly these steps in this order.
#include "velmora/render/automap.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/play_services.h"
#include "velmora/flow/sound_control.h"

#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/screenshot.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "engine/flow/hud_time.h"
#include "game_data/iwad_table.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "engine/flow/net_players.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/demo_trace.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/finale.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/intermission.h"
#include "velmora/flow/rewind.h"
#include "velmora/flow/tic_command.h"
#include "velmora/flow/ticker_services.h"
#include "velmora/play/aiming.h"
#include "velmora/play/inventory.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/map_object.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/specials.h"

// Runs one game tic from start to end. G_RunTic settles who is playing, lets the title loop,
// rebirth and pending actions change the game, takes the tic commands, and then hands over to the
// ticker of the current state. Work is passed on through game_action: exits, saves and rebirths
// store a request there, and G_RunGameActions carries it out at its fixed place in a tic. The
// globals below are shared with play, drawing and the menus. In a level the play tic comes first,
// so the status bar, HUD, palette and key frames read its results.
int32_t game_action = GA_NOTHING;
int32_t game_state = GS_TITLE;
int32_t paused = 0;
int32_t level_time = 0;
int32_t total_level_time = 0;
int32_t secret_exit = 0;
int32_t map_before_secret = 0;
int32_t previous_map = 0;
int32_t episode_end = 0;
int32_t message_lock = 0;
int32_t play_tic_count = 0;
int32_t interp_frame_tic = 0;
int32_t music_override = -1;
int32_t user_game = 0;

int32_t demo_sequence = -1;
int32_t advance_title = 0;
char title_page_name[16] = "TITLE";
int32_t title_page_tics = 0;

StatusBarTicker status_bar_ticker;
HudValues hud_values;
char hud_level_time[64];
char hud_total_time[64];
char hud_clock_text[64];
int32_t flash_palette = 0;
int32_t flash_red_strength = 0;
int32_t flash_bonus_strength = 0;
MapObject *crosshair_target = nullptr;

// The players' map-object type: the only things that move in freeze mode.
constexpr int32_t PLAYER_TYPE = 97;
// The title song ("MUS_TITL"), played once.
constexpr int32_t TITLE_SONG = 48;
// The special buttons: bits 0-1 the event, bits 2-4 the save slot.
constexpr uint8_t BTS_MASK = 3;
constexpr uint8_t BTS_PAUSE = 1;
constexpr uint8_t BTS_SAVEGAME = 2;
constexpr int32_t BTS_SAVESHIFT = 2;

static char left_message[80];
static char chat_message[140];


// Clears the ticker's own buffers and counters. The game state, the pending action, the pause
// bits, level_time and play_tic_count are not touched, so a caller that needs those at their start
// values must set them too.
void G_ResetTicker()
{
    memset(consistency_table, 0, sizeof(consistency_table));
    memset(chat_buffers, 0, sizeof(chat_buffers));
    memset(&status_bar_ticker, 0, sizeof(status_bar_ticker));
    memset(&hud_values, 0, sizeof(hud_values));
    demo_tics_played = 0;
    flash_palette = 0;
    flash_red_strength = 0;
    flash_bonus_strength = 0;
    crosshair_target = nullptr;
    demo_sequence = -1;
    advance_title = 0;
    title_page_tics = 0;
    M_StringCopy(title_page_name, "TITLE", sizeof(title_page_name));
    map_before_secret = 0;
    episode_end = 0;
    total_level_time = 0;
}

// True when an open menu holds back the tic commands. A network game is excluded because the other
// programs go on sending and running tics, and a demo because its commands must be read in step.
static bool MenuFreezes()
{
    return MenuActive && !demo_playback && !net_game;
}

/* ---------------------------------------------------------------------------
 * Title sequence
 * ------------------------------------------------------------------------- */

static void ShowPage(const char *name, int32_t tics)
{
    // Setting the state here also ends whatever a title demo left running. The countdown is
    // lowered in the tic that shows the page and the advance comes below zero, so a page of 210
    // tics lasts 211 tics.
    game_state = GS_TITLE;
    title_page_tics = tics;
    M_StringCopy(title_page_name, DEH_LookupString(name), sizeof(title_page_name));
}

static void PlayTitleDemo(const char *name)
{
    // With internal demos off nothing is requested and no page is set. After a page has run out,
    // its countdown is still below zero, so the same tic asks for the next step and the demo's
    // place in the loop is passed over.
    if (system_variables.demo_internal)
        G_RequestPlayDemo(DEH_LookupString(name));
}

void D_AdvanceTitleLoop()
{
    advance_title = 0;
    // All of this is cleared before the switch, because a demo step may leave a new request that
    // must survive. The live state keeps RebornPlayers, which runs next in the tic, from asking
    // for a level load on behalf of a player who died in the last demo.
    user_game = 0;
    paused = 0;
    game_action = GA_NOTHING;
    players[console_player].state = PST_LIVE;
    // Seven steps in a ring: -1 gives 0 for the first step, and 6 gives 0 again.
    demo_sequence = (demo_sequence + 1) % 7;
    switch (demo_sequence)
    {
    case 0:
        ShowPage("TITLE", 210);
        S_StartSong(TITLE_SONG, false);
        break;
    case 1:
        // The same page again for a while, without starting the song a second time.
        ShowPage("TITLE", 140);
        break;
    case 2:
        PlayTitleDemo("demo1");
        break;
    case 3:
        ShowPage("CREDIT", 200);
        break;
    case 4:
        PlayTitleDemo("demo2");
        break;
    case 5:
        ShowPage(game_mode == mode_shareware ? "ORDER" : "CREDIT", 200);
        break;
    case 6:
        PlayTitleDemo("demo3");
        break;
    }
}

void D_BeginTitleLoop()
{
    // The step itself is taken by the next G_RunTic that sees the request, where it becomes step
    // 0.
    demo_sequence = -1;
    advance_title = 1;
}

/* ---------------------------------------------------------------------------
 * Players who left, rebirth
 * ------------------------------------------------------------------------- */

static void PlayersWhoLeft(const int32_t *in_game)
{
    // The flags passed in describe the tic loop's players, not those of the demo being played.
    if (demo_playback)
        return;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        // Acts once for each departure: clearing player_in_game below makes the next tic skip this
        // player. Someone who joins is not handled here, since the test needs a player already in
        // the game.
        if (!player_in_game[i] || in_game[i])
            continue;
        G_PlayerLeftText(left_message, sizeof(left_message), DEH_LookupString("PLAYER 1 LEFT THE GAME"), i);
        Player &own = players[console_player];
        own.message = left_message;
        own.message_tics = 140;
        own.message_extra = 0;
        message_lock = 1;
        player_in_game[i] = 0;
        if (players[i].object != nullptr)
            players[i].object->interp_state = 0;
        // A recording ends with the departure, before any command of the smaller set of players
        // could be written to it.
        if (demo_recording)
            G_FinishDemo();
    }
}

static bool SpotIsFree(int32_t player, const MapThing *start)
{
    // Adapts the test to the form G_SpawnAtFreeStart expects. It is more than a test: a spot that
    // fits also gets its teleport fog.
    return G_CheckSpot(player, start) != 0;
}

// A dead player of a network game comes back without reloading the level:
// at a deathmatch start, else at its own start, else at the first free start
// of any player (which takes the reborn player's number for the spawn).
static void RebornNetPlayer(int32_t i)
{
    // The old body stays in the level as a corpse. Its link to the player must go before the new
    // body is spawned, or two bodies would claim the same player.
    if (players[i].object != nullptr)
        players[i].object->player = nullptr;
    if (deathmatch_mode)
    {
        G_DeathMatchSpawnPlayer(i);
        return;
    }
    G_SpawnAtFreeStart(i, player_starts, SpotIsFree, P_SpawnPlayer);
}

// Without demo extend, a playing demo ends at a death or a level exit.
static bool DemoEnds()
{
    // The order of the tests matters: G_FinishDemo acts as well as answers, so it may be reached
    // only when a demo is playing without demo extend. A false answer lets the caller carry on as
    // usual.
    return !demo_extend && demo_playback && G_FinishDemo();
}

static void RebornPlayers()
{
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i] || players[i].state != PST_REBORN)
            continue;
        if (DemoEnds())
            continue;
        // A network game must keep its level for the others, so just this player is spawned again.
        // Alone, the whole level is reloaded; the request is carried out by G_RunGameActions later
        // in the same tic.
        if (net_game)
            RebornNetPlayer(i);
        else
            game_action = GA_LOADLEVEL;
    }
}

/* ---------------------------------------------------------------------------
 * Level exits
 * ------------------------------------------------------------------------- */

// The map after the secret level, by episode 1-5; the sixth episode (not
// in the table) goes back to its third map, like its neighbours' middles.
static const int32_t after_secret_map[6] = {7, 5, 5, 5, 4, 3};

// The secret exit is tested first and wins over the map number. Map 9 returns by the table:
// episode 2 gives row 1, so map 5. Map 8 returns itself, having no successor, and any other map
// adds one. An episode outside 1-6 uses the first row.
int32_t G_NextMapAfter(int32_t episode, int32_t map, int32_t secret)
{
    if (secret)
        return 9;
    if (map == 9)
    {
        const int32_t row = episode >= 1 && episode <= 6 ? episode - 1 : 0;
        return after_secret_map[row];
    }
    if (map == 8)
        return map;
    return map + 1;
}

// Kills, items and secrets are summed over the players in the game. It has to run before the
// level's time is added to total_level_time, since the total here adds level_time itself.
void G_WriteLevelStat()
{
    char level[16];
    M_snprintf(level, sizeof(level), "E%dM%d", game_episode, game_map);
    LevelStatLine line = {};
    line.level = level;
    line.secret_exit = secret_exit;
    line.level_tics = level_time;
    line.total_tics = total_level_time + level_time;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        line.kills += players[i].kills;
        line.items += players[i].items;
        line.secrets += players[i].secrets;
    }
    line.total_kills = total_kills;
    line.total_items = total_items;
    line.total_secrets = total_secrets;
    G_AppendLevelStat(line);
}

// What a player carries out of a finished level: one of each artifact, no
// wings outside deathmatch, nothing of its powers, keys, tints, messages,
// look or flight; a chicken becomes itself again.
static void PlayerLeavesLevel(int32_t i)
{
    Player &p = players[i];
    // Each kind held is cut to one, so the number of artifacts equals the number of slots in use:
    // three kinds with counts 5, 1 and 2 leave three artifacts.
    for (int32_t slot = 0; slot < p.inventory_slots; ++slot)
        p.inventory[slot].count = 1;
    p.artifact_count = p.inventory_slots;
    // Wings are used up through the normal artifact code, which keeps the inventory in order. This
    // must come before the powers are cleared, so that any power gained by the use is wiped with
    // the rest.
    if (!deathmatch_mode)
    {
        for (int32_t n = 0; n < 16; ++n)
            P_PlayerUseArtifact(&p, arti_fly);
    }
    memset(p.powers, 0, sizeof(p.powers));
    memset(p.keys, 0, sizeof(p.keys));
    if (i == console_player)
        st_key_mask = 0;
    p.damage_count = 0;
    p.bonus_count = 0;
    p.message_tics = 0;
    p.secret_message_tics = 0;
    p.counter_notice_tics = 0;
    p.look = 0;
    p.look_prev = 0;
    p.look_fine = 0;
    p.look_fine_prev = 0;
    p.centering = 0;
    p.fly_height = 0;
    // While morphed, the weapon to return to is kept in the body's scratch1, so it is read before
    // the morph ends. A number out of range, or the beak itself, would leave the player without a
    // usable weapon and becomes the staff.
    if (p.morph_tics != 0)
    {
        if (p.object != nullptr)
            p.ready_weapon = int32_t(p.object->scratch1);
        if (p.ready_weapon < 0 || p.ready_weapon >= NUMWEAPONS || p.ready_weapon == wp_beak)
            p.ready_weapon = wp_staff;
        p.morph_tics = 0;
    }
    if (p.object != nullptr)
        p.object->flags &= ~MF_SHADOW;
    if (i == console_player)
        ST_RequestFullRedraw();
    spectator_mode = 0;
}

// Closes the level and opens the intermission. The statistics line is written first, while the
// counts and times are still those of the level; the players are stripped next, and game_map moves
// on last.
static void LevelCompleted()
{
    if (M_OptionPresent("-levelstat"))
        G_WriteLevelStat();
    game_action = GA_NOTHING;
    // When the exit ends a demo, the players, the map and the state stay as they are and no
    // intermission starts.
    if (DemoEnds())
        return;

    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (player_in_game[i])
            PlayerLeavesLevel(i);
    }

    // The map left is kept because game_map is overwritten below while the intermission still
    // needs the old number.
    const int32_t left = game_map;
    previous_map = left;
    if (secret_exit)
        map_before_secret = left;
    else if (left == 9)
    {
        // Every slot is marked, also those of players not in the game.
        for (Player &p : players)
            p.visited_secret = 1;
    }
    else if (left == 8)
        episode_end = 1;
    game_map = G_NextMapAfter(game_episode, left, secret_exit);

    game_state = GS_INTERMISSION;
    // Integer division drops the unfinished second: 1000 tics count as 28 * 35 = 980.
    total_level_time += (level_time / 35) * 35;
    IN_Start();
}

/* ---------------------------------------------------------------------------
 * The action loop
 * ------------------------------------------------------------------------- */

static void NewGame()
{
    // A new game drops the former game's music choice and its key frames, which belong to levels
    // that no longer exist.
    music_override = -1;
    coop_spawns = 0;
    G_ReenableRewind();
    G_DiscardKeyFrames();
    // A recording asked for with the new game has started it already and
    // carries on through this start of the same game.
    const int32_t recording = demo_recording;
    G_StartNewGame(new_game_skill, new_game_episode, new_game_map);
    demo_recording = recording;
    game_action = GA_NOTHING;
}

// Leaves the intermission for the map LevelCompleted has already put in game_map. The action is
// cleared after the set-up, which also drops any request made during it.
static void WorldDone()
{
    music_override = -1;
    game_state = GS_LEVEL;
    G_ReenableRewind();
    P_SetupLevel();
    game_action = GA_NOTHING;
    episode_end = 0;
}

// The save clears the action itself, also when its file cannot be made, and
// waits for a drawn frame's picture by asking the builder again.
static void SaveGame()
{
    G_SaveGame();
}

// Loops because a handler may leave another action behind, which then runs in the same tic. Cases
// that return instead of breaking end the loop at once, and whatever is pending then waits for the
// next call.
void G_RunGameActions()
{
    while (game_action != GA_NOTHING)
    {
        switch (game_action)
        {
        case GA_LOADLEVEL:
            P_SetupLevel();
            game_action = GA_NOTHING;
            break;
        case GA_NEWGAME:
            NewGame();
            return;
        case GA_LOADGAME:
            // Cleared first: a load that fails must not be tried for ever.
            game_action = GA_NOTHING;
            G_LoadGame();
            break;
        case GA_SAVEGAME:
            SaveGame();
            break;
        case GA_PLAYDEMO:
            game_action = GA_NOTHING;
            G_StartDemoPlayback();
            break;
        case GA_COMPLETED:
            LevelCompleted();
            break;
        case GA_VICTORY:
            game_action = GA_NOTHING;
            F_StartFinale();
            break;
        case GA_WORLDDONE:
            WorldDone();
            return;
        case GA_SCREENSHOT:
            game_action = GA_NOTHING;
            V_ScreenShot();
            return;
        case GA_REWIND:
            // The action is not cleared here, and the return limits the work to one step a call;
            // looping on would repeat the step within a single tic.
            G_RewindOneStep();
            return;
        default:
            // An unknown value (bad data in a request) would spin for ever.
            game_action = GA_NOTHING;
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Commands, consistency, special buttons
 * ------------------------------------------------------------------------- */

static bool KeyHeld(int32_t key)
{
    // Key 0 counts as not assigned, and the upper bound keeps a bad setting from reading past the
    // key table.
    return key > 0 && key < 256 && game_key_down[key];
}

// Fills each player's command in player order, which is also the order of commands in a demo. The
// live command is copied first, a playing demo then overwrites it, and a recording sees the
// result, so what is recorded is what the game will run.
static void TakeCommands(const TicCommand *commands)
{
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        TicCommand *command = &players[i].command;
        *command = commands[i];
        if (demo_playback)
            G_ReadDemoTicCommand(command);
        if (demo_recording)
        {
            if (KeyHeld(controls.key_demo_quit) || KeyHeld(controls.key_demo_quit2))
                G_FinishDemo();
            else
                G_RecordDemoTicCommand(command);
        }

        // The low byte of the body's x position serves as a cheap check that all programs hold the
        // same game; without a body the random index stands in. With ticdup 2 it is made on even
        // tics only, as the tics between repeat a command.
        if (net_game && !net_demo && gametic % ticdup == 0)
            G_CheckConsistency(i, gametic, ticdup, command->consistency,
                               players[i].object != nullptr ? uint8_t(players[i].object->x)
                                                            : uint8_t(sound_random_index));
    }
}

static void SpecialButtons()
{
    // Runs over every player's command, so a pause or save asked for by one player happens in all
    // programs in the same tic.
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        const uint8_t buttons = players[i].command.buttons;
        if ((buttons & BT_SPECIAL) == 0)
            continue;
        switch (buttons & BTS_MASK)
        {
        case BTS_PAUSE:
            // Flips the players' bit and leaves the other pause bit alone. Two players pressing
            // pause in the same tic cancel each other out.
            paused ^= PAUSE_PLAYERS;
            if (paused & PAUSE_PLAYERS)
                S_PauseMusic();
            else
                S_ResumeMusic();
            break;
        case BTS_SAVEGAME:
            if (demo_playback)
                break;
            if (save_description[0] == '\0')
                M_StringCopy(save_description, net_game ? "NET GAME" : "SAVE GAME", sizeof(save_description));
            // The slot sits above the two event bits. With slot 3 the low five bits are 3 * 4 + 2
            // = 14; shifting right by 2 and masking with 7 gives 3 again.
            save_slot = (buttons >> BTS_SAVESHIFT) & 7;
            save_picture_valid = 0;
            save_picture_requested = 1;
            // The actions of this tic have already run, so the save starts in the next tic's
            // action loop.
            game_action = GA_SAVEGAME;
            if (demo_recording && paused)
                G_RequestRepause();
            break;
        default:
            break;
        }
    }
}

// Counts down while the bar is open and closes it at zero, taking the artifact under the cursor as
// the ready one. The cursor is checked against the slots before it is used as an index.
static void InventoryBarTimer()
{
    if (!inventory_bar_open)
        return;
    if (--inventory_time > 0)
        return;
    inventory_bar_open = 0;
    Player &own = players[console_player];
    if (inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS)
        own.ready_artifact = own.inventory[inventory_cursor].type;
    inventory_time = 0;
}

/* ---------------------------------------------------------------------------
 * The level's companions
 * ------------------------------------------------------------------------- */

static void StatusBarTick()
{
    StatusBarTicker &bar = status_bar_ticker;
    // Last tic's values are kept so that drawing can blend between the two.
    bar.old_chain_wiggle = bar.chain_wiggle;
    bar.old_health_marker = bar.health_marker;
    // The wiggle changes on odd tics. Its number comes from the play's random sequence, so making
    // this draw conditional on display settings would shift every later random number and break
    // demos and network games.
    if (level_time & 1)
        bar.chain_wiggle = P_NextRandom() & 1;
    const MapObject *body = players[display_player].object;
    int32_t health = body != nullptr ? body->health : 0;
    if (health < 0)
        health = 0;
    // The marker closes a quarter of the gap each tic, at least 1 and at most 8. From 100 to a
    // health of 60 it goes 92, 84, 78 and so on; the minimum of 1 makes it arrive when the gap is
    // below 4.
    const int32_t difference = health - bar.health_marker;
    if (difference != 0)
    {
        int32_t step = (difference < 0 ? -difference : difference) / 4;
        step = step < 1 ? 1 : step > 8 ? 8 : step;
        bar.health_marker += difference < 0 ? -step : step;
    }
    if (artifact_flash > 0)
        --artifact_flash;
}

static void HudValuesTick()
{
    HudValues &hud = hud_values;
    const Player &shown = players[display_player];
    hud.kills = killed_monsters;
    hud.total_kills = total_kills;
    hud.items = shown.items;
    hud.total_items = total_items;
    hud.secrets = shown.secrets;
    hud.total_secrets = total_secrets;
    if (shown.object != nullptr)
    {
        hud.x = shown.object->x >> FRACBITS;
        hud.y = shown.object->y >> FRACBITS;
        hud.z = shown.object->z >> FRACBITS;
        // A full turn is 2^32, and the divisor is one degree of it: a quarter turn, 1073741824,
        // gives 90.
        hud.angle = int32_t(shown.object->angle / 11930464u);
    }
    if (deathmatch_mode)
    {
        for (int32_t i = 0; i < MAXPLAYERS; ++i)
            hud.frags[i] = players[i].frags[0] + players[i].frags[1] + players[i].frags[2] + players[i].frags[3];
    }
}

static int32_t Min(int32_t a, int32_t b)
{
    return a < b ? a : b;
}

// Damage hides a bonus running at the same time. Counts are rounded up to steps of 8, so a count
// of 1 already tints: damage 20 gives n = 3, which is palette 4, 3 or 2 for settings 0, 1 and 2.
// Bonus 6 gives n = 1 and palette 9. Any other setting, or no flash, gives the normal palette 0.
int32_t G_FlashPalette(int32_t damage, int32_t bonus, int32_t setting)
{
    if (damage > 0)
    {
        const int32_t n = (damage + 7) / 8;
        switch (setting)
        {
        case 0: return Min(n, 7) + 1;
        case 1: return Min(n, 4);
        case 2: return Min(n, 2);
        default: return 0;
        }
    }
    if (bonus > 0)
    {
        const int32_t n = Min((bonus + 7) / 8, 4);
        switch (setting)
        {
        case 0: return n + 8;
        case 1: return Min(n + 8, 10);
        case 2: return 9;
        default: return 0;
        }
    }
    return 0;
}

int32_t G_SmoothFlashCap(int32_t damage_flash, int32_t setting)
{
    static const int32_t red_caps[4] = {226, 113, 56, 0};
    static const int32_t bonus_caps[4] = {127, 64, 32, 0};
    // A setting outside 0..3 takes the full strength.
    const int32_t s = setting >= 0 && setting <= 3 ? setting : 0;
    return damage_flash ? red_caps[s] : bonus_caps[s];
}

// Until spectating begins the free camera stands in the console player's
// eyes' place (48 units above its feet), so that it starts from there.
static void PlaceSpectatorCamera()
{
    const MapObject *body = players[console_player].object;
    if (spectator_mode || body == nullptr)
        return;
    free_camera.x = body->x;
    free_camera.y = body->y;
    free_camera.angle = body->angle;
    spectator_camera_z = body->z + 48 * FRACUNIT;
}

static void PaletteFlash()
{
    // The free camera is no player's view, so it takes no player's tint.
    if (spectator_mode)
        return;
    const Player &shown = players[display_player];
    const int32_t damage = shown.damage_count;
    const int32_t bonus = shown.bonus_count;
    const int32_t setting = system_variables.a11y_pal_flash;
    int32_t palette = 0;
    bool apply;
    if (system_variables.vis_smooth_palette)
    {
        if (damage > 0)
        {
            // Damage 30 asks for 120: setting 0 allows it, as its cap is 226, while setting 1
            // holds it at 113.
            flash_red_strength = Min(damage * 4, G_SmoothFlashCap(1, setting));
            palette = 1;
        }
        else if (bonus > 0)
        {
            flash_bonus_strength = Min(bonus * 6, G_SmoothFlashCap(0, setting));
            palette = 9;
        }
        SmoothPaneAlpha[0] = flash_red_strength;
        SmoothPaneAlpha[1] = flash_bonus_strength;
        // A changing strength must reach the overlay every tic.
        apply = palette != flash_palette || damage != 0 || bonus != 0;
    }
    else
    {
        palette = G_FlashPalette(damage, bonus, setting);
        // Here the palette number holds the whole strength, so an unchanged number needs no new
        // call. The change back to 0 is what removes the last tint.
        apply = palette != flash_palette;
    }
    if (apply)
    {
        flash_palette = palette;
        I_ApplyPalette(palette);
    }
}

// A respawned console player sees the normal palette again; a demo skipped
// ahead shows no frame, so its palette is left for the skip's end. The
// flash's own last palette is kept: forgotten, the flash of the same tic
// would see the dead player's damage as a change and tint the screen again.
void G_ResetPalette()
{
    if (demo_skip_request)
        return;
    I_ApplyPalette(0);
}

static void KeyFrames()
{
    // Runs after the play tic, so a key frame holds a finished tic and not one half way through.
    if (!system_variables.rewind_enable || rewind_state.disabled || game_state != GS_LEVEL)
        return;
    G_CaptureKeyFrame();
}

// Ends the sender's line: builds the message text, shows it when it concerns the console player,
// and empties the buffer for the next line. Other players' lines show when addressed to this
// player or to all; one's own shows if someone else is there to read it, and otherwise a notice
// says that nobody is.
static void SendChat(int32_t sender)
{
    ChatLine &chat = chat_buffers[sender];
    if (chat.length < 127 && chat.width < 265)
    {
        chat.text[chat.length] = '\0';
        chat.width += 6;
    }
    int32_t others = 0;
    int32_t in_game = 0;
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        ++in_game;
        if (i != console_player)
            ++others;
    }
    static const char *const prefixes[MAXPLAYERS] = {"GREEN:  ", "YELLOW:  ", "RED:  ", "BLUE:  "};
    // With two players the sender is obvious, so the colour name is added from three players up:
    // player 2's "hi" becomes "RED:  hi" unless a patch changes the prefix.
    if (in_game > 2)
        M_snprintf(chat_message, sizeof(chat_message) - 2, "%s%s", DEH_LookupString(prefixes[sender]), chat.text);
    else
        M_StringCopy(chat_message, chat.text, sizeof(chat_message) - 2);

    Player &own = players[console_player];
    // Destinations count players from 1, so player 0 is addressed by 1.
    const bool to_me = chat.destination == console_player + 1 || chat.destination == CHAT_TO_ALL;
    if (chat.text[0] != '\0' && ((sender != console_player && to_me) || (sender == console_player && others > 0)))
    {
        own.message = chat_message;
        own.message_tics = 140;
        own.message_extra = 0;
        message_lock = 1;
        S_StartObjectSound(nullptr, sfx_chat);
    }
    else if (sender == console_player && others == 0)
    {
        own.message = DEH_LookupString("THERE ARE NO OTHER PLAYERS IN THE GAME!");
        own.message_tics = 140;
        own.message_extra = 0;
        message_lock = 1;
        S_StartObjectSound(nullptr, sfx_chat);
    }
    chat.length = 0;
    chat.width = 0;
    chat.text[0] = '\0';
}

static int32_t ChatCharWidth(uint8_t c)
{
    return c < 33 ? 6 : CT_FontWidth(c);
}

// Chat travels as one character in each tic command, and every program builds each sender's line
// from these. A value up to CHAT_TO_ALL picks the destination, three more values abort, delete or
// send, and the rest are text. Zero means nothing was typed.
static void ChatCharacters()
{
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        const uint8_t c = players[i].command.chat_char;
        if (c == 0)
            continue;
        ChatLine &chat = chat_buffers[i];
        if (c <= CHAT_TO_ALL)
            chat.destination = c;
        else if (c == CHAT_ABORT)
            CT_LineClear(&chat);
        else if (c == CHAT_DELETE)
            CT_LineRemoveLast(&chat, ChatCharWidth);
        else if (c == CHAT_SEND)
            SendChat(i);
        else
            CT_AddChar(i, char(c));
    }
}

static void CrosshairTarget()
{
    const SystemVariables &sv = system_variables;
    if (!sv.widget_health && !(sv.xhair_draw && sv.xhair_color > 1))
        return;
    // Cleared before the trace, so a player without a body leaves no target from an earlier tic.
    crosshair_target = nullptr;
    MapObject *shown = players[display_player].object;
    if (shown == nullptr)
        return;
    P_AimLine(shown, shown->angle, 2048 * FRACUNIT, true);
    crosshair_target = aim_target;
}

static void Timers()
{
    Player &shown = players[display_player];
    // The lock goes when the shown player's message has run out, and other messages may then
    // replace it. The counters run during a pause too, as G_RunTic still comes here.
    if (shown.message_tics > 0)
        --shown.message_tics;
    if (shown.message_tics == 0)
        message_lock = 0;
    if (shown.secret_message_tics > 0)
        --shown.secret_message_tics;

    const SystemVariables &sv = system_variables;
    // With a deathmatch time limit the level-time widget shows the time left instead of the time
    // played.
    if (sv.widget_time != 0)
        HU_FormatTime(hud_level_time, sizeof(hud_level_time), deathmatch_time_limit > 0 ? deathmatch_time_limit
                                                                                          : level_time,
                      sv.widget_time);
    if (sv.widget_totaltime != 0)
        HU_FormatTime(hud_total_time, sizeof(hud_total_time), total_level_time + level_time, sv.widget_totaltime);
    HU_FormatLocalClock(hud_clock_text, sizeof(hud_clock_text), sv.msg_local_time);
}

/* ---------------------------------------------------------------------------
 * The tic
 * ------------------------------------------------------------------------- */

void G_RunTic(TicCommand *commands, int32_t *in_game)
{
    // Rebirth comes before the actions because it may request a level load, and the actions come
    // before the commands so that a command is run in the level it was meant for.
    PlayersWhoLeft(in_game);
    if (advance_title)
        D_AdvanceTitleLoop();
    RebornPlayers();
    G_RunGameActions();

    // The players' own pause is left out on purpose: its button arrives in a tic command, so
    // commands must still be taken or nobody could end the pause.
    const bool frozen = (paused & PAUSE_SHOWN) != 0 || MenuFreezes();
    if (!frozen)
    {
        TakeCommands(commands);
        if (demo_playback || demo_recording)
            ++demo_tics_played;
        SpecialButtons();
    }
    InventoryBarTimer();
    // Noted before the play tic runs. If play_tic_count is still equal afterwards, no play tic was
    // completed and there is no movement to interpolate.
    interp_frame_tic = play_tic_count;

    // A held intermission stops here, before its ticker and the timers.
    if (frozen && game_state == GS_INTERMISSION)
        return;

    switch (game_state)
    {
    case GS_LEVEL:
        P_RunTic();
        // A frozen tic plays nothing and is not in the demo.
        if (!frozen)
            G_TraceDemoTic();
        PlaceSpectatorCamera();
        StatusBarTick();
        HudValuesTick();
        PaletteFlash();
        AM_Tick();
        KeyFrames();
        if (net_game)
            ChatCharacters();
        CrosshairTarget();
        break;
    case GS_INTERMISSION:
        IN_Ticker();
        break;
    case GS_FINALE:
        F_Ticker();
        break;
    case GS_TITLE:
        if (--title_page_tics < 0)
            advance_title = 1;
        break;
    }
    Timers();
}

// Runs the players first, then all thinkers, then the level's specials and sounds. The notice
// counters stand before the pause test, so notices also expire while paused.
void P_RunTic()
{
    Player &shown = players[display_player];
    if (shown.counter_notice_tics > 0)
        --shown.counter_notice_tics;
    Player &own = players[console_player];
    if (own.cheat_notice_tics > 0)
        --own.cheat_notice_tics;

    if (paused)
        return;

    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        if (player_in_game[i])
            P_PlayerThink(&players[i]);
    }

    // Acts in the tic where the count reaches zero; a limit of 0 means none. The exit is an
    // ordinary one and is carried out by the next tic's action loop.
    if (deathmatch_time_limit > 0 && --deathmatch_time_limit == 0)
    {
        secret_exit = 0;
        game_action = GA_COMPLETED;
    }

    // The ring's head is no thinker itself and marks the end of the walk. Removed thinkers are
    // freed here and not where they are removed, so a thinker may remove itself or others without
    // breaking the walk; this goes on in freeze mode too.
    Thinker *th = thinker_ring.next;
    while (th != &thinker_ring)
    {
        if (P_ThinkerIsRemoved(th))
        {
            th = P_FreeRemovedThinker(th);
            continue;
        }
        if (freeze_mode && !(P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == PLAYER_TYPE))
        {
            th = th->next;
            continue;
        }
        if (th->function != nullptr)
            th->function(th);
        // Read after the call and not before, since the thinker may have changed its neighbours,
        // for example by adding a new one.
        th = th->next;
    }

    // Freeze mode stops the level's clock along with its specials, but play_tic_count still
    // advances, because the players have moved and must be interpolated.
    if (!freeze_mode)
    {
        P_TickSpecials();
        P_AmbientSound();
        ++level_time;
    }
    ++play_tic_count;
}
