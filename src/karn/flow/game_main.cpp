// The first game's main: start-up stage by stage, one progress line each, then
// the main loop. Also the pieces the rest of the game calls back: the game's
// configuration binder, the event dispatcher, the network-game check, the
// save folder, the title-loop start and the exit functions.
// Unlike the second game's main: its stages, data checks and add-ons are
// this game's; the values both mains share live in the common rooms.
#include "engine/render/textures.h"
#include "engine/flow/event_dispatch.h"
#include "engine/flow/mouse_grab.h"
#include "karn/flow/demos.h"
#include "karn/flow/demo_trace.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/stat_dump.h"
#include "karn/flow/status_bar.h"
#include "engine/render/view_setup.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_ticker.h"

#include "game_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <strings.h>
#include <unistd.h>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_startup.h"
#include "config/config_table.h"
#include "config/controls.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "display/end_text.h"
#include "display/textui/screen.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_options.h"
#include "engine/play/random.h"
#include "karn/play/switches.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "core/sha1.h"
#include "game_data/startup_launcher.h"
#include "game_data/startup_files.h"
#include "display/screenshot.h"
#include "net/net_log.h"
#include "net/tic_loop.h"
#include "net/udp_transport.h"
#include "sound/sound.h"
#include "karn/flow/chat.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/save_game.h"
#include "karn/flow/tic_command_builder.h"
#include "engine/play/animations.h"
#include "karn/play/save_stream.h"
#include "net/game_start.h"
#include "net/net_server.h"
#include "net/net_query.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_input.h"
#include "engine/render/view_setup.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "config/system_variables.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"
#include "core/zone.h"
#include "karn/render/automap.h"

/* ---------------------------------------------------------------------------
 * Module state. Written during start-up; see karn/game_main.h for who may
 * change what afterwards.
 * ------------------------------------------------------------------------- */

int32_t start_skill = 2;
int32_t start_episode = 1;
int32_t start_map = 1;
// Raised by D_CheckNetGame for a network game and by StartPlaying for "-record"; the end of
// StartPlaying then starts a new game instead of the title loop.
int32_t auto_start = 0;
int32_t load_slot = -1;

int32_t no_monsters_option = 0;
int32_t respawn_option = 0;
int32_t fast_option = 0;
int32_t dev_mode = 0;
int32_t coop_spawns = 0;
int32_t deathmatch_mode = 0;
// In minutes. D_CheckNetGame reports it only when it is above 0 and a deathmatch is on.
int32_t time_limit = 0;

int32_t net_game = 0;
NetGameFlagsRecord NetGameFlags;
int32_t player_in_game[4] = {};
// Counts from 0, so the start-up report adds 1: player 0 is printed as "player 1".
int32_t console_player = 0;
int32_t display_player = 0;
int32_t solo_net = 0;
int32_t single_demo = 0;
int32_t test_controls = 0;
int32_t no_input_mode = 0;

int32_t modified_game = 0;
int32_t runex_compat_loaded = 0;
int32_t runex_episode5 = 0;
int32_t runex_episode6 = 0;
int32_t tendon_loaded = 0;
int32_t alt_music_sets = 0;
int32_t double_barrel_available = 0;

// Heap string owned here. D_MakeSaveFolder frees and replaces it, so a pointer kept from before
// that call goes stale.
char *save_dir = nullptr;
char *iwad_path = nullptr;

// The title of the program, and of the error dialog.
static const char *const program_banner = "Meridian Karn 9.1";

// This program is a drone (a side screen): it never grabs the mouse.
static int32_t drone = 0;

// The main game-data file; patch lumps after its last lump come from added files.
static WadFile *iwad_file = nullptr;

/* ---------------------------------------------------------------------------
 * Configuration binder
 * ------------------------------------------------------------------------- */

void D_BindGameVariables()
{
    // The chat destinations of the first four players: g, i, b and r.
    static const int32_t chat_keys[4] = {'g', 'i', 'b', 'r'};
    D_BindCommonGameVariables(chat_keys, 4);
}

/* ---------------------------------------------------------------------------
 * Callbacks of the tic loop and exit functions
 * ------------------------------------------------------------------------- */

