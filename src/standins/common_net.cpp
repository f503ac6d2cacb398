// Stand-in for the tic loop and network: no network exists, so every game is
// a one-player game, searches find nothing and a server serves no one.
#include "standins/common_net.h"

void D_RegisterLoopCallbacks(const LoopInterface *)
{
}

int D_InitNetGame(ConnectData *)
{
    return 0;
}

void D_StartNetGame(GameSettings *settings)
{
    settings->ticdup = 1;
    settings->num_players = 1;
    settings->consoleplayer = 0;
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
