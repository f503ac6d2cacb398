// The third game's main: start-up stage by stage, one progress line each,
// then the first game action and the main loop. Also the pieces the rest of
// the game calls back: the configuration binder, the option parser, the
// network-game check, the event dispatcher and the mouse-grab rule.
// Unlike the second game's main: the map-information and script stages, the
// warp by warp number, eight players with classes and this game's data checks.
#include "sarvo/flow/game_main.h"

#include <SDL.h>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

#include "config/config_startup.h"
#include "config/game_controls.h"
#include "config/game_variables.h"
#include "config/system_variables.h"
#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/game_main.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/events.h"
#include "engine/flow/event_dispatch.h"
#include "engine/flow/hud_text.h"
#include "engine/flow/mouse_grab.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "game_data/game_folders.h"
#include "game_data/iwad_table.h"
#include "game_data/startup_files.h"
#include "game_data/startup_launcher.h"
#include "net/game_start.h"
#include "net/net_log.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/demo_trace.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/sarvo_controls.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/flow/startup_screen.h"
#include "sarvo/flow/startup_tables.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/flow/anim_defs.h"
#include "sarvo/play/tic_command.h"
#include "sarvo/render/renderer_services.h"
#include "sound/sound.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"

/* ---------------------------------------------------------------------------
 * Module state. Written during start-up; read by the game flow afterwards.
 * ------------------------------------------------------------------------- */

int32_t startskill = 2;
int32_t startepisode = 1;
int32_t startmap = 1;
int32_t autostart = 0;
int32_t warpmap = 1;
int32_t demowarp = 0;

int32_t nomonsters = 0;
int32_t respawnparm = 0;
int32_t randomclass = 0;
int32_t tqmpic = 0;
int32_t artiskip = 0;
int32_t debugmode = 0;
int32_t deathmatch = 0;
int32_t cmdfrag = 0;
int32_t testcontrols = 0;
int32_t demoextend = 1;
int32_t singledemo = 0;

char demolumpname[9];
char *savegamedir = nullptr;
int32_t remixMusicPresent = 0;
int32_t origMusicPresent = 0;

int32_t netgame = 0;
int32_t solonet = 0;
int32_t consoleplayer = 0;
int32_t displayplayer = 0;
int32_t lowres_turn = 0;
int32_t playeringame[kSarvoMaxPlayers];
int32_t PlayerClass[kSarvoMaxPlayers];

static const char *const program_banner = "Meridian Sarvo 9.1";

// The version number this game gives the network settings.
static const int32_t kGameVersion = 12;

/* ---------------------------------------------------------------------------
 * Configuration binder, save folder, exit title
 * ------------------------------------------------------------------------- */

static void BindGameControls()
{
    M_BindGameControls();
    M_BindSarvoControls();
}

void D_BindGameVariables()
{
    static const int32_t chat_keys[kSarvoMaxPlayers] = {'b', 'r', 'y', 'g', 'j', 'w', 'h', 'p'};
    D_BindCommonGameVariables(chat_keys, kSarvoMaxPlayers, BindGameControls);
}

void D_MakeSaveFolder()
{
    free(savegamedir);
    savegamedir = D_GameSaveFolder();
}

void D_PrintExitTitle()
{
    printf("\nSarvo: Beyond Velmora\n");
}

/* ---------------------------------------------------------------------------
 * Game options
 * ------------------------------------------------------------------------- */

// The file-name part of a path, after its last "/" or "\".
static const char *FileNamePart(const char *path)
{
    const char *base = path;
    for (const char *p = path; *p != '\0'; ++p)
    {
        if (*p == '/' || *p == '\\')
            base = p + 1;
    }
    return base;
}

static void AutoloadFolderOf(const char *path)
{
    char *folder = M_GetAutoloadDir(FileNamePart(path));
    if (folder == nullptr)
        return;
    W_AutoloadFolder(folder);
    free(folder);
}

// The autoload folders of the data files named after "-file" and "-merge".
static void AutoloadAddedFiles()
{
    for (const char *option : {"-file", "-merge"})
    {
        const int p = M_CheckParmArgs(option, 1);
        if (p == 0)
            continue;
        for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
        {
            const char *name = argument_vector.values[i];
            if (system_variables.autoload_wad == 2)
                AutoloadFolderOf(name);
            if (strcasestr(name, "sarvxp.wad") != nullptr)
            {
                AutoloadFolderOf(name);
                GameDescription = "Sarvo: Lords of the Hollow Keep";
            }
        }
    }
}

