// The third game's ticker: players who left, the title sequence, rebirth,
// the game actions (with the hub map change that keeps the maps of one
// cluster in the working slot), the tic commands (live, from a demo, into a
// demo), consistency, the special commands, then the tic of the game state
// with the level's companions and the timers. Networked programs stay in
// step only if all run exactly these steps in this order.
// Unlike the second game's ticker: the hub map change, the single-player
// reborn from the reborn slot, eight players and the game actions of this
// game's own numbering.
#include "sarvo/flow/game_ticker.h"
#include "sarvo/play/thing_types.h"

#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/screenshot.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/flow/hud_time.h"
#include "engine/flow/net_players.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "net/tic_loop.h"
#include "sarvo/flow/demo_trace.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/menu_services.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/render/automap.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Runs the game one tic at a time and holds the global state that tic works on. G_RunTic first
// settles who is playing, the title loop and rebirths, all of which may set gameaction;
// G_RunGameActions then works that variable down to GA_NOTHING before commands are taken. Special
// commands come after the actions, so a save asked for in one tic is carried out in the next. Map
// changes, rebirth and rewind meet through shared state: the base slot, the reborn slot,
// RebornPosition and rewind_state. After the commands, gamestate picks which part of the game gets
// its tic.
int32_t game_state = GS_TITLE;
int32_t gameaction = GA_NOTHING;
int32_t gamemap = 1;
int32_t gameskill = 2;
int32_t paused = 0;
int32_t advancedemo = 0;
int32_t demosequence = -1;
int32_t pagetic = 0;
char pagename[9] = "TITLE";
int32_t title_music_started = 0;
char savedescription[32];
int32_t save_slot = 0;
// Set by the save command and tested by SaveGame, which puts the write off for as long as this is
// non-zero.
int32_t save_picture_pending = 0;
int32_t save_picture_valid = 0;
int32_t interp_frame_tic = 0;
char hud_total_time[64];
char hud_clock_text[64];

constexpr int32_t kMessageTics = 140;
constexpr int32_t kCoopMana = 25;
// The automatic save made on arriving at a map goes into the same slot that GA_SINGLEREBORN loads.
constexpr int32_t kTempDescriptionSlot = REBORN_SLOT;

static TicCommand *tic_commands;
static char left_message[80];

// An open menu stops the tic only in a live single-player game. In a net game the other programs
// go on, so stopping here would break the step; a demo goes on under the menu too.
static bool MenuFreezes()
{
    return MenuActive && !demoplayback && !netgame;
}

// The ticker's optional messages: only with messages on and no priority
// message showing.
static void OptionalMessage(const char *text)
{
    Player &own = players[consoleplayer];
    if (own.ultimate_message || !system_variables.msg_show)
        return;
    P_SetMessage(&own, text, false);
}

// Presents the frame at once, because the load, save or map change that follows runs inside the
// same tic and would otherwise finish before the banner was seen.
static void DrawBanner(const char *name)
{
    V_DrawPatch(100, 68, static_cast<const PatchHeader *>(W_CacheLumpName(name, PU_CACHE)));
    I_PresentFrame();
}

/* ---------------------------------------------------------------------------
 * Title sequence
 * ------------------------------------------------------------------------- */

static void ShowPage(const char *name, int32_t tics)
{
    // pagetic is counted down in the GS_TITLE branch of G_RunTic, starting in the very tic that
    // shows the page. A page given 200 tics reaches -1 on the 201st countdown, and the tic after
    // that moves the loop on.
    gamestate = GS_TITLE;
    pagetic = tics;
    M_StringCopy(pagename, name, sizeof(pagename));
}

// With the demos off nothing changes here: pagetic is still below zero from the page before, so
// the next countdown sets advancedemo again and the loop passes over this step after one tic.
static void PlayTitleDemo(const char *lump)
{
    if (!system_variables.demo_internal)
        return;
    G_RequestPlayDemo(lump);
    // Fast forward to the warp map: nothing drawn, one tic a pass.
    if (demowarp)
    {
        drawing_off = 1;
        single_tic_mode = 1;
    }
}

