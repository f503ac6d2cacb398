// The join-game window's rules on the headless text screen: the texts of a
// listed server, the rows a search makes (through scripted peers on a fake
// clock, so a search of seconds runs at once), choosing a server, and the
// client options "Connect" hands to the game start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../display/textui/textui_fixture.h"
#include "core/arguments.h"
#include "display/textui/label.h"
#include "display/timer.h"
#include "launcher/join_window.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "net/net_query.h"
#include "net/packet.h"
#include "net/transport.h"
#include "net/udp_transport.h"
#include "launcher/launcher_game.h"
#include "launcher/response_file.h"
#include "launcher/start_game_window.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/query_peers.h"
#include "support/run_program.h"

namespace {

using fixture::QueryPeers;
using fixture::ServerAnswer;

constexpr uint64_t kStart = 50000;

class NetgameJoin : public fixture::TextScreen
{
  protected:
    void SetUp() override
    {
        fixture::TextScreen::SetUp();
        fixture::EnsureZone();
        fixture::UseFakeNetClock(kStart);
        QueryPeers::Reset();
        NET_QuerySetModule(&QueryPeers::module, &QueryPeers::broadcast);
        unsetenv("MERID_MASTER_SERVER");
        net_master_host = "";
        fixture::SetArgs({"merid-netgame"});
        ng_current_mission = 0;
        ng_iwad_list[0] = nullptr;
        ng_iwad_index = -1;
        free(ng_server_address);
        ng_server_address = nullptr;
    }
    void TearDown() override
    {
        fixture::TextScreen::TearDown();
        NET_QueryFree();
        NET_QuerySetModule(nullptr, nullptr);
        I_SetCounterSource(nullptr);
        free(ng_server_address);
        ng_server_address = nullptr;
        ng_iwad_list[0] = nullptr;
        free(ng_iwad_file);
        ng_iwad_file = nullptr;
        ng_iwad_index = -1;
        ng_current_mission = 0;
    }
};

std::string LabelText(TxtWidget *widget)
{
    // A label's lines are split in place; joined again with "\n".
    const auto *label = reinterpret_cast<TxtLabel *>(widget);
    std::string text;
    for (uint32_t i = 0; i < label->h; ++i)
        text += (i > 0 ? "\n" : "") + std::string(label->lines[i]);
    return text;
}

std::string CellText(TxtWidget *widget)
{
    if (widget == TXT_CELL_EMPTY)
        return "";
    if (widget->widget_class == &txt_button_class)
        return "[" + std::string(reinterpret_cast<TxtButton *>(widget)->label) + "]";
    if (widget->widget_class == &txt_label_class)
        return LabelText(widget);
    return "?";
}

// The result table's rows after the first (the struts), as
// "ping | [address] | description".
std::vector<std::string> ResultRows(TxtTable *table)
{
    std::vector<std::string> rows;
    for (int i = 3; i < table->num_widgets; i += 3)
    {
        std::string row;
        for (int c = 0; c < 3 && i + c < table->num_widgets; ++c)
        {
            TxtWidget *cell = table->widgets[i + c];
            if (cell == TXT_CELL_SPAN_RIGHT)
                continue;
            row += (c > 0 ? " | " : "") + CellText(cell);
        }
        rows.push_back(row);
    }
    return rows;
}

// Runs the search window's polling as the main loop would, one step a
// millisecond, until the search ended (bounded to 20 s of the clock).
void RunSearch(TxtTable *table)
{
    int32_t steps = 0;
    while (steps++ < 20000)
    {
        NG_SearchPoll(table);
        // The last step adds the "none found" row or leaves the table as is;
        // the query module then has nothing left to ask.
        bool waiting = false;
        for (int32_t i = 0; i < NET_QueryTargetCount(); ++i)
            waiting = waiting || NET_QueryTargetAt(i)->state < query_state_responded;
        if (!waiting)
            break;
        I_Sleep(1);
    }
}

TxtButton *RowButton(TxtTable *table, int row)
{
    return reinterpret_cast<TxtButton *>(table->widgets[3 + row * 3 + 1]);
}

std::string TopWindowText()
{
    TxtWindow *top = TXT_TopWindow();
    std::string text = top->title != nullptr ? top->title : "(no title)";
    for (int i = 0; i < top->table.num_widgets; ++i)
        if (top->table.widgets[i] != nullptr && top->table.widgets[i]->widget_class == &txt_label_class)
            text += ": " + LabelText(top->table.widgets[i]);
    return text;
}

}  // namespace

