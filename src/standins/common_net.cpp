// Stand-in for the client, the server and the searches: every game is a
// one-player game, searches find nothing, a server serves no one and a
// remote server never answers. The program's own server, joined through
// the loopback pair, takes the connection. Each call is noted for tests.
#include "standins/common_net.h"

#include <cstdio>
#include <cstring>

#include "net/loopback_transport.h"
#include "net/udp_transport.h"

int32_t net_client_connected = 0;
int32_t net_client_drone = 0;
const char *net_client_reject_reason = "Unknown reason";

NetStandin net_standin;
char net_standin_calls[2048];

static int32_t server_disconnecting = 0;

static int32_t client_in_game = 0;
static int32_t client_runs = 0;
static GameSettings received_settings;

static void Note(const char *call, const char *detail = nullptr)
{
    char line[192];
    if (detail != nullptr)
        snprintf(line, sizeof(line), "%s %s\n", call, detail);
    else
        snprintf(line, sizeof(line), "%s\n", call);
    strncat(net_standin_calls, line, sizeof(net_standin_calls) - strlen(net_standin_calls) - 1);
}

void NET_StandinReset()
{
    net_standin = {};
    net_standin_calls[0] = '\0';
    net_client_connected = 0;
    net_client_drone = 0;
    net_client_reject_reason = "Unknown reason";
    client_in_game = 0;
    client_runs = 0;
    server_disconnecting = 0;
}

void NET_CL_Run()
{
    if (!net_client_connected)
        return;
    ++client_runs;
    if (net_standin.drop_after_runs > 0 && client_runs >= net_standin.drop_after_runs)
    {
        net_client_connected = 0;
        return;
    }
    if (client_runs >= net_standin.start_after_runs)
        client_in_game = 1;
}

void NET_CL_ClearLastSentCommand()
{
    Note("NET_CL_ClearLastSentCommand");
}

void NET_CL_StartGame(const GameSettings *settings)
{
    Note("NET_CL_StartGame");
    received_settings = net_standin.use_sent_settings ? net_standin.sent_settings : *settings;
    client_in_game = 0;
    client_runs = 0;
}

int NET_CL_GetSettings(GameSettings *settings)
{
    if (!client_in_game)
        return 0;
    *settings = received_settings;
    return 1;
}

void NET_CL_SendTicCommand(const TicCommand *, int)
{
}

int NET_CL_Connect(NetAddress *address, ConnectData *data)
{
    Note(data->drone ? "NET_CL_Connect drone" : "NET_CL_Connect", NET_AddrToString(address));
    net_standin.connect_references = address->refcount;
    if (address->module == &net_loop_client_module || net_standin.remote_answers)
        return 1;
    net_client_reject_reason = "No response from server";
    return 0;
}

void NET_CL_Disconnect()
{
    Note("NET_CL_Disconnect");
    net_client_connected = 0;
}

void NET_WaitForGameStart()
{
    Note("NET_WaitForGameStart");
}

NetAddress *NET_FindLANServer()
{
    Note("NET_FindLANServer");
    if (!net_standin.lan_server_found)
        return nullptr;
    // The server found is a documentation address; nothing is sent to it.
    net_udp_module.InitClient();
    NetAddress *address = net_udp_module.ResolveAddress("192.0.2.1");
    NET_ReferenceAddress(address);
    return address;
}

void NET_SV_Init()
{
    Note("NET_SV_Init");
}

void NET_SV_AddModule(NetModule *module)
{
    Note("NET_SV_AddModule", module == &net_udp_module ? "udp" : "loopback server");
}

void NET_SV_AnnounceToMaster()
{
    Note("NET_SV_AnnounceToMaster");
}

void NET_SV_Run()
{
    if (server_disconnecting && net_standin.clients_answer && net_standin.active_clients > 0)
        --net_standin.active_clients;
}

void NET_SV_DisconnectClients()
{
    Note("NET_SV_DisconnectClients");
    server_disconnecting = 1;
}

int NET_SV_ActiveClients()
{
    return net_standin.active_clients;
}

void NET_InternetSearch()
{
}

void NET_QueryAddress(const char *)
{
}

void NET_LocalSearch()
{
}