// Called from G_RunTic before the game actions, so a demo requested here starts in the same tic.
// gameaction is cleared before the switch, not after it, or that request would be lost.
void D_AdvanceTitleLoop()
{
    advancedemo = 0;
    usergame = 0;
    paused = 0;
    gameaction = GA_NOTHING;
    players[consoleplayer].player_state = 0;
    // Starts from -1, so the first call gives 0; after 6 the sequence wraps to 0 again.
    demosequence = (demosequence + 1) % 7;
    switch (demosequence)
    {
    case 0:
        ShowPage("TITLE", 280);
        if (!title_music_started)
        {
            S_StartSongName("sarvo", system_variables.demo_internal != 0);
            // With the demos off the song plays once and is not started again.
            title_music_started = !system_variables.demo_internal;
        }
        break;
    case 1: ShowPage("TITLE", 210); break;
    case 2: PlayTitleDemo("demo1"); break;
    case 3: ShowPage("CREDIT", 200); break;
    case 4: PlayTitleDemo("demo2"); break;
    case 5: ShowPage("CREDIT", 200); break;
    case 6: PlayTitleDemo("demo3"); break;
    }
}

// Only marks the loop for a start; the change itself waits for the advancedemo test in the next
// G_RunTic.
void D_BeginTitleLoop()
{
    demosequence = -1;
    advancedemo = 1;
}

/* ---------------------------------------------------------------------------
 * Players who left, rebirth
 * ------------------------------------------------------------------------- */

static void PlayersWhoLeft(const int32_t *in_game)
{
    // In a demo the live in_game flags say nothing about the recorded players, so they are not
    // compared.
    if (demoplayback)
        return;
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        // Acts on the change from present to absent. Clearing playeringame below makes the message
        // and the sound come once per departure.
        if (!playeringame[i] || in_game[i])
            continue;
        G_PlayerLeftText(left_message, sizeof(left_message), "PLAYER 1 LEFT THE GAME", i);
        P_SetMessage(&players[consoleplayer], left_message, true);
        // The body stays in the map but lets go of its player, so that it no longer acts for a
        // slot nobody fills.
        if (players[i].mo != nullptr)
            players[i].mo->player = nullptr;
        S_StartSoundAtVolume(nullptr, sfx_Chat, 127);
        playeringame[i] = 0;
        if (demorecording)
            G_FinishDemo();
    }
}

// What a co-operative player keeps through a rebirth or a map change.
struct KeptItems
{
    int32_t keys;
    int32_t pieces;
    int32_t weapons[NUMWEAPONS];
};

// Copies by value, so the result stays good when the player record is reset or overwritten
// afterwards.
static KeptItems KeepItems(const Player &p)
{
    KeptItems kept = {p.keys, p.pieces, {}};
    memcpy(kept.weapons, p.weapon_owned, sizeof(kept.weapons));
    return kept;
}

// The kept items come back with fresh mana, and the best kept weapon (never
// the first) is raised.
static void RestoreItems(Player &p, const KeptItems &kept)
{
    p.keys = kept.keys;
    p.pieces = kept.pieces;
    // Weapons are walked upwards, so the highest owned index wins: with 0, 1 and 3 kept, best ends
    // as 3. With only weapon 0 kept, best stays 0 and pending_weapon is left as the spawn set it.
    int32_t best = 0;
    for (int32_t w = 0; w < NUMWEAPONS; ++w)
        if (kept.weapons[w])
        {
            p.weapon_owned[w] = 1;
            best = w;
        }
    p.mana[0] = kCoopMana;
    p.mana[1] = kCoopMana;
    if (best != 0)
        p.pending_weapon = best;
}

static bool SpotIsFree(int32_t player, const SarvoMapThing *start)
{
    return G_CheckSpot(player, start) != 0;
}

static void RebornNetPlayer(int32_t i)
{
    Player &p = players[i];
    // The old body is cut loose first, so that it stays behind as a plain thing once the player
    // has a new one.
    if (p.mo != nullptr)
        p.mo->player = nullptr;
    if (deathmatch)
    {
        G_DeathMatchSpawnPlayer(i);
        return;
    }
    // Taken before the spawn and written back after it, so keys, pieces and weapons survive
    // whatever the spawn resets. Deathmatch has returned by now and keeps nothing.
    const KeptItems kept = KeepItems(p);
    G_SpawnAtFreeStart(i, player_starts_by_position[RebornPosition], SpotIsFree, P_SpawnPlayer, kSarvoMaxPlayers);
    RestoreItems(p, kept);
}

