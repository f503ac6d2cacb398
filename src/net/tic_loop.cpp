// The tic loop: builds local tic commands as time passes, keeps every player's
// commands in a ring of tic sets, and runs the game tics whose commands are
// complete. Polled from the main loop on the main thread.
#include "net/tic_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include <SDL.h>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "display/events.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/net_wait_screen.h"
#include "net/transport.h"
#include "net/udp_transport.h"
#include "net/net_query.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

// Drives the game from one call, TryRunTics, made once per frame. It pumps the network, which
// builds local commands through D_MakeLocalTic, while D_StoreReceivedTic adds those of the other
// players; a set runs once LowTic says it is complete. Three counters tie this together:
// built_tics and received_tics count command sets, gametic counts game tics, and gametic / ticdup
// is the set being run. D_InitNetGame may join a server first, and D_StartNetGame then fixes the
// settings the loop divides and paces by.
int32_t gametic = 0;
// Game tics run per command set. With 2, game tics 10 and 11 both use set 5.
int32_t ticdup = 1;
// Also the number of the next local set, since numbering starts at 0; received_tics works the same
// way for sets from the server.
int32_t built_tics = 0;
int32_t received_tics = 0;
int32_t skip_tics = 0;
int32_t last_loop_time = 0;
int32_t local_player = 0;
int32_t local_in_game[kMaxNetPlayers];
// Correction to the local clock in 1/65536ths of a millisecond, applied by D_GetLoopTime under new
// sync.
int32_t clock_offset = 0;
int32_t new_sync = 1;
int32_t extratics = 1;
TicSet tic_ring[kTicRingSize];
int32_t single_tic_mode = 0;
int32_t *loop_level_time = nullptr;
int32_t *loop_level_time_at_tic = nullptr;
int32_t gamepad_event_wait = 0;

static LoopInterface loop_interface;
static int32_t player_class = 0;
// This program runs the server (it was started with -server or -privateserver).
static int32_t hosting = 0;
// Clock value at the previous TryRunTics call, already divided by ticdup.
static int32_t previous_entry = 0;
static int32_t next_controller_check = 0;

// Old-sync frame skipping.
static int32_t sync_frame = 0;
static int32_t sync_skip_history[4];
static int32_t sync_last_built = 0;

// Restores the starting values of the counters, the ring and the sync state. The registered
// callbacks and the two level-time pointers are left alone, so they need not be set again.
void D_ResetTicLoop()
{
    gametic = 0;
    ticdup = 1;
    built_tics = 0;
    received_tics = 0;
    skip_tics = 0;
    last_loop_time = 0;
    local_player = 0;
    memset(local_in_game, 0, sizeof(local_in_game));
    clock_offset = 0;
    new_sync = 1;
    extratics = 1;
    memset(tic_ring, 0, sizeof(tic_ring));
    single_tic_mode = 0;
    previous_entry = 0;
    next_controller_check = 0;
    gamepad_event_wait = 0;
    sync_frame = 0;
    memset(sync_skip_history, 0, sizeof(sync_skip_history));
    sync_last_built = 0;
    hosting = 0;
    player_class = 0;
}

void D_RegisterLoopCallbacks(const LoopInterface *callbacks)
{
    // Copied, so the caller's struct need not outlive the call. The loop tests each callback
    // before use, and a null one is skipped.
    loop_interface = *callbacks;
}

int32_t D_GetLoopTime()
{
    int32_t time = I_GetTime();
    if (new_sync)
    {
        // Whole milliseconds of the correction, truncated toward zero.
        int32_t ms = clock_offset / 65536;
        // Converts at 35 tics a second: a correction of 100 ms gives 3 tics. Anything under 29 ms
        // either way gives 0.
        time += ms * 35 / 1000;
    }
    return time;
}

