// Stand-in for the network: no network exists, so every game is
// a one-player game, searches find nothing and a server serves no one.
#include "standins/common_net.h"

int32_t net_client_connected = 0;
int32_t net_client_drone = 0;

void NET_CL_Run()
{
}

void NET_CL_SendTicCommand(const TicCommand *, int)
{
}

void NET_OpenLog()
{
}

void NET_SV_Init()
{
}

void NET_SV_AddUdpServerModule()
{
}

void NET_SV_AnnounceToMaster()
{
}

void NET_SV_Run()
{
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