void D_DispatchEvents()
{
    if (no_input_mode)
        return;
    D_DispatchEventsTo(M_HandleEvent, G_HandleEvent);
}

// Only collects the facts; D_MouseGrabWantedFor makes the decision for everything but a drone. It
// reads live state, so the answer can change from one call to the next.
int32_t D_MouseGrabWanted()
{
    // A drone only watches: it never takes the mouse.
    if (drone)
        return 0;
    // The values are matched to the fields by position, so their order must follow MouseGrabFacts.
    // The automap counts only when it is open, not following the player and mouse panning is
    // switched on. Game states 0, 1 and 2 count as play only while no demo is being played back
    // and no advance_demo request is pending.
    const MouseGrabFacts facts = {
        spectating, MenuActive, automap_active && !automap_follow && system_variables.automap_mouse_pan,
        NetGameFlags.paused,
        (game_state == 0 || game_state == 1 || game_state == 2) && !NetGameFlags.demoplayback && !advance_demo};
    return D_MouseGrabWantedFor(&facts);
}

void D_CleanScreenShot()
{
    // The picture has to be taken first: the next call sets the view to the configured size and
    // detail, and a shot taken after it would show that view instead of the clean one.
    V_ScreenShot();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    CleanScreenshot = 0;
}

// Starts nothing by itself: it resets the demo position, drops any pending game action, closes the
// automap and raises advance_demo for later code to act on. Because game_action is cleared, a load
// or new game requested before this call is lost.
void D_BeginTitleLoop()
{
    demo_sequence = -1;
    game_action = 0;
    AM_Stop();
    advance_demo = 1;
}

// Runs as an exit function, so it must cope with a program that stops at any stage. An exit before
// the main loop was entered, for example through I_Error in FindMainData, leaves at the first
// test, before any lump is looked up.
void D_ShowEndText()
{
    if (system_variables.vid_enkarn == 0 || !main_loop_entered || ScreensaverMode ||
        M_OptionPresent("-testcontrols"))
        return;
    // Setting 1 shows whatever screen is loaded, 2 shows only one that does not come from the main
    // data, and other values show nothing.
    if (system_variables.vid_enkarn != 1 && system_variables.vid_enkarn != 2)
        return;
    // Only shown: data that lacks the screen quits without it.
    const char *lump_name = DEH_LookupString("ENKARN");
    // The name has passed through DEH_LookupString, so a patch may have pointed it at another
    // lump. The check form returns a negative number for a missing lump, which lets the exit go on
    // quietly.
    int32_t lump = W_CheckNumForName(lump_name);
    if (lump < 0)
    {
        printf("D_ShowEndText: end text lump %s not found; no end text is shown.\n", lump_name);
        return;
    }
    // The owner of lump 0 stands for the main data, which FindMainData adds ahead of the add-on
    // files. If ENKARN has that same owner, nobody replaced the screen and setting 2 skips it.
    if (system_variables.vid_enkarn == 2 && lumpinfo[lump]->wad_file == lumpinfo[0]->wad_file)
        return;
    // PU_STATIC keeps the lump in memory while the screen is up; the release has to wait until
    // I_ShowEndTextScreen has returned.
    const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    int32_t length = W_LumpLength(lump);

    I_ShowEndTextScreen(data, length);
    W_ReleaseLumpNum(lump);
}

void D_FinishDemoAtExit()
{
    G_FinishDemo();
}

/* ---------------------------------------------------------------------------
 * Save folder, connect data, network-game check
 * ------------------------------------------------------------------------- */

void D_MakeSaveFolder()
{
    // save_dir is null before the first call, and freeing null does nothing, so the function can
    // be called again whenever the folder has to be worked out anew.
    free(save_dir);
    save_dir = D_GameSaveFolder();
}