static void PollInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    I_PollEvents();
    int32_t now = I_GetTime();
    // While the window lacks focus the relative motion is not read, so the mouse does not turn the
    // player from another window.
    if (mouse_enable && !NoMouse && WindowFocused)
    {
        int dx = 0;
        int dy = 0;
        SDL_GetRelativeMouseState(&dx, &dy);
        I_AccumulateMouseMotion(dx, dy);
        if (dx != 0 || dy != 0)
        {
            // SDL counts y downward, while the event wants forward motion positive, hence the sign
            // change.
            InputEvent motion = {ev_mouse, MouseButtonMask, dx, -dy, 0, 0};
            I_QueueEvent(&motion);
        }
    }
    if (gamepad_enable)
    {
        if (now >= next_controller_check)
        {
            I_CheckControllerConnection();
            // Looks for controllers at most once in 105 tics, about three seconds at 35 a second,
            // not on every poll.
            next_controller_check = now + 105;
        }
        if (now > gamepad_event_wait)
            I_PollJoystick();
    }
}

int D_MakeLocalTic()
{
    // The number of the set being run, in the same unit as built_tics.
    int32_t game_now = gametic / ticdup;

    PollInput();
    if (loop_interface.ProcessEvents != nullptr)
        loop_interface.ProcessEvents();
    if (loop_interface.RunMenu != nullptr)
        loop_interface.RunMenu();

    // A drone sends no commands, but its events and menu have been handled above, so its user can
    // still operate the program.
    if (net_client_drone)
        return 0;

    // Limits how far commands may be built ahead of the game, as every set in between adds delay.
    // Old sync stops at 5 sets ahead; new sync goes on while at most 8 ahead when connected, or 2
    // when alone. Returning 0 tells D_PumpNetwork to stop building.
    int32_t ahead = built_tics - game_now;
    if (!new_sync)
    {
        if (ahead >= 5)
            return 0;
    }
    else if (net_client_connected)
    {
        if (ahead > 8)
            return 0;
    }
    else if (ahead > 2)
        return 0;

    // Aligned because the bytes are handed to the callback as a TicCommand.
    alignas(4) uint8_t command[kTicCommandBytes];
    memset(command, 0, sizeof(command));
    TicCommand *cmd = reinterpret_cast<TicCommand *>(command);
    if (loop_interface.BuildTicCommand != nullptr)
        loop_interface.BuildTicCommand(cmd, built_tics);

    if (net_client_connected)
        NET_CL_SendTicCommand(cmd, built_tics);

    // The set number wraps around the ring. The increment comes last, as sending and storing both
    // need the number of the set just built.
    TicSet *set = &tic_ring[built_tics % kTicRingSize];
    memcpy(set->commands[local_player], command, kTicCommandBytes);
    ++built_tics;
    set->in_game[local_player] = 1;
    return 1;
}

void D_PumpNetwork()
{
    if (single_tic_mode)
        return;
    NET_CL_Run();
    NET_SV_Run();

    int32_t now = D_GetLoopTime() / ticdup;
    // Time is counted in sets, so with ticdup 2 a new command falls due every second tic.
    int32_t fresh = now - last_loop_time;
    last_loop_time = now;

    // Uses up tics that are to be skipped. If the clock correction moves time back by one, fresh
    // is -1 and skip_tics becomes 1, so the tic that comes round again is not built twice.
    if (fresh < skip_tics)
    {
        skip_tics -= fresh;
        return;
    }
    fresh -= skip_tics;
    skip_tics = 0;
    for (int32_t i = 0; i < fresh; ++i)
    {
        if (!D_MakeLocalTic())
            break;
    }
}

void D_StoreReceivedTic(const TicCommand *commands, const int32_t *in_game)
{
    // Two null pointers are the signal that the connection ended. A player goes on alone, but a
    // drone has no game of its own and stops.
    if (commands == nullptr && in_game == nullptr)
    {
        if (net_client_drone)
        {
            error_dialog_notice = 1;
            I_Error("Disconnected from server in drone mode.");
        }
        printf("Disconnected from server.\n");
        return;
    }
    // No set number is passed in, so the caller must deliver sets in order and without gaps.
    TicSet *set = &tic_ring[received_tics % kTicRingSize];
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(commands);
    for (int i = 0; i < kMaxNetPlayers; ++i)
    {
        // The own command was put in the ring by D_MakeLocalTic when it was built. A drone builds
        // none and takes all eight slots from the server.
        if (!net_client_drone && i == local_player)
            continue;
        memcpy(set->commands[i], bytes + i * kTicCommandBytes, kTicCommandBytes);
        set->in_game[i] = in_game[i];
    }
    ++received_tics;
}

