// The network wait screen: a text-mode window listing the players the server
// reports, the controller's launch key and -nodes auto-launch, the one-time
// warning about game data that differs from the server's, and the master
// server's answer. It runs the client and the server while it waits.
#include "net/net_wait_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "display/events.h"
#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "display/textui/strut.h"
#include "display/textui/table.h"
#include "display/textui/windows.h"
#include "display/window.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/packet_structs.h"
#include "core/system.h"

// ---------------------------------------------------------------------------
// Screen state
// ---------------------------------------------------------------------------

// Valid while NET_WaitForGameStart runs. The labels belong to the wait
// window's table; slots at and above table_max_players are null. The table
// is rebuilt only when the server's maximum player count changes.
static TxtWindow *wait_window = nullptr;
// One row per player slot, with the columns number, name and address. The number is written once
// when the table is built; NET_WaitUpdate rewrites the other two on each pass.
static TxtLabel *player_labels[kMaxNetPlayers][3];
static TxtLabel *observer_label = nullptr;
// The maximum as the server reported it, not clamped, so loops over player_labels must also stop
// at kMaxNetPlayers.
static int table_max_players = 0;
// The head count from -nodes at which the game launches by itself; 0 means no automatic launch is
// pending.
static int expected_nodes = 0;
// Set once the mismatch warning has been shown, so the check made on every pass does not open it
// again.
static int had_warning = 0;
// Stays null until the master server has answered, which is how NET_WaitMasterStatus knows whether
// the window still has to be opened.
static TxtWindow *master_window = nullptr;
static TxtLabel *master_label = nullptr;

// ---------------------------------------------------------------------------
// Actions
// ---------------------------------------------------------------------------

void NET_WaitCancelPressed(TxtWidget *, void *)
{
    // The text screen is closed before the program quits, because this handler runs inside the
    // wait loop and the shutdown at the end of NET_WaitForGameStart is not reached.
    TXT_Shutdown();
    I_Quit();
}

// Only requests the launch. The screen stays up and the loop keeps running until
// net_client_waiting_for_launch turns false. NET_WaitUpdate attaches this handler only while this
// client is the controller.
void NET_WaitStartPressed(TxtWidget *, void *)
{
    NET_CL_LaunchGame();
}

// The window to close arrives as the user data given when the signal was connected. Closing it
// only dismisses the notice: the wait goes on and had_warning stays set.
static void NET_WaitCloseWarning(TxtWidget *, void *window)
{
    TXT_CloseWindow(static_cast<TxtWindow *>(window));
}

// ---------------------------------------------------------------------------
// The players table
// ---------------------------------------------------------------------------

static void NET_WaitBuildTable()
{
    // Clearing also removes the "Please wait..." text put there at the start. The label pointers
    // are zeroed with it, since they refer to widgets of the old table.
    TXT_ClearTable(&wait_window->table);
    memset(player_labels, 0, sizeof(player_labels));

    TxtTable *table = TXT_NewTable(3);
    TXT_AddWidget(wait_window, &table->widget);
    // The name and address columns keep their widths while names are empty.
    TXT_AddWidget(table, TXT_CELL_EMPTY);
    TXT_AddWidget(table, &TXT_NewStrut(25, 1)->widget);
    TXT_AddWidget(table, &TXT_NewStrut(17, 1)->widget);

    // player_labels has kMaxNetPlayers rows, so a larger maximum from the server must not add rows
    // beyond them.
    const int slots = table_max_players < kMaxNetPlayers ? table_max_players : kMaxNetPlayers;
    for (int i = 0; i < slots; ++i)
    {
        char number[16];
        // Slots count from 0 but are shown from 1, so slot 0 reads " 1. ".
        snprintf(number, sizeof(number), " %i. ", i + 1);
        player_labels[i][0] = TXT_NewLabel(number);
        player_labels[i][1] = TXT_NewLabel("");
        player_labels[i][2] = TXT_NewLabel("");
        for (TxtLabel *label : player_labels[i])
            TXT_AddWidget(table, &label->widget);
    }

    // Created empty beneath the players table; NET_WaitUpdate gives it its text.
    observer_label = TXT_NewLabel("");
    TXT_AddWidget(wait_window, &observer_label->widget);
}

