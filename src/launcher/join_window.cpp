// The join-game window and the two server searches. A search runs in the
// text screen's main loop: its periodic callback takes one step of the query
// module at a time, and each server that answers becomes a row of the
// search window's table, in the order the answers come.
#include "launcher/join_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/textui/label.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "game_data/iwad_table.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "net/net_query.h"
#include "net/transport.h"
#include "launcher/launcher_game.h"
#include "launcher/response_file.h"
#include "launcher/start_game_window.h"
#include "core/string_helpers.h"

// Builds the join window, runs the server searches and writes the client's options. A search
// starts a query, then NG_SearchWindow installs NG_SearchPoll as the periodic callback, and each
// poll lets the query module call NG_AddServerRow for an answer. The row's button carries a kept
// copy of that answer; pressing it copies the label into ng_server_address, refreshes the address
// box and closes the search window. NG_ConnectToServer then needs a non-empty address, which
// reaches the game through the response file. The row count and the window, table and box pointers
// are shared by these callbacks, so one search is tracked at a time.
char *ng_server_address = nullptr;

static const char kJoinHelpUrl[] = "https://merid.example.org/launcher/join";
// An answer with this mode still matches a game by mission alone in ServerGame, while ServerIwad
// gives it no special treatment.
constexpr int32_t kModeUndecided = 4;
constexpr int32_t kProtocolUnknown = 2;
// Excludes the terminator, so the buffers that use it are one larger.
constexpr size_t kDescriptionChars = 46;

// The answers of the listed servers: a server's button points at its copy
// here, which stays put while the query module's target list grows.
static QueryData listed_servers[kMaxQueryTargets];
// Serves both as the row count and as the index of the next free slot in listed_servers.
static int32_t num_listed_servers = 0;
static TxtWindow *search_window = nullptr;
static TxtTable *search_results = nullptr;
static TxtInputBox *address_box = nullptr;

// ---------------------------------------------------------------- texts

void NG_ServerPingText(int32_t ping, char *buffer, size_t size)
{
    M_snprintf(buffer, size, "%ims", ping);
}

// Formats into a local buffer first, so the 46-character limit holds even when the caller's buffer
// is larger. With 2 of 8 players and the description "Test" the text is "(2/8) Test"; with no
// players it is just "Test".
void NG_ServerDescriptionText(const QueryData *data, char *buffer, size_t size)
{
    char text[kDescriptionChars + 1];
    if (data->num_players > 0)
        M_snprintf(text, sizeof(text), "(%d/%d) %s", data->num_players, data->max_players, data->description);
    else
        M_snprintf(text, sizeof(text), "%s", data->description);
    M_snprintf(buffer, size, "%s", text);
}

// For an undecided mode the first table row of the mission is taken, which is enough to name the
// game.
static const IwadInfo *ServerGame(const QueryData *data)
{
    for (const IwadInfo &row : iwads)
        if (row.mission == data->gamemission && (row.mode == data->gamemode || data->gamemode == kModeUndecided))
            return &row;
    return nullptr;
}

// Mission and mode must both match, because a file name is right for one exact variant only.
static const IwadInfo *ServerIwad(const QueryData *data)
{
    for (const IwadInfo &row : iwads)
        if (row.mission == data->gamemission && row.mode == data->gamemode)
            return &row;
    return nullptr;
}

void NG_MissingIwadMessage(const QueryData *data, char *buffer, size_t size)
{
    // The two lookups can differ: an undecided mode may give a known game title together with
    // "unknown.wad".
    const IwadInfo *game = ServerGame(data);
    const IwadInfo *iwad = ServerIwad(data);
    M_snprintf(buffer, size,
               "The game on this server seems to be:\n\n   %s\n\nbut the IWAD file %s is not found!\n"
               "Without the required IWAD file, it may not be\npossible to join this game.",
               game != nullptr ? game->description : "Unknown game?", iwad != nullptr ? iwad->name : "unknown.wad");
}

// ---------------------------------------------------------------- the search window

TxtTable *NG_SearchResults()
{
    return search_results;
}

static void CloseSearchWindow()
{
    if (search_window != nullptr)
        TXT_CloseWindow(search_window);
}