void D_ParseGameOptions()
{
    nomonsters = M_OptionPresent("-nomonsters");
    respawnparm = M_OptionPresent("-respawn");
    randomclass = M_OptionPresent("-randclass");
    tqmpic = M_OptionPresent("-tqmpic");
    artiskip = M_OptionPresent("-artiskip");
    debugmode = M_OptionPresent("-debug");
    if (M_OptionPresent("-deathmatch"))
        deathmatch = 1;
    cmdfrag = M_OptionPresent("-cmdfrag");

    W_ProcessMergeOptions();

    int p = M_CheckParmArgs("-scripts", 1);
    if (p > 0)
        SC_SetFileMode(argument_vector.values[p + 1]);

    p = M_CheckParmArgs("-skill", 1);
    if (p > 0)
    {
        startskill = argument_vector.values[p + 1][0] - '1';
        autostart = 1;
    }

    if (!M_OptionPresent("-noautoload"))
        AutoloadAddedFiles();

    D_AddDemoFile(demolumpname);

    if (M_OptionPresent("-nodemoextend"))
        demoextend = 0;
    if (M_OptionPresent("-testcontrols"))
    {
        autostart = 1;
        testcontrols = 1;
    }
}

/* ---------------------------------------------------------------------------
 * Network game
 * ------------------------------------------------------------------------- */

// A demo recorded in the old format keeps turning to its coarse steps.
static int32_t ReducedTurningAsked()
{
    return M_OptionPresent("-record") && !M_OptionPresent("-longtics");
}

void D_InitConnectData(ConnectData *data)
{
    D_FillCommonConnectData(data, mission_sarvo, ReducedTurningAsked());
    // Eight players, not four; and this game loads no patch files: its patch
    // digest stays all zero.
    data->max_players = kSarvoMaxPlayers;
    memset(data->deh_sha1sum, 0, sizeof(data->deh_sha1sum));
    const int p = M_CheckParmArgs("-class", 1);
    data->player_class = p > 0 ? atoi(argument_vector.values[p + 1]) : system_variables.gp_default_class;
}

// One mark on the start-up screen for each player who joined.
static void ShowJoinedPlayers()
{
    static int32_t counted = 0;
    int32_t joined = 0;
    for (int i = 0; i < kSarvoMaxPlayers; ++i)
        joined += playeringame[i] != 0;
    for (; counted < joined; ++counted)
    {
        printf("*");
        ST_NetProgressStep();
    }
    fflush(stdout);
    ST_EscapePressed();
    if (startupShown)
        S_StartSoundAtVolume(nullptr, sfx_PickupWeapon, 127);
}

void D_CheckNetGame()
{
    static const LoopInterface loop = {D_DispatchEvents, G_BuildTicCommand, G_RunTic, MN_Tick};
    D_RegisterLoopCallbacks(&loop);
    static_assert(offsetof(TicCommand, look_fly) == kWideSpareTicCommandLayout.look_fly &&
                  offsetof(TicCommand, artifact) == kWideSpareTicCommandLayout.artifact &&
                  sizeof(TicCommand::spare_word) == kWideSpareTicCommandLayout.inventory_bytes);
    NET_SetTicCommandLayout(kWideSpareTicCommandLayout);
    if (netgame)
        autostart = 1;

    static const StartSettingVariables vars = {&deathmatch, &startepisode, &startmap, &startskill,
                                               &nomonsters, &respawnparm, &consoleplayer, &lowres_turn};
    GameSettings settings;
    D_SettleStartSettings(&vars, kGameVersion, ReducedTurningAsked(), playeringame, kSarvoMaxPlayers, &settings);
    displayplayer = consoleplayer;
    for (int i = 0; i < kSarvoMaxPlayers; ++i)
    {
        const int32_t chosen = settings.player_classes[i];
        // A class the game does not have would only stop the game later,
        // when the player's body is spawned.
        if (chosen < 0 || chosen >= kSarvoPlayerClasses)
            I_Error("D_CheckNetGame: Player %d has class %d, but the classes are 0 to %d", i + 1, chosen,
                    kSarvoPlayerClasses - 1);
        PlayerClass[i] = chosen;
    }
    if (netgame)
        ShowJoinedPlayers();
}

/* ---------------------------------------------------------------------------
 * Events and the mouse
 * ------------------------------------------------------------------------- */

void D_DispatchEvents()
{
    D_DispatchEventsTo(MN_HandleEvent, G_HandleEvent);
}