void D_FillConnectData(ConnectData *data)
{
    // The last argument asks for low-resolution turning: "-shorttics" gives it, and so does
    // "-record" without "-longtics". With "-record x -longtics" it is 0, but adding "-shorttics"
    // makes it 1 again. D_CheckNetGame applies the same rule to lowres_turn, and the two must stay
    // in step.
    D_FillCommonConnectData(data, game_mission,
                            M_OptionPresent("-shorttics") || (M_OptionPresent("-record") && !M_OptionPresent("-longtics")));
    // A side screen looks a quarter turn away and never plays.
    if (M_OptionPresent("-left"))
    {
        // Angles use the full 32-bit range for one turn, so 0x40000000 is a quarter of it, 90
        // degrees.
        view_angle_offset = 0x40000000u;
        data->drone = 1;
    }
    if (M_OptionPresent("-right"))
    {
        // Three quarters of a turn, 270 degrees, which is the same as 90 degrees the other way. If
        // both side options are given, this later assignment wins.
        view_angle_offset = 0xC0000000u;
        data->drone = 1;
    }
    // Tests for the lump itself rather than game_variant, so a LIBRAM lump from an add-on file
    // counts as well.
    data->is_libram = W_CheckNumForName("LIBRAM") >= 0;
    // Kept after the connect data is gone, because D_MouseGrabWanted needs it for the rest of the
    // run.
    drone = data->drone;
}

// Registers the tic loop's callbacks, then passes the local start settings through
// D_ExchangeGameSettings and takes over what comes back. It must run after D_ReadStartOptions has
// filled the start values and before StartPlaying uses them.
void D_CheckNetGame()
{
    if (net_game)
        auto_start = 1;

    // Static, so the pointer handed over stays valid after this function returns. The order is
    // event processing, command building, running a tic and the menu's tick.
    static const LoopInterface loop = {D_DispatchEvents, G_BuildTicCommand, G_RunTic, M_Tick};
    D_RegisterLoopCallbacks(&loop);

    // More settings than the second game's: the load slot, fast monsters and
    // the time limit go to every player too.
    GameSettings settings;
    // Clears the fields not filled in below, such as consoleplayer and num_players, so no stray
    // stack values go into the exchange.
    memset(&settings, 0, sizeof(settings));
    settings.deathmatch = deathmatch_mode;
    settings.episode = start_episode;
    settings.map = start_map;
    settings.skill = start_skill;
    settings.loadgame = load_slot;
    settings.gameversion = game_version;
    settings.nomonsters = no_monsters_option;
    settings.fast_monsters = fast_option;
    settings.respawn_monsters = respawn_option;
    settings.timelimit = time_limit;
    if (M_OptionPresent("-record") && !M_OptionPresent("-longtics"))
        settings.lowres_turn = 1;
    else
        settings.lowres_turn = M_OptionPresent("-shorttics");

    // Works both ways: the local values go in and the agreed ones come out in the same record,
    // while player_in_game receives its four entries. The copies below are needed because the
    // results may differ from what this machine asked for.
    D_ExchangeGameSettings(&settings, player_in_game, 4);

    deathmatch_mode = settings.deathmatch;
    load_slot = settings.loadgame;
    no_monsters_option = settings.nomonsters;
    fast_option = settings.fast_monsters;
    respawn_option = settings.respawn_monsters;
    time_limit = settings.timelimit;
    console_player = settings.consoleplayer;
    start_episode = settings.episode;
    start_map = settings.map;
    start_skill = settings.skill;

    // Skill counts from 0 inside the program and from 1 for the player: the default start_skill of
    // 2 prints as 3.
    DEH_Printf("  episode: %i  level: %i  skill: %i\n", start_episode, start_map, start_skill + 1);
    DEH_Printf("  player %i of %i (%i nodes)\n", console_player + 1, settings.num_players, settings.num_players);

    if (time_limit > 0 && deathmatch_mode)
    {
        // Both conditions are needed: a limit of 20 set without "-avg" gets the ordinary wording
        // below.
        if (time_limit == 20 && M_OptionPresent("-avg"))
        {
            DEH_Printf("Levels will end after 20 minutes: the -avg time limit.\n");
        }
        else
        {
            DEH_Printf("Levels will end after %d minute", time_limit);
            // The sentence is printed in pieces so that the plural fits: 1 gives "1 minute.", 5
            // gives "5 minutes.".
            if (time_limit > 1)
                printf("s");
            printf(".\n");
        }
    }
}

/* ---------------------------------------------------------------------------
 * Start-up stages
 * ------------------------------------------------------------------------- */

static void PrintBanner()
{
    // White on blue.
    D_PrintBanner(program_banner, "1;37;44", 27);
    error_dialog_title = program_banner;
}