// Copies the latest wait data into the window on every pass of the loop. Nothing is touched before
// the first data arrives, so the "Please wait..." text remains until then.
static void NET_WaitUpdate()
{
    if (!net_client_received_wait_data)
        return;
    const WaitData &wait = net_client_wait_data;
    // The rows must exist before they are filled below. A maximum going from 4 to 8 rebuilds the
    // table with eight rows, while a player joining under the same maximum only changes label
    // texts.
    if (wait.max_players != table_max_players)
    {
        table_max_players = wait.max_players;
        NET_WaitBuildTable();
    }

    for (int i = 0; i < table_max_players && i < kMaxNetPlayers; ++i)
    {
        // This player's own row stands out in yellow.
        const int colour = i == wait.consoleplayer ? TXT_COLOR_YELLOW : TXT_COLOR_BRIGHT_WHITE;
        TXT_SetFGColor(player_labels[i][1], colour);
        TXT_SetFGColor(player_labels[i][2], colour);
        // Rows from num_players upwards are blanked rather than skipped, so the name of a player
        // who has left does not linger.
        if (i < wait.num_players)
        {
            // Never read past a text's array, whatever the server sent.
            char name[kWaitTextSize], address[kWaitTextSize];
            // The precision stops the read after kWaitTextSize - 1 characters even if the array
            // holds no 0 byte, and leaves room for the terminator in the local copy.
            snprintf(name, sizeof(name), "%.*s", kWaitTextSize - 1, wait.player_names[i]);
            snprintf(address, sizeof(address), "%.*s", kWaitTextSize - 1, wait.player_addrs[i]);
            TXT_SetLabel(player_labels[i][1], name);
            TXT_SetLabel(player_labels[i][2], address);
        }
        else
        {
            TXT_SetLabel(player_labels[i][1], "");
            TXT_SetLabel(player_labels[i][2], "");
        }
    }

    // Starting from an empty text clears an earlier count once the last drone leaves. Two drones
    // give " (+2 observer clients)".
    char observers[64] = "";
    if (wait.num_drones > 0)
        snprintf(observers, sizeof(observers), " (+%i observer clients)", wait.num_drones);
    TXT_SetLabel(observer_label, observers);

    // Decided anew on each pass, because the controller role can change between two sets of wait
    // data. The start action then appears or goes away with it.
    if (wait.is_controller)
    {
        TxtWindowAction *start = TXT_NewWindowAction(' ', "Start game");
        TXT_ConnectSignal(&start->widget, "pressed", NET_WaitStartPressed, nullptr);
        TXT_SetWindowAction(wait_window, TXT_HORIZ_ACTION_RIGHT, start);
    }
    else
    {
        TXT_SetWindowAction(wait_window, TXT_HORIZ_ACTION_RIGHT, nullptr);
    }
}

// Launches without a key press once enough clients are present. Only the controller does this, so
// -nodes has no effect on other clients unless they become the controller.
static void NET_WaitAutoLaunch()
{
    if (!net_client_received_wait_data || !net_client_wait_data.is_controller || expected_nodes <= 0)
        return;
    // Drones count as nodes too: with -nodes 4, three players and one drone are enough. The test
    // is "at least", since several clients may join between two passes and step over the exact
    // number.
    if (net_client_wait_data.num_players + net_client_wait_data.num_drones >= expected_nodes)
    {
        NET_CL_LaunchGame();
        // Zero switches the automatic launch off, so the request is not repeated on the passes
        // before the launch arrives.
        expected_nodes = 0;
    }
}

// ---------------------------------------------------------------------------
// Digest warning
// ---------------------------------------------------------------------------

static void PrintDigest(const char *whose, const uint8_t *digest)
{
    printf("%s: ", whose);
    // Two digits per byte keep leading zeros, so a digest always prints as 40 characters; the byte
    // 10 appears as 0a.
    for (int i = 0; i < 20; ++i)
        printf("%02x", digest[i]);
    printf("\n");
}

