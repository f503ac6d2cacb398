// Stand-in for the client, the server and the searches until they are
// built: the client the tic loop polls and the calls of the start-up's
// network stages. Delete with common_net.cpp.
#pragma once
#include <cstdint>

#include "net/packet_structs.h"
#include "net/transport.h"

struct TicCommand;

// The network client: it never connects until it is built.
extern int32_t net_client_connected;
extern int32_t net_client_drone;
void NET_CL_Run();
void NET_CL_SendTicCommand(const TicCommand *command, int tic);

// The client's connection: 1 when connected, 0 with the reason set.
int NET_CL_Connect(NetAddress *address, ConnectData *data);
extern const char *net_client_reject_reason;
void NET_CL_Disconnect();
// The waiting screen, until the game is launched.
void NET_WaitForGameStart();
// The game start: the client forgets the last command it sent, asks the
// server to start the game with these settings, and, once the server's
// game-start answer has put it in its game state, gives the settings the
// server sent (1) or, before that, nothing (0).
void NET_CL_ClearLastSentCommand();
void NET_CL_StartGame(const GameSettings *settings);
int NET_CL_GetSettings(GameSettings *settings);

// The local-network search of -autojoin: the first server that answered
// (one reference), or nullptr.
NetAddress *NET_FindLANServer();

void NET_SV_Init();
// Opens the module as a server end and adds it to the server's context
// (the stand-in only notes it).
void NET_SV_AddModule(NetModule *module);
void NET_SV_AnnounceToMaster();
void NET_SV_Run();
// Starts the disconnection of every active client; the count still active.
void NET_SV_DisconnectClients();
int NET_SV_ActiveClients();
void NET_InternetSearch();
void NET_QueryAddress(const char *address);
void NET_LocalSearch();

// What the stand-in answers, for tests: a remote server answers a
// connection (the program's own server always does), -autojoin finds a
// server, and the clients still connected to this program's
// server (each run of the server lets one go when they answer).
struct NetStandin
{
    int32_t remote_answers;
    int32_t lan_server_found;
    // The references the address held when the client connected.
    int32_t connect_references;
    int32_t active_clients;
    int32_t clients_answer;
    // The game start: client runs before the server's answer arrives, and
    // after how many runs the connection drops (0: never). With
    // use_sent_settings the server answers with sent_settings, else with
    // the settings it was asked to start.
    int32_t start_after_runs;
    int32_t drop_after_runs;
    int32_t use_sent_settings;
    GameSettings sent_settings;
};
extern NetStandin net_standin;
// The calls made, one line each ("NET_SV_Init", "NET_CL_Connect local server", ...).
extern char net_standin_calls[2048];
// Forgets the calls and puts the answers back to none.
void NET_StandinReset();