// Handles the options that turn the program into a server or a query tool instead of a game. None
// of these paths comes back to start-up: the server loops without end and the queries finish with
// I_Quit. It runs before the game data is searched for, so these roles need none.
static void NetworkRoles()
{
    if (M_OptionPresent("-dedicated"))
    {
        printf("Dedicated server mode.\n");
        // The list ends with a null entry. The check comes before the server is set up, so a
        // refused option stops the program with nothing started.
        for (const char *const *option = dedicated_server_refused_options; *option != nullptr; ++option)
        {
            if (M_OptionPresent(*option))
                I_Error("The command line parameter '%s' was specified to a dedicated server.\n"
                        "Game parameters should be specified to the first player to join a server, \n"
                        "not to the server itself. ",
                        *option);
        }
        NET_StartDebugLog();
        NET_SV_Init();
        NET_SV_AddModule(&net_udp_module);
        NET_SV_AnnounceToMaster();
        // There is no way out of this loop in the code here; the quit signal is checked once a
        // round, and the sleep keeps an idle server from using the whole processor.
        for (;;)
        {
            NET_SV_Run();
            I_Sleep(1);
            I_CheckQuitSignal();
        }
    }

    if (M_OptionPresent("-search"))
    {
        NET_InternetSearch();
        I_Quit();
    }

    // Asks for at least one argument after the option, so a result above 0 means that entry p + 1
    // exists. The other calls with a count of 1 rely on the same rule.
    int p = M_CheckParmArgs("-query", 1);
    if (p > 0)
    {
        NET_QueryAddress(argument_vector.values[p + 1]);
        I_Quit();
    }

    if (M_OptionPresent("-localsearch"))
    {
        NET_LocalSearch();
        I_Quit();
    }
}

static void LoadConfiguration()
{
    M_LoadDefaults();
    // The play random table already points at its built-in table; the
    // free-running generator of looks gets the clock.
    effect_seed = (uint32_t)time(nullptr);
    StartupDone = 1;
}

static void FindMainData()
{
    char *iwad = D_FindIwad();
    if (iwad == nullptr)
    {
        // Has to be set before I_Error, which does not return.
        error_dialog_notice = 1;
        I_Error("Game mode indeterminate, no IWAD file was found.\n"
                "Try to do following:\n"
                "- Copy IWAD file into the folder with executable file.\n"
                "- Drag and drop IWAD file onto executable file.\n"
                "- Specifying one with the '-iwad' command line parameter.\n"
                "\n"
                "Valid IWAD files are:\n"
                "karn1.wad, karn.wad, karn2.wad, calvoria.wad, qrn.wad,\n"
                "libram1.wad or libram2.wad");
    }
    // The string is not copied: iwad_path takes it over and must stay valid, as later messages and
    // code read it.
    iwad_path = iwad;

    DEH_Printf("W_Init: Init WADfiles.\n");
    modified_game = 0;
    printf("  adding %s\n", iwad_path);
    // The handle is kept because LoadPatchLumps compares it with each lump's owner to find where
    // the main data ends.
    iwad_file = W_AddArchive(iwad_path);
    // A folder, or a file that cannot be read, given as the main data: the
    // game has nothing to run on.
    if (iwad_file == nullptr)
        I_Error("IWAD file '%s' couldn't be opened!", iwad_path);
}

// The Relic Edition's data renamed a few menu pictures and levels; these map
// the names the game asks for onto the ones that data holds.
static void RelicEditionWorkarounds()
{
    // Relies on D_IdentifyVariant having set game_variant. From here on, code that looks up
    // "M_GDHIGH" through the string table gets "M_MSGON"; a lookup that bypasses the table still
    // gets the old name.
    if (game_variant != variant_relic)
        return;
    printf("Relic Edition: Using workarounds as needed.\n");
    DEH_AddStringReplacement("level 1: congo", "level 33: betray");
    DEH_AddStringReplacement("M_GDHIGH", "M_MSGON");
    DEH_AddStringReplacement("M_GDLOW", "M_MSGOFF");
    DEH_AddStringReplacement("M_SCRNSZ", "M_DISP");
    DEH_AddStringReplacement("level 31: the outer keep", "level 31: the sunken forge");
    DEH_AddStringReplacement("level 32: the last vault", "level 32: the cinder gate");
}

