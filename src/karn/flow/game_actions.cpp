// The first game's game actions, run by the ticker at the start of a tic so
// that every player and every demo replay changes course at the same tic; the
// title sequence's steps; rebirth; the level exits and their statistics line.
#include "karn/flow/player_spawn.h"
#include "karn/flow/demos.h"
#include "karn/flow/rewind.h"
#include "karn/flow/stat_dump.h"
#include "karn/flow/key_frames.h"
#include "karn/flow/intermission.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/patch_sections.h"
#include "engine/flow/level_stat.h"
#include "engine/flow/net_players.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "display/screenshot.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "net/tic_loop.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/new_game.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/map_object.h"
#include "karn/play/player.h"
#include "patch/patch_strings.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "karn/flow/save_game.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"
#include "karn/render/automap.h"

// Carries out the changes of course that other code asks for by setting game_action.
// G_RunGameActions works in a fixed order: a due title step, then the rebirth of dead players,
// then a loop that handles game_action until it is ga_nothing. A level's end passes through in
// stages: an exit function notes the kind of exit in secret_exit, LevelCompleted fills
// intermission_info and starts the intermission, and G_IntermissionDone chooses between WorldDone
// and the finale. game_map counts from 1 while the maps in intermission_info count from 0, so
// WorldDone adds one on the way back.
int32_t game_action = ga_nothing;
int32_t game_state = gs_title;
int32_t demo_sequence = 0;
int32_t advance_demo = 0;
char title_page_name[16] = "TITLEPIC";
int32_t title_page_tics = 0;
IntermissionInfo intermission_info;
int32_t secret_exit = 0;
int32_t finished_levels_time = 0;
LevelTotals level_totals;

/* ---------------------------------------------------------------------------
 * Next map and par time
 * ------------------------------------------------------------------------- */

static const int32_t commercial_pars[32] = {
#include "karn/flow/commercial_pars.inc"
};
static const int32_t episode_pars[6][9] = {
#include "karn/flow/episode_pars.inc"
};
static const int32_t tendon_pars[9] = {75, 105, 120, 105, 210, 105, 165, 105, 135};
static const int32_t krumb_pars[5] = {120, 360, 480, 200, 360};

// The result counts from 0, so the plain case hands back the 1-based map unchanged: leaving map 3
// gives 3, which WorldDone turns into map 4. Where no rule fits, such as a secret exit from a
// commercial map other than 15 or 31, the result is the value already held in
// intermission_info.next.
int32_t G_NextMap(int32_t episode, int32_t map, int32_t secret)
{
    int32_t next = intermission_info.next;
    // Here map 4 has the secret exit, to map 9 (8 from 0), and map 9 leads back to map 5 (4 from
    // 0).
    if (tendon_loaded && map <= 9)
    {
        if (!secret)
            next = map == 9 ? 4 : map;
        else if (map == 4)
            next = 8;
        return next;
    }
    if (game_mode == mode_commercial)
    {
        // MAP15's secret exit gives 30, which is MAP31, and MAP31's gives 31, which is MAP32. The
        // ordinary exit of either secret map gives 15 and so returns to MAP16.
        if (secret)
        {
            if (map == 15)
                next = 30;
            else if (map == 31)
                next = 31;
        }
        else
            next = (map == 31 || map == 32) ? 15 : map;
        return next;
    }
    if (secret)
        return 8;
    if (map != 9)
        return map;
    // The way back from map 9 depends on the episode: episode 1 gives 3, so E1M9 is followed by
    // E1M4.
    switch (episode)
    {
    case 1: return 3;
    case 2: return 5;
    case 3: return 6;
    case 4: return 2;
    case 5: return 6;
    case 6: return 3;
    default: return next;
    }
}

// A table row by a 1-based index that may lie outside it (bad data, a
// wrapped map number): 0 rather than a read past the table.
static int32_t Row(const int32_t *table, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? table[index] : 0;
}

