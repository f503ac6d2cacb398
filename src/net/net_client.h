// The network client: joins a server, waits for the launch and the game
// start, sends the local tic commands as differences and hands every
// complete tic of all players back to the tic loop.
#pragma once
#include <cstdint>

#include "net/packet_structs.h"

struct NetAddress;
struct TicCommand;

extern int32_t net_client_connected;
extern int32_t net_client_drone;
// 1 while connected and waiting for the controller's launch.
extern int32_t net_client_waiting_for_launch;
// The lobby as the server last reported it, and whether any report came.
extern int32_t net_client_received_wait_data;
extern WaitData net_client_wait_data;
// This program's own game-data digest, patch digest and Libram flag.
extern uint8_t net_local_wad_sha1sum[20];
extern uint8_t net_local_deh_sha1sum[20];
extern int32_t net_local_is_libram;
// Why the last connection failed ("Unknown reason" while connecting).
extern const char *net_client_reject_reason;

// 1 when connected, 0 with the reason set. The address gets one reference.
int NET_CL_Connect(NetAddress *address, ConnectData *data);
void NET_CL_Run();
void NET_CL_Disconnect();
// The tic loop's hand-off of each local command with its tic number.
void NET_CL_SendTicCommand(const TicCommand *command, int tic);
// The game start: forget the last command sent; ask for a start with these
// settings; the server's settings once it started the game (1), else 0.
void NET_CL_ClearLastSentCommand();
void NET_CL_StartGame(const GameSettings *settings);
int NET_CL_GetSettings(GameSettings *settings);
// The controller asks the server to launch the game.
void NET_CL_LaunchGame();
// Back to the state before any connection (for tests).
void NET_CL_Reset();
