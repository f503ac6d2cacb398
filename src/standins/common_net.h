// Stand-in for the tic loop and network until they are built: the records the
// game's network check fills and reads, and the calls of the start-up's
// network stages. Delete with common_net.cpp.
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

// The game's four operations, in slot order.
struct LoopInterface
{
    void (*ProcessEvents)();
    void (*BuildTicCommand)(TicCommand *command, int tic);
    void (*RunTic)(TicCommand *commands, int32_t *in_game);
    void (*RunMenu)();
};

void D_RegisterLoopCallbacks(const LoopInterface *callbacks);
// 0: the program plays alone (no network game can be joined yet).
int D_InitNetGame(ConnectData *connect_data);
// Fixes a one-player game: one player, console player 0, ticdup 1.
void D_StartNetGame(GameSettings *settings);

void NET_OpenLog();
void NET_SV_Init();
void NET_SV_AddUdpServerModule();
void NET_SV_AnnounceToMaster();
void NET_SV_Run();
void NET_InternetSearch();
void NET_QueryAddress(const char *address);
void NET_LocalSearch();
