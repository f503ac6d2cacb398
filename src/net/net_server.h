// The network server: admits clients, runs the lobby until the controller
// launches the game, then gathers every player's tic commands and relays
// each tic's full set to every client, drones included.
#pragma once
#include <cstdint>

struct NetContext;
struct NetModule;

// 0 lobby, 1 waiting for every client's game start, 2 in game.
extern int32_t server_state;
// Set by the master server's answers (read by the waiting screen).
extern int32_t master_answered;
extern int32_t master_registered;

void NET_SV_Init();
// The server's context (nullptr before the first NET_SV_Init).
NetContext *NET_SV_Context();
// Opens the module as a server end and adds it to the server's context.
void NET_SV_AddModule(NetModule *module);
void NET_SV_Run();
void NET_SV_BroadcastMessage(const char *format, ...) __attribute__((format(printf, 1, 2)));
void NET_SV_GameEnded();
// Starts the disconnection of every active client; the count still active.
void NET_SV_DisconnectClients();
int NET_SV_ActiveClients();
// Back to the state before NET_SV_Init (for tests): every slot freed.
void NET_SV_Reset();