// The tables and overrides hold seconds, and the factor 35 turns them into tics: the first entry
// of tendon_pars, 75, becomes 2625. The tests run from the most special source to the most
// general, so their order decides which one wins.
int32_t G_ParTime(int32_t episode, int32_t map)
{
    // A patch file's par time wins over the built-in one.
    if (game_mode == mode_commercial && map >= 1 && map <= 32 && commercial_par_overrides[map - 1] != 0)
        return 35 * commercial_par_overrides[map - 1];
    // Episode overrides sit at episode x 10 + map, so E2M3 is entry 23, and 0 means that none was
    // given. The range tests keep the index between 11 and 69.
    if (game_mode != mode_commercial && episode >= 1 && episode <= 6 && map >= 1 && map <= 9 &&
        episode_par_overrides[episode * 10 + map] != 0)
        return 35 * episode_par_overrides[episode * 10 + map];
    if (game_mode == mode_commercial)
    {
        if (map == 33)
        {
            // The unpatched text's first four bytes, read as a number.
            const char *text = DEH_LookupString("GAMMA CORRECTION OFF");
            // A replacement shorter than four bytes is read up to its end only.
            uint8_t bytes[4] = {};
            for (int i = 0; i < 4 && text[i] != '\0'; ++i)
                bytes[i] = uint8_t(text[i]);
            // The first character becomes the lowest byte whatever the host's byte order: "GAMM"
            // gives 0x4D4D4147.
            uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
            return int32_t(value) * 35;
        }
        if (tendon_loaded && map >= 1 && map <= 9)
            return 35 * tendon_pars[map - 1];
        return 35 * Row(commercial_pars, 32, map - 1);
    }
    // The index is map and not map - 1, so E4M1 takes the second entry of the commercial table.
    // Episode 4 comes here only in demos and net games; otherwise it goes on to its own row of
    // episode_pars.
    if ((episode == 4 && (NetGameFlags.demorecording || NetGameFlags.demoplayback || net_game)) || episode >= 7)
        return 35 * Row(commercial_pars, 32, map);
    // Only maps 1 to 5 have entries of their own here; later maps go on to the episode table.
    if (game_version == version_krumb && episode == 1 && map < 6)
        return 35 * Row(krumb_pars, 5, map - 1);
    if (episode < 1 || episode > 6)
        return 0;
    return 35 * Row(episode_pars[episode - 1], 9, map - 1);
}

/* ---------------------------------------------------------------------------
 * Level statistics line
 * ------------------------------------------------------------------------- */

void G_WriteLevelStat()
{
    char level[16];
    if (game_mode == mode_commercial)
        M_snprintf(level, sizeof(level), "MAP%02d", game_map);
    else
        M_snprintf(level, sizeof(level), "E%dM%d", game_episode, game_map);

    LevelStatLine line = {};
    line.level = level;
    line.secret_exit = secret_exit;
    line.level_tics = level_time;
    line.total_tics = finished_levels_time + level_time;
    for (int i = 0; i < 4; ++i)
    {
        if (!player_in_game[i])
            continue;
        line.kills += players[i].kill_count;
        line.items += players[i].item_count;
        line.secrets += players[i].secret_count;
    }
    line.total_kills = level_totals.kills;
    line.total_items = level_totals.items;
    line.total_secrets = level_totals.secrets;
    G_AppendLevelStat(line);
}

/* ---------------------------------------------------------------------------
 * Title sequence
 * ------------------------------------------------------------------------- */

// Music rows "intro" (58), "qrnttl" (112) and the second edition's title
// song (95); played once.
static void TitleMusic()
{
    music_situation = 1;
    if (game_mode != mode_commercial)
        S_StartSong(58, 0);
    else if (alt_music_sets && system_variables.snd_remaster_ost && game_mission == mission_qrn)
        S_StartSong(112, 0);
    else
        S_StartSong(95, 0);
}

// The name passes through DEH_LookupString, so a patch can put another picture in place of the one
// asked for.
static void ShowPage(const char *name, int32_t tics)
{
    game_state = gs_title;
    title_page_tics = tics;
    M_StringCopy(title_page_name, DEH_LookupString(name), sizeof(title_page_name));
}