// Handles players whose player_state is 2, those waiting for rebirth. In a net game they are
// respawned in place and the map goes on; in single player a game action is set instead, which
// G_RunGameActions carries out later in the same tic.
static void RebornPlayers()
{
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i] || players[i].player_state != 2)
            continue;
        // Without demoextend a death ends the demo; when G_FinishDemo reports that it ended one,
        // no rebirth follows.
        if (!demoextend && G_FinishDemo())
            continue;
        if (netgame)
            RebornNetPlayer(i);
        else
            gameaction = SV_RebornSlotAvailable() ? GA_SINGLEREBORN : GA_NEWGAME;
    }
}

/* ---------------------------------------------------------------------------
 * Level completed, leave map
 * ------------------------------------------------------------------------- */

// Record 0 answers for a map outside the information's maps.
static int32_t ClusterOf(int32_t map)
{
    return P_GetMapCluster(map);
}

// What a player leaves behind at a level exit: powers (but flight, outside
// deathmatch), and on leaving the cluster the keys and the flight
// artifacts; the morph, the tints, the look and the light.
static void PlayerExitMap(int32_t i, bool new_cluster)
{
    Player &p = players[i];
    // Saved before the memset wipes all powers, then put back outside deathmatch.
    const int32_t flight = p.powers[pw_flight];
    memset(p.powers, 0, sizeof(p.powers));
    if (!deathmatch)
    {
        p.powers[pw_flight] = flight;
        if (new_cluster)
        {
            p.keys = 0;
            for (int32_t n = 0; n < 25; ++n)
            {
                // Flight is zeroed before each use so that no use meets a flight still running
                // from the one before. The last use may leave flight on, hence the zeroing after
                // the loop.
                p.powers[pw_flight] = 0;
                P_PlayerUseArtifact(&p, arti_fly);
            }
            p.powers[pw_flight] = 0;
        }
    }
    // While morph_tics runs, the body's special1 supplies the weapon to go back to, so it is read
    // before the morph is ended. Without a body ready_weapon stays as it is.
    if (p.morph_tics != 0)
    {
        if (p.mo != nullptr)
            p.ready_weapon = int32_t(p.mo->special1);
        p.morph_tics = 0;
    }
    p.message_tics = 0;
    p.look_dir = 0;
    p.fine_look = 0;
    p.target_tics = 0;
    p.damage_count = 0;
    p.bonus_count = 0;
    p.poison_count = 0;
    p.extra_light = 0;
    p.fixed_colormap = 0;
    if (p.mo != nullptr)
        p.mo->flags &= ~MF_SHADOW;
    if (i == consoleplayer)
    {
        SB_RequestFullRedraw();
        local_view_offset = 0;
    }
    spectating = 0;
}

static void LevelCompleted()
{
    // Cleared first, so that the early return for a finished demo does not leave GA_COMPLETED set
    // and the action loop spinning.
    gameaction = GA_NOTHING;
    if (!demoextend && G_FinishDemo())
        return;
    // Compared while gamemap still names the map being left; LeaveMap overwrites it later.
    const bool new_cluster = ClusterOf(gamemap) != ClusterOf(leavemap);
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        if (playeringame[i])
            PlayerExitMap(i, new_cluster);
    // Both values at -1 mean there is no next map. The new action is picked up by the loop in
    // G_RunGameActions, so the finale starts in this same tic, without an intermission.
    if (leavemap == -1 && leavepos == -1)
    {
        gameaction = GA_VICTORY;
        return;
    }
    gamestate = GS_INTERMISSION;
    IN_Start();
}

// Tells whether the working slot holds a saved copy of a map by opening its file for reading. The
// map number has at least two digits, so map 5 ends in 05.sav.
static bool MapFileOpens(int32_t map)
{
    char name[512];
    snprintf(name, sizeof(name), "%ssarv%d%02d.sav", savegamedir != nullptr ? savegamedir : "", BASE_SLOT, map);
    FILE *file = fopen(name, "rb");
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

static void RemovePlayerBodies()
{
    // The loop reads th->next after the body was removed, so P_RemoveMobj must leave the link
    // readable; thinkers already marked as removed but still in the ring are skipped.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th) || P_ThinkerIsRemoved(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        if (mo->player == nullptr)
            continue;
        // Let go first: a body its player holds is never removed.
        if (mo->player->mo == mo)
            mo->player->mo = nullptr;
        P_RemoveMobj(mo);
    }
}