// Makes the IWAD the server plays current, when it is installed; the
// warning otherwise.
static void ChooseServerIwad(const QueryData *data)
{
    // Walks the installed files of the current game, not the whole table, so a server playing
    // another game also ends in the warning.
    for (int i = 0; ng_iwad_list[i] != nullptr; ++i)
    {
        if (ng_iwad_list[i]->mission == data->gamemission && ng_iwad_list[i]->mode == data->gamemode)
        {
            ng_iwad_index = i;
            free(ng_iwad_file);
            ng_iwad_file = M_StringDuplicate(ng_iwad_list[i]->name);
            return;
        }
    }
    char message[256];
    NG_MissingIwadMessage(data, message, sizeof(message));
    TXT_MessageBox(nullptr, "%s", message);
}

// A nonzero server_state refuses the server before anything changes: the address is kept and the
// search window stays open for another pick.
void NG_SelectServer(TxtWidget *widget, void *user_data)
{
    const auto *data = static_cast<const QueryData *>(user_data);
    if (data->server_state != 0)
    {
        TXT_MessageBox("Cannot connect to server", "Gameplay is already in progress\non this server.");
        return;
    }
    free(ng_server_address);
    // The label is the address text set by NG_AddServerRow. It is copied before the window that
    // holds the button is closed, and the cast relies on the widget being the first member of
    // TxtButton.
    ng_server_address = M_StringDuplicate(reinterpret_cast<TxtButton *>(widget)->label);
    // The variable was replaced behind the box's back, so the box has to reload it; without an
    // open join window there is no box to update.
    if (address_box != nullptr)
        TXT_InputBoxFromValue(address_box);
    // A server without players leaves the current IWAD choice as it is.
    if (data->num_players > 0)
        ChooseServerIwad(data);
    // The search window lies under a warning just opened; it closes all the
    // same, and the warning stays.
    CloseSearchWindow();
}

void NG_AddServerRow(NetAddress *address, const QueryData *data, int32_t ping, void *table)
{
    // Once every slot of listed_servers is taken, further answers are dropped instead of being
    // written past the array.
    if (data->protocol == kProtocolUnknown || num_listed_servers >= kMaxQueryTargets)
        return;
    // The slot's address becomes the button's user data, so a slot must not be reused while its
    // row can still be pressed.
    QueryData *kept = &listed_servers[num_listed_servers];
    *kept = *data;
    char ping_text[16];
    NG_ServerPingText(ping, ping_text, sizeof(ping_text));
    char description[kDescriptionChars + 1];
    NG_ServerDescriptionText(data, description, sizeof(description));
    char address_text[128];
    address->module->AddrToString(address, address_text, int(sizeof(address_text)));
    TxtButton *button = TXT_NewButton(address_text);
    TXT_ConnectSignal(&button->widget, "pressed", NG_SelectServer, kept);
    // The three cells fill one row of the three-column table: ping, address button, description.
    TXT_AddWidgets(static_cast<TxtTable *>(table),
                   {&TXT_NewLabel(ping_text)->widget, &button->widget, &TXT_NewLabel(description)->widget});
    ++num_listed_servers;
}

void NG_SearchPoll(void *table)
{
    // A true result means that the search is still running. The first false one removes this
    // callback, so the text for an empty result is added once.
    if (NET_QueryPoll(NG_AddServerRow, table))
        return;
    TXT_SetPeriodicCallback(nullptr, nullptr, 0);
    if (num_listed_servers == 0)
        TXT_AddWidgets(static_cast<TxtTable *>(table),
                       {TXT_CELL_EMPTY, &TXT_NewLabel("No compatible servers found.")->widget});
}

// Also runs when the window closes in mid-search. Without removing the callback, the next poll
// would add rows to the table of a closed window.
void NG_StopSearchPoll(TxtWidget *, void *)
{
    TXT_SetPeriodicCallback(nullptr, nullptr, 0);
    search_window = nullptr;
    search_results = nullptr;
}

TxtWindow *NG_SearchWindow(const char *title)
{
    // Restarting at zero lets this search overwrite the copies kept for the previous one.
    num_listed_servers = 0;
    TxtWindow *window = TXT_NewWindow(title);
    if (window == nullptr)
        return nullptr;
    // A new table's first row is its struts, one a column.
    TxtTable *table = TXT_NewTable(3);
    // The widths add up to 69, which fits the scroll pane's 70 columns.
    TXT_SetColumnWidths(table, {7, 22, 40});
    TXT_AddWidget(window, &TXT_NewScrollPane(70, 10, &table->widget)->widget);
    search_window = window;
    search_results = table;
    TXT_SetPeriodicCallback(NG_SearchPoll, table, 1);
    TXT_ConnectSignal(&window->table.widget, "closed", NG_StopSearchPoll, nullptr);
    return window;
}