// Compares the local game data with what the server reports, prints the differences to the console
// and opens one warning window. When everything matches it returns without setting had_warning, so
// wait data that arrives later is still checked.
static void NET_WaitCheckDigests()
{
    if (had_warning || !net_client_received_wait_data)
        return;
    const WaitData &wait = net_client_wait_data;
    const bool wad_match = memcmp(net_local_wad_sha1sum, wait.wad_sha1sum, 20) == 0;
    const bool deh_match = memcmp(net_local_deh_sha1sum, wait.deh_sha1sum, 20) == 0;
    const bool libram_match = net_local_is_libram == wait.is_libram;
    if (wad_match && deh_match && libram_match)
        return;

    // The console lists each mismatch on its own, including a WAD difference that the window
    // leaves out when the Libram flags differ as well.
    if (!wad_match)
    {
        printf("Warning: WAD SHA1 does not match server:\n");
        PrintDigest("Local", net_local_wad_sha1sum);
        PrintDigest("Server", wait.wad_sha1sum);
    }
    if (!libram_match)
    {
        printf("Warning: Mixing Libram with non-Libram\n");
        printf("Local: %u  Server: %i\n", unsigned(net_local_is_libram), wait.is_libram);
    }
    if (!deh_match)
    {
        printf("Warning: Dehacked SHA1 does not match server:\n");
        PrintDigest("Local", net_local_deh_sha1sum);
        PrintDigest("Server", wait.deh_sha1sum);
    }

    TxtWindow *window = TXT_NewWindow("WARNING!");
    TxtWindowAction *proceed = TXT_NewWindowAction(13, "Continue");
    // The handler receives this window as its user data, so it closes the warning and not
    // whichever window is on top.
    TXT_ConnectSignal(&proceed->widget, "pressed", NET_WaitCloseWarning, window);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_LEFT, nullptr);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_CENTER, proceed);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_RIGHT, nullptr);

    // A Libram mismatch explains the differing directory as well, so the
    // directory text is left out then.
    if (!libram_match)
    {
        if (net_local_is_libram)
            TXT_AddWidget(window, &TXT_NewLabel("You are using the Libram IWAD to play with players\n"
                                                "using an official Karn IWAD.  Make sure that you are\n"
                                                "playing the same levels as other players.\n")
                                       ->widget);
        else
            TXT_AddWidget(window, &TXT_NewLabel("You are using an official IWAD to play with players\n"
                                                "using the Libram IWAD.  Make sure that you are\n"
                                                "playing the same levels as other players.\n")
                                       ->widget);
    }
    else if (!wad_match)
    {
        TXT_AddWidget(window, &TXT_NewLabel("Your WAD directory does not match other players in the game.\n"
                                            "Check that you have loaded the exact same WAD files as other\n"
                                            "players.\n")
                                   ->widget);
    }
    // Tested separately from the chain above, so the dehacked text can appear beneath either the
    // Libram or the WAD text.
    if (!deh_match)
    {
        TXT_AddWidget(window, &TXT_NewLabel("Your dehacked signature does not match other players in the\n"
                                            "game.  Check that you have loaded the same dehacked patches\n"
                                            "as other players.\n")
                                   ->widget);
    }
    TXT_AddWidget(window, &TXT_NewLabel("If you continue, this may cause your game to desync.")->widget);
    had_warning = 1;
}

// ---------------------------------------------------------------------------
// Master server status
// ---------------------------------------------------------------------------

static void NET_WaitOpenMasterWindow()
{
    // The label starts empty because NET_WaitMasterStatus fills it straight after this call.
    master_window = TXT_NewWindow(nullptr);
    master_label = TXT_NewLabel("");
    TXT_AddWidget(master_window, &master_label->widget);
    TXT_SetWindowPosition(master_window, TXT_HORIZ_CENTER, TXT_VERT_CENTER, 40, 21);
    TXT_SetWindowAction(master_window, TXT_HORIZ_ACTION_LEFT, nullptr);
    TXT_SetWindowAction(master_window, TXT_HORIZ_ACTION_CENTER, nullptr);
    TXT_SetWindowAction(master_window, TXT_HORIZ_ACTION_RIGHT, nullptr);
    // The window that was on top keeps the focus.
    TXT_LowerWindow(master_window);
}

// Shows nothing until an answer has come. The window is opened once, but the text is set on every
// pass, so a later change of master_registered replaces the message.
static void NET_WaitMasterStatus()
{
    if (!master_answered)
        return;
    if (master_window == nullptr)
        NET_WaitOpenMasterWindow();
    if (master_registered)
        TXT_SetLabel(master_label, "Your server is now registered with the global master server.\n"
                                   "Other players can find your server online.");
    else
        TXT_SetLabel(master_label, "Failed to register with the master server. Your server is not\n"
                                   "publicly accessible. You may need to reconfigure your Internet\n"
                                   "router to add a port forward for UDP port 2342. Look up\n"
                                   "information on port forwarding online.");
}