TEST_F(NetgameJoin, TheTextsOfAListedServer)
{
    struct Case
    {
        int32_t players, max_players;
        std::string description, shown;
    };
    const Case cases[] = {
        {0, 4, "Quiet room", "Quiet room"},
        {1, 4, "Test room", "(1/4) Test room"},
        {3, 8, "", "(3/8) "},
        // At most 46 characters in all, the prefix counted.
        {2, 8, std::string(60, 'x'), "(2/8) " + std::string(40, 'x')},
        {0, 4, std::string(60, 'y'), std::string(46, 'y')},
    };
    for (const Case &c : cases)
    {
        QueryData data = ServerAnswer(c.description.c_str(), c.players, 2, 1);
        data.max_players = c.max_players;
        char text[64];
        NG_ServerDescriptionText(&data, text, sizeof(text));
        EXPECT_EQ(text, c.shown) << c.description;
    }
    char ping[16];
    NG_ServerPingText(0, ping, sizeof(ping));
    EXPECT_STREQ(ping, "0ms");
    NG_ServerPingText(2017, ping, sizeof(ping));
    EXPECT_STREQ(ping, "2017ms");
}

TEST_F(NetgameJoin, TheMissingGameDataWarningNamesTheServersGame)
{
    struct Case
    {
        int32_t mission, mode;
        std::string game, file;
    };
    const Case cases[] = {
        {1, 2, "Karn 2: Ashen Reign", "karn2.wad"},
        {6, 3, "Velmora", "velmora.wad"},
        {7, 2, "Sarvo: Beyond Velmora", "sarvo.wad"},
        // Mode 4 (not decided): the game is any row of the mission, the file
        // needs both.
        {0, 4, "Karn Shareware", "unknown.wad"},
        {2, 0, "Unknown game?", "unknown.wad"},
        {9, 2, "Unknown game?", "unknown.wad"},
    };
    for (const Case &c : cases)
    {
        const QueryData data = ServerAnswer("room", 1, c.mode, c.mission);
        char text[256];
        NG_MissingIwadMessage(&data, text, sizeof(text));
        EXPECT_EQ(text, "The game on this server seems to be:\n\n   " + c.game + "\n\nbut the IWAD file " + c.file +
                            " is not found!\nWithout the required IWAD file, it may not be\npossible to join this game.")
            << c.mission << " " << c.mode;
    }
}

// The address button shows the transport's text of the answering address:
// no port for the standard port 2342, a colon and the port otherwise.
TEST_F(NetgameJoin, TheAddressTextOfAListedServer)
{
    struct Case
    {
        const char *typed, *shown;
    };
    const Case cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"127.0.0.1:2342", "127.0.0.1"},
        {"127.0.0.1:2343", "127.0.0.1:2343"},
        {"127.1.2.3:65000", "127.1.2.3:65000"},
        {"localhost:5000", "127.0.0.1:5000"},
    };
    NG_SearchWindow("Find LAN server");
    TxtTable *table = NG_SearchResults();
    const QueryData data = ServerAnswer("room", 0, 2, 1);
    int row = 0;
    for (const Case &c : cases)
    {
        NetAddress *address = net_udp_module.ResolveAddress(c.typed);
        ASSERT_NE(address, nullptr) << c.typed;
        NG_AddServerRow(address, &data, 1, table);
        EXPECT_STREQ(RowButton(table, row++)->label, c.shown) << c.typed;
        NET_ReleaseAddress(address);
    }
}