static void PlayTitleDemo(const char *name)
{
    if (system_variables.demo_internal)
        G_RequestPlayDemo(DEH_LookupString(name));
}

void D_AdvanceTitleStep()
{
    advance_demo = 0;
    NetGameFlags.usergame = 0;
    // State 0 also keeps G_RebornPlayers, which runs straight after this step, from acting on the
    // console player, since it looks for state 2.
    players[console_player].player_state = 0;
    NetGameFlags.paused = 0;
    // Cleared ahead of the switch, so that an action requested by the new step's demo is not wiped
    // out again.
    game_action = ga_nothing;

    // Steps run from 0 to 6 for the ultimate version and from 0 to 5 for the others, so "demo4"
    // belongs to the ultimate version alone. After step 5 the former goes on to 6 and the latter
    // back to 0; a stored -1 makes step 0 the next one.
    demo_sequence = (demo_sequence + 1) % (game_version == version_ultimate ? 7 : 6);
    bool commercial = game_mode == mode_commercial;
    switch (demo_sequence)
    {
    case 0:
        ShowPage("TITLEPIC", commercial ? 385 : 170);
        TitleMusic();
        break;
    case 1:
        PlayTitleDemo("demo1");
        break;
    case 2:
        ShowPage("CREDIT", 200);
        break;
    case 3:
        if (!tendon_loaded)
            PlayTitleDemo("demo2");
        break;
    case 4:
        if (commercial)
        {
            ShowPage("TITLEPIC", 385);
            TitleMusic();
        }
        else
            ShowPage(game_version > version_zyber ? "CREDIT" : "HELP2", 200);
        break;
    case 5:
        PlayTitleDemo("demo3");
        break;
    case 6:
        PlayTitleDemo("demo4");
        break;
    }
    // A demo step that plays nothing leaves the countdown below zero, so the
    // sequence moves on at the next tic.
    if (game_variant == variant_relic && strcasecmp(title_page_name, "TITLEPIC") == 0 &&
        W_CheckNumForName("titlepic") < 0)
        M_StringCopy(title_page_name, "INTERPIC", sizeof(title_page_name));
}

/* ---------------------------------------------------------------------------
 * Rebirth and the action loop
 * ------------------------------------------------------------------------- */

// A dead player of a network game comes back without reloading the level:
// at a deathmatch start, else at its own start, else at the first free start
// of another player (which takes the reborn player's number for the spawn).
static void RebornNetPlayer(int i)
{
    // The old body has to let go of the player before a new one is spawned, or two objects in the
    // level would point at the same player.
    if (players[i].mo != nullptr)
        players[i].mo->player = nullptr;
    if (deathmatch_mode)
    {
        G_DeathMatchSpawnPlayer(i);
        return;
    }
    G_SpawnAtFreeStart(i, player_starts, G_CheckSpot, P_SpawnPlayer);
}

void G_RebornPlayers()
{
    for (int i = 0; i < 4; ++i)
    {
        if (!player_in_game[i] || players[i].player_state != 2)
            continue;
        // Outside a net game the rebirth is a reload of the level. It is only requested here; the
        // action loop that follows in G_RunGameActions carries it out in the same tic.
        if (!net_game)
        {
            game_action = ga_loadlevel;
            continue;
        }
        RebornNetPlayer(i);
    }
}

