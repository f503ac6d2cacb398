// The second game's main: start-up stage by stage, one progress line each.
// Also the pieces the rest of the game calls back: the configuration binder,
// the save folder, the end-text exit function, the connect data and the
// network-game check.
// Unlike the first game's main: its stages (with the start-up screen),
// data checks and options are this game's.
#include "velmora/render/automap.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/chat.h"
#include "velmora/flow/demo_trace.h"

#include "game_main.h"

#include <SDL.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <unistd.h>

#include "core/arguments.h"
#include "config/config_startup.h"
#include "config/config_table.h"
#include "config/system_variables.h"
#include "display/end_text.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/screenshot.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "engine/flow/mouse_grab.h"
#include "engine/play/animations.h"
#include "engine/play/random.h"
#include "engine/render/sprites.h"
#include "engine/render/view_setup.h"
#include "net/game_start.h"
#include "net/net_log.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "core/sha1.h"
#include "sound/sound.h"
#include "game_data/startup_files.h"
#include "game_data/startup_launcher.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "display/events.h"
#include "velmora/flow/status_bar.h"
#include "velmora/menus/menu_engine.h"
#include "config/game_controls.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/game_responder.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/play_services.h"
#include "velmora/flow/demos.h"
#include "velmora/flow/ticker_services.h"
#include "velmora/flow/save_game.h"
#include "velmora/flow/tic_command.h"
#include "velmora/play/save_stream.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/startup_screen.h"
#include "velmora/flow/startup_tables.h"
#include "velmora/play/specials.h"
#include "velmora/play/switches.h"
#include "velmora/render/plane_sources.h"
#include "velmora/render/renderer_data.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * Module state. Written during start-up; read by the game flow afterwards.
 * ------------------------------------------------------------------------- */

int32_t start_skill = 2;
int32_t start_episode = 1;
int32_t start_map = 1;
int32_t auto_start = 0;
int32_t no_monsters_option = 0;
int32_t fast_option = 0;
int32_t respawn_option = 0;
int32_t deathmatch_mode = 0;
int32_t debug_mode = 0;
int32_t screenshot_on_f1 = 0;
int32_t coop_spawns = 0;
int32_t demo_extend = 1;
int32_t test_controls = 0;
int32_t low_res_turning = 0;

int32_t net_game = 0;
int32_t solo_net = 0;
int32_t player_in_game[MAXPLAYERS] = {};
Player players[MAXPLAYERS];
int32_t console_player = 0;
int32_t display_player = 0;

// The level start's and the play's counts and flags, which the ticker, the
// intermission, the widgets and the saves read.
int32_t pending_start = 0;
int32_t message_refresh = 0;
int32_t total_kills = 0;
int32_t total_items = 0;
int32_t total_secrets = 0;
int32_t killed_monsters = 0;
int32_t addon_data_set = 0;
int32_t quiet_load = 0;
int32_t deathmatch_time_limit = 0;
int32_t replacement_episode_data = 0;

int32_t remix_music_present = 0;
int32_t classic_music_present = 0;
int32_t doubled_data = 0;

char *save_dir = nullptr;

static const char *const program_banner = "Meridian Velmora 9.1";

// The version number this game gives the network settings.
static const int32_t kGameVersion = 11;

// The lump name of the demo "-playdemo" or "-timedemo" names.
static char demo_lump_name[9];

/* ---------------------------------------------------------------------------
 * Configuration binder, save folder, end text
 * ------------------------------------------------------------------------- */

void D_BindGameVariables()
{
    // The chat destinations of the first four players: g, y, r and b.
    static const int32_t chat_keys[4] = {'g', 'y', 'r', 'b'};
    D_BindCommonGameVariables(chat_keys, 4, M_BindGameControls);
}

void D_MakeSaveFolder()
{
    free(save_dir);
    save_dir = D_GameSaveFolder();
}

void D_ShowEndText()
{
    if (system_variables.vid_enkarn == 0 || test_controls || !main_loop_started)
        return;
    int32_t lump = W_GetNumForName(DEH_LookupString("ENDTEXT"));
    if (system_variables.vid_enkarn != 1 &&
        (system_variables.vid_enkarn != 2 || lumpinfo[lump]->wad_file == lumpinfo[0]->wad_file))
        return;
    const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    I_ShowEndTextScreen(data, W_LumpLength(lump));
    W_ReleaseLumpNum(lump);
}

/* ---------------------------------------------------------------------------
 * Start-up stages
 * ------------------------------------------------------------------------- */