// ---------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------

// The screen's windows (the wait window, a warning not yet closed, the
// master window) are not wanted in the game; the stack lets them go here.
static void CloseWaitWindows()
{
    // The loop ends only because closing the top window takes it off the stack. Afterwards the
    // file's pointers refer to closed windows and are cleared.
    while (TXT_TopWindow() != nullptr)
        TXT_CloseWindow(TXT_TopWindow());
    wait_window = nullptr;
    master_window = nullptr;
    master_label = nullptr;
    observer_label = nullptr;
    memset(player_labels, 0, sizeof(player_labels));
}

// Sets up the text screen, then repeats display, input and network work until the launch. The loop
// is the only caller of the client and server run functions while the screen is up, so anything
// that blocks it also stalls the lobby.
void NET_WaitForGameStart()
{
    if (!TXT_Init())
    {
        fprintf(stderr, "Failed to initialize GUI\n");
        exit(-1);
    }

    // The parts are red, green and blue bytes: blue becomes 0, 57, 134.
    TXT_SetColor(TXT_COLOR_BLUE, 0x00, 0x39, 0x86);
    TXT_SetColor(TXT_COLOR_CYAN, 0x00, 0x89, 0xD0);
    TXT_SetColor(TXT_COLOR_GREY, 0x8C, 0x97, 0xA8);
    TXT_SetColor(TXT_COLOR_BRIGHT_CYAN, 0x00, 0xA8, 0xFF);
    TXT_SetColor(TXT_COLOR_BRIGHT_GREEN, 0x54, 0xFF, 0xFF);
    I_SetWindowIcon();

    expected_nodes = 0;
    // The option's value is the argument after it, at p + 1. Text that is not a number gives 0
    // from atoi, which leaves the automatic launch off.
    const int p = M_CheckParmArgs("-nodes", 1);
    if (p > 0)
        expected_nodes = atoi(argument_vector.values[p + 1]);

    TXT_SetDesktopCaption(net_long_version);

    wait_window = TXT_NewWindow("Waiting for game start...");
    TXT_AddWidget(wait_window, &TXT_NewLabel("\nPlease wait...\n\n")->widget);
    TxtWindowAction *cancel = TXT_NewWindowAction(27, "Cancel");
    TXT_ConnectSignal(&cancel->widget, "pressed", NET_WaitCancelPressed, nullptr);
    TXT_SetWindowAction(wait_window, TXT_HORIZ_ACTION_LEFT, cancel);
    TXT_SetWindowAction(wait_window, TXT_HORIZ_ACTION_RIGHT, nullptr);
    TXT_SetWindowPosition(wait_window, TXT_HORIZ_CENTER, TXT_VERT_BOTTOM, TXT_SCREEN_W / 2, 16);
    // These variables outlive a call, so each wait resets them. A table size of 0 makes the first
    // nonzero maximum build the table.
    table_max_players = 0;
    had_warning = 0;
    master_window = nullptr;
    master_label = nullptr;
    observer_label = nullptr;

    while (net_client_waiting_for_launch)
    {
        // The screen is updated before drawing, from data the network calls of earlier passes
        // received. The table update also comes first so that the wait window is current before
        // any warning opens.
        NET_WaitUpdate();
        NET_WaitAutoLaunch();
        NET_WaitCheckDigests();
        NET_WaitMasterStatus();
        TXT_HandleEvents();
        TXT_DrawBackdrop();
        // Both ends run here because a player may host the game in the same program. The
        // connection is tested right afterwards, so a loss found by this run ends the wait at
        // once.
        NET_CL_Run();
        NET_SV_Run();
        if (!net_client_connected)
            I_Error("Lost connection to server");
        TXT_WaitForInput();
        // The screen reads its own events, so a quit signal is seen here.
        I_CheckQuitSignal();
    }

    // The windows are closed while the text screen still exists, so this must stay ahead of
    // TXT_Shutdown.
    CloseWaitWindows();
    TXT_Shutdown();
}