// A LAN search: each server that answers the broadcast is listed once, in
// the order the answers come, with its ping from the latest broadcast; a
// server of another protocol answers but is not listed.
TEST_F(NetgameJoin, ALanSearchListsTheServersThatAnswer)
{
    QueryPeers::servers = {{"10.0.0.5", ServerAnswer("Slow room", 0, 2, 1), 40, true},
                           {"10.0.0.9:2400", ServerAnswer("Fast room", 2, 2, 1), 6, true},
                           {"10.0.0.7", ServerAnswer("Elsewhere", 1, 2, 1), 1, false}};
    // A server that answers the first broadcast only after the second went
    // out (broadcasts 2001 ms apart): its ping is counted from the second.
    QueryPeers::Deliver("10.0.0.11", QueryPeers::Response(ServerAnswer("Late room", 1, 2, 1)), kStart + 2011);
    // Another program's server: its answer has no protocol this program
    // speaks.
    std::vector<uint8_t> other = {0, 14, 'v', 0, 0, 1, 4, 2, 1, 'O', 't', 'h', 'e', 'r', 0, 1, 'X', 0};
    QueryPeers::Deliver("10.0.0.12", other, kStart + 3);

    NG_FindLanServer(nullptr, nullptr);
    ASSERT_STREQ(TXT_TopWindow()->title, "Find LAN server");
    TxtTable *table = NG_SearchResults();
    ASSERT_NE(table, nullptr);
    RunSearch(table);
    EXPECT_EQ(ResultRows(table), (std::vector<std::string>{"6ms | [10.0.0.9:2400] | (2/4) Fast room",
                                                           "40ms | [10.0.0.5] | Slow room",
                                                           "10ms | [10.0.0.11] | (1/4) Late room"}));
    // The other program's server counted as answered.
    const QueryTarget *other_target = nullptr;
    for (int32_t i = 0; i < NET_QueryTargetCount(); ++i)
        if (QueryPeers::NameOf(NET_QueryTargetAt(i)->addr != nullptr ? NET_QueryTargetAt(i)->addr : &QueryPeers::broadcast) ==
            "10.0.0.12")
            other_target = NET_QueryTargetAt(i);
    ASSERT_NE(other_target, nullptr);
    EXPECT_EQ(other_target->state, query_state_responded);
    EXPECT_EQ(other_target->data.protocol, 2);
}

// A master-server search asks the master for its list, then each listed
// server; the rows come in the order of the answers. The master's list may
// name addresses that do not resolve: they are skipped.
TEST_F(NetgameJoin, AMasterSearchListsTheServersOfTheMastersList)
{
    net_master_host = "master.test";
    QueryPeers::master = "master.test:2342";
    QueryPeers::master_list = {"10.1.0.1", "nowhere.test", "10.1.0.2:2500", "10.1.0.3"};
    QueryPeers::servers = {{"10.1.0.1", ServerAnswer("one", 1, 2, 1), 200, false},
                           {"10.1.0.2:2500", ServerAnswer("two", 0, 3, 6), 3, false}};
    testing::internal::CaptureStderr();
    NG_FindOnlineServer(nullptr, nullptr);
    ASSERT_STREQ(TXT_TopWindow()->title, "Find Internet server");
    TxtTable *table = NG_SearchResults();
    RunSearch(table);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ResultRows(table),
              (std::vector<std::string>{"3ms | [10.1.0.2:2500] | two", "200ms | [10.1.0.1] | (1/4) one"}));
    // The master, then the three listed servers that resolved.
    ASSERT_EQ(NET_QueryTargetCount(), 4);
    EXPECT_EQ(NET_QueryTargetAt(0)->kind, query_target_master);
    EXPECT_EQ(NET_QueryTargetAt(0)->state, query_state_responded);
    EXPECT_EQ(NET_QueryTargetAt(3)->state, query_state_no_response);
}

TEST_F(NetgameJoin, NoServerFound)
{
    struct Case
    {
        const char *master;  // "" none configured
        const char *warning;
    };
    const Case cases[] = {
        {"", "Warning: no master server configured\n"},
        {"nowhere.test", "Warning: Failed to resolve address for master server: nowhere.test:2342\n"},
        // Resolved but silent: given up after three asks.
        {"master.test", "NET_MasterQuery: no response from master server.\n"},
    };
    for (const Case &c : cases)
    {
        net_master_host = c.master;
        testing::internal::CaptureStderr();
        NG_FindOnlineServer(nullptr, nullptr);
        TxtTable *table = NG_SearchResults();
        RunSearch(table);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(ResultRows(table), (std::vector<std::string>{" | No compatible servers found."})) << c.master;
        TXT_CloseWindow(TXT_TopWindow());
        EXPECT_EQ(NG_SearchResults(), nullptr);
    }
    // Nobody answers the broadcast either.
    NG_FindLanServer(nullptr, nullptr);
    RunSearch(NG_SearchResults());
    EXPECT_EQ(ResultRows(NG_SearchResults()), (std::vector<std::string>{" | No compatible servers found."}));
}

