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

void NET_OpenLog();
void NET_SV_Init();
void NET_SV_AddUdpServerModule();
void NET_SV_AnnounceToMaster();
void NET_SV_Run();
void NET_InternetSearch();
void NET_QueryAddress(const char *address);
void NET_LocalSearch();
