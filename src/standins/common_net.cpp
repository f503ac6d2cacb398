// Stand-in for the waiting screen: the lobby runs without a screen. Each
// call is noted for tests.
#include "standins/common_net.h"

#include <cstdio>
#include <cstring>

#include <cstdlib>

#include "arguments.h"
#include "display/timer.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "system.h"

char net_standin_calls[2048];

static void Note(const char *call)
{
    char line[192];
    snprintf(line, sizeof(line), "%s\n", call);
    strncat(net_standin_calls, line, sizeof(net_standin_calls) - strlen(net_standin_calls) - 1);
}

void NET_StandinReset()
{
    net_standin_calls[0] = '\0';
}

// The waiting screen's loop without its screen: the lobby runs until the
// server launches the game; the controller launches it by itself once
// -nodes players and observers are in.
void NET_WaitForGameStart()
{
    Note("NET_WaitForGameStart");
    int32_t expected_nodes = 0;
    const int p = M_CheckParmArgs("-nodes", 1);
    if (p > 0)
        expected_nodes = atoi(argument_vector.values[p + 1]);
    while (net_client_waiting_for_launch)
    {
        if (net_client_received_wait_data && net_client_wait_data.is_controller && expected_nodes > 0 &&
            net_client_wait_data.num_players + net_client_wait_data.num_drones >= expected_nodes)
        {
            NET_CL_LaunchGame();
            expected_nodes = 0;
        }
        NET_CL_Run();
        NET_SV_Run();
        if (!net_client_connected)
            I_Error("Lost connection to server");
        I_Sleep(100);
    }
}