// Choosing a listed server: the address box gets its address and the search
// window closes; a server with players makes its game data current when it
// is installed, and warns when it is not; a game in progress is refused.
TEST_F(NetgameJoin, ChoosingAServer)
{
    struct Case
    {
        const char *name;
        QueryData data;
        std::string address;       // the address box's text afterwards
        int32_t iwad_index;        // afterwards
        std::string top_window;    // what is on top afterwards
    };
    const IwadInfo *installed[] = {&iwads[1], &iwads[2], nullptr};  // karn.wad, karn2.wad
    QueryData running = ServerAnswer("Busy room", 2, 2, 1);
    running.server_state = 1;
    const Case cases[] = {
        {"no players: the game data stays", ServerAnswer("Empty room", 0, 2, 1), "10.0.0.1", 0,
         "Join multiplayer game: Game: Connect to address: "},
        {"players, installed", ServerAnswer("Full room", 2, 2, 1), "10.0.0.1", 1,
         "Join multiplayer game: Game: Connect to address: "},
        {"players, not installed", ServerAnswer("Far room", 1, 3, 6), "10.0.0.1", 0,
         "(no title): The game on this server seems to be:\n\n   Velmora\n\nbut the IWAD file velmora.wad is not "
         "found!\nWithout the required IWAD file, it may not be\npossible to join this game."},
        {"in progress", running, "", 0,
         "Cannot connect to server: Gameplay is already in progress\non this server."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        free(ng_server_address);
        ng_server_address = nullptr;
        ng_iwad_list[0] = installed[0];
        ng_iwad_list[1] = installed[1];
        ng_iwad_list[2] = nullptr;
        ng_iwad_index = 0;
        NG_JoinGameWindow(nullptr, nullptr);
        TxtWindow *join = TXT_TopWindow();
        NG_SearchWindow("Find LAN server");
        TxtTable *table = NG_SearchResults();
        NetAddress *address = net_udp_module.ResolveAddress("10.0.0.1");
        NG_AddServerRow(address, &c.data, 5, table);
        NET_ReleaseAddress(address);
        TXT_RaiseSignal(&RowButton(table, 0)->widget, "pressed");
        EXPECT_EQ(ng_server_address != nullptr ? ng_server_address : "", c.address);
        EXPECT_EQ(ng_iwad_index, c.iwad_index);
        EXPECT_STREQ(ng_iwad_file, installed[c.iwad_index]->name);
        EXPECT_EQ(TopWindowText(), c.top_window);
        // The search window is gone unless the game was in progress.
        EXPECT_EQ(NG_SearchResults() == nullptr, c.address != "");
        // The address box shows the address.
        if (TXT_TopWindow() == join)
        {
            TXT_DrawDesktop();
            bool shown = false;
            for (int y = 0; y < 25; ++y)
                shown = shown || Row(y, 0, 80).find(c.address) != std::string::npos;
            EXPECT_TRUE(shown);
        }
        while (TXT_TopWindow() != nullptr)
            TXT_CloseWindow(TXT_TopWindow());
    }
}

// "Connect" with the address box empty is refused with a message; no file
// is made and nothing is started.
TEST_F(NetgameJoin, ConnectWithoutAnAddressSaysSo)
{
    fixture::TempDir temp;
    const char *saved_temp = getenv("TEMP");
    const std::string saved = saved_temp != nullptr ? saved_temp : "";
    setenv("TEMP", temp.path().c_str(), 1);
    ng_iwad_list[0] = &iwads[2];
    ng_iwad_list[1] = nullptr;
    NG_JoinGameWindow(nullptr, nullptr);
    NG_ConnectToServer(nullptr, nullptr);
    EXPECT_EQ(TopWindowText(), "(no title): Please enter a server address\nto connect to.");
    ng_server_address = strdup("");
    NG_ConnectToServer(nullptr, nullptr);
    EXPECT_EQ(TopWindowText(), "(no title): Please enter a server address\nto connect to.");
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
    if (saved_temp != nullptr)
        setenv("TEMP", saved.c_str(), 1);
    else
        unsetenv("TEMP");
}

// The client options in their order, then the launcher's own arguments.
TEST_F(NetgameJoin, TheClientOptions)
{
    struct Case
    {
        int32_t mission;
        const IwadInfo *iwad;
        int32_t player_class;
        std::vector<std::string> params;  // extra parameter slots 0..
        std::vector<std::string> wads;    // extra data-file slots 0..
        std::vector<std::string> own;     // the launcher's own arguments
        std::string lines;
    };
    const Case cases[] = {
        {0, &iwads[2], 0, {}, {}, {}, "-connect 127.0.0.1:2400\n-iwad karn2.wad\n"},
        {0, &iwads[2], 0, {"", "", "-nomusic", "", "-fast"}, {"", "", "", "", "/data/extra level.wad", "", "", "b.wad"},
         {"-game", "karn", "/data/two words.wad"},
         "-connect 127.0.0.1:2400\n-nomusic\n-fast\n-iwad karn2.wad\n-merge\n\"/data/extra level.wad\"\n\"b.wad\"\n"
         "-game\nkarn\n\"/data/two words.wad\"\n"},
        // The third game names the class.
        {7, &iwads[16], 1, {}, {}, {}, "-connect 127.0.0.1:2400\n-class 1\n-iwad sarvo.wad\n"},
    };
    for (const Case &c : cases)
    {
        ng_current_mission = c.mission;
        ng_iwad_list[0] = c.iwad;
        ng_iwad_list[1] = nullptr;
        ng_class = c.player_class;
        TXT_DestroyWidget(NG_IwadSelector());
        std::vector<std::string> args = {"merid-netgame"};
        args.insert(args.end(), c.own.begin(), c.own.end());
        fixture::SetArgs(args);
        std::vector<std::string> params = c.params, wads = c.wads;
        for (size_t i = 0; i < params.size(); ++i)
            ng_extra_params[i] = params[i].data();
        for (size_t i = 0; i < wads.size(); ++i)
            ng_extra_wads[i] = wads[i].data();
        free(ng_server_address);
        ng_server_address = strdup("127.0.0.1:2400");
        ResponseFile *file = NG_OpenResponseFile();
        NG_WriteClientOptions(file);
        NG_WriteOwnArguments(file);
        fclose(file->stream);
        EXPECT_EQ(fixture::ReadTextFile(file->path), c.lines);
        unlink(file->path);
        free(file->path);
        free(file);
        for (char *&slot : ng_extra_params)
            slot = nullptr;
        for (char *&slot : ng_extra_wads)
            slot = nullptr;
    }
    ng_class = 0;
}

// The join window's rows, drawn: the address box is selected.
TEST_F(NetgameJoin, TheJoinWindowsRows)
{
    ng_iwad_list[0] = &iwads[2];
    ng_iwad_list[1] = nullptr;
    NG_JoinGameWindow(nullptr, nullptr);
    TxtWindow *window = TXT_TopWindow();
    EXPECT_STREQ(window->title, "Join multiplayer game");
    EXPECT_STREQ(window->help_url, "https://merid.example.org/launcher/join");
    EXPECT_STREQ(window->actions[TXT_HORIZ_ACTION_CENTER]->label, "Add WADs");
    EXPECT_EQ(window->actions[TXT_HORIZ_ACTION_CENTER]->key, 'w');
    EXPECT_STREQ(window->actions[TXT_HORIZ_ACTION_RIGHT]->label, "Connect");
    EXPECT_EQ(window->actions[TXT_HORIZ_ACTION_RIGHT]->key, 196);
    EXPECT_STREQ(window->actions[TXT_HORIZ_ACTION_LEFT]->label, "Close");
    TxtWidget *selected = TXT_GetSelectedWidget(&window->table);
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->widget_class, &txt_inputbox_class);
    TXT_DrawDesktop();
    std::string screen;
    for (int y = 0; y < 25; ++y)
        screen += Row(y, 0, 80) + "\n";
    for (const char *text : {"Game", "Karn 2: Ashen Reign", "Server", "Connect to address: ",
                             "Find server on Internet...", "Find server on local network...",
                             "Add extra parameters..."})
        EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    EXPECT_EQ(screen.find("Character class"), std::string::npos);
    TXT_CloseWindow(window);
    // The third game asks for the class too.
    ng_current_mission = 7;
    ng_iwad_list[0] = &iwads[16];
    NG_JoinGameWindow(nullptr, nullptr);
    TXT_DrawDesktop();
    screen.clear();
    for (int y = 0; y < 25; ++y)
        screen += Row(y, 0, 80) + "\n";
    EXPECT_NE(screen.find("Character class "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Fighter"), std::string::npos) << screen;
}