// What a player carries out of a finished level: nothing of its powers, keys,
// messages, tints or look.
static void PlayerExitReset(int i)
{
    // The kill, item, secret and frag counts have to survive this reset, because LevelCompleted
    // copies them into the intermission rows afterwards.
    Player &p = players[i];
    memset(p.powers, 0, sizeof(p.powers));
    memset(p.cards, 0, sizeof(p.cards));
    memset(p.key_blink_tics, 0, sizeof(p.key_blink_tics));
    memset(p.key_blink_card, 0, sizeof(p.key_blink_card));
    p.message_time = 0;
    p.centre_message_time = 0;
    p.damage_count = 0;
    p.bonus_count = 0;
    p.extra_light = 0;
    p.fixed_colormap = 0;
    p.look = 0;
    p.old_look = 0;
    p.centring = 0;
    // The shadow look belongs to a power that was just cleared, so the flag on the body has to go
    // with it.
    if (p.mo != nullptr)
        p.mo->flags &= ~MF_SHADOW;
    last_palette = 0;
    if (i == console_player)
        ST_RequestFullRedraw();
    spectating = 0;
}

static void LevelCompleted()
{
    // Written first, while finished_levels_time still leaves out the level that has just ended.
    if (M_OptionPresent("-levelstat"))
        G_WriteLevelStat();
    game_action = ga_nothing;

    for (int i = 0; i < 4; ++i)
    {
        if (player_in_game[i])
            PlayerExitReset(i);
    }
    if (automap_active)
        automap_was_active = 1;

    // Finishing map 9 marks all four players as having seen the secret level, even if the game was
    // started there and no secret exit was ever taken.
    if (game_mode != mode_commercial && game_version != version_krumb && game_map == 9)
    {
        for (Player &p : players)
            p.did_secret = 1;
    }

    IntermissionInfo &info = intermission_info;
    info.did_secret = players[console_player].did_secret;
    info.episode = game_episode - 1;
    info.last = game_map - 1;
    // G_NextMap may fall back on the old info.next, so the field must not be cleared before this
    // call. Leaving MAP15 by its secret exit stores last 14 and next 30.
    info.next = G_NextMap(game_episode, game_map, secret_exit);
    info.max_kills = level_totals.kills;
    info.max_items = level_totals.items;
    info.max_secrets = level_totals.secrets;
    info.max_frags = 0;
    info.par_time = G_ParTime(game_episode, game_map);
    info.player_number = console_player;
    // Rows are filled for absent players too; in_game tells the reader which of them count.
    for (int i = 0; i < 4; ++i)
    {
        IntermissionPlayer &row = info.players[i];
        row.in_game = player_in_game[i];
        row.kills = players[i].kill_count;
        row.items = players[i].item_count;
        row.secrets = players[i].secret_count;
        row.time = level_time;
        memcpy(row.frags, players[i].frags, sizeof(row.frags));
    }

    // Only whole seconds are carried over: a level of 1000 tics adds 980, which is 28 seconds, and
    // the other 20 tics are dropped.
    finished_levels_time += (level_time / 35) * 35;
    info.total_time = finished_levels_time;

    game_state = gs_intermission;
    AM_Stop();
    // Map 8 outside commercial mode still gets its intermission, but its statistics are not
    // captured.
    if (game_mode == mode_commercial || game_map != 8)
        G_CaptureLevelStats();
    // info refers to the global record, so the pointer stays valid after this function returns.
    WI_BeginIntermission(&info);
}

static void WorldDone()
{
    // Turns the 0-based next map into a 1-based one, so 30 becomes MAP31. G_LoadLevel has to come
    // after this.
    game_map = intermission_info.next + 1;
    music_override = -1;
    game_state = gs_level;
    G_ReenableRewind();
    G_LoadLevel();
    // Cleared after the load, so an action set while the level loads is dropped. The cases that
    // clear game_action before their call let it request a further one.
    game_action = ga_nothing;
    AM_ClearMarks();
}

void G_ClearForNewGame()
{
    music_override = -1;
    NetGameFlags.demoplayback = 0;
    NetGameFlags.netdemo = 0;
    net_game = 0;
    deathmatch_mode = 0;
    single_tic_mode = 0;
    // Starts at 1 because player 0 stays in the game and becomes the console player below.
    for (int i = 1; i < 4; ++i)
        player_in_game[i] = 0;
    coop_spawns = 0;
    console_player = 0;
    G_FreeKeyFrames(1);
}