// The argument after option index p, as a character digit.
static int32_t DigitAfter(int p, int which)
{
    return argument_vector.values[p + 1][which] - '0';
}

static void ReadGameOptions()
{
    no_monsters_option = M_OptionPresent("-nomonsters");
    fast_option = M_OptionPresent("-fast");
    respawn_option = M_OptionPresent("-respawn");
    screenshot_on_f1 = M_OptionPresent("-tqmpic");
    debug_mode = M_OptionPresent("-debug");
    startup_screen_echo = debug_mode;
    start_episode = 1;
    start_map = 1;
    auto_start = 0;
    if (M_OptionPresent("-deathmatch"))
        deathmatch_mode = 1;

    int p = M_CheckParmArgs("-episode", 1);
    if (p > 0)
    {
        start_episode = DigitAfter(p, 0);
        start_map = 1;
        auto_start = 1;
    }

    p = M_CheckParmArgs("-warp", 1);
    if (p > 0)
    {
        start_episode = DigitAfter(p, 0);
        // "-warp 2 5" and "-warp 25" both name E2M5.
        if (p + 2 < argument_vector.count && argument_vector.values[p + 2][0] != '-')
            start_map = argument_vector.values[p + 2][0] - '0';
        else
            start_map = DigitAfter(p, 1);
        auto_start = 1;
        DemoWarpTarget = start_map;
    }
}

static void ReadSkillOption()
{
    start_skill = system_variables.gp_default_skill;
    int p = M_CheckParmArgs("-skill", 1);
    if (p > 0)
    {
        start_skill = argument_vector.values[p + 1][0] - '1';
        auto_start = 1;
    }
}

static void FindMainData()
{
    DEH_Printf("W_Init: Init WADfiles.\n");
    char *iwad = D_FindIwad();
    if (iwad == nullptr)
        I_Error("Game mode indeterminate. No IWAD was found. Try specifying\n"
                "one with the '-iwad' command line parameter.");
    printf("  adding %s\n", iwad);
    // Without its main data the game has nothing to run on.
    if (W_AddArchive(iwad) == nullptr)
        I_Error("IWAD file '%s' couldn't be opened!", iwad);
    free(iwad);
}

static void Autoload()
{
    if (M_OptionPresent("-noautoload") || system_variables.autoload_wad == 0)
        return;
    for (const char *name : {"velmora_mus_remix.wad", "velmora_mus_orig.wad"})
    {
        char *path = D_FindWadByNameOrCopy(name);
        printf("  adding %s\n", path);
        W_AddArchive(path);
        free(path);
    }
    D_AutoloadPatchesAndFiles("velmora.wad");
}

static void LoadPatchLump()
{
    int32_t lump = W_CheckNumForName("VEHACKED");
    if (lump < 0)
        return;
    DEH_Init();
    DEH_LoadLump(lump, 1);
}

// Whether the directory holds at least two lumps of the name.
static bool NameTwice(const char *name)
{
    int found = 0;
    for (int32_t i = 0; i < numlumps && found < 2; ++i)
    {
        if (strncasecmp(lumpinfo[i]->name, name, 8) == 0)
            ++found;
    }
    return found >= 2;
}

static void SetDataFlags()
{
    doubled_data = 1;
    for (const char *name : {"WADINFO", "E1M1", "E2M1", "E3M1", "E4M1", "E5M1", "E6M1"})
        doubled_data = doubled_data && NameTwice(name);
    remix_music_present = W_CheckNumForName("H_OPEN") >= 0 && W_CheckNumForName("H_INTER") >= 0;
    classic_music_present = W_CheckNumForName("O_OPEN") >= 0 && W_CheckNumForName("O_INTER") >= 0;
    W_BuildHashTable();
}

static void IdentifyGameMode()
{
    if (W_CheckNumForName(DEH_LookupString("E2M1")) < 0)
    {
        game_mode = mode_shareware;
        GameDescription = "Velmora (shareware)";
    }
    else if (W_CheckNumForName("EXTENDED") < 0)
    {
        game_mode = mode_registered;
        GameDescription = "Velmora (registered)";
    }
    else
    {
        game_mode = mode_retail;
        GameDescription = "Velmora: Veil of the Wyrm Lords";
    }
    error_dialog_title = GameDescription;
}

static void StartTimerAndSound()
{
    SDL_SetHint("SDL_WINDOWS_DISABLE_THREAD_NAMING", "1");
    SDL_InitSubSystem(SDL_INIT_TIMER);
    I_InitTimer();
    I_InitSound();
}