void NG_FindLanServer(TxtWidget *, void *)
{
    // The query starts before the window installs the poll, so the first step already has a search
    // to work on.
    NET_StartLanQuery();
    NG_SearchWindow("Find LAN server");
}

void NG_FindOnlineServer(TxtWidget *, void *)
{
    NET_StartMasterQuery();
    NG_SearchWindow("Find Internet server");
}

// ---------------------------------------------------------------- the join window

void NG_WriteClientOptions(ResponseFile *file)
{
    // The address must not be null here; NG_ConnectToServer checks that before calling.
    NG_WriteOption(file, "-connect %s", ng_server_address);
    if (ng_current_mission == mission_sarvo)
        NG_WriteOption(file, "-class %i", ng_class);
    NG_WriteExtraParams(file);
    NG_WriteIwadOption(file);
    NG_WriteMergeWads(file);
}

void NG_ConnectToServer(TxtWidget *, void *)
{
    // Null and empty both count as no address. The test comes before the response file is opened,
    // so a refusal leaves no file behind.
    if (ng_server_address == nullptr || ng_server_address[0] == '\0')
    {
        TXT_MessageBox(nullptr, "Please enter a server address\nto connect to.");
        return;
    }
    ResponseFile *file = NG_OpenResponseFile();
    if (file == nullptr)
        return;
    NG_WriteClientOptions(file);
    NG_StartGame(file);
}

// Forgets the box along with its window, so that a server picked later does not try to refresh it.
static void JoinWindowClosed(TxtWidget *, void *)
{
    address_box = nullptr;
}

void NG_JoinGameWindow(TxtWidget *, void *)
{
    TxtWindow *window = TXT_NewWindow("Join multiplayer game");
    if (window == nullptr)
        return;
    TxtTable *table = &window->table;
    TXT_SetTableColumns(table, 2);
    TXT_SetColumnWidths(table, {12, 12});
    TXT_SetWindowHelpURL(window, kJoinHelpUrl);

    TXT_AddWidgets(table, {&TXT_NewLabel("Game")->widget, NG_IwadSelector()});
    if (ng_current_mission == mission_sarvo)
        TXT_AddWidgets(table, {&TXT_NewLabel("Character class ")->widget,
                               &TXT_NewDropdownList(&ng_class, ng_class_names, 3)->widget});
    TXT_AddWidget(table, &TXT_NewSeparator("Server")->widget);
    // Bound to the variable's address, so typing and NG_SelectServer change the same string.
    address_box = TXT_NewInputBox(&ng_server_address, 30);
    TXT_AddWidgets(table, {&TXT_NewLabel("Connect to address: ")->widget, &address_box->widget});

    TxtButton *online = TXT_NewButton("Find server on Internet...");
    TXT_ConnectSignal(&online->widget, "pressed", NG_FindOnlineServer, nullptr);
    TxtButton *lan = TXT_NewButton("Find server on local network...");
    TXT_ConnectSignal(&lan->widget, "pressed", NG_FindLanServer, nullptr);
    TxtButton *extra = TXT_NewButton("Add extra parameters...");
    TXT_ConnectSignal(&extra->widget, "pressed", NG_ExtraParamsWindow, nullptr);
    TXT_AddWidgets(table, {&online->widget, TXT_CELL_SPAN_RIGHT, &lan->widget, TXT_CELL_SPAN_RIGHT,
                           &TXT_NewStrut(0, 1)->widget, TXT_CELL_SPAN_RIGHT, &extra->widget, TXT_CELL_SPAN_RIGHT});

    TXT_SelectWidget(table, &address_box->widget);
    TXT_ConnectSignal(&table->widget, "closed", JoinWindowClosed, nullptr);

    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_CENTER, NG_NewAddWadsAction());
    TxtWindowAction *connect = TXT_NewWindowAction(TXT_KEY_F10, "Connect");
    TXT_ConnectSignal(&connect->widget, "pressed", NG_ConnectToServer, nullptr);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_RIGHT, connect);
}