// autoload_wad works in steps: 0 loads nothing, any other value loads what is handled here, and 2
// also brings in the per-file add-ons that D_GameMain loads after the command-line files.
static void Autoload()
{
    if (M_OptionPresent("-noautoload") || system_variables.autoload_wad == 0)
        return;

    char *extras = D_FindWadByNameOrCopy("extras.wad");
    printf("  adding %s\n", extras);
    W_AddArchive(extras);
    free(extras);

    // Relies on the numeric order of the mission values: mission_calvoria and everything below it
    // take part, higher ones do not.
    if (game_mission <= mission_calvoria && game_variant != variant_libram)
    {
        D_AutoloadPatchesAndFiles("karn-all");
        D_AutoloadPatchesAndFiles(D_SaveGameIwadName());
    }
}

// Room for an eight-character lump name and its ending zero. D_AddDemoFile fills it, and
// StartPlaying later plays the demo by that name.
static char demo_lump_name[9];

static void CheckKnownAddOns()
{
    static const char *const runex_files[] = {"RUNEX_COMPAT_v1_23.wad", "RUNEX_COMPAT_v1_21.wad",
                                              "RUNEX_COMPAT_v1_2.wad", "RUNEX_COMPAT.wad"};
    int p = M_CheckParmArgs("-file", 1);
    if (p > 0)
    {
        // Takes the arguments after "-file" up to the next option or the end of the line: in
        // "-file a.wad b.wad -skill 4" it tests a.wad and b.wad and stops at "-skill".
        for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
        {
            const char *arg = argument_vector.values[i];
            for (const char *name : runex_files)
            {
                // Ignores case and matches anywhere in the argument, so a folder in front does no
                // harm. Each release needs its own entry: "RUNEX_COMPAT.wad" is not contained in
                // "RUNEX_COMPAT_v1_2.wad", because ".wad" must follow directly.
                if (strcasestr(arg, name) != nullptr)
                    runex_compat_loaded = 1;
            }
            if (strcasestr(arg, "TENDON.wad") != nullptr)
                tendon_loaded = 1;
        }
    }

    if (game_version == version_ultimate)
    {
        // An episode counts as present only if its menu picture, its first map and that map's
        // title picture are all loaded, so a lone e5m1 in an add-on does not switch it on. The
        // title pictures count from 0, which pairs e5m1 with wilv40.
        runex_episode5 = W_CheckNumForName("m_epi5") >= 0 && W_CheckNumForName("e5m1") >= 0 &&
                         W_CheckNumForName("wilv40") >= 0;
        runex_episode6 = W_CheckNumForName("m_epi6") >= 0 && W_CheckNumForName("e6m1") >= 0 &&
                         W_CheckNumForName("wilv50") >= 0;
    }
    // All four lumps must be there, since a single missing one leaves a set incomplete. The
    // variant and version tests need D_SetGameVersion and D_IdentifyVariant to have run.
    alt_music_sets = W_CheckNumForName("H_INTRO") >= 0 && W_CheckNumForName("H_KR2TTL") >= 0 &&
                     W_CheckNumForName("O_INTRO") >= 0 && W_CheckNumForName("O_KR2TTL") >= 0 &&
                     game_variant != variant_libram && game_version != version_zyber &&
                     game_version != version_krumb;
}

// Loads patches carried inside added files only; the main data's own patch is the business of
// DEH_LoadLumpByName. It first finds the last lump owned by the main file, then walks everything
// behind it.
static void LoadPatchLumps()
{
    if (M_OptionPresent("-nodehlump") || M_OptionPresent("-nodeh"))
        return;
    // Found again now: merged sprites and flats may have been placed among
    // the main data's own lumps.
    int32_t last_iwad_lump = -1;
    // Runs to the end instead of stopping at the first foreign lump, because merged lumps can sit
    // in between. If the main file owns lumps 0 to 9 and 14, the result is 14 and the search for
    // patches starts at 15.
    for (int32_t i = 0; i < numlumps; ++i)
    {
        if (lumpinfo[i]->wad_file == iwad_file)
            last_iwad_lump = i;
    }
    int loaded = 0;
    for (int32_t i = last_iwad_lump + 1; i < numlumps; ++i)
    {
        // Lump names have at most eight characters and may lack an ending zero at full length, so
        // the comparison is limited to eight. Matches load in directory order, so a later file's
        // patch is applied after an earlier one's.
        if (strncasecmp(lumpinfo[i]->name, "DEHACKED", 8) == 0)
        {
            DEH_LoadLump(i, 1);
            ++loaded;
        }
    }
    printf("  loaded %i DEHACKED lumps from PWAD files.\n", loaded);
}