// Carries the players from gamemap to start position leavepos of leavemap. The order matters: the
// old map is stored first, the players are copied aside, the new map is loaded or built, its own
// player bodies are removed, and only then are the kept players put back and given bodies.
static void LeaveMap()
{
    // The position comes from the level's data (a line's argument).
    if (leavepos < 0 || leavepos >= MAX_START_POSITIONS)
        I_Error("G_DoTeleportNewMap: Start position %d of map %d is out of range 0 to %d", leavepos, leavemap,
                MAX_START_POSITIONS - 1);
    if (system_variables.vid_banners != 0)
        DrawBanner("teleicon");
    if (!deathmatch)
    {
        // Inside one cluster the map is stored so that coming back finds it as it was. On leaving
        // the cluster the slot is emptied, so MapFileOpens below fails for the old maps and they
        // start afresh.
        if (ClusterOf(gamemap) == ClusterOf(leavemap))
            SV_SaveMap(false);
        else
            SV_ClearSaveSlot(BASE_SLOT);
    }

    // Loading or starting a map may overwrite the player records, so whole copies are held here.
    // Being static, the array takes no stack.
    static Player kept_players[kSarvoMaxPlayers];
    memcpy(kept_players, players, sizeof(kept_players));
    const int32_t kept_random_class = randomclass;
    // Class randomising is off while the map is set up and returns to its kept value once the
    // players are placed.
    randomclass = 0;
    const int32_t kept_cursor = inventory_cursor;

    gamemap = leavemap;
    // A stored copy means this map was visited before in the present cluster. Deathmatch stores
    // none and so builds the map anew.
    if (!deathmatch && MapFileOpens(gamemap))
    {
        SV_LoadMap();
        RemovePlayerBodies();
    }
    else
    {
        G_StartNewGame(gameskill, gameepisode, gamemap);
        RemovePlayerBodies();
    }

    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        Player &p = players[i];
        p = kept_players[i];
        p.message_tics = 0;
        // The copied pointer belongs to the map that was just left and must not be followed; the
        // spawn below provides the new body.
        p.mo = nullptr;
        bool reborn_coop = false;
        KeptItems kept = {};
        // A player who was dead at the exit of a net game is turned into one waiting for rebirth.
        // In co-operative play the items are kept first and given back after the spawn.
        if (netgame && p.player_state == 1)
        {
            p.player_state = 2;
            if (!deathmatch)
            {
                kept = KeepItems(p);
                reborn_coop = true;
            }
        }
        if (deathmatch)
        {
            memset(p.frags, 0, sizeof(p.frags));
            const SarvoMapThing &own = player_starts_by_position[0][i];
            MapObject *spot =
                P_SpawnMobj(fixed_t(own.x) << FRACBITS, fixed_t(own.y) << FRACBITS, ONFLOORZ, MT_PLAYER_FIGHTER);
            G_DeathMatchSpawnPlayer(i);
            P_RemoveMobj(spot);
        }
        else
        {
            // Without the start the player would have no body.
            const SarvoMapThing &start = player_starts_by_position[leavepos][i];
            if (start.type == 0)
                I_Error("G_DoTeleportNewMap: Map %d has no start %d for player %d", gamemap, leavepos, i + 1);
            P_SpawnPlayer(&start);
        }
        if (reborn_coop)
            RestoreItems(p, kept);
    }

    // Runs when all bodies are in place. Moving each one onto its own position as a teleport deals
    // with things that already occupy the spot, which a plain spawn does not.
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        if (playeringame[i] && players[i].mo != nullptr)
            P_TeleportMove(players[i].mo, players[i].mo->x, players[i].mo->y);
    // Has to follow the spawns, because the new player bodies do not exist before them.
    SV_ResolveTargetPlayers();
    inventory_cursor = kept_cursor;
    randomclass = kept_random_class;

    if (!deathmatch)
        ACS_StartStoredScripts();
    // Saves the arrival in the reborn slot, so that a death on this map can bring the player back
    // to this moment. Net players are respawned in place and need no such save.
    if (!netgame)
        SV_SaveGame(kTempDescriptionSlot, "TEMP GAME");

    G_ReenableRewind();
    // Starts the countdown afresh, so that time counted on the old map does not delay the first
    // key frame of the new one.
    rewind_state.countdown = 0;
    gamestate = GS_LEVEL;
    gameaction = GA_NOTHING;
    // Later co-operative rebirths use the starts of the position the players came in by.
    RebornPosition = leavepos;
}