// A demo recorded in the old format keeps turning to its coarse steps.
static int32_t ReducedTurningAsked()
{
    return M_OptionPresent("-record") && !M_OptionPresent("-longtics");
}

void D_InitConnectData()
{
    ConnectData data;
    D_FillCommonConnectData(&data, mission_velmora, ReducedTurningAsked());
    net_game = D_StartNetworkGame(&data, &solo_net);
}

void D_CheckNetGame()
{
    static const LoopInterface loop = {D_DispatchEvents, G_BuildTicCommand, G_RunTic, MN_Tick};
    D_RegisterLoopCallbacks(&loop);
    static_assert(offsetof(TicCommand, look_fly) == kNarrowSpareTicCommandLayout.look_fly &&
                  offsetof(TicCommand, artifact) == kNarrowSpareTicCommandLayout.artifact &&
                  sizeof(TicCommand::spare_word) == kNarrowSpareTicCommandLayout.inventory_bytes);
    NET_SetTicCommandLayout(kNarrowSpareTicCommandLayout);
    if (net_game)
        auto_start = 1;

    // Fewer settings than the first game's: no load slot, fast monsters or
    // time limit, and this game keeps the reduced-turning flag it is given.
    static const StartSettingVariables vars = {&deathmatch_mode,    &start_episode,  &start_map,      &start_skill,
                                               &no_monsters_option, &respawn_option, &console_player, &low_res_turning};
    GameSettings settings;
    D_SettleStartSettings(&vars, kGameVersion, ReducedTurningAsked(), player_in_game, 4, &settings);
}

void D_CheckStartLevel()
{
    if ((auto_start || net_game) && !D_ValidEpisodeMap(mission_velmora, game_mode, start_episode, start_map))
    {
        start_episode = 1;
        start_map = 1;
    }
}

static void StartVideo()
{
    I_CheckVideoOptions();
    I_SetGrabMouseCallback(D_MouseGrabWanted);
    I_InitGraphics();
    if (ScreenWindow != nullptr)
        SDL_SetWindowTitle(ScreenWindow, GameDescription);
}

static void StartupScreen()
{
    if (system_variables.vid_graphical_startup != 0 && !debug_mode && !test_controls)
        D_StartupScreenOpen();
    if (deathmatch_mode)
        D_StartupStatusLine(DEH_LookupString("DeathMatch..."));
    if (no_monsters_option)
        D_StartupStatusLine(DEH_LookupString("No Monsters..."));
    if (respawn_option)
        D_StartupStatusLine(DEH_LookupString("Respawning..."));
    if (auto_start)
    {
        char text[64];
        DEH_Snprintf(text, sizeof(text), "Warp to Episode %d, Map %d, Skill %d ", start_episode, start_map,
                     start_skill + 1);
        D_StartupStatusLine(text);
    }
    D_StartupProgressBar();
}

static void StartupDot()
{
    printf(".");
    fflush(stdout);
}

static void StartRenderer()
{
    DEH_Printf("R_Init: Init Velmora refresh daemon - [");
    fflush(stdout);
    R_Init();
    StartupDot();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    StartupDot();
    R_InitLightTables();
    StartupDot();
    R_InitSkyMap();
    StartupDot();
    R_InitTranslationTables();
    StartupDot();
    printf("]\n");
}

static void StartPlayState()
{
    DEH_Printf("P_Init: Init Playloop state.\n");
    P_InitSwitchList();
    P_InitPicAnims();
    P_InitTerrainTypes();
    P_InitLavaInflictor();
    R_InitSprites();
}

static void MachineSetUp()
{
    DEH_Printf("I_Init: Setting up machine state.\n");
    if (M_getenv("XSCREENSAVER_WINDOW") != nullptr)
        ScreensaverMode = 1;
    I_InitJoystick();
}

int32_t D_MouseGrabWanted()
{
    // Unlike the other games' automap, this game's is never panned with the mouse.
    const MouseGrabFacts facts = {spectator_mode, MenuActive, 0, paused,
                                  (game_state == 0 || game_state == 1 || game_state == 2) && !demo_playback};
    return D_MouseGrabWantedFor(&facts);
}