static int32_t LowTic()
{
    // A set can run once both the local command and the server's are there: with 12 built and 10
    // received the limit is 10. A drone builds nothing, so received_tics alone counts for it, and
    // without a connection built_tics does.
    int32_t lowtic = built_tics;
    if (net_client_connected && (net_client_drone || received_tics < built_tics))
        lowtic = received_tics;
    return lowtic;
}

static bool PlayersInGame()
{
    // A drone has something to run only while it is connected and at least one player remains in
    // the game.
    if (!net_client_drone)
        return true;
    if (!net_client_connected)
        return false;
    for (int32_t flag : local_in_game)
    {
        if (flag)
            return true;
    }
    return false;
}

static void OldSyncSkip()
{
    ++sync_frame;
    // The lowest-numbered player in the game sets the pace. That player returns below without
    // adjusting; the others steer toward it.
    int key_player = -1;
    for (int i = 0; i < kMaxNetPlayers; ++i)
    {
        if (local_in_game[i])
        {
            key_player = i;
            break;
        }
    }
    if (key_player < 0 || local_player == key_player)
        return;
    if (built_tics <= received_tics)
        --last_loop_time;
    // Notes whether the count built by the previous frame is still ahead of what has been
    // received. Four such frames in a row mean this machine runs fast, and it skips a tic.
    sync_skip_history[sync_frame % 4] = sync_last_built > received_tics;
    sync_last_built = built_tics;
    if (sync_skip_history[0] && sync_skip_history[1] && sync_skip_history[2] && sync_skip_history[3])
        skip_tics = 1;
}

void TryRunTics()
{
    int32_t entry = I_GetTime() / ticdup;
    int32_t real = entry - previous_entry;
    previous_entry = entry;

    if (single_tic_mode)
        D_MakeLocalTic();
    else
        D_PumpNetwork();

    int32_t lowtic = LowTic();
    // Complete sets that have not been run yet.
    int32_t available = lowtic - gametic / ticdup;

    int32_t counts;
    // New sync with capped frames runs all that is ready. Otherwise the count follows elapsed
    // time, with one extra set to catch up: 1 elapsed and 4 available give 2, while 3 elapsed and
    // 2 available give 2.
    if (new_sync && !vid_uncapped_fps)
        counts = available;
    else if (real < available - 1)
        counts = real + 1;
    else
        counts = real < available ? real : available;

    // With uncapped frames and no set due, returning here lets the caller draw again without
    // waiting for a tic. When the menu setting caps frames, that happens only if the level time
    // has moved since the tic.
    if (vid_uncapped_fps && counts == 0)
    {
        bool level_moved = loop_level_time != nullptr && loop_level_time_at_tic != nullptr &&
                           *loop_level_time > *loop_level_time_at_tic;
        if (ScreenVisible &&
            ((!system_variables.menu_cap_fps && gametic != 0) || (system_variables.menu_cap_fps && level_moved)))
            return;
        counts = 1;
    }
    // At least one set is asked for, so when none is ready the loop below waits for it and does
    // not spin through the caller.
    if (counts < 1)
        counts = 1;

    if (!new_sync && net_client_connected)
        OldSyncSkip();

    while (!PlayersInGame() || lowtic < gametic / ticdup + counts)
    {
        D_PumpNetwork();
        lowtic = LowTic();
        if (lowtic < gametic / ticdup)
            I_Error("TryRunTics: lowtic < gametic");
        if (PlayersInGame() && lowtic >= gametic / ticdup + counts)
            break;
        // Gives up after five set times without running anything, so a silent server cannot freeze
        // the main loop.
        if (I_GetTime() / ticdup - entry >= 5)
            return;
        I_Sleep(1);
    }

    while (counts-- > 0)
    {
        // Tested again for each set, because the pump at the end of the loop may have ended a
        // drone's connection.
        if (!PlayersInGame())
            return;
        TicSet *set = &tic_ring[(gametic / ticdup) % kTicRingSize];
        if (!net_client_connected)
        {
            // Ring slots are reused and may still hold flags from when the game was connected;
            // alone, just the local player counts.
            for (int i = 0; i < kMaxNetPlayers; ++i)
            {
                if (i != local_player)
                    set->in_game[i] = 0;
            }
        }
        for (int i = 0; i < ticdup; ++i)
        {
            if (gametic / ticdup > lowtic)
                I_Error("gametic>lowtic");
            // Kept for PlayersInGame and OldSyncSkip, which need the flags of the set last run.
            memcpy(local_in_game, set->in_game, sizeof(local_in_game));
            if (loop_interface.RunTic != nullptr)
                loop_interface.RunTic(reinterpret_cast<TicCommand *>(set->commands[0]), set->in_game);
            ++gametic;
            // A duplicated tic repeats neither a chat character nor a special action.
            for (auto &command : set->commands)
            {
                // Byte 4 is the chat character and byte 5 the buttons; a set top bit marks the
                // special action, and then the whole byte is cleared. This changes the ring
                // itself, after the first of the duplicated tics has used the values.
                command[4] = 0;
                if (command[5] & 0x80)
                    command[5] = 0;
            }
        }
        // Pumping after each set keeps packets and local commands moving while several sets are
        // being caught up.
        D_PumpNetwork();
    }
}