/* ---------------------------------------------------------------------------
 * Rewind
 * ------------------------------------------------------------------------- */

KeyFrame *(*rewind_take_frame)() = G_TakeKeyFrame;
int32_t (*rewind_restore_frame)(KeyFrame *frame) = G_RestoreKeyFrame;
uint64_t (*rewind_clock_us)() = I_GetTimeUS;

// The rewind code is given the command's size at run time; a command that outgrew its limit is
// caught here, at compile time.
static_assert(sizeof(TicCommand) <= RW_MAX_COMMAND_SIZE);

// Found anew on each call, so the table below stays right when consoleplayer changes.
static void *OwnCommand()
{
    return &players[consoleplayer].cmd;
}

// This wrapper and the next two read their function pointer at the time of the call. The constant
// table can therefore hold fixed addresses while the pointers are exchanged.
static KeyFrame *TakeFrame()
{
    return rewind_take_frame();
}

static int32_t RestoreFrame(KeyFrame *frame)
{
    return rewind_restore_frame(frame);
}

static uint64_t Clock()
{
    return rewind_clock_us();
}

static const RewindGame sarvo_rewind = {
    sizeof(TicCommand), OwnCommand, TakeFrame, RestoreFrame, &MenuActive, &paused, P_RunTic,
    S_StopAllChannels, OptionalMessage, Clock,
};

// Called in each level tic; the interval passed on decides when a frame is due. Net games and
// demos are left out because stepping back would part them from the other programs or from the
// recorded commands.
void G_CaptureKeyFrame()
{
    const SystemVariables &sv = system_variables;
    if (!sv.rewind_enable || rewind_state.disabled || netgame || demoplayback || demorecording)
        return;
    // Nothing new is worth keeping while play stands still, and a replay must not add frames of
    // its own.
    if (MenuActive || menu_message_active || paused || rewind_state.replaying)
        return;
    RW_CaptureKeyFrame(sarvo_rewind, RW_IntervalSeconds(sv.rewind_interval), RW_Depth(sv.rewind_depth),
                       RW_Timeout(sv.rewind_timeout), gametic, level_time);
}

/* ---------------------------------------------------------------------------
 * The action loop
 * ------------------------------------------------------------------------- */

static void RestartMap()
{
    // Frames of the abandoned attempt go first, so a rewind cannot lead back into it. The cleared
    // base slot likewise stops stored maps from being entered again.
    G_DiscardKeyFrames();
    G_ReenableRewind();
    SV_ClearSaveSlot(BASE_SLOT);
    G_StartNewGame(new_game_skill, new_game_episode, new_game_map);
    gameaction = GA_NOTHING;
}

static void SaveGame()
{
    if (system_variables.vid_banners == 1)
        DrawBanner("saveicon");
    // The description is left alone on this path, so the repeated request finds the text it was
    // given. It is emptied only after the save has been tried.
    if (save_picture_pending)
    {
        // The main loop captures the picture with the next frame; the
        // request comes back in a later command.
        send_save = 1;
        send_save_slot = save_slot;
        gameaction = GA_NOTHING;
        return;
    }
    // Ten numbers to a page: page 2 with slot 3 is save 23.
    const bool saved = SV_SaveGame(savepage * 10 + save_slot, savedescription);
    gameaction = GA_NOTHING;
    savedescription[0] = '\0';
    // A save that was refused or could not be written says so.
    OptionalMessage(saved ? "GAME SAVED" : "GAME NOT SAVED");
    R_FillBorderBuffer();
}

