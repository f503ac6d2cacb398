// Stand-in for the second game's game requests, until v-responder lands: a
// new game loads its level at once with the console player reborn.
#include "standins/velmora_loop_standins.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

void G_StartNewGame(int32_t skill, int32_t episode, int32_t map)
{
    game_skill = skill;
    game_episode = episode;
    game_map = map;
    paused = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (player_in_game[i])
            players[i].state = PST_REBORN;
    }
    P_SetupLevel();
    game_action = 0;
    game_state = 0;
}