// A context of one module opened as a client end.
static NetContext *ClientContext(NetModule *module)
{
    NetContext *context = NET_NewContext();
    module->InitClient();
    NET_AddModule(context, module);
    return context;
}

static void NumberAfter(const char *option, int32_t *value)
{
    // Leaves the value alone when the option is missing, so the caller's default stands. Text that
    // is not a number gives 0.
    int p = M_CheckParmArgs(option, 1);
    if (p > 0)
        *value = atoi(argument_vector.values[p + 1]);
}

void D_StartNetGame(GameSettings *settings)
{
    settings->num_players = 1;
    settings->consoleplayer = 0;
    settings->player_classes[0] = player_class;
    clock_offset = 0;
    received_tics = 0;

    settings->new_sync = !M_OptionPresent("-oldsync");
    int32_t extra = 1;
    NumberAfter("-extratics", &extra);
    // The client keeps 128 tics to resend; more extra tics than that would
    // reach past its queue.
    if (extra < 0)
        extra = 0;
    if (extra > 127)
        extra = 127;
    settings->extratics = extra;
    int32_t dup = 1;
    NumberAfter("-dup", &dup);
    settings->ticdup = dup;

    // Without a connection the settings made above are used as they are, for one player in slot 0.
    if (net_client_connected)
    {
        NET_CL_ClearLastSentCommand();
        NET_CL_StartGame(settings);
        // Every program waits here for the server's game start, whose
        // settings replace the ones asked for.
        while (!NET_CL_GetSettings(settings))
        {
            NET_CL_Run();
            // A host's server runs on this same thread, so without this call the host would wait
            // for itself forever.
            NET_SV_Run();
            if (!net_client_connected)
                I_Error("Lost connection to server");
            I_Sleep(100);
        }
    }
    // Taken after the wait, since the server may have changed what was asked for.
    extratics = settings->extratics;

    // A drone has no player of its own and may have been given -1; local_player indexes tables, so
    // it needs a valid slot.
    if (net_client_drone)
        settings->consoleplayer = 0;
    local_player = settings->consoleplayer;
    for (int i = 0; i < kMaxNetPlayers; ++i)
        local_in_game[i] = i < settings->num_players;

    // Checked before it becomes the divisor of every tic count.
    if (settings->ticdup < 1)
        I_Error("D_StartNetGame: invalid ticdup value (%d)", settings->ticdup);
    ticdup = settings->ticdup;
    new_sync = settings->new_sync;

    // Clamped here as well as at the main loop's entry, and written back, so
    // that a run that ends at its first tic saves the value it ran at.
    if (system_variables.game_speed < 3)
        system_variables.game_speed = 3;
    if (system_variables.game_speed > 10000)
        system_variables.game_speed = 10000;
    // Connected games run at 100 whatever the user chose, so that all machines keep the same pace.
    I_SetGameSpeed(net_client_connected ? 100 : system_variables.game_speed);
}