static void MachineSetUp()
{
    DEH_Printf("I_Init: Setting up machine state.\n");
    // The xscreensaver program sets this variable for the programs it runs. D_ShowEndText then
    // stays silent.
    if (M_getenv("XSCREENSAVER_WINDOW") != nullptr)
        ScreensaverMode = 1;
    I_InitTimer();
    I_InitJoystick();
    // Must come before the weapon test below, which asks sound_module for its lumps and treats a
    // null module as no sound at all.
    I_InitSound();

    if (game_mode == mode_commercial)
    {
        double_barrel_available = 1;
    }
    else if (W_CheckNumForName("sht2a0") < 0)
    {
        // Without the weapon's first sprite there is nothing to draw, whatever sounds are present.
        double_barrel_available = 0;
    }
    else if (sound_module == nullptr)
    {
        // With no sound module no sound can be missing, so the sprite alone decides.
        double_barrel_available = 1;
    }
    else
    {
        // The chosen module says whether it finds the weapon's sounds, by the
        // lump names it would play them from.
        double_barrel_available = 1;
        for (const char *sound : {"dshtgn", "dbopn", "dbcls", "dbload"})
        {
            SfxInfo row = {};
            M_StringCopy(row.name, sound, sizeof(row.name));
            row.lumpnum = -1;
            // One missing sound makes the result 0, and from then on the && skips the module call
            // for the remaining names. Each name gets a fresh row with lumpnum -1, so no earlier
            // lookup can be taken for an answer.
            double_barrel_available = double_barrel_available && sound_module->GetSfxLumpNum(&row) >= 0;
        }
    }
}

// Settles net_game, solo_net and, through D_FillConnectData, the drone flag. D_CheckNetGame
// depends on net_game, so this stage comes before LaterStages.
static void NetworkStart()
{
    D_BeginNetworkStart();
    ConnectData connect_data;
    D_FillConnectData(&connect_data);
    net_game = D_StartNetworkGame(&connect_data, &solo_net);
}

static void LaterStages()
{
    DEH_Printf("M_Init: Init miscellaneous info.\n");
    M_Init();
    DEH_Printf("R_Init: Init KARN refresh daemon - [");
    R_Init();
    DEH_Printf("\nP_Init: Init Playloop state.\n");
    P_InitSwitchList();
    P_InitPicAnims();
    R_InitSprites();
    DEH_Printf("S_Init: Setting up sound.\n");
    // The settings are scaled by 8 for the sound code: a volume of 8 is passed on as 64.
    S_Init(sfx_volume * 8, music_volume * 8);
    DEH_Printf("D_CheckNetGame: Checking network game status.\n");
    D_CheckNetGame();

    // Null for a version number without a row in the table; the line is then left out.
    const char *emulated = D_GameVersionDescription(game_version);
    if (emulated != nullptr)
        printf("Emulating the behavior of the '%s' executable.\n", emulated);

    DEH_Printf("CT_Init: Setting up messages system.\n");
    CT_Init();
    DEH_Printf("ST_Init: Init status bar.\n");
    ST_Init();
    AM_Init();

    // Checked this late so that a map01 from an add-on file counts too.
    if (game_mode == mode_commercial && W_CheckNumForName("map01") < 0)
        no_input_mode = 1;

    if (M_CheckParmArgs("-statdump", 1) > 0)
    {
        I_AtExit(D_StatDumpReport, 1);
        DEH_Printf("External statistics registered.\n");
    }
    D_DemoTraceOptions();
}