static void WorldDone()
{
    gamestate = GS_LEVEL;
    G_ReenableRewind();
    rewind_state.countdown = 0;
    P_SetupLevel();
    automap_mark_count = 0;
    gameaction = GA_NOTHING;
}

void G_RunGameActions()
{
    // Loops because one action may ask for another, as LevelCompleted does with GA_VICTORY. Each
    // action therefore has to change gameaction, or the tic would never end; G_DoNewGame and
    // G_RunLoadGame must do this themselves.
    while (gameaction != GA_NOTHING)
    {
        switch (gameaction)
        {
        case GA_LOADLEVEL:
            P_SetupLevel();
            gameaction = GA_NOTHING;
            break;
        case GA_RESTARTMAP: RestartMap(); break;
        case GA_NEWGAME: G_DoNewGame(); break;
        case GA_LOADGAME:
            if (system_variables.vid_banners == 1)
                DrawBanner("loadicon");
            G_RunLoadGame();
            break;
        case GA_SAVEGAME: SaveGame(); break;
        case GA_PLAYDEMO:
            // Cleared before the call here and in the cases below written the same way, so that an
            // action requested inside the call survives and runs in the next pass.
            gameaction = GA_NOTHING;
            G_StartDemoPlayback();
            break;
        case GA_COMPLETED: LevelCompleted(); break;
        case GA_LEAVEMAP: LeaveMap(); break;
        case GA_SINGLEREBORN:
            gameaction = GA_NOTHING;
            SV_LoadGame(REBORN_SLOT, false);
            SB_SetClassData();
            break;
        case GA_VICTORY:
            gameaction = GA_NOTHING;
            gamestate = GS_FINALE;
            F_StartFinale();
            break;
        case GA_WORLDDONE: WorldDone(); break;
        case GA_SCREENSHOT:
            V_ScreenShot();
            gameaction = GA_NOTHING;
            break;
        case GA_REWIND:
            gameaction = GA_NOTHING;
            RW_RewindOneStep(sarvo_rewind, RW_IntervalSeconds(system_variables.rewind_interval));
            break;
        default:
            // An unknown value (bad data in a request) would spin for ever.
            gameaction = GA_NOTHING;
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Commands, consistency, special commands
 * ------------------------------------------------------------------------- */

static bool KeyHeld(int32_t key)
{
    // The range test keeps the index inside the key table and makes key 0 count as not bound.
    return key > 0 && key < 256 && game_key_down[key];
}

// Gives each present player a command for this tic. The live command is copied first, a demo being
// played may replace it, and only the result is recorded and checked.
static void TakeCommands(const TicCommand *commands)
{
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        TicCommand *command = &players[i].cmd;
        *command = commands[i];
        if (demoplayback)
            G_ReadDemoTicCommand(command);
        if (demorecording)
        {
            // The quit key ends the recording in place of writing this command.
            if (KeyHeld(controls.key_demo_quit) || KeyHeld(controls.key_demo_quit2))
                G_FinishDemo();
            else
                G_WriteDemoTicCommand(command);
        }
        // Compares one byte from the sender with one of our own: the low eight bits of the body's
        // x, or the random index when there is no body, so 0x01234567 gives 0x67. With ticdup 2 it
        // runs at gametic 8 but not at 9.
        if (netgame && !netdemo && gametic % ticdup == 0)
            G_CheckConsistency(i, gametic, ticdup, command->consistency,
                               players[i].mo != nullptr ? uint8_t(players[i].mo->x) : uint8_t(play_random_index));
    }
}

static void SpecialCommands()
{
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        const uint8_t buttons = players[i].cmd.buttons;
        if ((buttons & BT_SPECIAL) == 0)
            continue;
        switch (buttons & BTS_MASK)
        {
        case BTS_PAUSE:
        {
            // Only leaving the players' pause alone brings the music back.
            const bool resume = paused == 1;
            paused ^= 1;
            if (resume)
                S_ResumeMusic();
            else
                S_PauseMusic();
            break;
        }
        case BTS_SAVEGAME:
            // An empty description means none was typed here; a text already waiting is kept, also
            // when the request comes round a second time.
            if (savedescription[0] == '\0')
                M_StringCopy(savedescription, netgame ? "NET GAME" : "SAVE GAME", sizeof(savedescription));
            save_picture_valid = 0;
            // Three bits carry the slot, so it lies between 0 and 7. Only the slot travels in the
            // command; the page is added by SaveGame.
            save_slot = (buttons >> BTS_SAVESHIFT) & 7;
            save_picture_pending = 1;
            gameaction = GA_SAVEGAME;
            break;
        default: break;
        }
    }
}

static void InventoryBarTimer()
{
    if (!inventory_bar_open)
        return;
    // A timer of 1 drops to 0 and closes the bar in this tic; larger values only count down. This
    // also runs in frozen tics.
    if (--inventory_bar_timer > 0)
        return;
    inventory_bar_open = 0;
    Player &own = players[consoleplayer];
    if (inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS)
        own.ready_artifact = own.inventory[inventory_cursor].type;
}

/* ---------------------------------------------------------------------------
 * The level's companions and the timers
 * ------------------------------------------------------------------------- */

// The thing the display player faces, for the health widget and the
// crosshair's colour.
static void CrosshairTarget()
{
    // The aim costs a trace through the map, so it is made only when the health widget or a
    // coloured crosshair uses its outcome.
    const SystemVariables &sv = system_variables;
    if (!sv.widget_health && !(sv.xhair_draw && sv.xhair_color > 1))
        return;
    MapObject *shown = players[displayplayer].mo;
    if (shown == nullptr)
        return;
    // The aim of an attack, recorded for the HUD.
    P_AimLineAttack(shown, shown->angle, 2048 * FRACUNIT, 1);
}

static void Timers()
{
    Player &shown = players[displayplayer];
    // When the message runs out its priority goes too, which lets OptionalMessage speak again.
    if (shown.message_tics > 0 && --shown.message_tics == 0)
        shown.ultimate_message = 0;
    // The cheats' key hold-off runs out, so that the keys a cheat held off
    // work again.
    Player &own = players[consoleplayer];
    if (own.cheat_hold_tics > 0)
        --own.cheat_hold_tics;

    const SystemVariables &sv = system_variables;
    // The text is prepared once a tic here and drawn from hud_total_time by the HUD widgets.
    if (sv.widget_totaltime != 0)
        HU_FormatTimeFraction(hud_total_time, sizeof(hud_total_time), players[consoleplayer].total_time,
                              sv.widget_totaltime == 2, 50);
    if (sv.msg_local_time != 0)
        HU_FormatLocalClock(hud_clock_text, sizeof(hud_clock_text), sv.msg_local_time == 1 ? 1 : 2);
}

/* ---------------------------------------------------------------------------
 * The tic
 * ------------------------------------------------------------------------- */

void G_RunTic(TicCommand *commands, int32_t *in_game)
{
    // Comes first so that a player who has left is neither reborn nor given a command below.
    PlayersWhoLeft(in_game);
    tic_commands = commands;
    if (advancedemo)
        D_AdvanceTitleLoop();
    RebornPlayers();
    G_RunGameActions();

    // A frozen tic takes no commands, advances no demo and acts on no special command. The actions
    // above have already run, so loading from the menu still works.
    const bool frozen = (paused & PAUSE_LOCAL) != 0 || MenuFreezes();
    if (!frozen)
    {
        TakeCommands(tic_commands);
        if (demoplayback || demorecording)
            ++demo_tics;
        SpecialCommands();
    }
    InventoryBarTimer();
    // Noted before P_RunTic, so it holds the world's tic as it stood before play moves on.
    interp_frame_tic = world_tic;

    if (frozen && gamestate == GS_INTERMISSION)
        return;

    switch (gamestate)
    {
    case GS_LEVEL:
        P_RunTic();
        // A frozen tic plays nothing and is not in the demo.
        if (!frozen)
            G_TraceDemoTic();
        SB_Ticker();
        AM_Tick();
        G_CaptureKeyFrame();
        if (netgame)
            CT_Ticker();
        CrosshairTarget();
        break;
    case GS_INTERMISSION: IN_Ticker(); break;
    case GS_FINALE: F_Ticker(); break;
    case GS_TITLE:
        if (--pagetic < 0)
            advancedemo = 1;
        break;
    }
    Timers();
}