// Returns 1 after joining a server and waiting for the launch, or 0 if no option asks for a
// network game. A failure to find, resolve or connect ends the program.
int D_InitNetGame(ConnectData *connect_data)
{
    I_AtExit(D_LeaveNetGame, 1);
    player_class = connect_data->player_class;

    NetAddress *address = nullptr;
    hosting = M_OptionPresent("-server") || M_OptionPresent("-privateserver");
    if (hosting)
    {
        NET_SV_Init();
        NET_SV_AddModule(&net_loop_server_module);
        NET_SV_AddModule(&net_udp_module);
        if (!M_OptionPresent("-privateserver"))
            NET_SV_AnnounceToMaster();
        // The host joins its own server through the loopback pair.
        address = NET_ResolveAddress(ClientContext(&net_loop_client_module), nullptr);
    }
    else if (M_OptionPresent("-autojoin"))
    {
        address = NET_FindLANServer();
        if (address == nullptr)
        {
            error_dialog_notice = 1;
            I_Error("No server found on local LAN");
        }
    }

    // A host ignores -connect, as it has already chosen its own server.
    const int p = hosting ? 0 : M_CheckParmArgs("-connect", 1);
    if (p > 0)
    {
        // Both -autojoin and -connect were given: the latter wins, and the address found before is
        // released so that it does not leak.
        if (address != nullptr)
            NET_ReleaseAddress(address);
        const char *text = argument_vector.values[p + 1];
        address = NET_ResolveAddress(ClientContext(&net_udp_module), text);
        if (address == nullptr)
            I_Error("Unable to resolve '%s'\n", text);
    }

    if (address == nullptr)
        return 0;

    if (M_OptionPresent("-drone"))
        connect_data->drone = 1;

    if (!NET_CL_Connect(address, connect_data))
        I_Error("D_InitNetGame: Failed to connect to %s:\n%s\n", NET_AddrToString(address),
                net_client_reject_reason);
    printf("D_InitNetGame: Connected to %s\n", NET_AddrToString(address));
    NET_ReleaseAddress(address);
    NET_WaitForGameStart();
    return 1;
}

void D_LeaveNetGame()
{
    if (hosting)
    {
        fprintf(stderr, "SV: Shutting down server...\n");
        NET_SV_DisconnectClients();
        // Keeps both ends running for up to five seconds so that clients can acknowledge. The
        // client is pumped too, because the host's own player is one of the clients.
        const uint64_t start = I_GetTimeMS();
        while (NET_SV_ActiveClients() > 0)
        {
            if (I_GetTimeMS() - start > 5000)
            {
                fprintf(stderr, "SV: Timed out waiting for clients to disconnect.\n");
                NET_CL_Run();
                NET_SV_Run();
                break;
            }
            NET_CL_Run();
            NET_SV_Run();
            I_Sleep(1);
        }
    }
    if (net_client_connected)
        NET_CL_Disconnect();
}

int D_StrictDemos()
{
    return M_OptionPresent("-strictdemos") ? 1 : 0;
}

static bool FromLooseLmpFile(int32_t lump)
{
    if (lump < 0 || lump >= numlumps)
        return false;
    const WadFile *file = lumpinfo[lump]->wad_file;
    if (file == nullptr || file->path == nullptr)
        return false;
    size_t length = strlen(file->path);
    // The length test keeps the pointer from going before the start of a short path. Case is
    // ignored, so demo1.LMP counts as well.
    return length >= 4 && strcasecmp(file->path + length - 4, ".lmp") == 0;
}

// Returns 1 if the demo uses the extension, strict mode is off and the lump comes from a loose
// .lmp file. A demo inside a WAD gets a warning and 0, so it plays without the extension.
int D_AllowDemoExtension(int32_t flag, int32_t lump, const char *feature)
{
    if (flag == 0 || D_StrictDemos())
        return 0;
    if (FromLooseLmpFile(lump))
    {
        printf("Warning: Playing back a demo file with a non-vanilla extension (%s). Use -strictdemos to "
               "disable this extension.\n",
               feature);
        return 1;
    }
    printf("Warning: WAD contains demo with a non-vanilla extension (%s)\n", feature);
    return 0;
}