static void NewGame()
{
    // The options are read and the old net, demo and deathmatch state is cleared before the game
    // starts, so that the first level is not set up under the last game's rules.
    G_ReadMonsterOptions();
    G_ClearForNewGame();
    G_StartNewGame(new_game_skill, new_game_episode, new_game_map);
    game_action = ga_nothing;
}

void G_RunGameActions()
{
    if (advance_demo)
        D_AdvanceTitleStep();
    G_RebornPlayers();

    // A handler may set a new action, which is then run in the same tic. The loop ends only at
    // ga_nothing, so a new case has to clear game_action itself or call something that does.
    while (game_action != ga_nothing)
    {
        switch (game_action)
        {
        case ga_loadlevel:
            G_LoadLevel();
            game_action = ga_nothing;
            break;
        case ga_newgame:
            NewGame();
            break;
        case ga_loadgame:
            G_ReadMonsterOptions();
            game_action = ga_nothing;
            G_LoadGame();
            // A game saved with mouse look on may hold a tilted view, which is levelled here when
            // the option is off.
            if (!system_variables.mouse_look)
                players[console_player].look = 0;
            break;
        case ga_savegame:
            game_action = ga_nothing;
            if (save_preview_wanted && D_FramesDrawn())
            {
                // No frame since the request: ask again, the next frame
                // captures the picture.
                G_RequestSaveAgain();
                break;
            }
            // With no frame drawn at all (minimised, "-nodraw") the request
            // would come back every tic for ever: save with a blank picture.
            if (save_preview_wanted)
            {
                save_preview_wanted = 0;
                save_preview_valid = 0;
            }
            G_SaveGame();
            break;
        case ga_playdemo:
            game_action = ga_nothing;
            G_StartDemoPlayback();
            break;
        case ga_completed:
            LevelCompleted();
            break;
        case ga_victory:
            game_action = ga_nothing;
            F_BeginFinale();
            break;
        case ga_worlddone:
            WorldDone();
            break;
        case ga_screenshot:
            game_action = ga_nothing;
            V_ScreenShot();
            if (dev_mode)
                show_message(DEH_LookupString("screen shot"));
            break;
        case ga_rewind:
            game_action = ga_nothing;
            G_RewindOneStep();
            break;
        default:
            // An unknown value (bad data in a request) would spin for ever.
            game_action = ga_nothing;
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Level exits
 * ------------------------------------------------------------------------- */

void G_ExitLevel()
{
    // The exit is only requested here, and the level ends when the actions are next run. If both
    // kinds of exit are triggered before that, the later call decides secret_exit.
    secret_exit = 0;
    game_action = ga_completed;
}

void G_SecretExitLevel()
{
    // Commercial data without a MAP31 has nowhere secret to go, so the exit counts as an ordinary
    // one: MAP15 then leads to MAP16.
    secret_exit = game_mode != mode_commercial || W_CheckNumForName("map31") >= 0;
    game_action = ga_completed;
}

void G_IntermissionDone()
{
    // Going on to the next map is the default, and the tests below replace it with the finale.
    // game_map is still the level just left, since WorldDone has not run yet.
    game_action = ga_worlddone;
    if (secret_exit)
        players[console_player].did_secret = 1;

    // Returns before the commercial list, so maps 6 and 11 do not start a finale with this data.
    if (tendon_loaded)
    {
        if (game_map == 8)
            game_action = ga_victory;
        return;
    }
    if (game_mode != mode_commercial)
    {
        if (game_map == 8 || (game_map == 5 && game_version == version_krumb))
            game_action = ga_victory;
        return;
    }
    // The finale follows maps 6, 11, 20 and 30 by whichever exit. Maps 15 and 31 bring it only
    // through the secret exit, on the way to MAP31 and MAP32.
    switch (game_map)
    {
    case 6:
    case 11:
    case 20:
    case 30:
        game_action = ga_victory;
        break;
    case 15:
    case 31:
        if (secret_exit)
            game_action = ga_victory;
        break;
    }
}
