// The network steps of a game's start-up that the games share; each game fills
// and reads back its own fields of the settings around them.
#include "net/game_start.h"

#include <cstdio>
#include <cstring>

#include "core/arguments.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "net/net_log.h"
#include "net/tic_loop.h"
#include "patch/patch_loader.h"
#include "w_wad/lump_directory.h"

// Takes a game from its command line to settled settings, in steps the caller runs in order: log
// and player name, connect data, client or server, then the settings exchange. The connect data
// has to be filled before D_StartNetworkGame hands it on. D_SettleStartSettings wraps the
// exchange: it packs the game's own variables into one GameSettings, has it exchanged and copies
// the answer back through the same pointers.
void D_BeginNetworkStart()
{
    printf("NET_Init: Init network subsystem.\n");
    NET_StartDebugLog();
    D_MakePlayerName();
}

int32_t D_StartNetworkGame(ConnectData *data, int32_t *solo_net)
{
    int32_t net_game = D_InitNetGame(data);
    // One player alone, but with the rules of a network game.
    if (M_OptionPresent("-solo-net"))
    {
        // This overrides whatever D_InitNetGame returned. `*solo_net` is written only here, so the
        // caller must have set it to 0 beforehand.
        net_game = 1;
        *solo_net = 1;
    }
    return net_game;
}

void D_FillCommonConnectData(ConnectData *data, int32_t mission, int32_t lowres_turn)
{
    // Clears the whole record, so a game must set its own extra fields after this call, not before
    // it.
    memset(data, 0, sizeof(*data));
    data->gamemode = game_mode;
    data->gamemission = mission;
    data->lowres_turn = lowres_turn;
    data->drone = 0;
    data->max_players = 4;
    W_Checksum(data->wad_sha1sum);
    DEH_Checksum(data->deh_sha1sum);
}

void D_ExchangeGameSettings(GameSettings *settings, int32_t *player_in_game, int32_t slots)
{
    D_StartNetGame(settings);
    if (settings->lowres_turn)
        printf("NOTE: Turning resolution is reduced; this is probably because there is a client "
               "recording a Vanilla demo.\n");
    // Writes all `slots` entries, so old flags vanish: 2 players in 4 slots give 1, 1, 0, 0.
    for (int32_t i = 0; i < slots; ++i)
        player_in_game[i] = i < settings->num_players;
}

void D_SettleStartSettings(const StartSettingVariables *vars, int32_t gameversion, int32_t lowres_turn,
                           int32_t *player_in_game, int32_t slots, GameSettings *settings)
{
    memset(settings, 0, sizeof(*settings));
    settings->deathmatch = *vars->deathmatch;
    settings->episode = *vars->episode;
    settings->map = *vars->map;
    settings->skill = *vars->skill;
    settings->nomonsters = *vars->nomonsters;
    settings->respawn_monsters = *vars->respawn_monsters;
    settings->gameversion = gameversion;
    settings->lowres_turn = lowres_turn;

    D_ExchangeGameSettings(settings, player_in_game, slots);

    *vars->deathmatch = settings->deathmatch;
    *vars->episode = settings->episode;
    *vars->map = settings->map;
    *vars->skill = settings->skill;
    *vars->nomonsters = settings->nomonsters;
    *vars->respawn_monsters = settings->respawn_monsters;
    *vars->consoleplayer = settings->consoleplayer;
    *vars->lowres_turn = settings->lowres_turn;
}
