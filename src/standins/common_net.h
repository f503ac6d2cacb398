// Stand-in for the network until it is built: the records the game's network
// check fills and reads, the client the tic loop polls, and the calls of the
// start-up's network stages. Delete with common_net.cpp.
#pragma once
#include <cstdint>

struct TicCommand;

// The settings of the game that starts, in memory order (25 values).
struct GameSettings
{
    int32_t ticdup;
    int32_t extratics;
    int32_t deathmatch;
    int32_t episode;
    int32_t nomonsters;
    int32_t fast_monsters;
    int32_t respawn_monsters;
    int32_t map;
    int32_t skill;
    int32_t gameversion;
    int32_t lowres_turn;
    int32_t new_sync;
    int32_t timelimit;
    int32_t loadgame;
    int32_t random;
    int32_t num_players;
    int32_t consoleplayer;
    int32_t player_classes[8];
};
static_assert(sizeof(GameSettings) == 25 * 4);

// What a client tells the server about itself when it connects.
struct ConnectData
{
    int32_t gamemode;
    int32_t gamemission;
    int32_t lowres_turn;
    int32_t drone;
    int32_t max_players;
    int32_t is_libram;
    uint8_t wad_sha1sum[20];
    uint8_t deh_sha1sum[20];
    int32_t player_class;
};

// The network client: it never connects until it is built.
extern int32_t net_client_connected;
extern int32_t net_client_drone;
void NET_CL_Run();
void NET_CL_SendTicCommand(const TicCommand *command, int tic);

// Transports and their addresses. Three modules exist: the two ends of the
// loopback pair and UDP. An address is owned by its module and counts the
// references to it.
struct NetModule
{
    const char *name;
};
struct NetAddress
{
    NetModule *module;
    int32_t references;
    char text[128];
};
struct NetContext;
extern NetModule net_loop_client_module;
extern NetModule net_loop_server_module;
extern NetModule net_udp_module;

// A new context of no modules (lives as long as the program).
NetContext *NET_NewContext();
// Opens the module as a client end and adds it to the context.
void NET_AddClientModule(NetContext *context, NetModule *module);
// The first address the context's modules make of the text (nullptr: the
// loopback client end's server address), with one reference; nullptr: none.
NetAddress *NET_ResolveAddress(NetContext *context, const char *text);
const char *NET_AddrToString(NetAddress *address);
void NET_ReleaseAddress(NetAddress *address);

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

void NET_OpenLog();
void NET_SV_Init();
// Opens the module as a server end and adds it to the server's context.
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
// server, names resolve, and the clients still connected to this program's
// server (each run of the server lets one go when they answer).
struct NetStandin
{
    int32_t remote_answers;
    int32_t lan_server_found;
    int32_t resolve_fails;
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