// Unlike the third game's start: a save is found by its one-digit slot's file, and the start level is checked first.
// How play begins: a demo played or timed, else a new game at once (with a
// start level the data has), else the title loop.
static void BeginPlay()
{
    // The recording goes on from the loaded save, as it was left; a save
    // that cannot be loaded says so and the title pages follow.
    const int record_from = M_CheckParmArgs("-recordfrom", 2);
    if (record_from > 0)
    {
        const char *slot = argument_vector.values[record_from + 1];
        char *path = P_SaveGameName(slot[0] - '0');
        if (path != nullptr)
        {
            G_RequestLoadGame(path);
            free(path);
            G_LoadGame();
        }
        if (game_state == GS_LEVEL)
            G_RecordLoadedGame(argument_vector.values[record_from + 2]);
        else
            D_BeginTitleLoop();
        return;
    }
    const int record = M_CheckParmArgs("-record", 1);
    if (record > 0)
    {
        G_StartDemoRecording(start_skill, start_episode, start_map, argument_vector.values[record + 1]);
        return;
    }
    if (M_CheckParmArgs("-playdemo", 1) > 0)
    {
        single_demo = 1;
        G_RequestPlayDemo(demo_lump_name);
        return;
    }
    DemoWarpTarget = 0;
    if (M_CheckParmArgs("-timedemo", 1) > 0)
    {
        G_StartTimeDemo(demo_lump_name);
        return;
    }
    G_SelectSideMoveSpeeds();
    // A save slot is one digit.
    const int load = M_CheckParmArgs("-loadgame", 1);
    if (load > 0)
    {
        const char *slot = argument_vector.values[load + 1];
        char *path = slot[0] >= '0' && slot[0] <= '9' ? P_SaveGameName(slot[0] - '0') : nullptr;
        if (path != nullptr)
            G_RequestLoadGame(path);
        free(path);
    }
    D_CheckStartLevel();
    if (game_action == GA_LOADGAME)
        return;
    if (auto_start || net_game)
        G_StartNewGame(start_skill, start_episode, start_map);
    else
        D_BeginTitleLoop();
}

// A recording still running when the program ends (the quit signal, the
// menu's quit, a fatal error) is written, so that nothing recorded is lost.
static void FinishRecordingAtExit()
{
    if (demo_recording && !demo_playback)
        G_FinishDemo();
}

void D_GameMain()
{
    // Bright white on green.
    D_PrintBanner(program_banner, "1;37;42", 37);
    D_CompareTracesOption();
    DEH_Printf("Z_Init: Init zone memory allocation daemon.\n");
    Z_Init();
    error_dialog_title = program_banner;
    I_AtExit(I_ShutdownGraphics, 1);
    I_AtExit(D_ShowEndText, 0);

    ReadGameOptions();
    D_SetConfigFolder();
    M_LoadDefaults();
    // The play random table already points at its built-in table; the
    // cosmetic generator gets the clock. The defaults registered the saving
    // of the configuration at exit.
    effect_seed = (uint32_t)time(nullptr);
    StartupDone = 1;
    ReadSkillOption();
    if (I_StartupLauncherWanted() && I_RunStartupLauncher() == 0)
        I_Quit();

    FindMainData();
    D_CheckWrongGame(mission_velmora, "velmora");
    Autoload();
    D_LoadPatchFilesOption();
    W_ProcessMergeOptions();
    if (!M_OptionPresent("-noautoload") && system_variables.autoload_wad == 2)
        D_AutoloadPerFile(false);
    LoadPatchLump();
    D_AddDemoFile(demo_lump_name);
    I_AtExit(FinishRecordingAtExit, 1);
    SetDataFlags();
    if (!M_OptionPresent("-noautoload") && system_variables.autoload_vqe == 2)
        D_AutoloadPerFile(true);
    if (M_OptionPresent("-nodemoextend"))
        demo_extend = 0;
    IdentifyGameMode();
    D_MakeSaveFolder();
    M_SetScreenshotDir(W_SaveGameWadName());
    if (M_OptionPresent("-testcontrols"))
    {
        start_episode = 1;
        start_map = 1;
        auto_start = 1;
        test_controls = 1;
    }

    StartTimerAndSound();
    D_BeginNetworkStart();
    D_InitConnectData();
    StartVideo();
    StartupScreen();
    DEH_Printf("MN_Init: Init menu system.\n");
    MN_Init();
    CT_Init();
    StartRenderer();
    StartPlayState();
    MachineSetUp();
    DEH_Printf("S_Init: Setting up sound.\n");
    S_Init();
    S_ClearChannels();
    DEH_Printf("D_CheckNetGame: Checking network game status.\n");
    D_CheckNetGame();
    DEH_Printf("SB_Init: Loading patches.\n");
    SB_Init();
    DEH_Printf("AM_Init: Loading automap data.\n");
    AM_LoadPictures();
    coop_spawns = M_OptionPresent("-coop_spawns");
    D_DemoTraceOptions();

    BeginPlay();
    D_StartupScreenClose();
    D_MainLoop();
}