int32_t D_MouseGrabWanted()
{
    const MouseGrabFacts facts = {
        spectating, MenuActive, automapactive && !automap_follow && system_variables.automap_mouse_pan, paused,
        !demoplayback && !advancedemo &&
            (gamestate == GS_LEVEL || gamestate == GS_INTERMISSION || gamestate == GS_FINALE)};
    return D_MouseGrabWantedFor(&facts);
}

/* ---------------------------------------------------------------------------
 * Start-up stages
 * ------------------------------------------------------------------------- */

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

// The first release's data lacks the cluster texts and much else.
static void CheckDataVersion()
{
    if (M_OptionPresent("-v10override") || W_CheckNumForName("CLUS1MSG") >= 0)
        return;
    I_Error("You are trying to use the Sarvo v1.0 IWAD. This isn't\n"
            "supported by merid-sarvo: it needs the v1.1 data file.\n"
            "More about the data versions: https://merid.example.org/sarvo-data");
}

static void CheckMusicDevice()
{
    const char *needed = snd_musicdevice == 2 || snd_musicdevice == 3 ? "GENMIDI"
                         : snd_musicdevice == 5                       ? "DMXGUS"
                                                                      : nullptr;
    if (needed == nullptr || W_CheckNumForName(needed) >= 0)
        return;
    printf("** Note: You appear to be using the Mac version of the Sarvo\n"
           "** IWAD file. This is missing the lumps required for OPL or\n"
           "** GUS emulation. Your music configuration is being adjusted\n"
           "** to a different setting that won't cause the game to crash.\n");
    snd_musicdevice = 8;
}

static void Autoload()
{
    if (M_OptionPresent("-noautoload") || system_variables.autoload_wad == 0)
        return;
    for (const char *name : {"sarvo_mus_remix.wad", "sarvo_mus_orig.wad"})
    {
        char *path = D_FindWadByNameOrCopy(name);
        printf("  adding %s\n", path);
        W_AddArchive(path);
        free(path);
    }
    AutoloadFolderOf("sarvo.wad");
}

static bool AllPresent(const char *const (&names)[3])
{
    for (const char *name : names)
    {
        if (W_CheckNumForName(name) < 0)
            return false;
    }
    return true;
}

static void SetMusicFlags()
{
    remixMusicPresent = AllPresent({"R_BLANK", "R_BLECH", "R_WUTZIT"});
    origMusicPresent = AllPresent({"O_BLANK", "O_BLECH", "O_WUTZIT"});
    W_BuildHashTable();
}

static void MenuStage()
{
    DEH_Printf("MN_Init: Init menu system.\n");
    MN_Init();
    I_MigrateOldAxisLayout();
}

static void MachineSetUp()
{
    DEH_Printf("I_Init: Setting up machine state.\n");
    if (M_getenv("XSCREENSAVER_WINDOW") != nullptr)
        ScreensaverMode = 1;
    SDL_SetHint("SDL_WINDOWS_DISABLE_THREAD_NAMING", "1");
    SDL_InitSubSystem(SDL_INIT_TIMER);
    I_InitTimer();
    I_InitJoystick();
    I_InitSound();
}

static void NetworkStage()
{
    DEH_Printf("NET_Init: Init networking subsystem.\n");
    NET_StartDebugLog();
    D_MakePlayerName();
    ConnectData data;
    D_InitConnectData(&data);
    netgame = D_StartNetworkGame(&data, &solonet);
}

static void StartVideo()
{
    I_CheckVideoOptions();
    I_SetGrabMouseCallback(D_MouseGrabWanted);
    I_InitGraphics();
}

static void PlayStage()
{
    DEH_Printf("P_Init: Init Playloop state.\n");
    P_InitMapInfo();
    P_InitSwitchList();
    P_InitFTAnims();
    P_InitTerrainTypes();
    R_InitSprites();
}

void D_ChooseStartMap()
{
    const int p = M_CheckParmArgs("-warp", 1);
    if (p > 0)
    {
        warpmap = atoi(argument_vector.values[p + 1]);
        const int32_t map = P_TranslateMap(warpmap);
        if (map > 0)
        {
            startmap = map;
            autostart = 1;
            demowarp = map;
        }
        else
        {
            printf("-WARP: Invalid map number.\n");
            startmap = 1;
        }
        return;
    }
    warpmap = 1;
    const int32_t first = P_TranslateMap(1);
    startmap = first > 0 ? first : 1;
}

