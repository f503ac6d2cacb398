// The network steps of a game's start-up that every game takes alike: the
// connect data it offers the server and the exchange of the game settings.
#pragma once
#include <cstdint>

#include "net/packet_structs.h"

// The network stage's first steps: its progress line, the debug log of
// "-netlog" and a made-up player name when the configuration has none.
void D_BeginNetworkStart();

// Starts the network client (or server) from the command line with the
// connect data and returns whether a network game runs; "-solo-net" forces one
// and sets `solo_net`.
int32_t D_StartNetworkGame(ConnectData *data, int32_t *solo_net);

// Fills what every game tells the server when it connects: the loaded data's
// mode and `mission`, reduced turning, no drone, at most four players and the
// digests of the lump directory and of the patch state. The rest is zero.
void D_FillCommonConnectData(ConnectData *data, int32_t mission, int32_t lowres_turn);

// Starts the network game with the settings asked for (a lone game fills them
// itself) and reads back who plays: players 0 .. n-1 of `slots` are in the
// game. Says so when the game runs with reduced turning.
void D_ExchangeGameSettings(GameSettings *settings, int32_t *player_in_game, int32_t slots);

// The start settings a game keeps in variables of its own, for
// D_SettleStartSettings.
struct StartSettingVariables
{
    int32_t *deathmatch;
    int32_t *episode;
    int32_t *map;
    int32_t *skill;
    int32_t *nomonsters;
    int32_t *respawn_monsters;
    int32_t *consoleplayer;
    int32_t *lowres_turn;
};

// Offers the deathmatch mode, episode, map, skill and monster options held in
// `vars`, with `gameversion` and `lowres_turn`, exchanges them (see
// D_ExchangeGameSettings) and writes what the game agreed, the console player
// and the reduced turning included, back into `vars`. `settings` holds the
// whole answer afterwards, for what else a game reads from it.
void D_SettleStartSettings(const StartSettingVariables *vars, int32_t gameversion, int32_t lowres_turn,
                           int32_t *player_in_game, int32_t slots, GameSettings *settings);