// Picks one way into the game, in this order: a demo to play, a timed demo, a saved game, a new
// game, the title loop. The demo branches enter the main loop themselves.
static void StartPlaying()
{
    int p = M_CheckParmArgs("-record", 1);
    if (p > 0)
    {
        G_StartDemoRecording(argument_vector.values[p + 1]);
        // Recording needs a running game, so the title loop is ruled out below.
        auto_start = 1;
    }

    // A demo recorded from a saved game starts by loading the slot's file:
    // its path must be known before the demo starts.
    if (load_slot >= 0)
        M_StringCopy(save_name, P_SaveGameName(load_slot), sizeof(save_name));

    if (M_CheckParmArgs("-playdemo", 1) > 0)
    {
        single_demo = 1;
        G_RequestPlayDemo(demo_lump_name);
        D_MainLoop();
    }

    // Reached only without "-playdemo", so a target set earlier has no effect on timed demos or
    // ordinary play.
    DemoWarpTarget = 0;
    if (M_CheckParmArgs("-timedemo", 1) > 0)
    {
        G_StartTimeDemo(demo_lump_name);
        D_MainLoop();
    }

    G_SelectSideMoveSpeeds();

    if (load_slot >= 0)
    {
        char path[256];
        M_StringCopy(path, P_SaveGameName(load_slot), sizeof(path));
        G_RequestLoadGame(path);
    }

    // Action 3 is the pending load. Starting a new game over it, or calling D_BeginTitleLoop,
    // which sets game_action to 0, would throw the request away.
    if (game_action != 3)
    {
        if (auto_start || net_game)
            G_StartNewGame(start_skill, start_episode, start_map);
        else
            D_BeginTitleLoop();
    }
}

// Runs the stages in an order that matters: configuration before the data search, main data before
// identification, add-on files before patch lumps, and patches before anything that shows patched
// text. Moving a stage means checking what it reads from the ones before it.
void D_GameMain()
{
    DEH_Init();
    PrintBanner();
    D_CompareTracesOption();

    DEH_Printf("Z_Init: Init zone memory allocation daemon. \n");
    // The zone must exist before any lump is cached, since cached lumps live in it under tags such
    // as PU_STATIC.
    Z_Init();

    I_AtExit(I_ShutdownGraphics, 1);
    I_AtExit(D_ShowEndText, 0);

    NetworkRoles();

    D_ReadFirstGameOptions();
    D_SetConfigFolder();
    D_ApplyTurbo();
    LoadConfiguration();

    // A result of 0 from the launcher means the game is not to be started. It runs after the
    // configuration is loaded and before the main data is searched for.
    if (I_StartupLauncherWanted() && I_RunStartupLauncher() == 0)
        I_Quit();

    FindMainData();
    D_CheckWrongGame(mission_karn, "karn");
    D_IdentifyMission();
    D_SetGameVersion();
    D_IdentifyVariant();
    if (!M_OptionPresent("-nodeh"))
        DEH_LoadLumpByName();
    RelicEditionWorkarounds();

    // The automatic add-ons go in before the files from the command line, so what the player names
    // explicitly comes later and can override them.
    Autoload();
    D_LoadPatchFilesOption();
    modified_game = W_ProcessMergeOptions();
    // Called with false here for game-data files and with true below for patches, each under its
    // own setting.
    if (!M_OptionPresent("-noautoload") && system_variables.autoload_wad == 2)
        D_AutoloadPerFile(false);

    D_AddDemoFile(demo_lump_name);
    I_AtExit(D_FinishDemoAtExit, 1);

    CheckKnownAddOns();
    // Placed behind the steps that add archives, so the table covers their lumps as well.
    W_BuildHashTable();
    LoadPatchLumps();
    if (!M_OptionPresent("-noautoload") && system_variables.autoload_deh == 2)
        D_AutoloadPerFile(true);

    // Waits until the patches are in, because a replaced start-up banner can supply the name.
    D_SetGameName();
    // Shares the pointer; the string still belongs to the identity module and must not be freed
    // through GameDescription.
    GameDescription = game_name;
    D_MakeSaveFolder();
    M_SetScreenshotDir(W_SaveGameWadName());

    MachineSetUp();
    NetworkStart();
    // Must precede LaterStages, where D_CheckNetGame sends the start values to the other players.
    D_ReadStartOptions();
    LaterStages();
    StartPlaying();

    D_MainLoop();
}