// Unlike the second game's start: a save is named by its slot number, and a new game resets the state first.
// How play begins: recording, a demo played or timed, a saved game, a new
// game at once, else the title loop.
static void BeginPlay()
{
    if (autostart)
        printf("Warp to Map %d (\"%s\":%d), Skill %d\n", warpmap, P_GetMapName(startmap), startmap, startskill + 1);

    int p = M_CheckParmArgs("-recordfrom", 2);
    if (p > 0)
    {
        // The recording goes on from the loaded game as it was saved; a
        // slot that cannot be loaded records nothing, and the title pages
        // follow (under the question about other data, when it asks).
        const int32_t slot = atoi(argument_vector.values[p + 1]);
        G_RequestLoadGame(slot);
        if (G_RunLoadGame())
        {
            G_RecordLoadedGame(argument_vector.values[p + 2]);
            return;
        }
        fprintf(stderr, "-recordfrom: slot %d was not loaded; nothing is recorded\n", slot);
        D_BeginTitleLoop();
        return;
    }
    p = M_CheckParmArgs("-record", 1);
    if (p > 0)
    {
        G_StartDemoRecording(argument_vector.values[p + 1], startskill, startepisode, startmap);
        return;
    }
    if (M_CheckParmArgs("-playdemo", 1) > 0)
    {
        singledemo = 1;
        G_RequestPlayDemo(demolumpname);
        return;
    }
    demowarp = 0;
    if (M_CheckParmArgs("-timedemo", 1) > 0)
    {
        G_TimeDemo(demolumpname);
        return;
    }
    G_SelectSideMoveSpeeds();
    p = M_CheckParmArgs("-loadgame", 1);
    if (p > 0)
        G_RequestLoadGame(atoi(argument_vector.values[p + 1]));
    if (gameaction == GA_LOADGAME)
        return;
    if (autostart || netgame)
    {
        G_StartNewInit();
        G_StartNewGame(startskill, startepisode, startmap);
    }
    else
    {
        D_BeginTitleLoop();
    }
}

void D_GameMain()
{
    I_AtExit(D_PrintExitTitle, 0);
    startepisode = 1;
    startmap = 1;
    autostart = 0;
    game_mode = 2;

    // White on red.
    D_PrintBanner(program_banner, "1;37;41", 37);
    DEH_Printf("Z_Init: Init zone memory allocation daemon.\n");
    Z_Init();
    error_dialog_title = program_banner;
    I_AtExit(I_ShutdownGraphics, 1);

    D_SetConfigFolder();
    M_LoadDefaults();
    // The cosmetic generator (the menu's random class) gets the clock.
    srand((unsigned)time(nullptr));
    D_MakeSaveFolder();
    M_SetScreenshotDir(W_SaveGameWadName());
    startskill = system_variables.gp_default_skill;
    StartupDone = 1;
    if (I_StartupLauncherWanted() && I_RunStartupLauncher() == 0)
        I_Quit();

    FindMainData();
    D_CheckWrongGame(mission_sarvo, "sarvo");
    CheckDataVersion();
    GameDescription = "Sarvo";
    CheckMusicDevice();
    Autoload();
    D_ParseGameOptions();
    SetMusicFlags();

    MenuStage();
    DEH_Printf("CT_Init: Init chat mode data.\n");
    CT_Init();
    // The chat stage loads the widget digit font; widget_font picks the
    // widgets' text writers from it or the small menu font.
    HU_LoadDigFont();
    HU_SelectWidgetFont();
    P_InitMapMusicInfo();
    DEH_Printf("S_InitScript: Registering sound lumps info.\n");
    S_InitScript();
    DEH_Printf("SN_InitSequenceScript: Registering sound sequences.\n");
    SN_InitSequenceScript();
    MachineSetUp();
    NetworkStage();
    S_Init();
    StartVideo();
    DEH_Printf("ST_Init: Init startup screen.\n");
    ST_Init();
    DEH_Printf("R_Init: Init Sarvo refresh daemon - [");
    fflush(stdout);
    R_Init();
    printf("\n");
    PlayStage();
    D_ChooseStartMap();
    DEH_Printf("D_CheckNetGame: Checking network game status.\n");
    D_CheckNetGame();
    DEH_Printf("SB_Init: Loading patches.\n");
    SB_Init();
    ST_Done();
    if (ScreenWindow != nullptr)
        SDL_SetWindowTitle(ScreenWindow, GameDescription);
    DEH_Printf("AM_Init: Loading automap data.\n");
    AM_Init();

    D_DemoTraceOptions();
    BeginPlay();
    D_MainLoop();
}
