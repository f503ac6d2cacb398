// Stand-in for the server searches and the master server: searches find
// nothing unless a test says so, and nothing registers with a master.
// Each call is noted for tests.
#include "standins/common_net.h"

#include <cstdio>
#include <cstring>

#include "net/udp_transport.h"

NetStandin net_standin;
char net_standin_calls[2048];

static void Note(const char *call)
{
    char line[192];
    snprintf(line, sizeof(line), "%s\n", call);
    strncat(net_standin_calls, line, sizeof(net_standin_calls) - strlen(net_standin_calls) - 1);
}

void NET_StandinReset()
{
    net_standin = {};
    net_standin_calls[0] = '\0';
}

NetAddress *NET_FindLANServer()
{
    Note("NET_FindLANServer");
    if (net_standin.lan_server == nullptr)
        return nullptr;
    net_udp_module.InitClient();
    NetAddress *address = net_udp_module.ResolveAddress(net_standin.lan_server);
    if (address != nullptr)
        NET_ReferenceAddress(address);
    return address;
}

void NET_SV_AnnounceToMaster()
{
    Note("NET_SV_AnnounceToMaster");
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
